/*
 * Runs tweens inside a real engine and checks the frame each one moves and completes in, the
 * values it passes through and what ends it early. The fixture supplies an engine and one target;
 * a test starts tweens between frames or from a hook, steps the engine and reads the transform or
 * the callbacks' records. Frame numbers rest on a step of 1/60 s, so 0.7 s is 42 frames. A tween
 * started between frames spends its first tick at elapsed time 0, which is why it completes in
 * frame start + 42. Variables captured by callbacks have to live as long as the tweens that use
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

using namespace engine;

namespace {
// Runs a function in the update or the after-frame hook of one frame.
struct AtFrame : Component {
    int64_t frame = 0;
    std::function<void()> inUpdate;
    std::function<void()> inLateUpdate;
    void update() override {
        // While a frame's hooks run, frameCount() is the number of that frame; it has moved on by
        // the time step() returns.
        if (inUpdate && Engine::current().frameCount() == frame) inUpdate();
    }
    void lateUpdate() override {
        if (inLateUpdate && Engine::current().frameCount() == frame) inLateUpdate();
    }
};

int64_t frameNow() { return Engine::current().frameCount(); }

// Each test gets a new fixture, so its frames count from 0. The engine has to be declared before
// the target, since members are built in that order and creating an object needs a current engine.
class Tweens : public ::testing::Test {
protected:
    Engine engine;
    GameObject& obj = createObject("target");

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    // Steps until the frame numbered `frame` has run.
    void runThrough(int64_t frame) {
        while (engine.frameCount() <= frame) engine.step();
    }
    AtFrame& atFrame(int64_t frame) {
        auto& hook = obj.addComponent<AtFrame>();
        hook.frame = frame;
        return hook;
    }
};
}  // namespace

// --- Timing ---

TEST_F(Tweens, SevenTenthsOfASecondCompleteOnTheFortySecondFrame) {
    enum class Start { BetweenFrames, InUpdate, InLateUpdate };
    struct Case {
        Start start;
        int64_t createdInFrame;
        int64_t firstMovedFrame;
        int64_t completedFrame;
    };
    const Case cases[] = {
        {Start::BetweenFrames, 0, 1, 42},  // before frame 0: first tick in frame 0 at elapsed 0
        {Start::InUpdate, 5, 6, 47},       // before frame 5's tween phase: ticks in frame 5
        {Start::InLateUpdate, 5, 6, 47},   // after it: first tick in frame 6, one step in
    };
    for (const Case& c : cases) {
        GameObject& target = createObject("mover");
        std::optional<int64_t> firstMoved, completed;
        auto startTween = [&] {
            tween::moveX(target, 7, 0.7)
                .setEase(Ease::Linear)
                .onUpdate([&] {
                    // The tick at elapsed 0 also calls this with x still 0, so the strict
                    // comparison skips it.
                    if (!firstMoved && target.transform().position().x > 0) firstMoved = frameNow();
                })
                .onComplete([&] { completed = frameNow(); });
        };
        // The cases share one engine, so expected frames are counted from here. Between frames,
        // this is the number of the next frame to run.
        const int64_t base = engine.frameCount();
        if (c.start == Start::BetweenFrames) startTween();
        auto& hook = target.addComponent<AtFrame>();
        hook.frame = base + c.createdInFrame;
        if (c.start == Start::InUpdate) hook.inUpdate = startTween;
        if (c.start == Start::InLateUpdate) hook.inLateUpdate = startTween;
        // A few frames extra, so a late completion shows up as a wrong number and a value that
        // drifts after the end is caught.
        runThrough(base + c.completedFrame + 3);
        ASSERT_TRUE(completed && firstMoved) << int(c.start);
        EXPECT_EQ(*firstMoved - base, c.firstMovedFrame) << int(c.start);
        EXPECT_EQ(*completed - base, c.completedFrame) << int(c.start);
        EXPECT_EQ(target.transform().position().x, 7.0f);
        destroy(&target);
    }
}

TEST_F(Tweens, ValueFollowsTheEaseAndLandsExactlyOnTheTarget) {
    obj.transform().setPosition({1, 2, 3});
    tween::move(obj, {9, -2, 3}, 0.7).setEase(Ease::InQuad);
    runThrough(21);  // half of 42 frames
    // InQuad at one half is 0.25, so x = 1 + 8 * 0.25 = 3 and y = 2 - 4 * 0.25 = 1.
    EXPECT_NEAR(obj.transform().position().x, 1 + 8 * 0.25f, 1e-5);
    EXPECT_NEAR(obj.transform().position().y, 2 - 4 * 0.25f, 1e-5);
    runThrough(42);
    EXPECT_EQ(obj.transform().position(), (Vec3{9, -2, 3}));
    EXPECT_FALSE(tween::isTweening(obj));
}

TEST_F(Tweens, DefaultEaseIsOutQuad) {
    tween::moveLocalX(obj, 4, 0.7);
    runThrough(21);
    // OutQuad at one half is 0.75, which gives 3; a linear tween would be at 2 here.
    EXPECT_NEAR(obj.transform().localPosition().x, 4 * 0.75f, 1e-5);
}

TEST_F(Tweens, StartValueIsTakenAtTheFirstTickAndAfterTheDelay) {
    tween::moveX(obj, 10, 0.7).setEase(Ease::Linear);
    obj.transform().setPosition({4, 0, 0});  // before the first tick: the tween starts from here
    runThrough(21);
    // Half-way from 4 to 10 is 7. A start value taken at creation would give 5.
    EXPECT_NEAR(obj.transform().position().x, 7, 1e-5);

    GameObject& late = createObject("late");
    const int64_t base = engine.frameCount();
    std::optional<int64_t> completed;
    tween::moveX(late, 10, 0.7).setEase(Ease::Linear).setDelay(0.5).onComplete([&] { completed = frameNow(); });
    auto& hook = late.addComponent<AtFrame>();
    hook.frame = base + 10;
    hook.inUpdate = [&] { late.transform().setPosition({2, 0, 0}); };  // during the delay
    runThrough(base + 30 + 21);
    // The delay takes 30 frames, so 21 frames later the tween is half-way from 2 to 10. A start
    // value read before the delay would give 5 instead of 6.
    EXPECT_NEAR(late.transform().position().x, 6, 1e-5);
    runThrough(base + 80);
    ASSERT_TRUE(completed);
    EXPECT_EQ(*completed - base, 30 + 42);
}

TEST_F(Tweens, LoopsCarryTheirLeftoverTime) {
    // 0.025 s loops at 1/60 s end 1.5 frames apart: frames 2, 3, 5, 6 (not 2, 4, 6, 8).
    std::vector<int64_t> calls;
    std::optional<int64_t> completed;
    // The function runs at the end of every loop, the completion once after the fourth. Loop ends
    // fall at 1.5, 3, 4.5 and 6 frames, each seen in the first whole frame at or after it.
    tween::delayedCall(obj, 0.025, [&] { calls.push_back(frameNow()); })
        .setLoops(4)
        .onComplete([&] { completed = frameNow(); });
    runThrough(12);
    EXPECT_EQ(calls, (std::vector<int64_t>{2, 3, 5, 6}));
    EXPECT_EQ(completed, 6);
}

TEST_F(Tweens, ChainedTweensStartWhereThePreviousEnded) {
    struct Case {
        double seconds;
        std::vector<int64_t> completions;
    };
    // 1.84 s is 110.4 frames: ends at 110.4, 220.8, 331.2 -> frames 111, 221, 332.
    const Case cases[] = {{0.7, {42, 84, 126}}, {1.84, {111, 221, 332}}};
    for (const Case& c : cases) {
        GameObject& target = createObject("chain");
        const int64_t base = engine.frameCount();
        std::vector<int64_t> completions;
        // Each completion starts the next link, and the tween started there inherits the time left
        // over. Rounding every link up to whole frames would give 111, 222, 333 instead. It is a
        // std::function because it passes itself on, and it has to outlive the chain, which holds
        // it by reference.
        std::function<void()> next = [&] {
            completions.push_back(frameNow() - base);
            if (completions.size() < 3)
                tween::moveLocalX(target, target.transform().localPosition().x + 1, c.seconds).onComplete(next);
        };
        tween::moveLocalX(target, 1, c.seconds).onComplete(next);
        runThrough(base + c.completions.back() + 5);
        EXPECT_EQ(completions, c.completions) << c.seconds;
        // Each link reads the position the last one left, so this is exact only if every link
        // lands exactly on its target.
        EXPECT_EQ(target.transform().localPosition().x, 3.0f);
        destroy(&target);
    }
}

// --- Loops ---

TEST_F(Tweens, PingPongGoesThereAndBackToTheStart) {
    obj.transform().setLocalPosition({0, 0.3f, 0});
    std::optional<int64_t> completed;
    // One ping-pong is two legs of 3 frames each: up by frame 3, back down by frame 6.
    tween::moveLocalY(obj, 0.4f, 0.05).setEase(Ease::Linear).setPingPong(1).onComplete([&] { completed = frameNow(); });
    runThrough(1);
    EXPECT_NEAR(obj.transform().localPosition().y, 0.3f + 0.1f / 3, 1e-5);
    runThrough(3);
    EXPECT_NEAR(obj.transform().localPosition().y, 0.4f, 1e-6);
    runThrough(4);
    EXPECT_NEAR(obj.transform().localPosition().y, 0.4f - 0.1f / 3, 1e-5);
    runThrough(10);
    EXPECT_EQ(completed, 6);
    // Compared exactly: the way back has to end on the stored start value, not on a sum that is
    // nearly the same.
    EXPECT_EQ(obj.transform().localPosition().y, 0.3f);
}

TEST_F(Tweens, YoyoLegsMirrorTheEaseAndAnOddCountEndsAtTheTarget) {
    tween::moveLocalX(obj, 8, 0.7).setEase(Ease::InQuad).setLoops(3, LoopType::Yoyo);
    runThrough(42 + 21);  // half-way back: the backward leg plays the ease in reverse
    // The backward leg shows the ease at 0.5 again, 8 * 0.25 = 2. Easing afresh from 8 down to 0
    // would give 6.
    EXPECT_NEAR(obj.transform().localPosition().x, 8 * 0.25f, 1e-4);
    runThrough(42 * 3 + 2);
    EXPECT_EQ(obj.transform().localPosition().x, 8.0f);
}

TEST_F(Tweens, RestartLoopsForeverJumpBackToTheStart) {
    int completions = 0;
    tween::moveLocalX(obj, 6, 0.1).setEase(Ease::Linear).setLoops(-1).onComplete([&] { ++completions; });
    runThrough(6 * 10 + 3);  // three frames into the eleventh loop
    // A loop is 6 frames, so frame 63 is 3 frames into one: half of 6. A loop count of -1 never
    // uses up its loops, so no completion is due.
    EXPECT_NEAR(obj.transform().localPosition().x, 3, 1e-4);
    EXPECT_TRUE(tween::isTweening(obj));
    EXPECT_EQ(completions, 0);
}

// --- Rotation ---

TEST(TweenRotation, ShortestTurnRule) {
    struct Case {
        float delta;
        float performed;
    };
    // Whole turns are dropped and the shorter way is kept: -630 + 720 = 90. An exact half turn
    // changes sign, 180 to -180 and back, and a delta within rounding of it is treated alike:
    // -179.99998 gives 180.
    const Case cases[] = {{90, 90},   {270, -90},    {180, -180}, {-180, 180}, {-200, 160},   {-90, -90},
                          {0, 0},     {360, 0},      {540, -180}, {-630, 90},  {179.9f, 179.9f},
                          {180.00002f, -180}, {-179.99998f, 180}};
    for (const Case& c : cases) EXPECT_NEAR(tween::shortestTurnDegrees(c.delta), c.performed, 1e-3) << c.delta;
}

TEST_F(Tweens, RotateTravelsTheShortestWay) {
    struct Case {
        float start;
        float target;
        float performed;
    };
    // The target angle only decides the turn; the result is start plus turn and isn't wrapped.
    // From 725 to 95 the difference is -630, performed as +90, so the ring ends at 815.
    const Case cases[] = {
        {0, 90, 90}, {0, 270, -90}, {0, 180, -180}, {0, -180, 180}, {0, -200, 160},
        {350, 380, 30},  // a0 + z past a whole turn
        {725, 95, 90},   // an angle that has turned twice already
    };
    // With no parent, local and world angles are equal, so both calls have to give the same
    // results.
    for (bool local : {false, true}) {
        for (const Case& c : cases) {
            GameObject& ring = createObject("ring");
            ring.transform().setLocalRotation(c.start);
            if (local)
                tween::rotateZLocal(ring, c.target, 0.7).setEase(Ease::Linear);
            else
                tween::rotateZ(ring, c.target, 0.7).setEase(Ease::Linear);
            const int64_t base = engine.frameCount();
            runThrough(base + 21);
            EXPECT_NEAR(ring.transform().rotation(), c.start + c.performed / 2, 1e-3) << c.start << " to " << c.target;
            runThrough(base + 42);
            EXPECT_NEAR(ring.transform().rotation(), c.start + c.performed, 1e-3) << c.start << " to " << c.target;
            EXPECT_FALSE(tween::isTweening(ring));
            destroy(&ring);
        }
    }
}

TEST_F(Tweens, WorldRotationUnderATurnedParent) {
    GameObject& parent = createObject("root");
    parent.transform().setLocalRotation(30);
    GameObject& child = createObject("child", &parent);
    tween::rotateZ(child, 300, 0.5);  // from 30 in the world: 270 becomes -90
    runThrough(30);
    // World rotation is 30 - 90 = -60. The parent keeps its 30 throughout, so the child's local
    // angle carries the whole -90.
    EXPECT_NEAR(child.transform().rotation(), -60, 1e-3);
    EXPECT_NEAR(child.transform().localRotation(), -90, 1e-3);
}

TEST_F(Tweens, RotateByTurnsExactlyTheGivenWay) {
    // A relative turn isn't shortened: 270 stays 270 and 180 keeps its sign, unlike the turns to a
    // target angle. 0.25 s is 15 frames, so frame 7 of the 180 turn is at 84.
    for (float delta : {180.0f, -180.0f, 270.0f}) {
        GameObject& segment = createObject("segment");
        tween::rotateZBy(segment, delta, 0.25).setEase(Ease::Linear);
        const int64_t base = engine.frameCount();
        runThrough(base + 7);
        EXPECT_NEAR(segment.transform().localRotation(), delta * 7 / 15, 1e-3) << delta;
        runThrough(base + 15);
        EXPECT_NEAR(segment.transform().localRotation(), delta, 1e-4) << delta;
        destroy(&segment);
    }
}

TEST_F(Tweens, CurveEasesATurnAndMayOvershoot) {
    const AnimationCurve curve({{0, 0, 0, 0}, {0.5f, 1.25f, 0, 0}, {1, 1, 0, 0}});
    obj.transform().setLocalRotation(10);
    tween::rotateZLocal(obj, 10 + 90, 1.0).setEase(curve);
    runThrough(30);
    // Frame 30 of 60 falls on the middle key, 1.25, so the angle passes its target: 10 + 112.5 =
    // 122.5, before settling at 100.
    EXPECT_NEAR(obj.transform().localRotation(), 10 + 90 * 1.25f, 1e-3);
    runThrough(60);
    EXPECT_NEAR(obj.transform().localRotation(), 100, 1e-4);
}

// --- Punch ---

TEST_F(Tweens, PunchesEndExactlyAtRest) {
    enum class What { Position, Scale, Rotation };
    for (What what : {What::Position, What::Scale, What::Rotation}) {
        GameObject& target = createObject("punched");
        // Uneven rest values, different from the defaults, so a punch that ends at 0 or 1 instead
        // of its own start is caught.
        target.transform().setLocalPosition({0.25f, -1.5f, 0});
        target.transform().setLocalScale({0.7f, 0.7f, 1});
        target.transform().setLocalRotation(33);
        auto read = [&] {
            if (what == What::Position) return target.transform().localPosition().y;
            if (what == What::Scale) return target.transform().localScale().y;
            return target.transform().localRotation();
        };
        // Read before the punch starts, because it is the value the target has to return to bit
        // for bit.
        const float rest = read();
        if (what == What::Position) tween::punchPosition(target, {0, 0.5f, 0}, 0.3);
        if (what == What::Scale) tween::punchScale(target, {0.2f, 0.2f, 0}, 0.3);
        if (what == What::Rotation) tween::punchRotation(target, 15, 0.3);
        float highest = rest, lowest = rest;
        // 0.3 s is 18 steps after the first tick: the 19th frame from now ends it.
        for (int i = 0; i < 19; ++i) {
            // Asked before each step, so the tween must still be running ahead of the 19th and
            // gone after it.
            EXPECT_TRUE(tween::isTweening(target)) << int(what) << " frame " << i;
            engine.step();
            highest = std::max(highest, read());
            lowest = std::min(lowest, read());
        }
        EXPECT_FALSE(tween::isTweening(target));
        EXPECT_EQ(read(), rest) << int(what);
        EXPECT_GT(highest, rest) << int(what);
        EXPECT_LT(lowest, rest) << int(what);  // elasticity 1 swings back past the start
        destroy(&target);
    }
}

TEST_F(Tweens, PunchEaseRisesTowardsThePointAndRestsWhereItStarted) {
    const Vec3 reach{0, 1.5f, 0};
    obj.transform().setPosition(reach);
    float highest = reach.y;
    // With this ease the target is only the furthest point: the ease ends at 0, so the move
    // finishes where it began. The peak check is loose because 18 steps may miss the exact top.
    tween::move(obj, reach + Vec3{0, 0.05f, 0}, 0.3).setEase(Ease::Punch).onUpdate([&] {
        highest = std::max(highest, obj.transform().position().y);
    });
    runThrough(20);
    EXPECT_NEAR(highest, reach.y + 0.05f, 0.005f);
    EXPECT_EQ(obj.transform().position(), reach);
}

// --- Kill and lifetime ---

TEST_F(Tweens, KilledTweenStaysWhereItIsAndRunsNoCompletion) {
    bool completed = false;
    TweenHandle handle = tween::moveX(obj, 10, 0.7).setEase(Ease::Linear).onComplete([&] { completed = true; });
    runThrough(21);
    EXPECT_TRUE(handle.isActive());
    // Without an argument, kill leaves the target at its current value, here half-way at 5, and
    // drops the completion.
    handle.kill();
    EXPECT_FALSE(handle.isActive());
    const float stopped = obj.transform().position().x;
    EXPECT_NEAR(stopped, 5, 1e-5);
    steps(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(obj.transform().position().x, stopped);
    handle.kill(true);  // inactive: nothing happens
    EXPECT_FALSE(completed);
}

TEST_F(Tweens, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    int completions = 0;
    TweenHandle handle = tween::moveX(obj, 10, 0.7).onComplete([&] { ++completions; });
    int calls = 0;
    TweenHandle call = tween::delayedCall(obj, 5, [&] { ++calls; });
    steps(3);
    // Kill with true finishes inside the call: the move jumps to 10 and the delayed call runs its
    // function now instead of after 5 s. The later steps show that neither happens twice.
    handle.kill(true);
    call.kill(true);
    EXPECT_EQ(obj.transform().position().x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(calls, 1);
    steps(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweens, KillAllStopsEveryTweenOfOneTargetOnly) {
    GameObject& other = createObject("other");
    bool moveDone = false, callDone = false, otherDone = false;
    tween::moveX(obj, 5, 0.5).onComplete([&] { moveDone = true; });
    tween::delayedCall(obj, 0.2, [&] { callDone = true; });
    tween::scale(other, {2, 2, 1}, 0.5).onComplete([&] { otherDone = true; });
    steps(5);
    EXPECT_TRUE(tween::isTweening(obj));
    // The count covers delayed calls as well as moves, since both belong to the target.
    EXPECT_EQ(tween::killAll(obj), 2);
    EXPECT_FALSE(tween::isTweening(obj));
    EXPECT_TRUE(tween::isTweening(other));
    // Together with the first 5 steps this passes the 30 frames of the scale, so the other
    // object's tween has had time to complete.
    steps(40);
    EXPECT_FALSE(moveDone);
    EXPECT_FALSE(callDone);
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(engine.system<TweenSystem>().runningCount(), 0u);
}

TEST_F(Tweens, DestroyedTargetStopsItsTweensSilently) {
    enum class How { DuringAFrame, Immediately };
    for (How how : {How::DuringAFrame, How::Immediately}) {
        GameObject& doomed = createObject("doomed");
        Ref<GameObject> ref(&doomed);
        bool completed = false, called = false, updatedAfterDeath = false;
        // Callbacks check the weak reference rather than the object, which may no longer exist
        // when they run.
        tween::moveX(doomed, 5, 0.5).onComplete([&] { completed = true; }).onUpdate([&] {
            if (!ref) updatedAfterDeath = true;
        });
        tween::delayedCall(doomed, 0.3, [&] { called = true; });
        tween::fade(doomed, [] { return 1.0f; }, [&](float) { updatedAfterDeath = updatedAfterDeath || !ref; }, 0, 0.5);
        steps(5);
        if (how == How::DuringAFrame) {
            // The hook sits on the fixture's object, so the one being destroyed isn't running its
            // own code. A destroy asked for in update is carried out by the end of that step.
            auto& hook = obj.addComponent<AtFrame>();
            hook.frame = engine.frameCount();
            hook.inUpdate = [&] { destroy(&doomed); };
            steps(1);
        } else {
            destroyImmediate(&doomed);
        }
        EXPECT_FALSE(ref);
        // Long enough for the 18 frame call and the 30 frame tweens to have ended if anything had
        // kept them alive.
        steps(60);
        EXPECT_FALSE(completed) << int(how);
        EXPECT_FALSE(called) << int(how);
        EXPECT_FALSE(updatedAfterDeath) << int(how);
        EXPECT_EQ(engine.system<TweenSystem>().runningCount(), 0u) << int(how);
    }
}

TEST_F(Tweens, CallbacksMayStartAndKillTweens) {
    GameObject& a = createObject("a");
    GameObject& b = createObject("b");
    bool bCompleted = false;
    std::optional<int64_t> cCompleted;
    // Declared ahead of the callback that uses it and filled in below; the callback first runs in
    // frame 6, when the handle is set.
    TweenHandle bHandle;
    // a and b end on the same frame; a comes first and kills b before b's turn in that frame.
    tween::moveX(a, 1, 0.1).onComplete([&] {
        bHandle.kill();
        tween::killAll(a);  // a's own completion: nothing left to kill
        // Has to come after killAll, which would otherwise stop this new tween too. It starts in
        // frame 6 and lasts 6 frames, hence the completion in frame 12.
        tween::moveX(a, 2, 0.1).onComplete([&] { cCompleted = frameNow(); });
    });
    bHandle = tween::moveX(b, 1, 0.1).onComplete([&] { bCompleted = true; });
    // A tween may kill itself from its own update.
    TweenHandle self;
    int selfUpdates = 0;
    self = tween::moveY(obj, 1, 0.5).onUpdate([&] {
        // The handle is assigned before any frame runs, so it already refers to this tween here.
        // After the kill in the third update no further update may follow.
        if (++selfUpdates == 3) self.kill();
    });
    steps(20);
    EXPECT_FALSE(bCompleted);
    EXPECT_EQ(cCompleted, 12);
    EXPECT_EQ(a.transform().position().x, 2.0f);
    EXPECT_EQ(selfUpdates, 3);
    EXPECT_FALSE(self.isActive());
}

TEST_F(Tweens, ThousandsStartedFromOneCompletionAllRun) {
    std::vector<GameObject*> many;
    for (int i = 0; i < 2000; ++i) many.push_back(&createObject("m"));
    int done = 0;
    // Adds 2000 tweens while the tween system is in the middle of running one, so its storage must
    // cope with growing under a running callback. Delay and move take 12 of the 20 frames.
    tween::delayedCall(obj, 0.1, [&] {
        for (GameObject* m : many) tween::moveLocalX(*m, 1, 0.1).onComplete([&] { ++done; });
    });
    steps(20);
    EXPECT_EQ(done, 2000);
    for (GameObject* m : many) EXPECT_EQ(m->transform().localPosition().x, 1.0f);
}

// --- Values through lambdas ---

TEST_F(Tweens, FadeClampsWhileFloatToOvershoots) {
    float alpha = 1, volume = 0;
    float lowestAlpha = 1, highestVolume = 0;
    const AnimationCurve overshoot({{0, 0, 0, 0}, {0.5f, 1.4f, 0, 0}, {1, 1, 0, 0}});
    // Half-way the curve gives 1.4, so the unclamped alpha would be 1 - 1.4 = -0.4. The setter
    // records the lowest value it is given, which has to be 0.
    tween::fade(obj, [&] { return alpha; }, [&](float a) { alpha = a; lowestAlpha = std::min(lowestAlpha, a); }, 0, 1.0)
        .setEase(overshoot);
    // The same curve without a clamp: the setter has to see 1.4 in frame 30 before the value
    // settles at 1.
    tween::floatTo(obj, [&] { return volume; }, [&](float v) { volume = v; highestVolume = std::max(highestVolume, v); },
                   1, 1.0)
        .setEase(overshoot);
    steps(70);
    EXPECT_EQ(lowestAlpha, 0.0f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_NEAR(highestVolume, 1.4f, 1e-4);
    EXPECT_EQ(volume, 1.0f);
}

TEST_F(Tweens, EaseByNameAndUnknownNamesLog) {
    // The log is shared between tests, so older lines are dropped before looking for the message.
    DebugLog::clear();
    tween::moveLocalX(obj, 8, 0.7).setEase("InQuad");
    tween::moveLocalY(obj, 8, 0.7).setEase("Bouncy");
    runThrough(21);
    // The known name takes effect, 8 * 0.25 = 2, while the tween with the unknown one keeps the
    // default, 8 * 0.75 = 6.
    EXPECT_NEAR(obj.transform().localPosition().x, 2, 1e-4);
    EXPECT_NEAR(obj.transform().localPosition().y, 6, 1e-4);  // kept OutQuad
    EXPECT_TRUE(DebugLog::contains("Tween ease 'Bouncy' is unknown; the tween keeps its easing"));
}

TEST_F(Tweens, SceneLoadEndsTheTweensOfTheOldScene) {
    Engine::registerScene("TweenTestEmpty", [](Scene&) {});
    bool completed = false;
    tween::moveX(obj, 3, 0.5).onComplete([&] { completed = true; });
    steps(3);
    engine.loadScene("TweenTestEmpty");
    // No step has run since the load, so the tweens must end within loadScene itself, not in the
    // next frame.
    EXPECT_EQ(engine.system<TweenSystem>().runningCount(), 0u);
    steps(40);
    EXPECT_FALSE(completed);
}

TEST(TweenHandles, AHandleOfAnEarlierEngineTouchesNothing) {
    // Declared outside the block so that the handle outlives the engine that issued it. The block
    // also makes sure the first engine is gone before the second is created.
    TweenHandle old;
    {
        Engine first;
        old = tween::moveX(createObject("a"), 1, 1);
        EXPECT_TRUE(old.isActive());
    }
    Engine second;
    GameObject& b = createObject("b");
    TweenHandle fresh = tween::moveX(b, 1, 1);  // likely the same slot and generation
    EXPECT_FALSE(old.isActive());
    // Must do nothing, even if the new tween has the same slot and generation; a handle therefore
    // has to tell engines apart as well.
    old.kill();
    EXPECT_TRUE(fresh.isActive());
    EXPECT_FALSE(TweenHandle().isActive());
}

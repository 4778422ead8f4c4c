/*
 * Checks when an animation state starts, ends and completes entries and fires their events, down
 * to the exact frame. The scene tests build one skeleton in a fresh engine, play or queue
 * animations directly or from a frame hook, step the engine, and compare a text log of callbacks
 * with the expected lines. Time counts from the frame a play is made in: a 0.5 s animation set
 * before frame 0 completes in frame 30. The stand-alone tests drive a state by calling update
 * themselves, without an engine. The last ones cover the pose, hidden components and the data
 * builder's corrections.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/animation/skeleton_animation.h"

using namespace engine;

namespace {

// Lengths chosen to land on whole frames at 60 fps: 0.5 s = 30 frames, 0.25 s = 15, 0.1 s = 6.
std::shared_ptr<const SkeletonData> effectData() {
    // "release" is declared with default payload 1, 2.5 and "low", and Throw's key overrides the
    // int alone with 7. The other events come into being by being named in a key. Throw lists its
    // keys out of time order on purpose: "start" at 0 must still fire before "release" at 0.1.
    // Twin puts two events at one time, so a callback of the first can act while the second is
    // still due.
    return SkeletonDataBuilder("Effect")
        .slot("body", "Body", Color::bytes(200, 40, 40))
        .slot("blade", "Blade")
        .skin("Dagger_001")
        .event("release", 1, 2.5f, "low")
        .animation("Hit", 0.5)
        .animation("Loop", 0.5, {{.timeSeconds = 0.25, .eventName = "beat"}})
        .animation("Throw", 0.25,
                   {{.timeSeconds = 0.1, .eventName = "release", .intValue = 7},
                    {.timeSeconds = 0, .eventName = "start"}})
        .animation("Twin", 0.5,
                   {{.timeSeconds = 0.1, .eventName = "first"}, {.timeSeconds = 0.1, .eventName = "second"}})
        .animation("Idle", 1.0)
        .animation("Flash", 0)
        .build();
}

// Runs code in a frame's per-frame hooks: before the animation phase (update) or after it.
struct FrameHook : Component {
    // Both stay empty until a test assigns them, hence the checks before the calls. Each receives
    // the number of the frame being run, so a test can act in one chosen frame.
    std::function<void(int64_t)> beforeAnimation, afterAnimation;
    void update() override {
        if (beforeAnimation) beforeAnimation(Engine::current().frameCount());
    }
    void lateUpdate() override {
        if (afterAnimation) afterAnimation(Engine::current().frameCount());
    }
};

// A world skeleton whose state-wide callbacks write "<frame> <what> <animation>[ <event>]".
class SkeletonFrames : public ::testing::Test {
protected:
    // These state-wide callbacks leave each entry's own callbacks free for the tests. When an
    // entry has both, its own runs first, so what a test does there can affect whether the line is
    // still logged.
    SkeletonFrames() {
        AnimationState& s = state();
        s.onStart = [this](TrackEntry& e) { note("start", e); };
        s.onEnd = [this](TrackEntry& e) { note("end", e); };
        s.onComplete = [this](TrackEntry& e) { note("complete", e); };
        s.onEvent = [this](TrackEntry& e, const Event& ev) { note("event", e, &ev); };
    }

    // Dereferencing is fine here because the skeleton was given data; a component without data
    // returns null for its state.
    AnimationState& state() { return *skeleton.state(); }
    void note(const std::string& what, const TrackEntry& e, const Event* ev = nullptr) {
        // The frame is read when the callback arrives, not when the play was requested. A line
        // reads "30 complete Hit", or "6 event Throw release" with the event's name appended.
        log.push_back(std::to_string(engine.frameCount()) + " " + what + " " + e.animationName() +
                      (ev ? " " + ev->name() : ""));
    }
    /// Steps every frame up to and including `frame`.
    void runThroughFrame(int64_t frame) {
        while (engine.frameCount() <= frame) engine.step();
    }
    /// Frames of the log lines whose text after the frame number is `what`.
    std::vector<int64_t> framesOf(const std::string& what) const {
        // Splits each line at its first space: "45 event Loop beat" gives frame 45 and the text
        // "event Loop beat". The text must match in full, so an event is looked up with its name
        // included.
        std::vector<int64_t> frames;
        for (const std::string& line : log) {
            const size_t space = line.find(' ');
            if (line.substr(space + 1) == what) frames.push_back(std::stoll(line.substr(0, space)));
        }
        return frames;
    }

    // Must stay the first member: members are initialised in declaration order, and the objects
    // below are created in this engine without being handed it.
    Engine engine;
    GameObject& object = createObject("Effect");
    SkeletonAnimation& skeleton = object.addComponent<SkeletonAnimation>(effectData());
    FrameHook& hook = createObject("Hook").addComponent<FrameHook>();
    std::vector<std::string> log;
};

// ---- timing ----

enum class PlayedFrom { BeforeFirstFrame, UpdateHook, LateUpdateHook, CompletionCallback };

// playFrame matters just to the two hook cases; the other two ignore it. The three scales
// multiply, so the expected completion is the frame of the play plus 30 divided by their product.
struct TimingCase {
    const char* name;
    PlayedFrom from;
    int64_t playFrame;
    float stateScale, entryScale, skeletonScale;
    int64_t completionFrame;
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of the struct's bytes.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class AnimationTiming : public SkeletonFrames, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AnimationTiming, HalfSecondAnimationCompletesOnTheExactFrame) {
    const TimingCase& c = GetParam();
    state().timeScale = c.stateScale;
    skeleton.timeScale = c.skeletonScale;
    // The entry's scale can be set only after the play, since setAnimation creates the entry. The
    // check covers the null that setAnimation returns for an unknown name.
    auto play = [&] {
        if (TrackEntry* e = state().setAnimation(0, "Hit", false)) e->timeScale = c.entryScale;
    };
    // The hook cases merely arm a lambda here; the play happens later, inside runThroughFrame. The
    // lambdas hold references to locals of this test, so the stepping has to happen before it
    // returns.
    switch (c.from) {
        case PlayedFrom::BeforeFirstFrame: play(); break;
        case PlayedFrom::UpdateHook: hook.beforeAnimation = [&](int64_t f) { if (f == c.playFrame) play(); }; break;
        case PlayedFrom::LateUpdateHook: hook.afterAnimation = [&](int64_t f) { if (f == c.playFrame) play(); }; break;
        case PlayedFrom::CompletionCallback:
            // "Flash" lasts 0 s: played before frame 0 it completes in frame 0's animation phase.
            state().setAnimation(0, "Flash", false)->onComplete = [&](TrackEntry&) { play(); };
            break;
    }
    // Runs 40 frames past the expected one. At normal speed or faster, an animation that wrongly
    // repeated would complete again in that span, and the comparison below accepts exactly one
    // completion.
    runThroughFrame(c.completionFrame + 40);
    EXPECT_EQ(framesOf("complete Hit"), std::vector<int64_t>{c.completionFrame});
}

// Played in frame 10, the animation completes in frame 40 whether the hook ran before or after the
// animation phase. A product of 2 halves the 30 frames to 15, giving 25; half speed doubles them
// to 60, giving 70. AllScalesCombined multiplies 2, 0.5 and 2 to get 2, so it also ends at 25.
INSTANTIATE_TEST_SUITE_P(
    Frames, AnimationTiming,
    ::testing::Values(TimingCase{"BeforeFirstFrame", PlayedFrom::BeforeFirstFrame, 0, 1, 1, 1, 30},
                      TimingCase{"UpdateHook", PlayedFrom::UpdateHook, 10, 1, 1, 1, 40},
                      TimingCase{"LateUpdateHook", PlayedFrom::LateUpdateHook, 10, 1, 1, 1, 40},
                      TimingCase{"CompletionCallback", PlayedFrom::CompletionCallback, 0, 1, 1, 1, 30},
                      TimingCase{"StateTimeScale2", PlayedFrom::UpdateHook, 10, 2, 1, 1, 25},
                      TimingCase{"EntryTimeScale2", PlayedFrom::UpdateHook, 10, 1, 2, 1, 25},
                      TimingCase{"SkeletonTimeScale2", PlayedFrom::UpdateHook, 10, 1, 1, 2, 25},
                      TimingCase{"StateHalfSpeed", PlayedFrom::UpdateHook, 10, 0.5f, 1, 1, 70},
                      TimingCase{"AllScalesCombined", PlayedFrom::UpdateHook, 10, 2, 0.5f, 2, 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkeletonFrames, NonLoopingCompletesOnceAndHoldsItsLastPose) {
    state().setAnimation(0, "Hit", false);
    runThroughFrame(200);
    // Completion is not an end: no "end Hit" line follows, because the entry stays current on its
    // track until something replaces or clears it. Its time stops at 0.5 s although 200 frames
    // have passed.
    EXPECT_EQ(log, (std::vector<std::string>{"0 start Hit", "30 complete Hit"}));
    const SkeletonPose& pose = *skeleton.pose();
    ASSERT_EQ(pose.tracks.size(), 1u);
    EXPECT_EQ(pose.tracks[0].animationName, "Hit");
    EXPECT_DOUBLE_EQ(pose.tracks[0].timeSeconds, 0.5);
    EXPECT_TRUE(state().current(0)->isComplete());
}

TEST_F(SkeletonFrames, LoopingCompletesAndFiresItsEventsOnEveryLoop) {
    state().setAnimation(0, "Loop", true);
    runThroughFrame(100);
    EXPECT_EQ(framesOf("complete Loop"), (std::vector<int64_t>{30, 60, 90}));
    // The event lies 15 frames into each 30-frame loop. The fourth would come at 105, past the
    // last frame run.
    EXPECT_EQ(framesOf("event Loop beat"), (std::vector<int64_t>{15, 45, 75}));
    EXPECT_EQ(state().current(0)->completedLoops(), 3);
}

// Guards against rounding error building up: 216000 updates of 1/60 s, with a completion due at
// each multiple of 30. The callback reads the loop counter by reference, so it sees the number of
// the update in progress.
TEST(AnimationStateAlone, LoopsStayOnExactFramesForAnHour) {
    AnimationState state(effectData());
    int64_t update = 0;
    std::vector<int64_t> offBeat;
    int completions = 0;
    state.setAnimation(0, "Loop", true)->onComplete = [&](TrackEntry&) {
        ++completions;
        if (update % 30 != 0) offBeat.push_back(update);
    };
    for (update = 1; update <= 60 * 60 * 60; ++update) state.update(1.0 / 60.0);
    EXPECT_EQ(completions, 60 * 60 * 2);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(offBeat.empty()) << "first off-beat completion at update " << offBeat.front();
}

// ---- events ----

TEST_F(SkeletonFrames, EventsFireAtTheirTimesWithTheirPayload) {
    std::vector<std::string> payloads;
    TrackEntry* entry = state().setAnimation(0, "Throw", false);
    entry->onEvent = [&](TrackEntry&, const Event& ev) {
        payloads.push_back(ev.name() + " " + std::to_string(ev.intValue) + " " + std::to_string(ev.floatValue) + " " +
                           ev.stringValue + (ev.data == state().data().findEvent(ev.name()) ? " same" : " other"));
    };
    runThroughFrame(20);
    EXPECT_EQ(log, (std::vector<std::string>{"0 start Throw", "0 event Throw start", "6 event Throw release",
                                             "15 complete Throw"}));
    // The key's own int, the event's default float and string; the very event of the data.
    EXPECT_EQ(payloads, (std::vector<std::string>{"start 0 0.000000  same", "release 7 2.500000 low same"}));
}

// ---- queueing ----

TEST_F(SkeletonFrames, QueuedEntryStartsWhenTheOneBeforeCompletes) {
    state().setAnimation(0, "Throw", false);
    state().addAnimation(0, "Idle", true, 0);
    runThroughFrame(80);
    // All three notifications of the hand-over fall in frame 15, in the order complete, end,
    // start. Idle then counts from that frame and completes 60 frames later, at 75.
    EXPECT_EQ(log, (std::vector<std::string>{"0 start Throw", "0 event Throw start", "6 event Throw release",
                                             "15 complete Throw", "15 end Throw", "15 start Idle",
                                             "75 complete Idle"}));
}

TEST_F(SkeletonFrames, QueuedEntryWithDelayStartsThatLongAfterTheOneBeforeStarted) {
    state().setAnimation(0, "Hit", false);
    // A delay above zero counts from the start of the entry before and does not wait for its
    // completion. Hit is cut off in frame 6 with an end but no completion; Throw's own times run
    // from there, so release comes at 6 + 6 = 12 and completion at 6 + 15 = 21.
    state().addAnimation(0, "Throw", false, 0.1);
    runThroughFrame(30);
    EXPECT_EQ(log, (std::vector<std::string>{"0 start Hit", "6 end Hit", "6 start Throw", "6 event Throw start",
                                             "12 event Throw release", "21 complete Throw"}));
}

TEST_F(SkeletonFrames, QueuedBehindALoopStartsAtTheEndOfTheLoopInProgress) {
    state().setAnimation(0, "Loop", true);
    // Frame 40 lies within the second loop, which runs from 30 to 60. The loop is allowed to
    // finish and completes at 60 before Hit takes over.
    hook.beforeAnimation = [&](int64_t f) {
        if (f == 40) state().addAnimation(0, "Hit", false, 0);
    };
    runThroughFrame(100);
    EXPECT_EQ(framesOf("complete Loop"), (std::vector<int64_t>{30, 60}));
    EXPECT_EQ(framesOf("end Loop"), std::vector<int64_t>{60});
    EXPECT_EQ(framesOf("start Hit"), std::vector<int64_t>{60});
    EXPECT_EQ(framesOf("complete Hit"), std::vector<int64_t>{90});
}

TEST_F(SkeletonFrames, QueuedFromTheCompletionOfAFinishedEntryStartsWithTheNextFrame) {
    // The face's hit reaction: when the hit completes, queue idle with no delay.
    state().setAnimation(0, "Hit", false)->onComplete = [&](TrackEntry&) { state().addAnimation(0, "Loop", true, 0); };
    runThroughFrame(100);
    // Hit completes in frame 30 and its callback queues Loop then, so the change comes one frame
    // later than for an entry that was already waiting.
    EXPECT_EQ(framesOf("end Hit"), std::vector<int64_t>{31});
    EXPECT_EQ(framesOf("start Loop"), std::vector<int64_t>{31});
    // Queued at frame 30's time, like a play in that frame: 30 frames per loop from there.
    EXPECT_EQ(framesOf("complete Loop"), (std::vector<int64_t>{60, 90}));
}

TEST_F(SkeletonFrames, AddedToAnEmptyTrackWithDelayWaitsThenPlays) {
    state().addAnimation(1, "Hit", false, 0.5);
    // The 0.5 s delay lasts 30 frames, so after frame 29 the track is still empty, and a track
    // with nothing playing does not appear in the pose.
    runThroughFrame(29);
    EXPECT_TRUE(skeleton.pose()->tracks.empty());
    runThroughFrame(70);
    EXPECT_EQ(log, (std::vector<std::string>{"30 start Hit", "60 complete Hit"}));
}

TEST_F(SkeletonFrames, ThrowThenIdleChainsFromTheFrameLoop) {
    // A tap at frame 10 throws and queues the idle; a second tap at frame 12 restarts the throw.
    state().setAnimation(0, "Loop", true);
    hook.beforeAnimation = [&](int64_t f) {
        if (f == 10 || f == 12) {
            state().setAnimation(0, "Throw", false);
            state().addAnimation(0, "Idle", true, 0);
        }
    };
    runThroughFrame(90);
    // The second tap replaces the running Throw and also drops the Idle queued behind it at frame
    // 10. Just one Idle starts, at 12 + 15 = 27, and completes 60 frames later.
    EXPECT_EQ(framesOf("start Throw"), (std::vector<int64_t>{10, 12}));
    EXPECT_EQ(framesOf("end Throw"), (std::vector<int64_t>{12, 27}));
    EXPECT_EQ(framesOf("complete Throw"), std::vector<int64_t>{27});
    EXPECT_EQ(framesOf("start Idle"), std::vector<int64_t>{27});
    EXPECT_EQ(framesOf("complete Idle"), std::vector<int64_t>{87});
}

// ---- replacing and clearing ----

TEST_F(SkeletonFrames, SetAnimationOverARunningEntryEndsItWithoutCompletion) {
    // Completion is watched twice, by the entry's own callback and by the state-wide log, since a
    // replaced entry must report it to neither.
    TrackEntry* hit = state().setAnimation(0, "Hit", false);
    int hitCompletions = 0;
    hit->onComplete = [&](TrackEntry&) { ++hitCompletions; };
    hook.beforeAnimation = [&](int64_t f) {
        if (f == 10) state().setAnimation(0, "Idle", false);
    };
    runThroughFrame(80);
    EXPECT_EQ(hitCompletions, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"0 start Hit", "10 end Hit", "10 start Idle", "70 complete Idle"}));
}

TEST_F(SkeletonFrames, ReplacingFromAnEventCallbackDropsTheOldEntrysPendingNotifications) {
    // "Twin" fires two events in the same frame; the first replaces the animation.
    state().setAnimation(0, "Twin", false)->onEvent = [&](TrackEntry&, const Event& ev) {
        if (ev.name() == "first") state().setAnimation(0, "Hit", false);
    };
    runThroughFrame(50);
    // The event being delivered still reaches the state-wide log, then Twin ends and "second" is
    // dropped. Hit's start is reported in frame 7, yet its time counts from the play in frame 6: 6
    // + 30 = 36.
    EXPECT_EQ(log, (std::vector<std::string>{"0 start Twin", "6 event Twin first", "6 end Twin", "7 start Hit",
                                             "36 complete Hit"}));
}

TEST_F(SkeletonFrames, ClearTracksStopsEverything) {
    state().setAnimation(0, "Loop", true);
    state().setAnimation(1, "Hit", false);
    hook.beforeAnimation = [&](int64_t f) {
        if (f == 20) state().clearTracks();
    };
    runThroughFrame(200);
    // Each cleared track reports an end and no completion, in track order. Running on to frame 200
    // shows that Hit, due at 30, stays silent.
    EXPECT_EQ(log, (std::vector<std::string>{"0 start Loop", "0 start Hit", "15 event Loop beat", "20 end Loop",
                                             "20 end Hit"}));
    EXPECT_EQ(state().current(0), nullptr);
    EXPECT_TRUE(skeleton.pose()->tracks.empty());
}

TEST_F(SkeletonFrames, ClearTracksFromACallbackDropsTheRestOfThatFrame) {
    state().setAnimation(0, "Twin", false)->onEvent = [&](TrackEntry&, const Event&) { state().clearTracks(); };
    state().setAnimation(1, "Throw", false);  // its events come after track 0's in the same frame
    runThroughFrame(60);
    // Throw's release is due in frame 6 too, but track 0 is delivered first and clears everything,
    // so it is lost. The ends of both entries are still reported.
    EXPECT_EQ(log, (std::vector<std::string>{"0 start Twin", "0 start Throw", "0 event Throw start",
                                             "6 event Twin first", "6 end Twin", "6 end Throw"}));
}

TEST_F(SkeletonFrames, EndedEntriesAreFreedAfterTheNextUpdate) {
    // The Ref turns false once the entry is freed and does not keep it alive. A raw pointer from
    // setAnimation may therefore be read after a replacement, but not beyond the next update.
    Ref<TrackEntry> hit(state().setAnimation(0, "Hit", false));
    state().setAnimation(0, "Idle", true);
    EXPECT_TRUE(hit) << "still readable until the next update";
    EXPECT_TRUE(hit->hasEnded());
    engine.step();
    EXPECT_FALSE(hit);
}

// ---- callbacks that destroy ----

enum class DestroyHow { Deferred, Immediate };
void PrintTo(DestroyHow how, std::ostream* os) { *os << (how == DestroyHow::Deferred ? "Deferred" : "Immediate"); }

class DestroyInCallback : public SkeletonFrames, public ::testing::WithParamInterface<DestroyHow> {};

TEST_P(DestroyInCallback, NothingRunsForTheSkeletonAfterward) {
    // Throw's completion, its end and Idle's start are all due in frame 15; the first destroys.
    state().setAnimation(0, "Throw", false)->onComplete = [&](TrackEntry&) {
        // Marks the place in the log, without a frame number, so that the checks below can look at
        // what came after the destruction.
        log.push_back("destroy");
        if (GetParam() == DestroyHow::Immediate)
            destroyImmediate(&object);
        else
            destroy(&object);
    };
    state().addAnimation(0, "Idle", true, 0);
    // Taken beforehand, because the fixture's references to the object and skeleton dangle once
    // they are destroyed; the Ref can still be asked.
    const Ref<SkeletonAnimation> ref(&skeleton);
    runThroughFrame(100);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.system<AnimationSystem>().skeletonCount(), 0u);
    const auto destroyed = std::find(log.begin(), log.end(), "destroy");
    ASSERT_NE(destroyed, log.end());
    if (GetParam() == DestroyHow::Immediate) {
        EXPECT_EQ(destroyed + 1, log.end()) << "not even the state-wide callback of that completion";
    } else {
        // A deferred destroy takes effect at the end of the frame: that frame's notifications still
        // arrive, later frames bring none.
        for (auto it = destroyed + 1; it != log.end(); ++it) EXPECT_EQ(it->rfind("15 ", 0), 0u) << *it;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, DestroyInCallback, ::testing::Values(DestroyHow::Deferred, DestroyHow::Immediate),
                         [](const auto& info) {
                             return std::string(info.param == DestroyHow::Deferred ? "Deferred" : "Immediate");
                         });

TEST(AnimationStateAlone, ACallbackMayDestroyTheStateItself) {
    auto state = std::make_unique<AnimationState>(effectData());
    int later = 0;
    // Twin's first event arrives in update 6 and deletes the state in the middle of its own
    // update. Throw's release is due in the same update on the later track, so it must not be
    // delivered.
    state->setAnimation(0, "Twin", false)->onEvent = [&](TrackEntry&, const Event&) { state.reset(); };
    state->setAnimation(1, "Throw", false)->onEvent = [&](TrackEntry&, const Event&) { ++later; };
    // The second condition stops the loop once the callback has reset the pointer; another update
    // would go through null.
    for (int i = 0; i < 10 && state; ++i) state->update(1.0 / 60.0);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(later, 1) << "only Throw's event at 0, delivered before Twin's first event";
}

TEST(AnimationStateAlone, ACallbackMayReplaceItselfWhileRunning) {
    AnimationState state(effectData());
    std::vector<std::string> calls;
    TrackEntry* loop = state.setAnimation(0, "Loop", true);
    // The callback overwrites the very function object that is executing. The 61 updates span two
    // loops of 30, so the old function has to run once and the new one once.
    loop->onComplete = [&calls](TrackEntry& e) {
        calls.push_back("first");
        e.onComplete = [&calls](TrackEntry&) { calls.push_back("second"); };
    };
    for (int i = 0; i < 61; ++i) state.update(1.0 / 60.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

// ---- inactive skeletons ----

TEST_F(SkeletonFrames, HiddenSkeletonsPauseAndResume) {
    state().setAnimation(0, "Hit", false);
    // The hook sits on an object of its own, so it keeps running while the skeleton's object is
    // inactive and can show it again. Hiding in frame 11 comes before that frame's animation
    // phase: frames 1 to 10 advanced the time, and frames 50 to 69 supply the other twenty steps.
    hook.beforeAnimation = [&](int64_t f) {
        if (f == 11) object.setActive(false);
        if (f == 50) object.setActive(true);
    };
    runThroughFrame(100);
    // Ten frames of play before hiding, twenty after showing again.
    EXPECT_EQ(framesOf("complete Hit"), std::vector<int64_t>{69});
}

// ---- bad names ----

TEST_F(SkeletonFrames, MissingAnimationLogsOneErrorAndChangesNothing) {
    TrackEntry* loop = state().setAnimation(0, "Loop", true);
    // Cleared so that the count below covers just the two failing calls, one line each.
    DebugLog::clear();
    EXPECT_EQ(state().setAnimation(0, "Nope", false), nullptr);
    EXPECT_EQ(state().addAnimation(0, "Nope", false, 0), nullptr);
    ASSERT_EQ(DebugLog::lines().size(), 2u);
    EXPECT_TRUE(DebugLog::lines()[0].isError);
    EXPECT_EQ(DebugLog::lines()[0].text, "Animation not found: \"Nope\" in skeleton \"Effect\"");
    EXPECT_EQ(state().current(0), loop);
    EXPECT_EQ(loop->next(), nullptr);
}

TEST_F(SkeletonFrames, MissingSkinLogsOneErrorAndKeepsTheSkin) {
    Skeleton& s = *skeleton.skeleton();
    // A valid skin is set first, so that the failed change has a known one to leave in place, both
    // in the skeleton and in its pose.
    EXPECT_TRUE(s.setSkin("Dagger_001"));
    DebugLog::clear();
    EXPECT_FALSE(s.setSkin("Sword_009"));
    ASSERT_EQ(DebugLog::lines().size(), 1u);
    EXPECT_EQ(DebugLog::lines()[0].text, "Skin not found: \"Sword_009\" in skeleton \"Effect\"");
    EXPECT_EQ(s.skin().name, "Dagger_001");
    EXPECT_EQ(s.pose().skinName, "Dagger_001");
}

// ---- pose ----

TEST_F(SkeletonFrames, PoseShowsEveryTrackAndTheSetupPoseComesBack) {
    state().setAnimation(0, "Loop", true);
    // Track 1 is left empty on purpose: the pose lists the playing tracks without gaps, so its
    // second element carries track index 2.
    state().setAnimation(2, "Idle", false)->alpha = 0.5f;
    runThroughFrame(40);
    const SkeletonPose& pose = *skeleton.pose();
    ASSERT_EQ(pose.tracks.size(), 2u);
    EXPECT_EQ(pose.tracks[0].animationName, "Loop");
    EXPECT_NEAR(pose.tracks[0].timeSeconds, 10.0 / 60.0, 1e-9);  // 40 frames into a 30-frame loop
    EXPECT_TRUE(pose.tracks[0].loop);
    EXPECT_EQ(pose.tracks[1].trackIndex, 2);
    EXPECT_DOUBLE_EQ(pose.tracks[1].durationSeconds, 1.0);
    EXPECT_FLOAT_EQ(pose.tracks[1].alpha, 0.5f);

    Skeleton& s = *skeleton.skeleton();
    s.findSlot("body")->color = Color::black();
    s.findSlot("blade")->attachment = "";
    s.setSlotsToSetupPose();
    EXPECT_EQ(s.findSlot("body")->color, Color::bytes(200, 40, 40));
    EXPECT_EQ(s.findSlot("blade")->attachment, "Blade");
}

TEST_F(SkeletonFrames, RefreshPoseShowsAChangeAtOnce) {
    runThroughFrame(3);
    state().setAnimation(0, "Throw", false);
    // The pose still dates from the last frame's animation phase, before the play. refreshPose
    // rebuilds it at once without advancing time, so Throw shows at exactly 0.
    EXPECT_TRUE(skeleton.pose()->tracks.empty());
    const SkeletonPose* pose = skeleton.refreshPose();
    ASSERT_EQ(pose->tracks.size(), 1u);
    EXPECT_EQ(pose->tracks[0].animationName, "Throw");
    EXPECT_EQ(pose->tracks[0].timeSeconds, 0.0);
}

TEST(SkeletonComponents, StartingAnimationPlaysWhenBuiltAndHiddenOnesBuildOnFirstUse) {
    Engine engine;
    GameObject& hidden = createObject("Overlay");
    hidden.setActive(false);
    auto& graphic = hidden.addComponent<SkeletonGraphic>(effectData(), "Hit", false);
    EXPECT_FALSE(graphic.isBuilt());
    int completions = 0;
    // Asking for the state builds the component although its object is hidden, and building sets
    // the starting animation, which is why current(0) is already there.
    graphic.state()->onComplete = [&](TrackEntry&) { ++completions; };
    ASSERT_NE(graphic.state()->current(0), nullptr);
    EXPECT_EQ(graphic.state()->current(0)->animationName(), "Hit");
    for (int i = 0; i < 40; ++i) engine.step();
    EXPECT_EQ(completions, 0) << "a hidden skeleton does not play";
    hidden.setActive(true);
    // The 40 hidden frames add nothing to the animation's time. These 31 leave room for a first
    // frame at time 0 and the thirty steps that make up 0.5 s.
    for (int i = 0; i < 31; ++i) engine.step();
    EXPECT_EQ(completions, 1);

    auto& bare = createObject("Bare").addComponent<SkeletonAnimation>();
    EXPECT_EQ(bare.state(), nullptr);
    EXPECT_EQ(bare.refreshPose(), nullptr);
}

// ---- data ----

TEST(SkeletonDataBuilding, BadInputIsLoggedAndCorrected) {
    DebugLog::clear();
    auto data = SkeletonDataBuilder("Sword")
                    .animation("Swing", 0.4,
                               {{.timeSeconds = 0.3, .eventName = "hit_b"}, {.timeSeconds = 0.1, .eventName = "hit_a"}})
                    .animation("Swing", 9.0)
                    .animation("Late", 0.2, {{.timeSeconds = 0.5, .eventName = "hit_a"}})
                    .animation("Backwards", -1)
                    .skin("default")
                    .build();
    // The lines answer to three corrections: the second Swing is dropped, so 0.4 s stands and not
    // 9; Late's event moves from 0.5 to the animation's end at 0.2; the length of -1 becomes 0.
    // Putting Swing's events in order is not reported.
    EXPECT_EQ(DebugLog::lines().size(), 3u);
    EXPECT_TRUE(DebugLog::contains("Skeleton \"Sword\": duplicate animation \"Swing\" ignored"));
    EXPECT_EQ(data->defaultSkin().name, "default");
    // Adding a skin named "default" yields the default skin itself, not a second one beside it.
    EXPECT_EQ(data->skins().size(), 1u);
    const Animation& swing = *data->findAnimation("Swing");
    EXPECT_DOUBLE_EQ(swing.durationSeconds, 0.4);
    ASSERT_EQ(swing.events.size(), 2u);
    EXPECT_EQ(swing.events[0].name(), "hit_a") << "events are kept in time order";
    EXPECT_DOUBLE_EQ(data->findAnimation("Late")->events[0].timeSeconds, 0.2);
    EXPECT_DOUBLE_EQ(data->findAnimation("Backwards")->durationSeconds, 0);
    EXPECT_EQ(data->findAnimation("Nope"), nullptr);
    EXPECT_EQ(data->findEvent("hit_b")->name, "hit_b");
}

TEST(AnimationStateAlone, ZeroLengthAnimationsCompleteWithoutSpinning) {
    AnimationState state(effectData());
    int once = 0, looped = 0;
    state.setAnimation(0, "Flash", false)->onComplete = [&](TrackEntry&) { ++once; };
    state.setAnimation(1, "Flash", true)->onComplete = [&](TrackEntry&) { ++looped; };
    // A looping animation of no length could complete endlessly within a single update; it is held
    // to one completion per update, so five updates give five. The one that does not loop
    // completes once and stays quiet.
    for (int i = 0; i < 5; ++i) state.update(1.0 / 60.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(looped, 5);
}

}  // namespace

// The second battle's timing target: wall cycles on a fixed step of 1/60 s, the perfect window,
// the mark and the first boss's touch hint; and the pulsing boss HP wall.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "content/boss_content.h"
#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_components.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_widgets.h"
#include "targets/external_boss_hp_wall.h"
#include "targets/second_target.h"

namespace {

/// Runs fn in the per-frame hook of one frame, before that frame's tweens and animation.
struct AtFrame : engine::Component {
    int64_t frame = 0;
    std::function<void()> fn;
    void update() override {
        if (fn && engine::Engine::current().frameCount() == frame) fn();
    }
};

/// Inclusive runs of frames.
using Spans = std::vector<std::pair<int64_t, int64_t>>;

class SecondTargetTest : public ::testing::Test {
protected:
    engine::Engine engine_{1.0 / 60.0};
    SecondTarget* target_ = nullptr;
    engine::GameObject* hint_ = nullptr;

    void SetUp() override {
        // A bare controller on the first boss's stage: it only shows and hides the touch hint.
        auto& controller = engine::createObject("GamePlayManager").addComponent<GamePlayManager>();
        controller.isDebug = true;
        controller.cLevel = 5;
        hint_ = &engine::createObject("SecondTargetTouchText");
        controller.SecondTargetTouchText = &hint_->addComponent<engine::Text>();
        hint_->setActive(false);

        engine::GameObject* root = cloneTemplate(content::secondTargetTemplate(), nullptr, {0, 2, 0});
        target_ = root->getComponent<SecondTarget>();
    }

    void atFrame(int64_t frame, std::function<void()> fn) {
        auto& hook = engine::createObject("Hook" + std::to_string(frame)).addComponent<AtFrame>();
        hook.frame = frame;
        hook.fn = std::move(fn);
    }
    /// Shows the target and starts the cycles in frame 0, as the controller does.
    void startAtFrame0(std::vector<float> pattern, int perfectPercent = 30) {
        target_->PerfectTimePercent = perfectPercent;
        atFrame(0, [this, pattern] {
            target_->gameObject().setActive(true);
            target_->Init2(&pattern);
        });
    }
    float markAlpha() const { return target_->InternalMarkSpriteRenderer->color.a; }
    bool markLit() const { return markAlpha() > 0.4f; }
    bool hintShown() const { return hint_->activeSelf(); }

    /// Steps through lastFrame and returns the runs of frames after which probe held.
    Spans spansWhere(int64_t lastFrame, const std::function<bool()>& probe) {
        Spans spans;
        while (engine_.frameCount() <= lastFrame) {
            const int64_t frame = engine_.frameCount();
            engine_.step();
            if (!probe()) continue;
            if (!spans.empty() && spans.back().second == frame - 1)
                spans.back().second = frame;
            else
                spans.push_back({frame, frame});
        }
        return spans;
    }
    void runThrough(int64_t frame) {
        while (engine_.frameCount() <= frame) engine_.step();
    }
};

// The first boss: cycles of 1.84 s with a 30 % window. The window opens 1.288 s into each cycle
// and closes at its end; the hint (and the first boss's taps) end 0.15 s before that. Cycles
// follow each other at exactly 1.84 s: the second opens at 3.128 s (frame 188), not a frame later.
TEST_F(SecondTargetTest, FirstBossWindowAndHintFollowTheCyclesExactly) {
    startAtFrame0({1.84f});
    struct Sample {
        bool inner, firstBoss, hint, lit;
    };
    std::vector<Sample> samples;
    while (engine_.frameCount() <= 331) {
        engine_.step();
        samples.push_back({target_->IsInnerCircleTime(), target_->IsInnerCircleTimeForFirstBossBattle(), hintShown(),
                           markLit()});
    }
    auto spansOf = [&](bool Sample::*field) {
        Spans spans;
        for (int64_t f = 0; f < int64_t(samples.size()); ++f) {
            if (!(samples[size_t(f)].*field)) continue;
            if (!spans.empty() && spans.back().second == f - 1)
                spans.back().second = f;
            else
                spans.push_back({f, f});
        }
        return spans;
    };
    const Spans window{{78, 110}, {188, 220}, {299, 331}};
    const Spans taps{{78, 101}, {188, 211}, {299, 322}};
    EXPECT_EQ(spansOf(&Sample::inner), window);
    EXPECT_EQ(spansOf(&Sample::lit), window);
    EXPECT_EQ(spansOf(&Sample::firstBoss), taps);
    EXPECT_EQ(spansOf(&Sample::hint), taps);
    EXPECT_FLOAT_EQ(target_->ExternalCircleTime, 1.84f);
}

// Whatever the pattern, the mark lights in exactly the frames whose window test is open, also
// when a window opens on a frame boundary (1.05 s, 2.2 s, 3.9 s here).
TEST_F(SecondTargetTest, MarkAndWindowAgreeOnEveryFrame) {
    startAtFrame0({1.5f, 1.0f, 2.0f});
    int64_t openFrames = 0;
    while (engine_.frameCount() <= 600) {
        const int64_t frame = engine_.frameCount();
        engine_.step();
        ASSERT_EQ(target_->IsInnerCircleTime(), markLit()) << "frame " << frame;
        openFrames += target_->IsInnerCircleTime() ? 1 : 0;
    }
    EXPECT_GT(openFrames, 150);
}

TEST_F(SecondTargetTest, PatternIsUsedInTurnAndContinuesAfterRestart) {
    startAtFrame0({1.5f, 1.0f, 2.0f});
    atFrame(380, [this] { target_->Stop(); });
    atFrame(400, [this] { target_->Restart(); });
    std::vector<std::pair<int64_t, float>> starts;  // frame, cycle length
    int lastIndex = 0;
    while (engine_.frameCount() <= 420) {
        const int64_t frame = engine_.frameCount();
        engine_.step();
        if (target_->_ExternalWallTimeIndex != lastIndex) starts.push_back({frame, target_->ExternalCircleTime});
        lastIndex = target_->_ExternalWallTimeIndex;
    }
    // 1.5, 1.0, 2.0, 1.5, 1.0 from 0 s; stopped during the 1.0 s cycle; the restart at frame 400
    // takes the entry after it, 2.0.
    const std::vector<std::pair<int64_t, float>> expected{{0, 1.5f}, {90, 1.0f}, {150, 2.0f}, {270, 1.5f},
                                                          {360, 1.0f}, {400, 2.0f}};
    EXPECT_EQ(starts, expected);
    EXPECT_TRUE(target_->gameObject().activeSelf());
    // The restarted cycle opens its window 1.4 s after frame 400: frame 484.
    EXPECT_EQ(spansWhere(560, [this] { return target_->IsInnerCircleTime(); }), (Spans{{484, 519}}));
}

TEST_F(SecondTargetTest, StopEndsTheCycleAndCancelsItsCalls) {
    startAtFrame0({1.84f});
    runThrough(60);
    engine::GameObject& wall = *target_->ExternalWall;
    const engine::TweenHandle windowCall = target_->_delayCallId;
    const engine::TweenHandle hintCall = target_->_delayCallId2;
    ASSERT_TRUE(windowCall.isActive());
    ASSERT_TRUE(hintCall.isActive());
    const float scaleAtStop = wall.transform().localScale().x;
    ASSERT_LT(scaleAtStop, target_->OrgScaleOfExternalWall);

    target_->Stop();
    EXPECT_FALSE(target_->gameObject().activeSelf());
    EXPECT_FALSE(windowCall.isActive());
    EXPECT_FALSE(hintCall.isActive());
    runThrough(240);
    EXPECT_FLOAT_EQ(wall.transform().localScale().x, scaleAtStop);  // no cycle ran on
    EXPECT_EQ(target_->_ExternalWallTimeIndex, 1);
    EXPECT_FALSE(target_->IsInnerCircleTime());
    EXPECT_FALSE(markLit());
    EXPECT_FALSE(hintShown());
}

// Each cycle has its own two calls, owned by the target rather than the ring: killing the
// ring's tweens stops the cycles but not the calls already made.
TEST_F(SecondTargetTest, EveryCycleHasItsOwnCallsOwnedByTheTarget) {
    startAtFrame0({1.0f});
    runThrough(30);
    const engine::TweenHandle first = target_->_delayCallId;
    const engine::TweenHandle firstHint = target_->_delayCallId2;
    ASSERT_TRUE(first.isActive());
    runThrough(61);  // the second cycle began at frame 60
    EXPECT_FALSE(first.isActive());
    EXPECT_FALSE(firstHint.isActive());
    ASSERT_TRUE(target_->_delayCallId.isActive());
    EXPECT_FALSE(target_->_delayCallId == first);

    engine::tween::killAll(*target_->ExternalWall);
    EXPECT_TRUE(target_->_delayCallId.isActive());
    EXPECT_TRUE(target_->_delayCallId2.isActive());
    runThrough(120);  // the window of the second cycle opened at 1.7 s all the same
    EXPECT_TRUE(markLit());
}

TEST_F(SecondTargetTest, SwingBeforeTheWindowKeepsMarkAndHintOffForThatCycle) {
    startAtFrame0({1.84f});
    atFrame(30, [this] { target_->Hit = true; });
    const Spans lit = spansWhere(250, [this] { return markLit() || hintShown(); });
    EXPECT_EQ(lit, (Spans{{188, 220}}));  // only the second cycle, which cleared Hit at frame 111
    EXPECT_FALSE(target_->Hit);
}

struct PercentCase {
    int percent;
    Spans window;  // frames 0..230 with cycles of 1.84 s
};
void PrintTo(const PercentCase& c, std::ostream* os) { *os << c.percent << " %"; }

class PerfectTimePercentTest : public SecondTargetTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(PerfectTimePercentTest, WindowIsTheLastShareOfEachCycle) {
    startAtFrame0({1.84f}, GetParam().percent);
    const Spans window = spansWhere(230, [&] {
        EXPECT_EQ(target_->IsInnerCircleTime(), markLit()) << "frame " << engine_.frameCount() - 1;
        return target_->IsInnerCircleTime();
    });
    EXPECT_EQ(window, GetParam().window);
}

INSTANTIATE_TEST_SUITE_P(Percents, PerfectTimePercentTest,
                         ::testing::Values(PercentCase{0, {}}, PercentCase{100, {{0, 230}}},
                                           PercentCase{50, {{56, 110}, {166, 220}}}));

TEST_F(SecondTargetTest, OuterHitHidesTheRingUntilTheNextCycle) {
    startAtFrame0({1.84f});
    atFrame(90, [this] { target_->OnOuterHit(); });
    const Spans hidden = spansWhere(200, [this] { return !target_->ExternalWallRoot->activeSelf(); });
    EXPECT_EQ(hidden, (Spans{{90, 110}}));
}

TEST_F(SecondTargetTest, InnerHitPlaysItsEffectOnceAndDimsTheMark) {
    startAtFrame0({1.84f});
    atFrame(100, [this] { target_->OnInnerHit(); });
    engine::SkeletonAnimation& effect = *target_->InnerHitAnimation;
    const double seconds = effect.skeletonData()->findAnimation(target_->InnerHitAniName)->durationSeconds;
    const int64_t frames = int64_t(seconds * 60 + 0.5);
    const Spans shown = spansWhere(200, [&] { return effect.gameObject().activeSelf(); });
    EXPECT_EQ(shown, (Spans{{100, 100 + frames - 1}}));
}

TEST_F(SecondTargetTest, InnerHitDimsTheLitMark) {
    startAtFrame0({1.84f});
    runThrough(99);
    ASSERT_TRUE(markLit());
    target_->OnInnerHit();
    EXPECT_FLOAT_EQ(markAlpha(), 0.0f);
}

TEST_F(SecondTargetTest, EmptyOrMissingPatternStartsNothing) {
    target_->gameObject().setActive(true);
    const std::vector<float> empty;
    target_->Init2(&empty);
    target_->Init2(nullptr);
    runThrough(200);
    EXPECT_TRUE(target_->_ExternalWallTimeList.empty());
    EXPECT_FALSE(engine::tween::isTweening(*target_->ExternalWall));
    EXPECT_FALSE(target_->IsInnerCircleTime());
}

TEST_F(SecondTargetTest, RestartWithoutPatternLogsAndStartsNothing) {
    target_->Restart();
    runThrough(10);
    EXPECT_FALSE(engine::tween::isTweening(*target_->ExternalWall));
    EXPECT_TRUE(engine::DebugLog::contains("SecondTarget has no wall times: Init2 must come before Restart"));
}

// ---- the boss HP wall ----

TEST(ExternalBossHPWallTest, LogsItsWidthAndPulsesFromThreeSecondsOn) {
    engine::Engine engine(1.0 / 60.0);
    engine::DebugLog::clear();
    engine::GameObject& object = engine::createObject("BossHPWall");
    auto& sprite = object.addComponent<engine::SpriteRenderer>();
    sprite.size = {4, 0.5f};
    object.transform().setLocalScale({2, 2, 1});
    auto& wall = object.addComponent<ExternalBossHPWall>();
    wall.spriteRenderer = &sprite;
    wall.ScaleTest.time = 0.5f;
    wall.ScaleTest.minScale = 0.8f;
    wall.ScaleTest.curve = engine::AnimationCurve::linear();

    std::vector<float> scaleByFrame;
    while (engine.frameCount() <= 300) {
        engine.step();
        scaleByFrame.push_back(object.transform().localScale().x);
    }
    EXPECT_TRUE(engine::DebugLog::contains("width=(8.00, 1.00, 0.00)"));
    EXPECT_FLOAT_EQ(scaleByFrame[180], 2.0f);           // 3 s: the first pulse starts from here
    EXPECT_NEAR(scaleByFrame[195], 1.4f, 1e-4f);         // half-way down after 0.25 s
    EXPECT_NEAR(scaleByFrame[210], 0.8f, 1e-4f);         // minScale after 0.5 s
    EXPECT_NEAR(scaleByFrame[240], 1.0f, 1e-4f);         // back to full size (1) 0.5 s later
    EXPECT_NEAR(scaleByFrame[270], 0.8f, 1e-4f);         // and down again
}

}  // namespace

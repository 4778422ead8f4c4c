// The autoplay bot: its ring forecast against the real turning tweens, its throw forecast
// against the real physics, and whole runs of the real game scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/tables/rotation_table.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/timer.h"
#include "autoplay/autoplay.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/pickups.h"
#include "gameplay/knife_fixture.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "support/game_scene_fixture.h"
#include "targets/marble.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/target.h"
#include "targets/target_mask.h"

using namespace knife_test;

namespace {

// ---- the ring forecast ----

/// Observes a ring every frame and keeps every prediction made, to be checked against the
/// angles the ring's tweens really write.
struct RingWatcher : engine::Component {
    engine::Ref<RandomProtectRotation> ring;
    int64_t watchFrom = 0;
    RingForecast forecast;
    struct Prediction {
        int64_t madeAt;
        int64_t forFrame;  // the frame whose tween phase the angle is foretold for
        float degrees;
        float spread;  // how unsure the forecast said it was
    };
    std::vector<Prediction> predictions;
    std::vector<float> seen;  // seen[f]: the angle after the tweens of frame f
    void update() override {
        const engine::Engine& e = engine::Engine::current();
        const int64_t frame = e.frameCount();
        if (ring && frame > 0) {
            if (seen.size() < size_t(frame)) seen.resize(size_t(frame), 0);
            seen[size_t(frame - 1)] = ring->transform().localRotation();
        }
        if (frame < watchFrom) return;
        forecast.observe(ring.get(), e.time(), e.deltaTime());
        if (!forecast.known()) return;
        for (int k = 0; k < 20; ++k)
            predictions.push_back({frame, frame + k, forecast.angleAt(e.time() + k * e.deltaTime()),
                                   forecast.spreadAt(e.time() + k * e.deltaTime())});
    }
};

struct RingCase {
    const char* name;
    std::vector<RotationVariation> pattern;
    int64_t watchFrom = 0;   // the watcher comes late: it first sees a turn already running
    bool stopAndRestore = false;
    float toleranceDegrees = 0.01f;
};

RotationVariation curved(float z, float seconds, const char* curveName) {
    RotationVariation v = targets_test::turn(z, seconds);
    EXPECT_TRUE(content::tables::namedTurnCurve(curveName, v.curve));
    return v;
}

class RingForecastTest : public targets_test::TargetFixture, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingForecastTest, ForetellsTheAnglesTheTweensWrite) {
    const RingCase& c = GetParam();
    engine::GameObject& object = engine::createObject("Rotation");
    object.transform().setLocalRotation(35);
    auto& rotation = object.addComponent<RandomProtectRotation>();
    rotation.RandomRotation = c.pattern;
    auto& watcher = engine::createObject("Watcher").addComponent<RingWatcher>();
    watcher.ring = &rotation;
    watcher.watchFrom = c.watchFrom;
    if (c.stopAndRestore) {
        atFrame(70, [&] { engine::tween::killAll(object); });
        atFrame(100, [&] { Timer::Schedule(object, 0.25, [&] { rotation.ApplyRotation(); }); });
    }
    runThrough(400);

    int sure = 0;
    for (const RingWatcher::Prediction& p : watcher.predictions) {
        if (size_t(p.forFrame) >= watcher.seen.size()) continue;
        // Nobody can foretell when a ring is stopped, or started again.
        if (c.stopAndRestore && p.madeAt <= 70 && p.forFrame >= 70) continue;
        if (c.stopAndRestore && p.madeAt <= 115 && p.forFrame >= 115) continue;
        const float error = std::fabs(std::remainder(p.degrees - watcher.seen[size_t(p.forFrame)], 360.0f));
        // Never wrong by more than it admits; and most of the time sure.
        EXPECT_LE(error, c.toleranceDegrees + p.spread) << "foretold at frame " << p.madeAt << " for frame " << p.forFrame;
        if (error > c.toleranceDegrees + p.spread) break;
        if (p.spread <= c.toleranceDegrees) ++sure;
    }
    EXPECT_GT(sure, 5000);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, RingForecastTest,
    ::testing::Values(RingCase{"QuarterEveryTwoSeconds", {targets_test::turn(90, 2)}},
                      // 1.2 s is a hair longer as a float: each turn still ends on its 72nd frame.
                      RingCase{"TurnsEndingOnFrames", {targets_test::turn(90, 1.2f)}},
                      RingCase{"ThereAndBack", {targets_test::turn(30, 1), targets_test::turn(-60, 2)}},
                      RingCase{"Eased", {curved(120, 0.9f, "easeInOut"), curved(-170, 1.3f, "overshoot"),
                                         curved(60, 0.45f, "easeIn"), curved(-30, 0.35f, "easeOut")}},
                      RingCase{"ShortTurnsBetweenFrames",
                               {targets_test::turn(120, 0.35f), targets_test::turn(-45, 0.21f),
                                targets_test::turn(170, 0.53f)}},
                      RingCase{"StoppedAndRestored", {targets_test::turn(50, 0.7f), targets_test::turn(-80, 1.1f)},
                               0, true},
                      // Seen first in mid-turn: known from the next turn's start, within a
                      // sixteenth of a frame of its turning.
                      RingCase{"WatchedFromMidTurn", {targets_test::turn(90, 1.0f), targets_test::turn(-90, 1.3f)},
                               37, false, 0.1f}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

// ---- the throw forecast ----

/// A turning ring of eight slots like the game's: pieces, a gap, a built-in knife.
class RingOfEight : public KnifeFixture {
protected:
    void buildRing(targets_test::TargetParts& parts) {
        addRing(parts, {targets_test::turn(70, 0.8f), targets_test::turn(-110, 1.1f)});
        const char* slots = "PPEPKPPE";
        for (int i = 0; i < 8; ++i) {
            if (slots[i] == 'E') continue;
            const float degrees = 270.0f + 45.0f * float(i);
            const float radians = degrees * engine::kDegToRad;
            constexpr float kMid = 1.925f;
            ProtectorNode& node = addNode(*parts.ringObject, {kMid * std::cos(radians), kMid * std::sin(radians)});
            node.transform().setLocalRotation(degrees + 90);
            node.gameObject().addComponent<engine::BoxCollider2D>(engine::Vec2{1.45f, 0.75f});
            if (slots[i] == 'K') {
                engine::GameObject& builtIn = *node.Knife;
                builtIn.transform().setLocalPosition({0, 0.875f, 0});
                builtIn.addComponent<engine::BoxCollider2D>(engine::Vec2{0.4f, 1.6f});
                node.OrgAttachType = ProtectorNode::AttachType::Knife;
            }
        }
    }

    /// Forecasts a throw of knife in frame throwFrame, throws it, and checks the forecast
    /// against what the physics made of it.
    /// stepSlack: how many frames the contact may be foretold off.
    void throwAndCompare(targets_test::TargetParts& parts, Knife& knife, int64_t throwFrame, float gravityY = -9.81f,
                         int64_t stepSlack = 0) {
    ThrowForecaster forecaster;
    ThrowForecast foretold;
    struct Observer : engine::Component {
        std::function<void()> fn;
        void update() override { fn(); }
    };
    engine::createObject("Observer").addComponent<Observer>().fn = [&] {
        engine::Engine& e = engine::Engine::current();
        forecaster.observe(parts.target, e.time(), e.deltaTime());
        if (e.frameCount() != throwFrame) return;
        foretold = forecaster.forecast(knife, gravityY);
        knife.ThrowKnife();
    };
    const engine::Ref<Knife> alive(&knife);
    const int64_t met = runUntil([&] { return !alive || knife.isHitted || GameManager::isGameOver; }, 200);
    ASSERT_GT(met, throwFrame);

    using Outcome = ThrowForecast::Outcome;
    const Outcome actual = GameManager::isGameOver ? Outcome::Knife
                           : !alive                ? Outcome::Face
                                                   : Outcome::Segment;
    EXPECT_EQ(foretold.outcome, actual) << "foretold for " << throwFrame + foretold.steps - 1 << ", met in " << met;
    EXPECT_LE(std::abs(throwFrame + foretold.steps - 1 - met), stepSlack) << "foretold for " << throwFrame + foretold.steps - 1;
    if (actual != Outcome::Knife) {
        EXPECT_GE(foretold.clearance, 0.0f);
    }
    }
};

class ThrowForecastTest : public RingOfEight, public ::testing::WithParamInterface<int> {};

TEST_P(ThrowForecastTest, AgreesWithWhatTheThrownKnifeMeets) {
    targets_test::TargetParts parts = placeTarget();
    buildRing(parts);
    Knife& knife = readyKnife();
    throwAndCompare(parts, knife, 20 + GetParam());
}

INSTANTIATE_TEST_SUITE_P(ThrowFrames, ThrowForecastTest, ::testing::Range(0, 150, 7));

// A segment in the knife's path that is destroyed earlier in the frame is gone by the end of it:
// the forecast made later in that frame sees the face behind it.
TEST_F(RingOfEight, ASegmentDestroyedThisFrameIsNotInTheWay) {
    targets_test::TargetParts parts = placeTarget();
    addRing(parts, {targets_test::turn(0, 1.0f)});
    ProtectorNode& segment = addSegment(parts, 0.4f);
    Knife& knife = readyKnife();
    ThrowForecaster forecaster;
    ThrowForecast before, after;
    atFrame(3, [&] {
        const engine::Engine& e = engine::Engine::current();
        forecaster.observe(parts.target, e.time(), e.deltaTime());
        before = forecaster.forecast(knife, -9.81f);
        engine::destroy(&segment.gameObject());
        after = forecaster.forecast(knife, -9.81f);
    });
    runThrough(3);
    EXPECT_EQ(before.outcome, ThrowForecast::Outcome::Segment);
    EXPECT_EQ(after.outcome, ThrowForecast::Outcome::Face);
}

using FallingKnifeTest = ThrowForecastTest;

// A knife readied above everything, under a pull that turns it round within its forecast: it
// rises clear of every shape, falls back and meets the target on the way down.
TEST_P(FallingKnifeTest, IsForetoldOnItsWayBackDown) {
    targets_test::TargetParts parts = placeTarget();
    buildRing(parts);
    Knife& knife = readyKnife({0, 7.5f, 0});
    // Up and back to where it started in 0.4 s.
    const float pull = -2 * content::knife::kThrowSpeedUnitsPerSecond / 0.4f;
    engine::Engine::current().system<engine::PhysicsSystem>().setGravity({0, pull});
    // The forecast keeps its contact skin above the knife, the way a thrown knife leads: one
    // falling may meet a frame before it is foretold to.
    throwAndCompare(parts, knife, 20 + GetParam(), pull, 1);
}

INSTANTIATE_TEST_SUITE_P(ThrowFrames, FallingKnifeTest, ::testing::Range(0, 150, 25));

/// How the whole target stands: its size and a turn of its own, under the turning ring.
struct TargetPose {
    const char* name;
    float scale;
    float degrees;
};

class PosedThrowForecastTest : public RingOfEight,
                               public ::testing::WithParamInterface<std::tuple<TargetPose, int>> {};

TEST_P(PosedThrowForecastTest, AgreesWithWhatTheThrownKnifeMeetsOnAPosedTarget) {
    const auto& [pose, frame] = GetParam();
    targets_test::TargetParts parts = placeTarget();
    parts.root->transform().setLocalScale({pose.scale, pose.scale, 1});
    parts.root->transform().setLocalRotation(pose.degrees);
    buildRing(parts);
    Knife& knife = readyKnife();
    throwAndCompare(parts, knife, 20 + frame);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, PosedThrowForecastTest,
    ::testing::Combine(::testing::Values(TargetPose{"Larger", 1.2f, 0}, TargetPose{"SmallerAndTurned", 0.8f, 33}),
                       ::testing::Range(0, 150, 14)),
    [](const ::testing::TestParamInfo<std::tuple<TargetPose, int>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

// ---- whole runs ----

class AutoplayRun : public game_test::GameSceneFixture {
protected:
    /// Steps until done() or the bot has stopped, at most maxSeconds of game time.
    void play(const std::function<bool()>& done, double maxSeconds) {
        const int frames = int(maxSeconds * 60);
        for (int i = 0; i < frames && !done() && !AutoplayBot::summary().resultScreen; ++i) step();
    }
};

class AutoplaySeeds : public AutoplayRun, public ::testing::WithParamInterface<int> {
protected:
    uint64_t seed() const override { return uint64_t(GetParam()); }
};

TEST_P(AutoplaySeeds, ClearsTwoBossesWithoutStrikingAKnife) {
    installAutoplay(engine());
    loadGameScene();
    play([] { return GameManager::Stage() >= 11; }, 150);
    step(2);  // the bot sees the new stage on its next frame
    const AutoplaySummary& s = AutoplayBot::summary();
    EXPECT_GE(GameManager::Stage(), 11) << AutoplayBot::summaryLine();
    EXPECT_EQ(s.knifeStrikes, 0) << AutoplayBot::summaryLine();
    EXPECT_FALSE(GameManager::isGameOver);
    EXPECT_GT(s.knivesThrown, 30);
    // Boss rings have no gap: both bosses fall in a second battle.
    EXPECT_EQ(s.bossesByLongsword, 2) << AutoplayBot::summaryLine();
    EXPECT_EQ(s.bossesByFaceStrikes, 0) << AutoplayBot::summaryLine();
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplaySeeds, ::testing::Values(1, 2, 3));

TEST_F(AutoplayRun, ContinuesOnceThenStopsAtTheResultScreen) {
    installAutoplay(engine());
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = 6;
    });
    placeKnifeObstacle(-1.0f);  // off the ring, so the bot cannot see it coming
    play([] { return false; }, 30);

    const AutoplaySummary& s = AutoplayBot::summary();
    ASSERT_TRUE(s.resultScreen) << AutoplayBot::summaryLine();
    EXPECT_TRUE(controller().Continued_Game);
    EXPECT_EQ(s.continues, 1);
    EXPECT_EQ(s.knifeStrikes, 2);
    EXPECT_EQ(s.knivesThrown, 2);
    EXPECT_EQ(s.resultStage, 6);
    EXPECT_EQ(AutoplayBot::summaryLine(),
              "autoplay: reached stage 6, 2 knives thrown (" + std::to_string(s.coinThrows) +
                  " at coins), 0 swings, 2 knives struck a knife (last on stage 6), continued 1 time; the run "
                  "ended on stage 6");
    // It stays stopped: no tap on the result screen.
    const int64_t resultFrame = frameCount();
    step(120);
    EXPECT_EQ(AutoplayBot::summary().knivesThrown, 2);
    EXPECT_TRUE(isShown("Canvas/ResultView"));
    EXPECT_GT(frameCount(), resultFrame);
}

TEST_F(AutoplayRun, SwingsOnlyForBlowsInsideTheInnerMark) {
    installAutoplay(engine());
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = 5;
    });
    ASSERT_GE(runUntilThrowable(), 0);
    // The bot takes the quickest way (three strikes on the face); switch the marbles off for it.
    Target* target = controller().CurrentMask->Owner.get();
    ASSERT_TRUE(target && target->protector);
    for (const auto& marble : target->protector->Marbles)
        if (marble) marble->DoOff();
    controller().CheckSecondBattle();
    ASSERT_TRUE(controller().SecondBattle);

    bool missed = false;
    const engine::Ref<TargetMask> boss = controller().CurrentMask;
    int innerHits = 0, lastHp = boss->curHp;
    play(
        [&] {
            GamePlayManager& c = controller();
            if (Helper::IsGameObjectActive(c.ComboText)) missed = true;
            if (boss) {
                innerHits += std::max(lastHp - boss->curHp, 0);
                lastHp = boss->curHp;
            }
            return !c.SecondBattle;
        },
        30);
    const AutoplaySummary& s = AutoplayBot::summary();
    EXPECT_GE(s.swings, 3) << AutoplayBot::summaryLine();
    EXPECT_FALSE(missed);
    EXPECT_EQ(innerHits, s.swings);
}

}  // namespace

// ---- the kept list of shapes ----

namespace {

bool sameForecast(const ThrowForecast& a, const ThrowForecast& b) {
    return a.outcome == b.outcome && a.steps == b.steps && a.collectsCoin == b.collectsCoin &&
           std::memcmp(&a.clearance, &b.clearance, sizeof a.clearance) == 0;
}

/// The lowest segment of target's ring that shows, or nullptr.
engine::GameObject* lowestSegment(Target& target) {
    engine::GameObject* lowest = nullptr;
    if (!target.protector) return nullptr;
    for (const engine::Ref<ProtectorNode>& node : target.protector->Nodes)
        if (node && node->gameObject().activeInHierarchy() &&
            (!lowest || node->transform().position().y < lowest->transform().position().y))
            lowest = &node->gameObject();
    return lowest;
}

}  // namespace

// The forecaster walks the target only when its tree or its colliders change; kept across the
// frames of a bot's run it foretells bit for bit what a fresh one foretells each frame: through
// knives thrown and stuck, coins collected or switched off, stages changing, and the segment in
// the knife's path taken off the turning ring where it stands (a move in the tree, nothing else).
TEST_F(AutoplayRun, AKeptForecasterForetellsWhatAFreshOneDoes) {
    installAutoplay(engine());
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = 2;
    });
    ThrowForecaster kept;
    int compared = 0, coinsSwitchedOff = 0, movedAtFrame = -1;
    for (int frame = 0; frame < 60 * 30 && !GameManager::isGameOver; ++frame) {
        step();
        TargetMask* mask = controller().CurrentMask.get();
        Target* target = mask ? mask->Owner.get() : nullptr;
        Knife* knife = controller().currentKnife.get();
        engine::Engine& e = engine();
        kept.observe(target, e.time(), e.deltaTime());
        if (!target || !knife || knife->isFire) continue;
        if (frame % 41 == 0) {
            std::vector<Coin*> coins;
            target->gameObject().getComponentsInChildren(coins);
            for (Coin* coin : coins)
                if (coin->KnifeHitApply()) {
                    coin->SetKnifeHitApply(false);
                    ++coinsSwitchedOff;
                    break;
                }
        }
        if (movedAtFrame < 0 && frame > 60 * 4 && target->protectRotation)
            if (engine::GameObject* segment = lowestSegment(*target)) {
                segment->setParent(&target->gameObject(), true);
                movedAtFrame = frame;
            }
        // A ring that turns briskly whatever it does, so that every shape on it moves in the forecast.
        const double now = e.time();
        auto angle = [&](double t) { return kept.ring().observedAngle() + float(t - now) * 120.0f; };
        ThrowForecaster fresh;
        fresh.observe(target, e.time(), e.deltaTime());
        const ThrowForecast ours = kept.forecast(*knife, -9.81f, angle);
        const ThrowForecast theirs = fresh.forecast(*knife, -9.81f, angle);
        ASSERT_TRUE(sameForecast(ours, theirs))
            << "frame " << frame << ": kept " << int(ours.outcome) << "/" << ours.steps << "/" << ours.clearance
            << ", fresh " << int(theirs.outcome) << "/" << theirs.steps << "/" << theirs.clearance;
        ++compared;
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(coinsSwitchedOff, 0);
    EXPECT_GE(movedAtFrame, 0);
}

using KeptShapeList = RingOfEight;

// A kept forecaster sees at once a built-in knife hung below the ring nudged along its segment,
// and a move in the tree alone (the knife taken off the ring where it hangs, nothing else
// touched): off the ring, the knife no longer swings with it.
TEST_F(KeptShapeList, SeesANudgeAndAMoveInTheTreeAtOnce) {
    targets_test::TargetParts parts = placeTarget();
    buildRing(parts);
    Knife& knife = readyKnife();
    runThrough(2);
    // The built-in knife's slot (the fifth of eight, at the top) turned to the bottom; the ring stands.
    engine::tween::killAll(*parts.rotationObject);
    parts.rotationObject->transform().setLocalRotation(180);
    runThrough(4);
    engine::GameObject* builtIn = nullptr;
    for (const engine::Ref<ProtectorNode>& node : parts.ring->Nodes)
        if (node && node->Knife && node->Knife->activeInHierarchy()) builtIn = node->Knife.get();
    ASSERT_NE(builtIn, nullptr);
    // Hung below its segment, in the knife's path.
    builtIn->transform().setPosition({0, -0.6f, 0});

    ThrowForecaster kept;
    const engine::Engine& e = engine::Engine::current();
    auto forecastBoth = [&] {
        kept.observe(parts.target, e.time(), e.deltaTime());
        const double now = e.time();
        auto angle = [&](double t) { return kept.ring().observedAngle() + float(t - now) * 120.0f; };
        ThrowForecaster fresh;
        fresh.observe(parts.target, e.time(), e.deltaTime());
        return std::pair{kept.forecast(knife, -9.81f, angle), fresh.forecast(knife, -9.81f, angle)};
    };
    const auto [before, beforeFresh] = forecastBoth();
    ASSERT_TRUE(sameForecast(before, beforeFresh));
    ASSERT_LT(before.clearance, 1.0f) << "the built-in knife hangs by the path";
    // Nudged along its segment: the kept placement below the rotation object is worked out anew.
    builtIn->transform().setLocalPosition(builtIn->transform().localPosition() + engine::Vec3{0.05f, 0, 0});
    const auto [nudged, nudgedFresh] = forecastBoth();
    EXPECT_TRUE(sameForecast(nudged, nudgedFresh));
    EXPECT_FALSE(sameForecast(nudged, before));
    builtIn->setParent(parts.root, true);
    const auto [after, afterFresh] = forecastBoth();
    EXPECT_TRUE(sameForecast(after, afterFresh)) << "kept " << int(after.outcome) << "/" << after.steps << "/"
                                                 << after.clearance << ", fresh " << int(afterFresh.outcome) << "/"
                                                 << afterFresh.steps << "/" << afterFresh.clearance;
    EXPECT_FALSE(sameForecast(after, before));
}

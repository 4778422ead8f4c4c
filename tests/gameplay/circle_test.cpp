// The classic log in the classic mode scene: strikes, the burst, apples and knives on the rim,
// and the looks by stage.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/art/art.h"
#include "content/circle_scene.h"
#include "content/game_scene.h"
#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/store/preferences.h"
#include "platform/core/random.h"
#include "platform/render/render_components.h"
#include "gameplay/circle.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

// Each test gets a new engine from SetUp. start() must then load the scene before strike() or
// childrenTagged() is used, because they read controller and log. Both belong to the current
// engine, so a test that calls TearDown and SetUp itself has to call start() again.
class CircleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(kStep);  // a fresh engine is a fresh game
        engine::Random::shared().reseed(5);
        content::registerGameScene();
        content::registerCircleScene();
        engine_->step();
    }
    void TearDown() override {
        engine_.reset();
    }

    /// Loads the classic mode with every log changed by edit before it starts; runs until the
    /// first log has settled.
    void start(std::function<void(Circle&)> edit, int stage = 1) {
        ASSERT_TRUE(engine_->loadScene(content::kCircleSceneName));
        GamePlayManager& c = *engine_->activeScene().find("GamePlayManager")->getComponent<GamePlayManager>();
        controller = &c;
        c.isDebug = true;
        c.cLevel = stage;
        // The new template holds a copy of the old one, so t = wrap(t) below calls the former
        // template and not itself. The edit reaches the log right after it is built, before the
        // caller gets the root.
        auto wrap = [edit](GameObjectTemplate base) {
            return GameObjectTemplate([base, edit](engine::GameObject* parent) -> engine::GameObject& {
                engine::GameObject& root = base(parent);
                if (edit) edit(*root.findChild("Log")->getComponent<Circle>());
                return root;
            });
        };
        // Normal and boss templates are wrapped alike, so the edit takes effect whichever of them
        // the stage picks.
        for (GameObjectTemplate& t : c.CircleLogs) t = wrap(t);
        c.BossCircleLog = wrap(c.BossCircleLog);
        for (int i = 0; i < 200 && !c.KnifeThrowable(); ++i) engine_->step();
        ASSERT_TRUE(c.KnifeThrowable());
        log = c.CurrentCircle;
        ASSERT_TRUE(log);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->step();
    }
    /// A knife made from the controller's template, flying, handed to the log as a strike.
    Knife& strike() {
        // Skips input, flight and physics: the knife is placed 0.8 below the rim, marked as thrown
        // and passed straight to OnKnifeHit. No frame runs in here, so what a test checks next is
        // the direct result of the call.
        engine::GameObject& object = controller->knifePrefab(nullptr);
        object.transform().setPosition(log->transform().position() - engine::Vec3{0, art::kLogRadius + 0.8f, 0});
        Knife* knife = object.getComponentInChildren<Knife>();
        knife->isFire = true;
        log->OnKnifeHit(knife);
        return *knife;
    }
    int count(const std::string& name) {
        int n = 0;
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
            // Objects queued for destruction may still hang in the tree, so they are left out of
            // the count.
            n += o.name() == name && !o.isDestroyQueued() ? 1 : 0;
            for (engine::GameObject* child : o.children()) walk(*child);
        };
        for (engine::GameObject* root : engine_->activeScene().roots()) walk(*root);
        return n;
    }
    std::vector<engine::GameObject*> childrenTagged(const std::string& tag) {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* child : log->gameObject().children())
            if (child->tag() == tag) out.push_back(child);
        return out;
    }

    std::unique_ptr<engine::Engine> engine_;
    GamePlayManager* controller = nullptr;
    engine::Ref<Circle> log;
};

// One layout with an apple chance of 0 and empty angle lists leaves the rim bare, so the knives
// counted are those the test struck.
void noLayout(Circle& c) { c.RandomLevels = {{0, {}, {}}}; }

TEST_F(CircleTest, TheFifthStrikeBurstsTheLogAndTheFirstFourPuffAtTheSpawnPoint) {
    start([](Circle& c) {
        noLayout(c);
        c.totalKnife = 5;
    });
    // No frame passes between the strikes, so the puffs and chips of earlier ones still exist and
    // the counts grow with i.
    for (int i = 1; i <= 4; ++i) {
        strike();
        EXPECT_FALSE(log->IsBursting()) << "strike " << i;
        EXPECT_EQ(count("StrikePuff"), i);
        EXPECT_EQ(count("HitChips"), i);
        EXPECT_EQ(GameManager::score(), i);
    }
    strike();
    EXPECT_TRUE(log->IsBursting());
    // The bursting strike adds no puff of its own, yet it scores and enters hitedKnife like the
    // others.
    EXPECT_EQ(count("StrikePuff"), 4);
    EXPECT_EQ(GameManager::score(), 5);
    EXPECT_EQ(int(log->hitedKnife.size()), 5);
    EXPECT_FALSE(log->sprite->enabled());
    EXPECT_EQ(count("WoodSplinters"), 1);
}

TEST_F(CircleTest, AStrikeAfterTheRunFailedCountsButDoesNotBurst) {
    start([](Circle& c) {
        noLayout(c);
        c.totalKnife = 2;
    });
    strike();
    GameManager::isGameOver = true;
    strike();
    EXPECT_EQ(int(log->hitedKnife.size()), 2);
    EXPECT_EQ(GameManager::score(), 2);
    EXPECT_FALSE(log->IsBursting());
}

TEST_F(CircleTest, AThrownKnifeSticksInTheLogAndTurnsWithIt) {
    start(noLayout);
    // Taken before the throw, because currentKnife may be another knife by the time this one
    // sticks.
    const engine::Ref<Knife> thrown = controller->currentKnife;
    engine_->input().feedPress({540, 1500});
    step();
    engine_->input().feedRelease({540, 1500});
    for (int i = 0; i < 120 && log->hitedKnife.empty(); ++i) step();
    ASSERT_EQ(log->hitedKnife.size(), 1u);
    EXPECT_EQ(log->hitedKnife[0].get(), thrown.get());
    EXPECT_EQ(thrown->gameObject().parent(), &log->gameObject());
    EXPECT_FALSE(thrown->rb->isDynamic());
    const engine::Vec3 before = thrown->transform().position();
    step(30);
    // With its body no longer dynamic, the knife moves through its parent: half a second of
    // turning must carry it over 0.05 units.
    EXPECT_GT(std::hypot(thrown->transform().position().x - before.x, thrown->transform().position().y - before.y), 0.05f);
}

TEST_F(CircleTest, TheBurstThrowsEverythingOffAndAsksForTheNextStage1_52sLater) {
    start([](Circle& c) {
        // The fields are the apple chance, the apple angles and the knife angles, so two apples
        // and two knives sit on the rim, and a single strike bursts the log.
        c.RandomLevels = {{1.0f, {90, 270}, {0, 180}}};
        c.totalKnife = 1;
    });
    ASSERT_EQ(childrenTagged("Apple").size(), 2u);
    strike();
    ASSERT_TRUE(log->IsBursting());
    // frameCount() has already moved past the last frame that ran, hence the minus one.
    const int64_t burst = engine_->frameCount() - 1;
    // One frame of 0.0167 s would end before the 0.02 s are up; two frames, 0.033 s, pass them.
    step(2);  // 0.02 s
    for (engine::GameObject* piece : childrenTagged("Knife")) {
        auto* body = piece->getComponentInChildren<engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_FLOAT_EQ(body->gravityScale(), 2.5f);
        EXPECT_FALSE(piece->getComponentInChildren<engine::BoxCollider2D>()->enabled());
    }
    for (engine::GameObject* apple : childrenTagged("Apple")) {
        EXPECT_TRUE(apple->getComponent<engine::Rigidbody2D>()->isDynamic());
        EXPECT_FALSE(apple->getComponent<engine::CircleCollider2D>()->enabled());
    }
    EXPECT_FALSE(log->circleCollider->enabled());
    EXPECT_EQ(childrenTagged("Knife").size(), 3u);  // two pre-placed, one struck
    EXPECT_EQ(GameManager::Stage(), 1);
    while (GameManager::Stage() == 1 && engine_->frameCount() < burst + 200) step();
    // 1.52 s is 91.2 frames, and the tolerance of 1.5 frames accepts a change of stage 90 to 92
    // frames after the burst.
    EXPECT_NEAR(double(engine_->frameCount() - 1 - burst) * kStep, 1.52, 1.5 * kStep);
    EXPECT_EQ(GameManager::Stage(), 2);
}

TEST_F(CircleTest, ApplesAndKnivesSitOnTheRimAtTheirAngles) {
    // Angles run clockwise from the right-hand side: angle a lies at (r cos a, -r sin a), so the
    // knife at 270 comes to (0, r). Apples are turned by -(a + 90) and knives by 90 - a, which
    // gives -180 both for an apple at 90 and for a knife at 270.
    start([](Circle& c) { c.RandomLevels = {{1.0f, {0, 90}, {180, 270}}}; });
    const float r = art::kLogRadius;
    struct Expect {
        float x, y, rotation;
    };
    auto check = [](engine::GameObject* o, Expect e) {
        const engine::Vec3 p = o->transform().localPosition();
        EXPECT_NEAR(p.x, e.x, 1e-4) << o->name();
        EXPECT_NEAR(p.y, e.y, 1e-4) << o->name();
        // remainder brings the difference into -180 … 180, so angles a full turn apart, such as
        // 180 and -180, count as equal.
        EXPECT_NEAR(std::remainder(o->transform().localRotation() - e.rotation, 360.0f), 0, 1e-3) << o->name();
    };
    const auto apples = childrenTagged("Apple");
    ASSERT_EQ(apples.size(), 2u);
    check(apples[0], {r + 0.28f, 0, -90});        // right-hand side, its bottom on the rim
    check(apples[1], {0, -(r + 0.28f), -180});    // 90 degrees clockwise: below
    const auto knives = childrenTagged("Knife");
    ASSERT_EQ(knives.size(), 2u);
    check(knives[0], {-r, 0, -90});
    check(knives[1], {0, r, -180});
    for (engine::GameObject* k : knives) {
        const Knife* knife = k->getComponentInChildren<Knife>();
        EXPECT_TRUE(knife->isHitted && knife->isFire);
        // The knife is a child of the scaled log, so its local scale is divided by circleScale to
        // keep knifeScale as its size in the scene.
        EXPECT_NEAR(k->transform().localScale().x, controller->knifeScale / log->circleScale, 1e-5);
    }
}

TEST_F(CircleTest, ApplePossibilityZeroNeverPlacesApplesAndOneAlways) {
    for (float chance : {0.0f, 1.0f}) {
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE(chance);
            TearDown();
            SetUp();
            // Must follow SetUp, which seeds with 5; otherwise the four runs would draw the same
            // numbers.
            engine::Random::shared().reseed(uint64_t(run) + 11);
            start([chance](Circle& c) { c.RandomLevels = {{chance, {30, 150, 270}, {}}}; });
            EXPECT_EQ(childrenTagged("Apple").size(), chance > 0 ? 3u : 0u);
        }
    }
}

TEST_F(CircleTest, LooksByStage) {
    // Stages 1-4 and 10-14 wood, 5-9 and 15-19 blue: every other block of five.
    for (int stage = 1; stage <= 40; ++stage) EXPECT_EQ(Circle::IsBlueStage(stage), (stage / 5) % 2 == 1) << stage;
    struct Case {
        int stage;
        bool blue;
    };
    // Multiples of five are left out, since a boss log, such as stage 10 gives, keeps its own
    // look.
    const Case cases[] = {{1, false}, {4, false}, {6, true}, {7, true}, {9, true}, {11, false}, {14, false}, {16, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stage);
        TearDown();
        SetUp();
        start([](Circle& c) {
            noLayout(c);
            c.totalKnife = 1;
        }, k.stage);
        EXPECT_TRUE(log->sprite->texture == art::logTexture(k.blue ? art::LogLook::BlueWood : art::LogLook::Wood));
        strike();
        EXPECT_EQ(count("BlueWoodSplinters"), k.blue ? 1 : 0);
        EXPECT_EQ(count("WoodSplinters"), k.blue ? 0 : 1);
    }
}

TEST_F(CircleTest, ABossLogKeepsItsLookAndBurstsInWoodSplinters) {
    start([](Circle& c) {
        noLayout(c);
        c.totalKnife = 1;
    }, 10);
    // Stage 10 takes BossCircleLog, which start() wraps too, so totalKnife = 1 holds for it and
    // one strike bursts it.
    ASSERT_TRUE(log->isBoss);
    EXPECT_TRUE(log->sprite->texture == art::logTexture(art::LogLook::Boss));
    GameManager::SetStage(7);  // a blue stage: the boss log still bursts in wood
    strike();
    EXPECT_EQ(count("WoodSplinters"), 1);
    EXPECT_EQ(count("BlueWoodSplinters"), 0);
}

}  // namespace

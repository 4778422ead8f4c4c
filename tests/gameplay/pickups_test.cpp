// Coins and apples collected by flying knives, and the knife counter's icons.
#include <gtest/gtest.h>

#include <vector>

#include "content/knife_templates.h"
#include "gameplay/knife_counter.h"
#include "knife_fixture.h"
#include "platform/render/render_particles.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "targets/protector_node.h"

using namespace knife_test;

namespace {

constexpr int64_t kThrowFrame = 5;

// ---- coins ----

struct StageCoins {
    int stage;
    int coins;
};

class CoinValue : public ::testing::TestWithParam<StageCoins> {};

// The value is (stage - 1) / 10 + 1 in whole numbers, at most 5: stage 10 gives 1, stage 11 gives
// 2, stage 41 gives 5, and stage 500 still gives 5.
TEST_P(CoinValue, IsOneCoinPerStartedTenStagesUpToFive) {
    GameManager::SetStage(GetParam().stage);
    EXPECT_EQ(Coin::GetCoin(), GetParam().coins);
    // The stage is static and this test has no scene fixture, so it puts the run state back
    // itself.
    GameManager::ResetRunState();
}

// The stages stand in pairs on either side of a step, such as 10 and 11 or 40 and 41, where an
// error of one would show.
INSTANTIATE_TEST_SUITE_P(Stages, CoinValue,
                         ::testing::Values(StageCoins{1, 1}, StageCoins{10, 1}, StageCoins{11, 2}, StageCoins{20, 2},
                                           StageCoins{21, 3}, StageCoins{40, 4}, StageCoins{41, 5},
                                           StageCoins{60, 5}, StageCoins{500, 5}));

class CoinInTheKnifePath : public KnifeFixture, public ::testing::WithParamInterface<StageCoins> {};

TEST_P(CoinInTheKnifePath, AddsTheStageValueOnceAndHides) {
    GameManager::SetStage(GetParam().stage);
    // Starting from 7 rather than 0 tells adding to the balance apart from overwriting it.
    GameManager::SetCoin(7);
    Coin& coin = placeCoin({0, -1, 0}, 0.2f);
    // The coin is hidden, not destroyed, so its object can still be asked after the pickup.
    const engine::Ref<engine::GameObject> coinObject(&coin.gameObject());
    Knife& knife = readyKnife();
    atFrame(kThrowFrame, [&] { knife.ThrowKnife(); });
    // Waits at most 60 frames; a coin that is never taken then fails the next assertion instead of
    // hanging the test.
    const int64_t taken = runUntil([&] { return !coinObject->activeSelf(); }, 60);
    ASSERT_GT(taken, kThrowFrame);

    EXPECT_EQ(GameManager::Coin(), 7 + GetParam().coins);
    // The collider goes off together with the object, so the same coin cannot be met twice; the
    // balance check 30 frames later confirms it.
    EXPECT_FALSE(coin.getComponent<engine::CircleCollider2D>()->enabled());
    EXPECT_FALSE(knife.isHitted);  // a coin does not stop the knife
    runThrough(taken + 30);
    EXPECT_EQ(GameManager::Coin(), 7 + GetParam().coins);
}

INSTANTIATE_TEST_SUITE_P(Stages, CoinInTheKnifePath,
                         ::testing::Values(StageCoins{10, 1}, StageCoins{11, 2}, StageCoins{60, 5}));

struct BalanceCase {
    int before;
    int after;
};

class CoinOnABalance : public KnifeFixture, public ::testing::WithParamInterface<BalanceCase> {};

// A balance at the top stays there; a negative one (as a store may hold it) counts on from itself.
TEST_P(CoinOnABalance, StopsAtTheTopOfTheRange) {
    GameManager::SetStage(60);  // five coins a pickup
    GameManager::SetCoin(GetParam().before);
    Coin& coin = placeCoin({0, -1, 0}, 0.2f);
    const engine::Ref<engine::GameObject> coinObject(&coin.gameObject());
    Knife& knife = readyKnife();
    atFrame(kThrowFrame, [&] { knife.ThrowKnife(); });
    ASSERT_GT(runUntil([&] { return !coinObject->activeSelf(); }, 60), kThrowFrame);
    EXPECT_EQ(GameManager::Coin(), GetParam().after);
}

// 2147483647 is the largest int. From 2147483645 five more would overflow, so the sum stops at the
// top; from 2147483642 it lands there exactly. A balance of -7 becomes -2, with no reset to zero.
INSTANTIATE_TEST_SUITE_P(Balances, CoinOnABalance,
                         ::testing::Values(BalanceCase{2147483647, 2147483647}, BalanceCase{2147483645, 2147483647},
                                           BalanceCase{2147483642, 2147483647}, BalanceCase{-7, -2}));

/// A coin on a segment: sent away (Fly) at the throw, or left in place.
class CoinOnASegment : public KnifeFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CoinOnASegment, IsCollectedOnlyWhileTheSegmentIsInPlace) {
    const bool flying = GetParam();
    engine::GameObject& segment = engine::createObject("Node");
    segment.transform().setPosition({0, -1, 0});
    auto& node = segment.addComponent<ProtectorNode>();
    engine::GameObject& end = engine::createObject("EndPoint");
    end.transform().setPosition({0, -0.9f, 0});  // a short trip: the coin stays in the knife's path
    node.EndPoint = &end;
    node.OrgAttachType = ProtectorNode::AttachType::None;
    // The coin is a child of the segment, so it moves with it, and the segment's state decides
    // whether the coin may be taken.
    Coin& coin = placeCoin({0, -1, 0}, 0.2f, &segment);
    Knife& knife = readyKnife();
    atFrame(kThrowFrame, [&] {
        // Called before the throw in the same frame, so the segment is already under way for the
        // knife's entire flight.
        if (flying) node.Fly(false);
        knife.ThrowKnife();
    });
    runThrough(kThrowFrame + 20);  // the knife is well past the coin, the segment still on its way

    // In place, the coin pays its one coin and hides. In flight it pays nothing and stays visible,
    // even though the knife passes through it.
    EXPECT_EQ(GameManager::Coin(), flying ? 0 : 1);
    EXPECT_EQ(coin.gameObject().activeSelf(), flying);
}

INSTANTIATE_TEST_SUITE_P(FlyingOrNot, CoinOnASegment, ::testing::Bool());

/// Where the knife starts below its spawn point: each start meets the rim at another moment
/// of its last frame of flight.
class CoinOnTheRim : public KnifeFixture, public ::testing::WithParamInterface<float> {};

// Coin and segment lie so close together that the knife can reach both within one frame's
// movement. The coin must count even though the same strike stops the knife.
TEST_P(CoinOnTheRim, IsCollectedByTheKnifeThatStrikesItsSegment) {
    targets_test::TargetParts parts = placeTarget();
    addRing(parts, {});
    const float rim = kTargetCentre.y - 2.3f;
    ProtectorNode& node = addSegment(parts, rim);
    // As the ring templates place it: on the rim, mostly outside the segment, radius 0.2.
    placeCoin({0, rim - 0.1f, 0}, 0.2f, &node.gameObject());
    // A lower start shifts where each frame's step ends, so over the six offsets the knife's last
    // step covers coin and rim in different proportions.
    Knife& knife = readyKnife(kSpawnPoint - engine::Vec3{0, GetParam(), 0});
    atFrame(kThrowFrame, [&] { knife.ThrowKnife(); });
    ASSERT_GT(runUntil([&] { return knife.isHitted; }), kThrowFrame);
    // Two further frames leave time for a coin contact reported after the one with the segment,
    // and would also show a coin paid twice.
    runThrough(engine_.frameCount() + 2);

    EXPECT_EQ(knife.gameObject().parent(), &node.gameObject());
    EXPECT_EQ(GameManager::Coin(), 1);
}

INSTANTIATE_TEST_SUITE_P(StartOffsets, CoinOnTheRim, ::testing::Values(0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f));

// ---- apples ----

TEST_F(KnifeFixture, AnAppleHitByAKnifeAddsACoinBurstsStaysInPlaceAndGoesThreeSecondsLater) {
    engine::GameObject& holder = engine::createObject("CircleTarget");
    holder.transform().setPosition({0, -1, 0});
    // The apple starts as a child of the target, which lets the test see it come loose when hit.
    engine::GameObject& object = engine::createObject("Apple", &holder);
    object.setTag("Apple");
    object.addComponent<engine::Rigidbody2D>();
    object.addComponent<engine::CircleCollider2D>(0.25f).setTrigger(true);
    engine::GameObject& picture = engine::createObject("Sprite", &object);
    auto& splash = engine::createObject("Splash", &object).addComponent<engine::ParticleEmitter>();
    // Off at the start, so that an emitting splash later on can only be the result of the hit.
    splash.playOnStart = false;
    // Added after the body and the collider. The test never sets the rb field it reads below, so
    // the component has to find the body on its own object.
    auto& apple = object.addComponent<Apple>();
    apple.Sprite = &picture;
    apple.splatApple = &splash;
    const engine::Ref<engine::GameObject> alive(&object);

    Knife& knife = readyKnife();
    atFrame(kThrowFrame, [&] { knife.ThrowKnife(); });
    runThrough(kThrowFrame - 1);
    EXPECT_EQ(apple.rb->bodyType(), engine::BodyType::Kinematic);
    const int64_t hit = runUntil([] { return GameManager::Coin() > 0; }, 60);
    ASSERT_GT(hit, kThrowFrame);

    EXPECT_EQ(GameManager::Coin(), 1);
    // The hit takes the apple off its target but keeps its world position, so the burst stays
    // where the knife struck.
    EXPECT_EQ(object.parent(), nullptr);
    EXPECT_NEAR(object.transform().position().y, -1.0f, 1e-5f);
    EXPECT_FALSE(object.getComponent<engine::CircleCollider2D>()->enabled());
    EXPECT_FALSE(picture.activeSelf());
    EXPECT_TRUE(splash.isEmitting());
    holder.transform().setPosition({3, 3, 0});  // its old target moves on without it
    // 180 frames are three seconds: the object is still there on frame 179 after the hit and gone
    // on the next.
    runThrough(hit + 179);
    EXPECT_TRUE(alive);
    EXPECT_NEAR(object.transform().position().x, 0.0f, 1e-5f);
    runThrough(hit + 180);
    EXPECT_FALSE(alive);
    EXPECT_EQ(GameManager::Coin(), 1);
}

// ---- the knife counter ----

class KnifeCounterTest : public targets_test::TargetFixture {
protected:
    // The counter registers itself in a static that outlives the scene, so each test leaves it
    // empty for the next.
    void TearDown() override { KnifeCounter::intance.reset(); }

    KnifeCounter& makeCounter() {
        engine::GameObject& object = engine::createObject("KnifeCounter");
        object.addComponent<engine::RectTransform>();
        auto& counter = object.addComponent<KnifeCounter>();
        // Template and colours must be in place before a test calls setUpCounter, which builds the
        // icons from them.
        counter.knifeIcon = content::knifeCounterIconTemplate();
        counter.activeColor = {1, 1, 1, 1};
        counter.deactiveColor = {0.2f, 0.2f, 0.2f, 0.6f};
        return counter;
    }
    // Expects a live icon that carries an Image; neither is checked here.
    static engine::Rgba colourOf(const engine::Ref<engine::GameObject>& icon) {
        return icon->getComponent<engine::Image>()->color;
    }
};

TEST_F(KnifeCounterTest, UsedKnivesAreTheFirstIcons) {
    // Five icons with two knives used: icons 0 and 1 are dull, 2 to 4 bright.
    KnifeCounter& counter = makeCounter();
    counter.setUpCounter(5);
    counter.setHitedKnife(2);
    ASSERT_EQ(counter.iconList.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(colourOf(counter.iconList[i]), i < 2 ? counter.deactiveColor : counter.activeColor) << "icon " << i;
    // Stacked upwards from the bottom, in order.
    const float firstY = counter.iconList[0]->getComponent<engine::RectTransform>()->anchoredPosition.y;
    const float secondY = counter.iconList[1]->getComponent<engine::RectTransform>()->anchoredPosition.y;
    EXPECT_LT(firstY, secondY);
}

TEST_F(KnifeCounterTest, ARebuiltRowReplacesTheOldIconsAndAnEmptyOneHasNone) {
    KnifeCounter& counter = makeCounter();
    counter.setUpCounter(3);
    counter.setHitedKnife(3);
    // A copy of the references, since the rebuild replaces iconList. The copies turn false when
    // the old icons are destroyed, and no frame runs in between.
    const std::vector<engine::Ref<engine::GameObject>> old = counter.iconList;
    counter.setUpCounter(2);
    for (const auto& icon : old) EXPECT_FALSE(icon);
    ASSERT_EQ(counter.iconList.size(), 2u);
    // The old row was fully used, yet the new one starts bright: a rebuild does not carry the used
    // count over.
    EXPECT_EQ(colourOf(counter.iconList[0]), counter.activeColor);
    counter.setUpCounter(0);
    EXPECT_TRUE(counter.iconList.empty());
    EXPECT_TRUE(counter.gameObject().children().empty());
}

TEST_F(KnifeCounterTest, ASecondCounterInTheSceneDestroysItself) {
    KnifeCounter& first = makeCounter();
    engine::Ref<engine::GameObject> second;
    // Made on frame 3, when the first counter has long been registered. By the end of that frame
    // the newcomer is gone and the static still points to the first.
    atFrame(3, [&] { second = &makeCounter().gameObject(); });
    runThrough(3);
    EXPECT_FALSE(second);
    EXPECT_EQ(KnifeCounter::intance.get(), &first);
}

TEST_F(KnifeCounterTest, ACounterOfAnUnloadedSceneCountsAsNone) {
    KnifeCounter& first = makeCounter();
    // Destroys at once rather than at the end of the frame, so the static reference is already
    // empty when the next counter is made and that one takes its place.
    engine::destroyImmediate(&first.gameObject());
    KnifeCounter& next = makeCounter();
    EXPECT_EQ(KnifeCounter::intance.get(), &next);
}

}  // namespace

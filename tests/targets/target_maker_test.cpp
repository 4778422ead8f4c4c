// The target maker with small hand-made settings: every template is an object named for what it
// is, so that a test reads which face, ring and turning pattern a stage was given.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/game_manager.h"
#include "foundation/selection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "targets/protector.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_maker.h"
#include "targets/target_mask.h"

namespace {

GameObjectTemplate faceNamed(std::string name) {
    // The name is captured by value because the template runs long after this function has
    // returned. Tests recognise the chosen template by the name of the object it creates.
    return [name](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& face = engine::createObject(name, parent);
        face.addComponent<TargetMask>();
        return face;
    };
}

GameObjectTemplate ringNamed(std::string name) {
    return [name](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& ring = engine::createObject(name, parent);
        ring.addComponent<Protector>();
        return ring;
    };
}

/// A rotation object that never turns, so that its angle stays the starting angle.
GameObjectTemplate rotationNamed(std::string name) {
    // The component keeps its empty pattern, which starts no turn. A test can therefore read the
    // drawn starting angle from the local rotation even after stepping the engine.
    return [name](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::createObject(name, parent);
        object.addComponent<RandomProtectRotation>();
        return object;
    };
}

// A select entry that leaves no choice: one group number with the rate 100. Taking one unit off
// the last rate still leaves 99, so the group is chosen whatever the random source gives.
PatternGroupSelect only(int groupNo) { return {{groupNo}, {100}}; }

/// Every list filled with one-entry groups of distinct names; tests replace what they look at.
TargetMakeSetting plainSetting() {
    // The select lists are indexed by tier, which goes up every five stages: stages 1 to 5 read
    // entry 0 and stages 6 to 10 entry 1. Names carry the tier or list position, so a wrong lookup
    // shows up as a wrong name.
    TargetMakeSetting s;
    s.TargetBaseObj = [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& root = engine::createObject("Target", parent);
        root.addComponent<Target>();
        return root;
    };
    s.Masks = {faceNamed("Face0"), faceNamed("Face1"), faceNamed("Face2")};
    s.BossMasks = {faceNamed("BossFace0"), faceNamed("BossFace1"), faceNamed("BossFace2")};
    s.NormalProtectors = {ringNamed("RingTier0"), ringNamed("RingTier1")};
    // Protector groups hold indices into NormalProtectors, while the rotation groups below hold
    // the templates themselves. A test that replaces the rings must keep these indices within the
    // new list.
    s.NormalProtectorPatternGroups = {{{0}}, {{1}}};
    s.NormalProtectorPatternGroupSelectList = {only(0), only(1)};
    s.NormalRandomRotationPatternGroups = {{{rotationNamed("RotTier0")}}, {{rotationNamed("RotTier1")}}};
    s.NormalRandomRotationPatternPatternGroupSelectList = {only(0), only(1)};
    s.BossProtectors = {ringNamed("BossRing0"), ringNamed("BossRing1")};
    s.BossProtectorPatternGroups = {{{0}}, {{1}}};
    s.BossProtectorPatternGroupSelectList = {only(0), only(1)};
    s.BossRandomRotationPatternGroups = {{{rotationNamed("BossRotA"), rotationNamed("BossRotB")}},
                                         {{rotationNamed("BossRotTier1")}}};
    s.BossRandomRotationPatternPatternGroupSelectList = {only(0), only(1)};
    // Group 0 has two timing patterns, {1.8} and {1.5, 1.2}; group 1 has the single pattern {1.0}.
    // The two sizes let a test tell the groups' bag positions apart.
    s.SecondTargetExternalWallTimeGroups = {{{{{1.8f}}, {{1.5f, 1.2f}}}}, {{{{1.0f}}}}};
    s.SecondTargetPatternGroupSelectList = {only(0), only(1)};
    // The last value is left out of the draw, so with these two the starting angle is 30 every
    // time.
    s.RandomRotationInitRotationValues = {30, 200};
    return s;
}

class TargetMakerTest : public ::testing::Test {
protected:
    engine::Engine engine_{1.0 / 60.0};
    engine::GameObject* spawnPoint_ = nullptr;
    TargetMaker* maker_ = nullptr;

    void SetUp() override {
        // A fixed seed makes the counts in the frequency tests repeatable. The log is cleared as
        // well because it outlives a single test's engine and several tests count or search its
        // lines.
        engine::Random::shared().reseed(20240611);
        engine::DebugLog::clear();
        spawnPoint_ = &engine::createObject("SpawnPoint");
        spawnPoint_->transform().setPosition({0, 9, 0});
        maker_ = &engine::createObject("TargetMaker").addComponent<TargetMaker>();
        // Tests may still replace parts of the setting after this, as long as they do so before
        // the first draw: the bags get one position per group when they are allocated.
        maker_->MakeSetting = plainSetting();
    }
    // The stage is static state of GameManager and would otherwise carry over into the next test.
    void TearDown() override { GameManager::SetStage(1); }

    /// Builds the target of a stage and returns it; the previous one is removed first.
    Target* make(int stage) {
        // Iterates over a copy because destroying a child removes it from the spawn point's own
        // list. The pointer returned by the previous call dangles from here on, so callers read
        // what they need before calling make again.
        for (engine::GameObject* child : std::vector<engine::GameObject*>(spawnPoint_->children()))
            engine::destroyImmediate(child);
        // The create calls take no stage argument, so the stage must be set before them. Multiples
        // of five are boss stages, and the caller picks the matching function.
        GameManager::SetStage(stage);
        return stage % 5 == 0 ? maker_->CreateBossTarget(*spawnPoint_) : maker_->CreateNormalTarget(*spawnPoint_);
    }
    // An empty reference gives "-", so a missing part appears as a readable mismatch instead of a
    // null dereference.
    static std::string nameOf(const engine::Ref<Protector>& ring) { return ring ? ring->gameObject().name() : "-"; }
    static std::string nameOf(const engine::Ref<TargetMask>& face) { return face ? face->gameObject().name() : "-"; }
    static std::string nameOf(const engine::Ref<RandomProtectRotation>& r) {
        return r ? r->gameObject().name() : "-";
    }
    static int zAngleLines() {
        int count = 0;
        // rfind with start position 0 can match at the beginning only, which makes this a prefix
        // test; the resulting bool adds 0 or 1.
        for (const auto& line : engine::DebugLog::lines()) count += line.text.rfind("zAngle = ", 0) == 0;
        return count;
    }
    /// The protectors handed out by `draws` normal targets of stage 2.
    std::vector<std::string> ringSequence(int draws) {
        std::vector<std::string> names;
        // Stage 2 stays in tier 0, so the draws share one select entry. Each name is copied before
        // the next make destroys its object.
        for (int i = 0; i < draws; ++i) names.push_back(nameOf(make(2)->protector));
        return names;
    }
};

TEST_F(TargetMakerTest, RegistersTheFirstMakerOfTheScene) {
    EXPECT_EQ(TargetMaker::instance.get(), maker_);
    // The new maker leaves the registered one in place. No frame has been stepped here, so
    // registration already happens while the component is being added.
    engine::createObject("SecondMaker").addComponent<TargetMaker>();
    EXPECT_EQ(TargetMaker::instance.get(), maker_);
}

TEST_F(TargetMakerTest, StageOneGivesAFaceAloneWithoutALogLine) {
    Target* target = make(1);
    // Must be an ASSERT, since the next line dereferences the pointer and an EXPECT would carry on
    // after a null.
    ASSERT_NE(target, nullptr);
    engine::GameObject& root = target->gameObject();
    EXPECT_EQ(root.parent(), spawnPoint_);
    EXPECT_EQ(root.transform().position().y, 9.0f);
    // The face is the only child: a stage 1 target gets neither a rotation object nor a ring, and
    // so there is no starting angle to log.
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_EQ(nameOf(target->mask), "Face0");
    EXPECT_EQ(target->mask->Owner.get(), target);
    EXPECT_FALSE(target->protector);
    EXPECT_FALSE(target->protectRotation);
    EXPECT_EQ(zAngleLines(), 0);
}

TEST_F(TargetMakerTest, StagesTwoToFourUseTierZeroAndTheFirstFace) {
    for (int stage : {2, 3, 4}) {
        // Repeating the draw takes the one-entry bags through their refill, which falls on every
        // second draw, and shows that it still yields the same parts.
        for (int i = 0; i < 10; ++i) {
            Target* target = make(stage);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(nameOf(target->mask), "Face0") << "stage " << stage;
            EXPECT_EQ(nameOf(target->protectRotation), "RotTier0") << "stage " << stage;
            EXPECT_EQ(nameOf(target->protector), "RingTier0") << "stage " << stage;
            EXPECT_EQ(target->mask->Owner.get(), target);
        }
    }
}

TEST_F(TargetMakerTest, StageSixUsesTierOneAndFacesZeroAndOne) {
    std::map<std::string, int> faces;
    for (int i = 0; i < 200; ++i) {
        Target* target = make(6);
        ++faces[nameOf(target->mask)];
        EXPECT_EQ(nameOf(target->protectRotation), "RotTier1");
        EXPECT_EQ(nameOf(target->protector), "RingTier1");
    }
    // The size is checked before the lookups below because operator[] would insert a missing name
    // and raise the count.
    EXPECT_EQ(faces.size(), 2u);
    // About 100 of the 200 draws are expected for each face; 60 leaves wide room for chance yet
    // catches a clearly uneven choice.
    EXPECT_GT(faces["Face0"], 60);
    EXPECT_GT(faces["Face1"], 60);
}

TEST_F(TargetMakerTest, NormalPartsArePlacedAtTheSpawnPointAndTheRingStartsTurned) {
    // The spawn point is turned by 10 degrees to show that the target takes its position but not
    // its rotation: the root stays at 0.
    spawnPoint_->transform().setRotation(10);
    maker_->MakeSetting.RandomRotationInitRotationValues = {120, 0};
    Target* target = make(7);
    ASSERT_NE(target, nullptr);
    engine::GameObject& root = target->gameObject();
    EXPECT_FLOAT_EQ(root.transform().rotation(), 0);
    engine::GameObject& rotation = target->protectRotation->gameObject();
    engine::GameObject& ring = target->protector->gameObject();
    EXPECT_EQ(rotation.parent(), &root);
    EXPECT_EQ(ring.parent(), &rotation);
    EXPECT_EQ(target->mask->gameObject().parent(), &root);
    EXPECT_FLOAT_EQ(rotation.transform().localRotation(), 120);
    // The ring hangs under the rotation object and has no turn of its own, so its world angle
    // equals the drawn 120.
    EXPECT_FLOAT_EQ(ring.transform().rotation(), 120);
    for (engine::GameObject* part : {&rotation, &ring, &target->mask->gameObject()}) {
        EXPECT_NEAR(part->transform().position().x, 0, 1e-5) << part->name();
        EXPECT_NEAR(part->transform().position().y, 9, 1e-5) << part->name();
    }
    EXPECT_TRUE(engine::DebugLog::contains("zAngle = 120"));
}

TEST_F(TargetMakerTest, StageFiveIsTheFixedFirstBossAndDrawsNothingFromTheBags) {
    // Without allocated bags the loop over their positions below would have nothing to visit and
    // would pass without checking anything.
    engine_.step();  // the bags are allocated before the first frame
    Target* target = make(5);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(nameOf(target->mask), "BossFace0");
    EXPECT_FLOAT_EQ(target->mask->gameObject().transform().localPosition().y, TargetMaker::kBossFaceLocalY);
    EXPECT_EQ(nameOf(target->protectRotation), "BossRotA");
    EXPECT_EQ(nameOf(target->protector), "BossRing0");
    EXPECT_TRUE(target->protector->DoHitSign);
    EXPECT_EQ(target->protector->gameObject().parent(), &target->protectRotation->gameObject());
    // The setting would give 30 here, as it does for the later boss of stage 10. The first boss
    // skips that draw and starts unturned.
    EXPECT_FLOAT_EQ(target->protectRotation->transform().localRotation(), 0);
    for (const auto* bag : {&maker_->ShuffleBossProtectorPatternIndex, &maker_->ShuffleBossRotationPatternIndex,
                            &maker_->ShuffleProtectorPatternIndex, &maker_->ShuffleRotationPatternIndex})
        for (uint8_t position : *bag) EXPECT_EQ(position, 0);
    EXPECT_EQ(zAngleLines(), 0);
}

TEST_F(TargetMakerTest, StageTenUsesBossTierOneAndBossFacesZeroAndOne) {
    std::set<std::string> faces;
    for (int i = 0; i < 100; ++i) {
        Target* target = make(10);
        faces.insert(nameOf(target->mask));
        EXPECT_EQ(nameOf(target->protectRotation), "BossRotTier1");
        EXPECT_EQ(nameOf(target->protector), "BossRing1");
        // The hit sign is on for the stage 5 boss but off here, although both targets come from
        // CreateBossTarget.
        EXPECT_FALSE(target->protector->DoHitSign);
        EXPECT_FLOAT_EQ(target->mask->gameObject().transform().localPosition().y, TargetMaker::kBossFaceLocalY);
        EXPECT_FLOAT_EQ(target->protectRotation->transform().localRotation(), 30);
    }
    EXPECT_EQ(faces, (std::set<std::string>{"BossFace0", "BossFace1"}));
    EXPECT_EQ(zAngleLines(), 0);  // boss targets log no starting angle
}

TEST_F(TargetMakerTest, AGroupOfTwoHandsOutABAABAAB) {
    maker_->MakeSetting.NormalProtectors = {ringNamed("A"), ringNamed("B")};
    maker_->MakeSetting.NormalProtectorPatternGroups = {{{0, 1}}};
    maker_->MakeSetting.NormalProtectorPatternGroupSelectList = {only(0)};
    // The first two draws follow the table. At the end of the bag the order is reshuffled, its
    // first entry is handed out and the position returns to 0, so that entry comes again: A B,
    // then A A B, then A A B. The shuffle cannot bring the last entry to the front, so two entries
    // keep their order and the result does not depend on the seed.
    EXPECT_EQ(ringSequence(8), (std::vector<std::string>{"A", "B", "A", "A", "B", "A", "A", "B"}));
}

TEST_F(TargetMakerTest, AGroupOfThreeHandsOutItsOrderThenTheFirstOfEachShuffleTwice) {
    maker_->MakeSetting.NormalProtectors = {ringNamed("A"), ringNamed("B"), ringNamed("C")};
    maker_->MakeSetting.NormalProtectorPatternGroups = {{{0, 1, 2}}};
    maker_->MakeSetting.NormalProtectorPatternGroupSelectList = {only(0)};
    // Eleven draws are 3 from the table's order plus two refilled rounds of 4, so the sequence
    // ends exactly at the end of a round.
    const std::vector<std::string> seq = ringSequence(11);
    EXPECT_EQ(std::vector<std::string>(seq.begin(), seq.begin() + 3), (std::vector<std::string>{"A", "B", "C"}));
    // First reshuffle X, Y, Z: X, X, Y, Z; the next one begins the same way.
    EXPECT_EQ(seq[3], seq[4]);
    EXPECT_EQ((std::set<std::string>{seq[4], seq[5], seq[6]}), (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(seq[7], seq[8]);
    EXPECT_EQ((std::set<std::string>{seq[8], seq[9], seq[10]}), (std::set<std::string>{"A", "B", "C"}));
    // The game's shuffle never moves the last entry to the front.
    EXPECT_NE(seq[3], "C");
    // The last entry of one round is the one that the next shuffle cannot put first, so no entry
    // is repeated across the boundary between rounds.
    EXPECT_NE(seq[7], seq[6]);
    // After the eleventh draw the position is past the end again: the next draw reshuffles.
    EXPECT_EQ(maker_->ShuffleProtectorPatternIndex[0], 3);
}

TEST_F(TargetMakerTest, ShuffledOrdersRepeatForTheSameSeed) {
    maker_->MakeSetting.NormalProtectors = {ringNamed("A"), ringNamed("B"), ringNamed("C"), ringNamed("D")};
    maker_->MakeSetting.NormalProtectorPatternGroups = {{{0, 1, 2, 3}}};
    maker_->MakeSetting.NormalProtectorPatternGroupSelectList = {only(0)};
    // Shuffling reorders the groups inside MakeSetting itself, so a replay needs this copy of the
    // untouched table as well as the same seed.
    const auto original = maker_->MakeSetting;
    engine::Random::shared().reseed(7);
    const std::vector<std::string> first = ringSequence(30);
    // A fresh maker: the table's order and every bag at 0.
    maker_->MakeSetting = original;
    // These are the two bags that stage 2 draws from. An emptied bag is allocated again with its
    // positions at 0 on the next draw.
    for (auto* bag : {&maker_->ShuffleProtectorPatternIndex, &maker_->ShuffleRotationPatternIndex}) bag->clear();
    engine::Random::shared().reseed(7);
    EXPECT_EQ(ringSequence(30), first);
}

TEST_F(TargetMakerTest, AGroupOfOneHandsItOutEveryTime) {
    // With one entry the reshuffle has nothing to reorder, so first draws and refills give the
    // same ring.
    EXPECT_EQ(ringSequence(6), std::vector<std::string>(6, "RingTier0"));
}

TEST_F(TargetMakerTest, RatesOfAnotherLengthChooseUniformlyAmongAllButTheLastGroup) {
    maker_->MakeSetting.NormalProtectors = {ringNamed("G0"), ringNamed("G1"), ringNamed("G2")};
    maker_->MakeSetting.NormalProtectorPatternGroups = {{{0}}, {{1}}, {{2}}};
    // One rate list is shorter than the three groups and one is longer. In both cases the rates
    // are ignored and G0 and G1 share the 300 draws, about 150 each, while G2 gets none.
    for (const std::vector<int>& rates : {std::vector<int>{50, 50}, std::vector<int>{10, 10, 10, 10}}) {
        maker_->MakeSetting.NormalProtectorPatternGroupSelectList = {{{0, 1, 2}, rates}};
        std::map<std::string, int> seen;
        for (int i = 0; i < 300; ++i) ++seen[nameOf(make(3)->protector)];
        // Uses count because operator[] would add G2 to the map.
        EXPECT_EQ(seen.count("G2"), 0u) << rates.size() << " rates";
        EXPECT_GT(seen["G0"], 110) << rates.size() << " rates";
        EXPECT_GT(seen["G1"], 110) << rates.size() << " rates";
    }
}

TEST_F(TargetMakerTest, TheLastGroupLosesOneUnitOfWeight) {
    maker_->MakeSetting.NormalProtectors = {ringNamed("G0"), ringNamed("G1")};
    maker_->MakeSetting.NormalProtectorPatternGroups = {{{0}}, {{1}}};
    // The last rate drops from 1 to 0, so G0 holds all the remaining weight and G1 cannot come up.
    maker_->MakeSetting.NormalProtectorPatternGroupSelectList = {{{0, 1}, {99, 1}}};
    for (int i = 0; i < 200; ++i) EXPECT_EQ(nameOf(make(2)->protector), "G0");
}

struct StartAngleCase {
    std::vector<float> values;
    std::set<float> possible;
    // Null when several angles are possible, as no single line is then certain to be logged.
    const char* logLine;  // when every draw gives the same angle
};

TEST_F(TargetMakerTest, TheStartingAngleIsOneOfAllButTheLastValue) {
    // The last value is left out of the draw, except in a list of one, where it is still used:
    // {30, 200} gives 30 and {45} gives 45. Of the four values in the third case, 270 does not
    // come up.
    const StartAngleCase cases[] = {
        {{30, 200}, {30}, "zAngle = 30"},
        {{45}, {45}, "zAngle = 45"},
        {{-22.5f, 90, 180, 270}, {-22.5f, 90, 180}, nullptr},
    };
    for (const auto& c : cases) {
        maker_->MakeSetting.RandomRotationInitRotationValues = c.values;
        engine::DebugLog::clear();
        std::set<float> seen;
        for (int i = 0; i < 100; ++i) seen.insert(make(2)->protectRotation->transform().localRotation());
        // Exact float comparison works because the angle is stored as given; -22.5 is not wrapped
        // to 337.5.
        EXPECT_EQ(seen, c.possible) << c.values.size() << " values";
        if (c.logLine) {
            EXPECT_TRUE(engine::DebugLog::contains(c.logLine)) << c.logLine;
        }
        // One line per target: the log was cleared at the start of the case, so its 100 targets
        // account for the whole count.
        EXPECT_EQ(zAngleLines(), 100);
    }
    EXPECT_TRUE(engine::DebugLog::contains("zAngle = -22.5"));
}

TEST_F(TargetMakerTest, TiersPastTheEndOfASelectListUseItsLastEntry) {
    // These stages are tiers 2, 5 and 19, while the select lists have entries for tiers 0 and 1
    // only.
    for (int stage : {11, 26, 99}) {
        EXPECT_EQ(nameOf(make(stage)->protector), "RingTier1") << "stage " << stage;
        EXPECT_EQ(nameOf(make(stage)->protectRotation), "RotTier1") << "stage " << stage;
    }
    EXPECT_EQ(nameOf(make(40)->protector), "BossRing1");
    // All faces become available, one more every five stages.
    std::set<std::string> faces;
    // Stage 13 is tier 2, which opens faces 0 to 2 and so the whole list.
    for (int i = 0; i < 100; ++i) faces.insert(nameOf(make(13)->mask));
    EXPECT_EQ(faces, (std::set<std::string>{"Face0", "Face1", "Face2"}));
}

TEST_F(TargetMakerTest, BossFacesPastTheEndLeaveOutTheLast) {
    std::set<std::string> faces;
    // Stage 30 is tier 5, past the three boss faces. The draw then covers the first two, unlike
    // stage 13 above, where the last normal face does come up.
    for (int i = 0; i < 100; ++i) faces.insert(nameOf(make(30)->mask));
    EXPECT_EQ(faces, (std::set<std::string>{"BossFace0", "BossFace1"}));
}

TEST_F(TargetMakerTest, TheTimingDrawOnStageFiveMovesItsBag) {
    // The stage is set directly because no target is built here. Building the stage 5 boss leaves
    // its bags alone, but drawing its timing pattern does advance one.
    GameManager::SetStage(5);
    const auto& group = maker_->MakeSetting.SecondTargetExternalWallTimeGroups[0].ExternalWallTimePatterns;
    const std::vector<float>& first = maker_->GetSecondTargetExternalWallTimePattern();
    EXPECT_EQ(&first, &group[0].ExternalWallTimes);  // the table's own array
    EXPECT_EQ(maker_->ShuffleSecondTargetExternalWallTimePatternIndex[0], 1);
    EXPECT_EQ(maker_->GetSecondTargetExternalWallTimePattern(), (std::vector<float>{1.5f, 1.2f}));
    GameManager::SetStage(10);
    EXPECT_EQ(maker_->GetSecondTargetExternalWallTimePattern(), std::vector<float>{1.0f});
    // Two draws from group 0 and one from group 1 leave the positions 2 and 1. Group 0 is now used
    // up, so its next draw would reshuffle.
    EXPECT_EQ(maker_->ShuffleSecondTargetExternalWallTimePatternIndex, (std::vector<uint8_t>{2, 1}));
}

TEST_F(TargetMakerTest, EachOperationMovesOnlyItsOwnBag) {
    // A stage 2 target takes one ring and one rotation from group 0, which moves position 0 of
    // those two bags to 1. The boss and timing bags are allocated by then but still at 0.
    make(2);
    EXPECT_EQ(maker_->ShuffleProtectorPatternIndex, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(maker_->ShuffleRotationPatternIndex, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(maker_->ShuffleBossProtectorPatternIndex, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(maker_->ShuffleBossRotationPatternIndex, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(maker_->ShuffleSecondTargetExternalWallTimePatternIndex, (std::vector<uint8_t>{0, 0}));
    make(10);
    EXPECT_EQ(maker_->ShuffleBossProtectorPatternIndex, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(maker_->ShuffleBossRotationPatternIndex, (std::vector<uint8_t>{0, 1}));
    // The boss target of stage 10 moved entry 1 of the boss bags and left the normal ones as the
    // stage 2 target had set them.
    EXPECT_EQ(maker_->ShuffleProtectorPatternIndex, (std::vector<uint8_t>{1, 0}));
}

// The draws of a normal target come in a fixed order: face index, rotation group, rotation bag,
// starting angle, protector group, protector bag. A copy of the random source replays them.
TEST_F(TargetMakerTest, DrawsComeInTheirFixedOrder) {
    TargetMakeSetting& s = maker_->MakeSetting;
    s.NormalRandomRotationPatternGroups = {{{rotationNamed("R0")}}, {{rotationNamed("R1")}}, {{rotationNamed("R2")}}};
    s.NormalRandomRotationPatternPatternGroupSelectList = {{{0, 1, 2}, {30, 30, 40}}};
    s.NormalProtectors = {ringNamed("P0"), ringNamed("P1"), ringNamed("P2")};
    s.NormalProtectorPatternGroups = {{{0}}, {{1}}, {{2}}};
    s.NormalProtectorPatternGroupSelectList = {{{0, 1, 2}, {20, 50, 30}}};
    // Six values, of which the draw covers the first five; this is why the replay below uses
    // range(0, 5).
    s.RandomRotationInitRotationValues = {0, 60, 120, 180, 240, 0};
    // Group numbers equal their positions here, so the index returned by GetSelectedIndex can
    // serve directly as the number in the expected name.
    const std::vector<int> groupNos{0, 1, 2};
    const std::vector<int> rotationRates{30, 30, 40}, protectorRates{20, 50, 30};

    engine::Random::shared().reseed(99);
    // Copies the generator rather than referring to it. The copy must be taken after the reseed
    // and before the first target, or the two streams would be out of step from the start.
    engine::Random replay = engine::Random::shared();
    // One-entry groups: every second draw from a group is a refill, which takes one seed.
    std::vector<int> rotationPositions(3, 0), protectorPositions(3, 0);
    // Follows one bag draw. At position 0 the entry is handed out without a random number and the
    // position becomes 1; at 1 the refill uses one number and returns it to 0. Three draws from
    // the same group therefore use none, one and none.
    auto bag = [&replay](std::vector<int>& positions, int group) {
        if (positions[size_t(group)] > 0) {
            replay.nextU32();
            positions[size_t(group)] = 0;
        } else {
            positions[size_t(group)] = 1;
        }
    };
    for (int i = 0; i < 40; ++i) {
        // Cycles through stages 6 to 9, which share a tier and leave out the boss stage 10, so the
        // range of faces stays the same for all 40 targets.
        const int stage = 6 + i % 4;  // faces 0 and 1
        Target* target = make(stage);
        // This and the following replay calls must keep the maker's order: swapping two of them
        // would give each the number meant for the other, and the names would soon differ.
        const int face = replay.range(0, 2);
        const int rotationGroup = GetSelectedIndex(&groupNos, &rotationRates, replay);
        bag(rotationPositions, rotationGroup);
        const float angle = s.RandomRotationInitRotationValues[size_t(replay.range(0, 5))];
        const int protectorGroup = GetSelectedIndex(&groupNos, &protectorRates, replay);
        bag(protectorPositions, protectorGroup);
        ASSERT_EQ(nameOf(target->mask), "Face" + std::to_string(face)) << "target " << i;
        ASSERT_EQ(nameOf(target->protectRotation), "R" + std::to_string(rotationGroup)) << "target " << i;
        ASSERT_FLOAT_EQ(target->protectRotation->transform().localRotation(), angle) << "target " << i;
        ASSERT_EQ(nameOf(target->protector), "P" + std::to_string(protectorGroup)) << "target " << i;
    }
    // Equal next values show that the maker used exactly as many random numbers as the replay; an
    // extra draw after the last target would otherwise go unnoticed.
    EXPECT_EQ(engine::Random::shared().nextU32(), replay.nextU32());
}

TEST_F(TargetMakerTest, BagPositionsStartAtZeroBeforeTheFirstFrame) {
    // One step without building a target is enough to allocate the bags. Each has two positions
    // because plainSetting gives each kind of part two groups.
    engine_.step();
    EXPECT_EQ(maker_->ShuffleProtectorPatternIndex, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(maker_->ShuffleRotationPatternIndex, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(maker_->ShuffleBossProtectorPatternIndex, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(maker_->ShuffleBossRotationPatternIndex, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(maker_->ShuffleSecondTargetExternalWallTimePatternIndex, (std::vector<uint8_t>{0, 0}));
}

TEST_F(TargetMakerTest, MissingTablesGiveAnErrorLineNotACrash) {
    maker_->MakeSetting = TargetMakeSetting{};
    EXPECT_EQ(make(2), nullptr);
    EXPECT_EQ(make(10), nullptr);
    // With no tables the call still returns a reference, here to an empty pattern, so callers can
    // test it with empty().
    EXPECT_TRUE(maker_->GetSecondTargetExternalWallTimePattern().empty());
    maker_->MakeSetting = plainSetting();
    // Stage 6 is tier 1 and so uses group 1, whose index 7 now lies beyond the two rings of the
    // list.
    maker_->MakeSetting.NormalProtectorPatternGroups[1].ProtectorIndices = {7};
    Target* target = make(6);
    ASSERT_NE(target, nullptr);
    // A ring that cannot be found costs the target just that part: the target is still built and
    // keeps its face.
    EXPECT_FALSE(target->protector);
    EXPECT_TRUE(target->mask);
    bool named = false;
    for (const auto& line : engine::DebugLog::lines())
        named = named || (line.isError && line.text.find("protector 7 does not exist") != std::string::npos);
    EXPECT_TRUE(named);
}

}  // namespace

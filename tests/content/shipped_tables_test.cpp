// The tables the game ships: enough rings, patterns and faces, difficulty that climbs by tier, and
// a maker that builds a sound target for every stage from them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/tables/maker_table.h"
#include "content/tables/make_setting.h"
#include "content/tables/protector_table.h"
#include "content/tables/rotation_table.h"
#include "foundation/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "targets/marble.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_maker.h"
#include "targets/target_mask.h"

namespace {
using namespace content::tables;

// The three loaded tables are kept together because choices holds indices rather than designs: its
// groups point into rings and patterns, so a test that follows a tier down to its rings needs them
// all from the same load.
struct ShippedTables {
    ProtectorTable rings;
    RotationTable patterns;
    MakerTable choices;
};

// Loads the tables on the first call and hands later callers the same static object, so a load
// failure is reported in whichever test asks first. The checks are EXPECT because a fatal ASSERT
// returns without a value, which a lambda returning a table cannot do.
const ShippedTables& shipped() {
    static const ShippedTables tables = [] {
        ShippedTables t;
        std::string error;
        const std::string folder = content::tableFolder() + "/";
        EXPECT_TRUE(loadProtectorTable(folder + content::kProtectorTableFile, t.rings, error)) << error;
        EXPECT_TRUE(loadRotationTable(folder + content::kRotationTableFile, t.patterns, error)) << error;
        // The sizes come from the two tables loaded just above, so this has to stay after them:
        // the maker table's indices are checked against these counts, and counts taken earlier
        // would be zero.
        const TemplateCounts counts{int(t.rings.normal.size()), int(t.rings.boss.size()),
                                    int(t.patterns.normal.size()), int(t.patterns.boss.size())};
        EXPECT_TRUE(loadMakerTable(folder + content::kMakerTableFile, counts, t.choices, error)) << error;
        return t;
    }();
    return tables;
}

/// The mean of value(ring) over the rings a tier may draw, weighting each group by its rate and
/// each ring of a group alike.
template <class Value>
double tierMean(const PatternGroupSelect& select, const std::vector<ProtectorPatternGroup>& groups,
                const std::vector<RingDesign>& rings, Value value) {
    // The result is the sum of rate times group mean, divided by the sum of the rates. Rates of 70
    // and 30 over groups averaging 1 and 3 give (70 + 90) / 100 = 1.6. The rates need not add up
    // to 100, but an empty group, or rates that are all zero, would give 0/0, a NaN that fails the
    // comparisons made on it.
    double sum = 0, weights = 0;
    for (size_t i = 0; i < select.GroupNos.size(); ++i) {
        const auto& indices = groups[size_t(select.GroupNos[i])].ProtectorIndices;
        double groupSum = 0;
        for (int index : indices) groupSum += value(rings[size_t(index)]);
        sum += select.Rates[i] * groupSum / double(indices.size());
        weights += select.Rates[i];
    }
    return sum / weights;
}

TEST(ShippedTables, NormalRingsAreEnoughAndEachLeavesAWayToTheFace) {
    const auto& rings = shipped().rings.normal;
    EXPECT_GE(rings.size(), 16u);
    for (const RingDesign& ring : rings) {
        EXPECT_GE(ring.slotCount(), 6) << "ring " << ring.No;
        EXPECT_LE(ring.slotCount(), 18) << "ring " << ring.No;
        EXPECT_GE(ring.countOf(SlotKind::Empty), 1) << "ring " << ring.No;
        EXPECT_TRUE(ring.marbleSlots.empty()) << "ring " << ring.No;
    }
}

TEST(ShippedTables, AtLeastSixNormalTiersAndBuiltInKnivesGrowWithThem) {
    const MakerTable& choices = shipped().choices;
    const auto& rings = shipped().rings.normal;
    ASSERT_GE(choices.setting.NormalProtectorPatternGroupSelectList.size(), 6u);
    ASSERT_GE(choices.setting.NormalRandomRotationPatternPatternGroupSelectList.size(), 6u);
    auto knives = [](const RingDesign& r) { return double(r.countOf(SlotKind::BuiltInKnife)); };
    // Starts below any possible count, so a first tier averaging 0 knives still passes the strict
    // comparison. After that a tie between neighbouring tiers fails.
    double previous = -1;
    for (const auto& select : choices.setting.NormalProtectorPatternGroupSelectList) {
        const double mean = tierMean(select, choices.setting.NormalProtectorPatternGroups, rings, knives);
        EXPECT_GT(mean, previous);
        previous = mean;
    }
    // An average under 0.5 still lets the first tier hold some knives: one single-knife ring among
    // four equally likely ones gives 0.25.
    EXPECT_LT(tierMean(choices.setting.NormalProtectorPatternGroupSelectList[0], choices.setting.NormalProtectorPatternGroups, rings,
                       knives),
              0.5);
    // After the loop, previous holds the mean of the last tier.
    EXPECT_GE(previous, 4.0);
}

TEST(ShippedTables, EveryRingAndPatternCanBeDrawn) {
    const MakerTable& choices = shipped().choices;
    // Gathers the distinct entries of the groups that count: those with a weight above 1, or a
    // tier's sole group with a weight above 0. Rates of {70, 1} leave the second group out, while
    // a lone {1} counts. Since a set keeps an entry once however many groups list it, and the
    // indices are in range, its size equals the table's size just when no entry is left out.
    auto reachable = [](const std::vector<PatternGroupSelect>& selects, const std::vector<std::vector<int>>& groups) {
        std::set<int> entries;
        for (const auto& select : selects)
            for (size_t i = 0; i < select.GroupNos.size(); ++i)
                if (select.Rates[i] > 1 || (select.GroupNos.size() == 1 && select.Rates[i] > 0))
                    for (int entry : groups[size_t(select.GroupNos[i])]) entries.insert(entry);
        return entries;
    };
    // Strips the protector groups down to plain index lists, the shape the rotation groups already
    // have, so that reachable can serve both.
    auto indices = [](const std::vector<ProtectorPatternGroup>& groups) {
        std::vector<std::vector<int>> out;
        for (const auto& g : groups) out.push_back(g.ProtectorIndices);
        return out;
    };
    EXPECT_EQ(reachable(choices.setting.NormalProtectorPatternGroupSelectList, indices(choices.setting.NormalProtectorPatternGroups)).size(),
              shipped().rings.normal.size());
    EXPECT_EQ(reachable(choices.setting.NormalRandomRotationPatternPatternGroupSelectList,
                        choices.NormalRandomRotationPatternGroups)
                  .size(),
              shipped().patterns.normal.size());
    EXPECT_EQ(reachable(choices.setting.BossProtectorPatternGroupSelectList, indices(choices.setting.BossProtectorPatternGroups)).size(),
              shipped().rings.boss.size());
    EXPECT_EQ(reachable(choices.setting.BossRandomRotationPatternPatternGroupSelectList, choices.BossRandomRotationPatternGroups)
                  .size(),
              shipped().patterns.boss.size());
}

TEST(ShippedTables, PatternsCoverSteadySpeedingStopAndGoReversingAndJerking) {
    const auto& normal = shipped().patterns.normal;
    EXPECT_GE(normal.size(), 12u);
    EXPECT_GE(shipped().patterns.boss.size(), 6u);
    int steady = 0, stopping = 0, reversing = 0, jerking = 0, speeding = 0;
    for (const RotationDesign& p : normal) {
        // The flags describe the pattern as a whole, so one pattern can add to several tallies:
        // turns of 90, 0 and -90 make it both stopping and reversing.
        bool pause = false, plus = false, minus = false, quick = false;
        std::set<float> speeds;
        for (const RotationVariation& t : p.turns) {
            pause = pause || t.z == 0;
            plus = plus || t.z > 0;
            minus = minus || t.z < 0;
            quick = quick || (t.z != 0 && t.time <= 0.3f);
            // Speed is degrees per second whatever the direction: 90 degrees in 0.5 seconds and
            // -90 in 0.5 both give 180 and count once. Pauses stay out, or a stop would pass for
            // another speed.
            if (t.z != 0) speeds.insert(std::fabs(t.z) / t.time);
        }
        steady += p.turns.size() == 1;
        stopping += pause;
        reversing += plus && minus;
        // The short turn and the pause need only occur in the same pattern, not next to each
        // other.
        jerking += quick && pause;
        speeding += speeds.size() >= 3;
    }
    EXPECT_GE(steady, 2);
    EXPECT_GE(stopping, 3);
    EXPECT_GE(reversing, 3);
    EXPECT_GE(jerking, 2);
    EXPECT_GE(speeding, 1);
}

TEST(ShippedTables, BossRingsGuardTheFaceCarryTwoToSixMarblesAndTheFirstIsGentle) {
    const auto& rings = shipped().rings.boss;
    ASSERT_GE(rings.size(), 6u);
    int withKnives = 0;
    for (const RingDesign& ring : rings) {
        EXPECT_GE(ring.marbleSlots.size(), 2u) << "boss ring " << ring.No;
        EXPECT_LE(ring.marbleSlots.size(), 6u) << "boss ring " << ring.No;
        EXPECT_EQ(ring.countOf(SlotKind::Empty), 0) << "boss ring " << ring.No;
        withKnives += ring.countOf(SlotKind::BuiltInKnife) > 0;
    }
    // Gentle means two things here: the first ring in the table has no built-in knife, and the
    // first pattern of the first group, looked up below, is slow.
    EXPECT_EQ(rings[0].countOf(SlotKind::BuiltInKnife), 0);
    EXPECT_GE(withKnives, 3);
    // The first boss turns one steady, slow turn.
    const MakerTable& choices = shipped().choices;
    const RotationDesign& first = shipped().patterns.boss[size_t(choices.BossRandomRotationPatternGroups[0][0])];
    ASSERT_EQ(first.turns.size(), 1u);
    // The limit is in degrees per second, either way round: 90 degrees in 2 seconds is exactly 45
    // and still passes.
    EXPECT_LE(std::fabs(first.turns[0].z) / first.turns[0].time, 45.0f);
}

TEST(ShippedTables, SecondBattleRhythmsQuickenFromAbout1_8ToUnder0_8Seconds) {
    const MakerTable& choices = shipped().choices;
    ASSERT_GE(choices.setting.SecondTargetPatternGroupSelectList.size(), 5u);  // boss tiers 0 … 4 at least
    double previous = 1e9;
    std::vector<double> means;
    for (const auto& select : choices.setting.SecondTargetPatternGroupSelectList) {
        double sum = 0, weights = 0;
        for (size_t i = 0; i < select.GroupNos.size(); ++i) {
            // The times of a group's patterns are pooled before averaging, so a longer pattern
            // weighs more: {1, 1, 1} and {2} give 5 / 4 = 1.25, not 1.5. The group means are then
            // weighted by their rates, as in tierMean.
            double groupSum = 0;
            int count = 0;
            for (const auto& p : choices.setting.SecondTargetExternalWallTimeGroups[size_t(select.GroupNos[i])].ExternalWallTimePatterns)
                for (float t : p.ExternalWallTimes) groupSum += t, ++count;
            sum += select.Rates[i] * groupSum / count;
            weights += select.Rates[i];
        }
        means.push_back(sum / weights);
        // Neighbouring tiers may tie; only a slower mean than the tier before fails.
        EXPECT_LE(means.back(), previous);
        previous = means.back();
    }
    EXPECT_GE(means[1], 1.7);  // stage 10
    EXPECT_LE(means.back(), 0.8);
    EXPECT_GE(means.back(), 0.7);
}

TEST(ShippedTables, FacesAndStartingAngles) {
    const MakerTable& choices = shipped().choices;
    EXPECT_GE(choices.Masks.size(), 4u);
    EXPECT_GE(choices.BossMasks.size(), 3u);
    const auto& angles = choices.setting.RandomRotationInitRotationValues;
    // The last value is left out because the loader itself treats it as never drawn and wants it
    // to be a repeat. The set then drops duplicates: {0, 90, 180, 270, 0} has four drawable
    // angles.
    const std::set<float> drawable(angles.begin(), angles.end() - 1);
    EXPECT_GE(drawable.size(), 6u);
}

// ---- the maker with the shipped setting ----------------------------------------------------

class ShippedMaker : public ::testing::Test {
protected:
    engine::Engine engine_{1.0 / 60.0};
    TargetMaker* maker_ = nullptr;
    engine::GameObject* spawn_ = nullptr;

    // The fixed seed comes before anything is made, so each test draws the same sequence on every
    // run. The setting is assigned before the first step, when components start. A failed ASSERT
    // here keeps the test body from running with a maker that has no tables.
    void SetUp() override {
        engine::Random::shared().reseed(5);
        std::string error;
        maker_ = &engine::createObject("TargetMaker").addComponent<TargetMaker>();
        maker_->MakeSetting = content::makeTargetMakeSetting(error);
        ASSERT_EQ(error, "");
        spawn_ = &engine::createObject("SpawnPoint");
        spawn_->transform().setPosition({0, 2.5f, 0});
        engine_.step();
    }
    // The stage is static and outlives the fixture, so it is put back to 1 for whichever test runs
    // next in the process.
    void TearDown() override { GameManager::SetStage(1); }

    // The stage is not an argument of the maker's calls, so it is set in GameManager before them.
    // Multiples of five are boss stages: 5 and 10 take the boss path, 7 the normal one.
    Target* make(int stage) {
        GameManager::SetStage(stage);
        return stage % 5 == 0 ? maker_->CreateBossTarget(*spawn_) : maker_->CreateNormalTarget(*spawn_);
    }
};

// Stages 1 to 45 cover 9 boss and 36 normal targets, all from one maker, so whatever it carries
// over from draw to draw is exercised too.
TEST_F(ShippedMaker, BuildsASoundTargetForEveryStageOfALongRun) {
    for (int stage = 1; stage <= 45; ++stage) {
        Target* target = make(stage);
        ASSERT_NE(target, nullptr) << "stage " << stage;
        ASSERT_TRUE(target->mask) << "stage " << stage;
        EXPECT_FALSE(target->mask->Name.empty()) << "stage " << stage;
        if (stage == 1) {
            EXPECT_FALSE(target->protector);
        } else {
            ASSERT_TRUE(target->protector) << "stage " << stage;
            ASSERT_TRUE(target->protectRotation) << "stage " << stage;
        }
        // The raw pointer cannot show whether the target outlived the step; the Ref can, and is
        // tested before the pointer is used again.
        const engine::Ref<Target> keep(target);
        engine_.step();  // the parts start: the ring collects its segments and marbles, the face idles
        ASSERT_TRUE(keep);
        if (stage > 1) {
            EXPECT_GE(target->protector->Nodes.size(), 6u) << "stage " << stage;
            // Marbles must be present on boss stages and absent on the others; this is read after
            // the step because the ring has collected nothing before it.
            EXPECT_EQ(target->protector->Marbles.empty(), stage % 5 != 0) << "stage " << stage;
            EXPECT_FALSE(target->protector->AllMarbleOff() && stage % 5 == 0) << "stage " << stage;
            EXPECT_EQ(target->protector->DoHitSign, stage == 5) << "stage " << stage;
        }
        // Removed at once, so the next stage is built without the previous target in the scene.
        engine::destroyImmediate(&target->gameObject());
    }
    // A build may log an error and still return a target that passes the checks above, so the log
    // is searched as well.
    for (const auto& line : engine::DebugLog::lines()) EXPECT_FALSE(line.isError) << line.text;
}

TEST_F(ShippedMaker, RingsTurnOnceTheyStart) {
    Target* target = make(7);
    ASSERT_NE(target, nullptr);
    // Stage 7 is used because stage 1 has no ring. The angle is taken before any step, and the
    // comparison is exact: a ring that came back to precisely this angle on the last step would
    // look as if it had never turned.
    const float start = target->protectRotation->transform().localRotation();
    for (int i = 0; i < 90; ++i) engine_.step();
    EXPECT_NE(target->protectRotation->transform().localRotation(), start);
}

}  // namespace

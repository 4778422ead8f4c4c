// The hit points a boss is given over the stage range, from the game's seeded random source: the
// first boss always has 5, every later boss anything from 5 to 10, the top of the range included.
#include <gtest/gtest.h>

#include <map>

#include "foundation/game_manager.h"
#include "gameplay/boss_fixture.h"

namespace boss_test {
namespace {

struct BossHpCase {
    int stage;
    int lowest, highest;
};

constexpr BossHpCase kBossStages[] = {
    {5, 5, 5}, {10, 5, 10}, {15, 5, 10}, {20, 5, 10}, {25, 5, 10}, {50, 5, 10}, {100, 5, 10}, {995, 5, 10},
};

class BossHitPointsOverStages : public BossFixture {};

TEST_F(BossHitPointsOverStages, EveryValueOfTheRangeAndNoOtherIsDrawn) {
    startAtStage(10);
    const GamePlayManager& c = controller();
    for (const BossHpCase& row : kBossStages) {
        SCOPED_TRACE("stage " + std::to_string(row.stage));
        GameManager::SetStage(row.stage);
        for (const uint64_t seed : {1u, 7u, 42u}) {
            engine::Random::shared().reseed(seed);
            std::map<int, int> drawn;  // hit points -> how many bosses got them
            for (int boss = 0; boss < 300; ++boss) ++drawn[c.GetBossMaxHp()];
            EXPECT_EQ(drawn.begin()->first, row.lowest) << "seed " << seed;
            EXPECT_EQ(drawn.rbegin()->first, row.highest) << "seed " << seed;
            EXPECT_EQ(int(drawn.size()), row.highest - row.lowest + 1) << "seed " << seed;
            // Uniform: each of the six values comes up about 50 times in 300.
            if (row.highest == row.lowest) continue;
            for (const auto& [hp, count] : drawn) EXPECT_GT(count, 20) << hp << " hit points, seed " << seed;
        }
    }
}

}  // namespace
}  // namespace boss_test

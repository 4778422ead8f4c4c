/*
 * Checks the arithmetic of GameConstant and the way GameConfig publishes its current instance. The
 * power tests work on plain records without an engine, while the instance test needs one because
 * creation depends on an object becoming active. Both powers grow linearly with the level and stop
 * at the limits of int.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/game_config.h"
#include "foundation/game_constant.h"
#include "platform/core/engine.h"

namespace {

TEST(GameConstant, NewRecordHoldsTheShippedValues) {
    const GameConstant c;
    EXPECT_EQ(c.BasicLongswordPowerMultiplyFactor, 1);
    EXPECT_EQ(c.CoreLongswordPower, 2);
    EXPECT_EQ(c.CoreMultiplyFactor, 2);
    EXPECT_EQ(c.MaxSwordLevel, 99);
    EXPECT_EQ(c.InitialBossMaxHp, 3);
    EXPECT_EQ(c.BossHpPerBossCount, 3);
    EXPECT_EQ(c.BossHpPerFiveBoss, 5);
}

TEST(GameConstant, LongswordPowersByLevel) {
    struct Case {
        int level, basic, core;
    };
    // Core power is the first level's power plus a factor for each further level: 2 + 2 * 98 = 198
    // at level 99. Level 150 shows that MaxSwordLevel doesn't cap the result.
    const Case cases[] = {{0, 0, 0}, {1, 1, 2}, {2, 2, 4}, {3, 3, 6}, {99, 99, 198}, {150, 150, 300}};
    const GameConstant c;
    for (const Case& k : cases) {
        EXPECT_EQ(c.GetSwordBasicPower(k.level), k.basic) << "level " << k.level;
        EXPECT_EQ(c.GetSwordCorePower(k.level), k.core) << "level " << k.level;
    }
}

TEST(GameConstant, PowersFollowAConfiguredRecord) {
    GameConstant c;
    c.BasicLongswordPowerMultiplyFactor = 3;
    c.CoreLongswordPower = 5;
    c.CoreMultiplyFactor = 4;
    EXPECT_EQ(c.GetSwordBasicPower(7), 21);
    EXPECT_EQ(c.GetSwordCorePower(0), 0);
    EXPECT_EQ(c.GetSwordCorePower(1), 5);
    // 5 for the first level plus 4 for each of the other six: 5 + 4 * 6 = 29.
    EXPECT_EQ(c.GetSwordCorePower(7), 29);
}

TEST(GameConstant, AWildStoredLevelSaturatesInsteadOfWrapping) {
    GameConstant c;
    c.BasicLongswordPowerMultiplyFactor = 2;
    EXPECT_EQ(c.GetSwordBasicPower(INT_MAX), INT_MAX);
    EXPECT_EQ(c.GetSwordCorePower(INT_MAX), INT_MAX);
    // Doubling the lowest int saturates downwards, so the sign survives.
    EXPECT_EQ(c.GetSwordBasicPower(INT_MIN), INT_MIN);
}

TEST(GameConfig, TheLatestCreatedConfigurationIsTheInstance) {
    engine::Engine engine;
    auto& first = engine::createObject("GameConfig").addComponent<GameConfig>();
    EXPECT_EQ(GameConfig::instance.get(), &first);
    engine::GameObject& later = engine::createObject("GameConfig (2)");
    // Deactivated before the component is added, so adding it doesn't yet make it the instance.
    later.setActive(false);
    auto& second = later.addComponent<GameConfig>();
    EXPECT_EQ(GameConfig::instance.get(), &first);  // created when its object first becomes active
    later.setActive(true);
    EXPECT_EQ(GameConfig::instance.get(), &second);
    engine::destroyImmediate(&later);
    EXPECT_FALSE(GameConfig::instance);  // not handed back: it reads empty
}

TEST(GameConfig, ConfiguredValuesHaveTheirForms) {
    const GameConfig config;
    EXPECT_GT(config.rewardedVideoAmount, 0);
    EXPECT_NE(config.androidPackageID.find('.'), std::string::npos);
    EXPECT_FALSE(config.iosAppID.empty());
    EXPECT_EQ(config.Constants.GetSwordCorePower(1), 2);
}

}  // namespace

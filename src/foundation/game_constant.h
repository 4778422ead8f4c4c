#pragma once
#include <cstdint>

/// Balance constants of the game, with the longsword power formulas. A new record holds the
/// shipped values; a scene's configuration may change them.
struct GameConstant {
    /// Basic longsword power per level.
    int32_t BasicLongswordPowerMultiplyFactor = 1;
    /// Core power of a level-1 longsword.
    int32_t CoreLongswordPower = 2;
    /// Core power added per level above 1.
    int32_t CoreMultiplyFactor = 2;
    int32_t MaxSwordLevel = 99;
    int32_t InitialBossMaxHp = 3;
    int32_t BossHpPerBossCount = 3;
    int32_t BossHpPerFiveBoss = 5;

    /// Level × BasicLongswordPowerMultiplyFactor (saturated to the 32-bit range).
    int32_t GetSwordBasicPower(int32_t MeleeLevel) const;
    /// 0 at level 0, otherwise CoreLongswordPower + CoreMultiplyFactor × (level − 1)
    /// (saturated to the 32-bit range).
    int32_t GetSwordCorePower(int32_t MeleeLevel) const;
};

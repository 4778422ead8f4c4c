#pragma once
// Stages come in blocks of five: stages 5k+1 … 5k+5 form block k, whose first stage changes the
// scenery and whose last is the boss.

namespace StageBlock {
/// Stages in a block; the last of them is the boss.
inline constexpr int kStagesPerBlock = 5;

/// The first boss: its own hit points, wall timing, target and analytics events.
inline constexpr int kFirstBossStage = kStagesPerBlock;

/// A boss stage: the stage number is divisible by five.
constexpr bool IsBossStage(int stage) { return stage % kStagesPerBlock == 0; }
/// The first stage of its block (1, 6, 11 …): the scenery changes here.
constexpr bool IsFirstOfBlock(int stage) { return (stage - 1) % kStagesPerBlock == 0; }
/// Whole blocks below the stage (stage / 5): the table tier of a normal stage; a boss stage
/// uses one less, so that the first boss reads tier 0.
constexpr int Tier(int stage) { return stage / kStagesPerBlock; }
constexpr int BossTier(int stage) { return Tier(stage) - 1; }
}  // namespace StageBlock

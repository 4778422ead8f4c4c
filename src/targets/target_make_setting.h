#pragma once
#include <string>
#include <vector>

#include "foundation/game_object_template.h"

/// Which groups a tier may choose, with integer weights (parallel arrays).
struct PatternGroupSelect {
    std::vector<int> GroupNos;
    std::vector<int> Rates;
};

/// Indices into the protector templates.
struct ProtectorPatternGroup {
    std::vector<int> ProtectorIndices;
};

/// Rotation templates (each clone carries a RandomProtectRotation with its pattern).
struct RandomRotationPatternGroup {
    std::vector<GameObjectTemplate> Rotations;
};

/// Seconds per ring cycle of the second battle, used in turn.
struct SecondTargetExternalWallTimePattern {
    std::vector<float> ExternalWallTimes;
};

struct SecondTargetExternalWallTimeGroup {
    std::vector<SecondTargetExternalWallTimePattern> ExternalWallTimePatterns;
};

/// Every table and template the target maker draws from. Built by the content from data/
/// tables and the procedural templates, and checked when loaded.
struct TargetMakeSetting {
    std::vector<PatternGroupSelect> NormalProtectorPatternGroupSelectList;
    std::vector<ProtectorPatternGroup> NormalProtectorPatternGroups;
    std::vector<PatternGroupSelect> NormalRandomRotationPatternPatternGroupSelectList;
    std::vector<RandomRotationPatternGroup> NormalRandomRotationPatternGroups;
    std::vector<PatternGroupSelect> BossProtectorPatternGroupSelectList;
    std::vector<ProtectorPatternGroup> BossProtectorPatternGroups;
    std::vector<PatternGroupSelect> BossRandomRotationPatternPatternGroupSelectList;
    std::vector<RandomRotationPatternGroup> BossRandomRotationPatternGroups;
    GameObjectTemplate TargetBaseObj;
    std::vector<GameObjectTemplate> Masks;
    std::vector<GameObjectTemplate> BossMasks;
    std::vector<GameObjectTemplate> NormalProtectors;
    std::vector<GameObjectTemplate> BossProtectors;
    std::vector<PatternGroupSelect> SecondTargetPatternGroupSelectList;
    std::vector<SecondTargetExternalWallTimeGroup> SecondTargetExternalWallTimeGroups;
    std::vector<float> RandomRotationInitRotationValues;
};

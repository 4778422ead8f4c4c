#pragma once
// The target maker's choices, data/target_maker.json: the faces, the groups of rings and turning
// patterns, which groups each stage tier draws from with what weights, the starting angles and
// the timing patterns of the boss's second battle. Field names are those of TargetMakeSetting.
#include <string>
#include <vector>

#include "targets/target_make_setting.h"

namespace content::tables {

/// A face of the table: which art, and the display name (empty: the art's own name).
struct FaceDesign {
    int art = 0;
    std::string Name;
};

/// How many templates the other tables made, so that the maker table's indices can be checked.
struct TemplateCounts {
    int normalRings = 0;
    int bossRings = 0;
    int normalRotations = 0;
    int bossRotations = 0;
};

/// The maker table. The select lists, ring groups, second-battle timings and starting angles are
/// read straight into the maker's own setting (its templates stay empty); faces and rotation
/// groups stay designs and indices into the pattern table until the content makes templates.
struct MakerTable {
    TargetMakeSetting setting;
    std::vector<FaceDesign> Masks;
    std::vector<FaceDesign> BossMasks;
    std::vector<std::vector<int>> NormalRandomRotationPatternGroups;
    std::vector<std::vector<int>> BossRandomRotationPatternGroups;
};

/// Most entries of a group: the maker's bag position is one byte.
inline constexpr size_t kMaxGroupEntries = 255;
/// Shortest and longest cycle of the second battle's ring, seconds.
inline constexpr float kMinWallCycleSeconds = 0.3f;
inline constexpr float kMaxWallCycleSeconds = 10.0f;

/// Reads and checks the maker table at path against the template counts: every list the maker
/// consults is non-empty, group numbers address groups, indices address templates, each
/// candidate list has one weight per group number with a positive sum, and a group holds at
/// most 255 entries. On a problem returns false with error set to one line naming the file, the
/// field and the value.
bool loadMakerTable(const std::string& path, const TemplateCounts& counts, MakerTable& out, std::string& error);

}  // namespace content::tables

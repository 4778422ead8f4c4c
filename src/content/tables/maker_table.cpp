/*
 * Reads the maker table through one TableReader, which keeps the outcome that loadMakerTable hands
 * back at the end. The helpers each read one kind of list and refuse it at the first entry of the
 * wrong shape, naming it by its JSON path. Groups are read before the select lists that point at
 * them, so that each group number can be held against the real number of groups. Lists the maker
 * uses as they stand go straight into out.setting, while faces and rotation groups stay designs
 * and indices for the caller to turn into templates.
 */
#include "content/tables/maker_table.h"

#include <cstdint>

#include "content/art/art.h"
#include "content/tables/table_reader.h"

namespace content::tables {
namespace {
/// Most tiers a select list may describe, and the largest single weight.
constexpr size_t kMaxTiers = 100;
// With at most 255 weights in a list, the sum stays at or below 25,500,000, which also fits a
// 32-bit int.
constexpr int kMaxRate = 100000;
constexpr size_t kMaxStartAngles = 360;
constexpr size_t kMaxCyclesPerPattern = 64;

// Reads a list of 1 to 64 faces. The art index must lie below artCount, so the table is checked
// against the art that this build can draw.
bool readFaces(TableReader& reader, const nlohmann::json& top, const char* key, int artCount,
               std::vector<FaceDesign>& out) {
    const auto* list = reader.member(top, "", key);
    if (!list || !reader.expectArray(*list, key, 1, 64)) return false;
    // Sized up front, so that out[i] belongs to entry i of the JSON list and any earlier content
    // is dropped.
    out.assign(list->size(), FaceDesign{});
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = itemPath(key, i);
        const nlohmann::json& face = (*list)[i];
        if (!reader.expectObject(face, path, {"art", "Name"})) return false;
        if (const auto* art = reader.member(face, path, "art"))
            reader.readInt(*art, fieldPath(path, "art"), out[i].art, 0, artCount - 1);
        // The name is optional: without it the string stays empty, which stands for the art's own
        // name.
        if (const auto* name = reader.member(face, path, "Name", false))
            reader.readString(*name, fieldPath(path, "Name"), out[i].Name);
    }
    // The field reads above do not return on failure, so their outcome is gathered here.
    return reader.ok();
}

/// The draw rule leaves out the last entry (boss faces, starting angles): the tables repeat it,
/// so that what the list holds is what the draw can reach.
template <class Entry, class Same>
bool lastEntryRepeated(TableReader& reader, const nlohmann::json& list, const std::string& path,
                       const std::vector<Entry>& entries, Same same, const std::string& what) {
    // A single entry has no earlier place to be repeated in, so it is accepted as it is.
    if (entries.size() < 2) return true;
    // Looks for an equal entry anywhere before the last one. Arts 0, 1, 2 fail because 2 stands
    // only at the end; 0, 1, 2, 2 and 2, 0, 1, 2 both pass.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        if (same(entries[i], entries.back())) return true;
    return reader.fail(itemPath(path, entries.size() - 1), list[entries.size() - 1],
                       "the last " + what + " is never drawn: repeat it at the end of the list");
}

/// A list of groups, each an object with one array of indices below indexCount.
bool readIndexGroups(TableReader& reader, const nlohmann::json& top, const char* key, const char* arrayKey,
                     int indexCount, std::vector<std::vector<int>>& out) {
    // At least one group is required, so a select list read afterwards has something to address.
    const auto* list = reader.member(top, "", key);
    if (!list || !reader.expectArray(*list, key, 1, 255)) return false;
    out.assign(list->size(), {});
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = itemPath(key, i);
        if (!reader.expectObject((*list)[i], path, {arrayKey})) return false;
        const auto* indices = reader.member((*list)[i], path, arrayKey);
        // Indices count from 0: with 12 templates the valid ones are 0 to 11. An empty group is
        // refused, since nothing could be drawn from it.
        if (!indices ||
            !reader.readIntArray(*indices, fieldPath(path, arrayKey), out[i], 0, indexCount - 1, 1, kMaxGroupEntries))
            return false;
    }
    return true;
}

// Ring groups share the shape of the rotation groups, so they are read as plain index lists first
// and then moved into the maker's own group type.
bool readProtectorGroups(TableReader& reader, const nlohmann::json& top, const char* key, int ringCount,
                         std::vector<ProtectorPatternGroup>& out) {
    std::vector<std::vector<int>> groups;
    // On failure out keeps what it held, because the groups are read into a local list.
    if (!readIndexGroups(reader, top, key, "ProtectorIndices", ringCount, groups)) return false;
    out.assign(groups.size(), {});
    for (size_t i = 0; i < groups.size(); ++i) out[i].ProtectorIndices = std::move(groups[i]);
    return true;
}

// Reads one entry a tier, each with the group numbers it may draw and their weights. The
// groupCount passed in must be the size of the matching group list after that list has been read.
bool readSelectList(TableReader& reader, const nlohmann::json& top, const char* key, size_t groupCount,
                    std::vector<PatternGroupSelect>& out) {
    const auto* list = reader.member(top, "", key);
    if (!list || !reader.expectArray(*list, key, 1, kMaxTiers)) return false;
    out.assign(list->size(), {});
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = itemPath(key, i);
        const nlohmann::json& entry = (*list)[i];
        if (!reader.expectObject(entry, path, {"GroupNos", "Rates"})) return false;
        const auto* groupNos = reader.member(entry, path, "GroupNos");
        const auto* rates = reader.member(entry, path, "Rates");
        if (!groupNos || !rates) return false;
        // Group numbers are positions in the group list, not the No of a pattern: three groups
        // allow 0, 1 and 2.
        if (!reader.readIntArray(*groupNos, fieldPath(path, "GroupNos"), out[i].GroupNos, 0, int(groupCount) - 1, 1,
                                 kMaxGroupEntries) ||
            !reader.readIntArray(*rates, fieldPath(path, "Rates"), out[i].Rates, 0, kMaxRate, 1, kMaxGroupEntries))
            return false;
        // Weights and group numbers are paired by position, so a length difference would leave one
        // side without a partner.
        if (out[i].Rates.size() != out[i].GroupNos.size())
            return reader.fail(fieldPath(path, "Rates"), *rates,
                               "one weight per group number: " + std::to_string(out[i].GroupNos.size()) +
                                   " group numbers, " + std::to_string(out[i].Rates.size()) + " weights");
        // A single weight of 0 is allowed and only the total counts: weights 0 and 3 pass with a
        // sum of 3, while 0 and 0 are refused because there would be nothing to draw by.
        int64_t sum = 0;
        for (int rate : out[i].Rates) sum += rate;
        if (sum < 1) return reader.fail(fieldPath(path, "Rates"), *rates, "the weights must add up to at least 1");
    }
    return true;
}

// Reads three nested levels: groups, the patterns of a group, and the cycle times of a pattern.
// Each level must hold at least one entry, so a chosen group leads to a pattern and a chosen
// pattern to a time.
bool readWallTimeGroups(TableReader& reader, const nlohmann::json& top, const char* key,
                        std::vector<SecondTargetExternalWallTimeGroup>& out) {
    const auto* list = reader.member(top, "", key);
    if (!list || !reader.expectArray(*list, key, 1, 255)) return false;
    out.assign(list->size(), {});
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = itemPath(key, i);
        if (!reader.expectObject((*list)[i], path, {"ExternalWallTimePatterns"})) return false;
        const auto* patterns = reader.member((*list)[i], path, "ExternalWallTimePatterns");
        // Kept in a variable because the path of every pattern below is built on it.
        const std::string patternsPath = fieldPath(path, "ExternalWallTimePatterns");
        if (!patterns || !reader.expectArray(*patterns, patternsPath, 1, kMaxGroupEntries)) return false;
        // The patterns are created before their times are read, since readFloatArray writes into
        // the one at position p.
        out[i].ExternalWallTimePatterns.assign(patterns->size(), {});
        for (size_t p = 0; p < patterns->size(); ++p) {
            const std::string patternPath = itemPath(patternsPath, p);
            if (!reader.expectObject((*patterns)[p], patternPath, {"ExternalWallTimes"})) return false;
            const auto* times = reader.member((*patterns)[p], patternPath, "ExternalWallTimes");
            // Times are in seconds and must lie between kMinWallCycleSeconds and
            // kMaxWallCycleSeconds, with at most 64 to a pattern.
            if (!times || !reader.readFloatArray(*times, fieldPath(patternPath, "ExternalWallTimes"),
                                                 out[i].ExternalWallTimePatterns[p].ExternalWallTimes,
                                                 kMinWallCycleSeconds, kMaxWallCycleSeconds, 1, kMaxCyclesPerPattern))
                return false;
        }
    }
    return true;
}
}  // namespace

// On failure out may be partly filled, so callers have to go by the return value before using it.
bool loadMakerTable(const std::string& path, const TemplateCounts& counts, MakerTable& out, std::string& error) {
    TableReader reader(path);
    nlohmann::json top;
    // The chain stops at the first step that fails, and its order matters: the lookup
    // top["BossMasks"] would add a null entry if the key were absent, but by then readFaces has
    // proved that it is there and is an array.
    const bool read =
        reader.load(path, top) &&
        reader.expectObject(top, "",
                            {"Masks", "BossMasks", "RandomRotationInitRotationValues",
                             "NormalProtectorPatternGroupSelectList", "NormalProtectorPatternGroups",
                             "NormalRandomRotationPatternPatternGroupSelectList", "NormalRandomRotationPatternGroups",
                             "BossProtectorPatternGroupSelectList", "BossProtectorPatternGroups",
                             "BossRandomRotationPatternPatternGroupSelectList", "BossRandomRotationPatternGroups",
                             "SecondTargetPatternGroupSelectList", "SecondTargetExternalWallTimeGroups"}) &&
        readFaces(reader, top, "Masks", art::normalFaceCount(), out.Masks) &&
        readFaces(reader, top, "BossMasks", art::bossFaceCount(), out.BossMasks) &&
        lastEntryRepeated(reader, top["BossMasks"], "BossMasks", out.BossMasks,
                          [](const FaceDesign& a, const FaceDesign& b) { return a.art == b.art; }, "boss face");
    if (read) {
        // Angles are compared exactly, as written in the table: 0 and 360 count as different
        // entries, so repeating the last angle means writing the same number again.
        if (const auto* angles = reader.member(top, "", "RandomRotationInitRotationValues"))
            reader.readFloatArray(*angles, "RandomRotationInitRotationValues", out.setting.RandomRotationInitRotationValues,
                                  -360.0f, 360.0f, 1, kMaxStartAngles) &&
                lastEntryRepeated(reader, *angles, "RandomRotationInitRotationValues",
                                  out.setting.RandomRotationInitRotationValues, [](float a, float b) { return a == b; },
                                  "starting angle");
        // Groups first: the select lists address them by number. The first problem stops the rest.
        [[maybe_unused]] const bool choicesRead =
        readProtectorGroups(reader, top, "NormalProtectorPatternGroups", counts.normalRings,
                            out.setting.NormalProtectorPatternGroups) &&
            readSelectList(reader, top, "NormalProtectorPatternGroupSelectList", out.setting.NormalProtectorPatternGroups.size(),
                           out.setting.NormalProtectorPatternGroupSelectList) &&
            readIndexGroups(reader, top, "NormalRandomRotationPatternGroups", "Rotations", counts.normalRotations,
                            out.NormalRandomRotationPatternGroups) &&
            readSelectList(reader, top, "NormalRandomRotationPatternPatternGroupSelectList",
                           out.NormalRandomRotationPatternGroups.size(),
                           out.setting.NormalRandomRotationPatternPatternGroupSelectList) &&
            readProtectorGroups(reader, top, "BossProtectorPatternGroups", counts.bossRings,
                                out.setting.BossProtectorPatternGroups) &&
            readSelectList(reader, top, "BossProtectorPatternGroupSelectList", out.setting.BossProtectorPatternGroups.size(),
                           out.setting.BossProtectorPatternGroupSelectList) &&
            readIndexGroups(reader, top, "BossRandomRotationPatternGroups", "Rotations", counts.bossRotations,
                            out.BossRandomRotationPatternGroups) &&
            readSelectList(reader, top, "BossRandomRotationPatternPatternGroupSelectList",
                           out.BossRandomRotationPatternGroups.size(),
                           out.setting.BossRandomRotationPatternPatternGroupSelectList) &&
            readWallTimeGroups(reader, top, "SecondTargetExternalWallTimeGroups",
                               out.setting.SecondTargetExternalWallTimeGroups) &&
            readSelectList(reader, top, "SecondTargetPatternGroupSelectList",
                           out.setting.SecondTargetExternalWallTimeGroups.size(), out.setting.SecondTargetPatternGroupSelectList);
    }
    // Set on both outcomes, so the caller's string is overwritten whether or not the table was
    // good.
    error = reader.error();
    return reader.ok();
}

}  // namespace content::tables

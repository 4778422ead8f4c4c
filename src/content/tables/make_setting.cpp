/*
 * Turns the JSON tables of one folder into a finished TargetMakeSetting. The ring and rotation
 * tables are loaded first, because their sizes bound the indices in the maker table, which is
 * loaded last. When the three loads succeed, assemble moves the maker table's setting out and
 * fills in the templates built from the designs. A failed load skips the later ones, logs the
 * error line and gives back an empty setting.
 */
#include "content/tables/make_setting.h"

#include <cstdlib>

#include "content/tables/maker_table.h"
#include "content/tables/protector_table.h"
#include "content/tables/rotation_table.h"
#include "content/target_templates.h"
#include "platform/app/asset_paths.h"
#include "platform/core/log.h"

namespace content {
namespace {
std::string inFolder(const std::string& folder, const char* file) {
    // An empty folder leaves the bare file name, since adding a slash would point at the file
    // system root.
    if (folder.empty()) return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

std::vector<RandomRotationPatternGroup> rotationGroups(const std::vector<std::vector<int>>& groups,
                                                       const std::vector<tables::RotationDesign>& patterns) {
    // Group g of the result matches group g of the input, as the select lists address groups by
    // number.
    std::vector<RandomRotationPatternGroup> out(groups.size());
    // The indices are used unchecked here: loadMakerTable has already held them below the pattern
    // counts.
    for (size_t g = 0; g < groups.size(); ++g)
        for (int index : groups[g]) out[g].Rotations.push_back(rotationTemplate(patterns[size_t(index)]));
    return out;
}

TargetMakeSetting assemble(const tables::ProtectorTable& rings, const tables::RotationTable& patterns,
                           tables::MakerTable&& choices) {
    // Only the setting member is moved from; the designs and index groups read below are separate
    // members and stay intact.
    TargetMakeSetting setting = std::move(choices.setting);
    setting.TargetBaseObj = targetBaseTemplate();
    for (const auto& face : choices.Masks) setting.Masks.push_back(normalFaceTemplate(face));
    for (const auto& face : choices.BossMasks) setting.BossMasks.push_back(bossFaceTemplate(face));
    for (const auto& design : rings.normal) setting.NormalProtectors.push_back(protectorTemplate(design, false));
    for (const auto& design : rings.boss) setting.BossProtectors.push_back(protectorTemplate(design, true));
    setting.NormalRandomRotationPatternGroups = rotationGroups(choices.NormalRandomRotationPatternGroups, patterns.normal);
    setting.BossRandomRotationPatternGroups = rotationGroups(choices.BossRandomRotationPatternGroups, patterns.boss);
    return setting;
}
}  // namespace

std::string tableFolder() {
    // RINGBLADE_TABLE_DIR points a run at other tables (a modder's, or a test's broken ones).
    const char* chosen = std::getenv("RINGBLADE_TABLE_DIR");
    // A variable set to an empty string counts as not set.
    return chosen && *chosen ? std::string(chosen) : engine::Assets::tablesFolder();
}

TargetMakeSetting makeTargetMakeSetting(const std::string& dataFolder, std::string& error) {
    error.clear();
    tables::ProtectorTable rings;
    tables::RotationTable patterns;
    tables::MakerTable choices;
    bool ok = tables::loadProtectorTable(inFolder(dataFolder, kProtectorTableFile), rings, error) &&
              tables::loadRotationTable(inFolder(dataFolder, kRotationTableFile), patterns, error);
    if (ok) {
        // The order follows the fields of TemplateCounts: normal rings, boss rings, normal
        // rotations, boss rotations.
        const tables::TemplateCounts counts{int(rings.normal.size()), int(rings.boss.size()),
                                            int(patterns.normal.size()), int(patterns.boss.size())};
        ok = tables::loadMakerTable(inFolder(dataFolder, kMakerTableFile), counts, choices, error);
    }
    if (!ok) {
        engine::DebugLog::fault(error);
        return {};
    }
    return assemble(rings, patterns, std::move(choices));
}

TargetMakeSetting makeTargetMakeSetting(std::string& error) { return makeTargetMakeSetting(tableFolder(), error); }

}  // namespace content

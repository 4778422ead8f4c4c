#pragma once
// The target maker's setting as the game ships it: the three pattern tables of data/ read and
// checked, and the templates built from them.
#include <string>

#include "targets/target_make_setting.h"

namespace content {

/// The table files, inside the data folder.
inline constexpr const char* kProtectorTableFile = "protectors.json";
inline constexpr const char* kRotationTableFile = "rotations.json";
inline constexpr const char* kMakerTableFile = "target_maker.json";

/// The folder the game's shipped tables are read from: data/ of the asset root found at run time.
std::string tableFolder();

/// Reads protectors.json, rotations.json and target_maker.json from dataFolder, checks them and
/// builds the setting: its templates are builders that hold their own copies of the table rows,
/// so the setting lives on its own. On a bad table returns an empty setting and sets error to
/// one line naming the file, the field (as a JSON path) and the value; that line is also written
/// to the debug log as an error. The game scene must not start with such a setting.
TargetMakeSetting makeTargetMakeSetting(const std::string& dataFolder, std::string& error);
/// The same from tableFolder().
TargetMakeSetting makeTargetMakeSetting(std::string& error);

}  // namespace content

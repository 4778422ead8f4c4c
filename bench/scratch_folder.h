#pragma once
// A fresh folder of its own under the system's temporary folder, for a benchmarked program's
// player data.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

/// The new folder's path, or empty when none could be made.
inline std::string scratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

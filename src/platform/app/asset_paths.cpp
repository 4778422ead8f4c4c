/*
 * Finds the folder holding the tables by testing candidates in order, then keeps the answer in the
 * engine context so later path queries reuse it. A root set by the host before the first query
 * prevents the search. Table and font paths are derived from that root on each call.
 */
#include "platform/app/asset_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/core/context.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

#ifdef RINGBLADE_SYSTEM_FONT_DIR
constexpr const char* kSystemFontDir = RINGBLADE_SYSTEM_FONT_DIR;
#else
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";
#endif
constexpr const char* kFontProbe = "DejaVuSans.ttf";

bool isFolder(const fs::path& path) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path count as "not a folder" instead
    // of throwing.
    return fs::is_directory(path, ec);
}

struct AssetRoot {
    bool chosen = false;
    std::string root;
};

AssetRoot& assetRoot() { return context().get<AssetRoot>(); }

}  // namespace

AssetSources AssetSources::forThisProgram(const std::string& flagDir) { return {flagDir, runningProgramFolder()}; }

std::vector<std::string> assetRootCandidates(const AssetSources& sources) {
    if (!sources.flagDir.empty()) return {sources.flagDir};
    std::vector<std::string> out;
    if (!sources.programDir.empty()) {
        out.push_back(sources.programDir);
        // For a program in /opt/game/bin this gives /opt/game/share/ringblade.
        out.push_back((fs::path(sources.programDir).parent_path() / "share" / "ringblade").string());
    }
    return out;
}

std::string findAssetRoot(const AssetSources& sources) {
    for (const std::string& candidate : assetRootCandidates(sources))
        if (isFolder(fs::path(candidate) / kTablesFolderName)) return candidate;
    return {};
}

std::string runningProgramFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return self.parent_path().string();
}

void Assets::setRoot(const std::string& root) {
    assetRoot().root = root;
    assetRoot().chosen = true;
}

const std::string& Assets::root() {
    AssetRoot& r = assetRoot();
    // The flag, not an empty root, marks the search as done, so a failed search is not repeated.
    if (!r.chosen) setRoot(findAssetRoot(AssetSources::forThisProgram()));
    return r.root;
}

std::string Assets::tablesFolder() { return (fs::path(root()) / kTablesFolderName).string(); }

std::string Assets::fontsFolder() {
    const fs::path shipped = fs::path(root()) / kFontsFolderName;
    std::error_code ec;
    // With an empty root the path would be plain "fonts", relative to the working directory, so it
    // is ruled out first.
    if (!root().empty() && fs::exists(shipped / kFontProbe, ec)) return shipped.string();
    return kSystemFontDir;
}

}  // namespace engine

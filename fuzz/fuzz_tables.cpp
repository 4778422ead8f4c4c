// The table loader on any bytes: each of the three tables in turn reads the input as its file.
// It may refuse the input, with one line naming the file; it must never crash, throw or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/tables/maker_table.h"
#include "content/tables/protector_table.h"
#include "content/tables/rotation_table.h"
#include "platform/core/context.h"

namespace {
const std::string& scratchFile() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ringblade-fuzz-table-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) close(fd);
        return pattern;
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::StandAloneContext context;  // each input starts from nothing
    const std::string& path = scratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::string error;
    content::tables::ProtectorTable rings;
    const bool ringsRead = content::tables::loadProtectorTable(path, rings, error);
    if (!ringsRead && (error.empty() || error.find(path) != 0)) std::abort();  // a refusal names its file
    content::tables::RotationTable patterns;
    const bool patternsRead = content::tables::loadRotationTable(path, patterns, error);
    if (!patternsRead && (error.empty() || error.find(path) != 0)) std::abort();
    content::tables::MakerTable choices;
    const content::tables::TemplateCounts counts{3, 2, 4, 2};
    const bool choicesRead = content::tables::loadMakerTable(path, counts, choices, error);
    if (!choicesRead && (error.empty() || error.find(path) != 0)) std::abort();
    return 0;
}

#pragma once
// Reading one JSON table with its problems reported as one line: the file, the field as a JSON
// path ("normal[3].slots") and the offending value.
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content::tables {

/// The deepest nesting of arrays and objects a table may have (the deepest shipped one has 8).
inline constexpr size_t kMaxTableDepth = 12;
/// The largest table file read, in bytes.
inline constexpr size_t kMaxTableBytes = 8u << 20;

/// "parent.key", or "key" at the top.
std::string fieldPath(const std::string& parent, const std::string& key);
/// "parent[index]".
std::string itemPath(const std::string& parent, size_t index);

/// Reads the fields of one table file and keeps the first problem found. Every read takes the
/// JSON path of what it reads, so that the problem names it. After the first problem every
/// further read fails at once, so a caller can read on and test ok() at the end.
class TableReader {
public:
    /// fileLabel names the file in every problem (usually its path).
    explicit TableReader(std::string fileLabel) : file_(std::move(fileLabel)) {}

    /// Reads and parses the file into out; false (with the problem kept) when it cannot be read,
    /// is not JSON, holds a number beyond any type or nests deeper than kMaxTableDepth.
    bool load(const std::string& path, nlohmann::json& out);

    bool ok() const { return error_.empty(); }
    /// "<file>: <path> = <value>: <problem>", or empty when nothing went wrong.
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }

    /// Records a problem with the value found at path (the first one wins). Returns false.
    bool fail(const std::string& path, const nlohmann::json& value, const std::string& problem);
    /// Records a required field that is not there. Returns false.
    bool failMissing(const std::string& path, const std::string& problem);

    /// The member key of the object at path, or nullptr. A missing required member is a
    /// problem; a missing optional one is not.
    const nlohmann::json* member(const nlohmann::json& object, const std::string& path, const char* key,
                                 bool required = true);
    /// Checks that value is an object whose keys are all in allowed (keys starting with '_' are
    /// notes and always allowed): a misspelt field must not go silently unread.
    bool expectObject(const nlohmann::json& value, const std::string& path, std::initializer_list<const char*> allowed);
    /// Checks that value is an array of count within [minCount, maxCount].
    bool expectArray(const nlohmann::json& value, const std::string& path, size_t minCount, size_t maxCount);

    /// Typed reads of a value at path, with inclusive bounds.
    bool readInt(const nlohmann::json& value, const std::string& path, int& out, int min, int max);
    bool readFloat(const nlohmann::json& value, const std::string& path, float& out, float min, float max);
    bool readString(const nlohmann::json& value, const std::string& path, std::string& out, bool allowEmpty = false);
    /// An array of integers, each within [min, max], of count within [minCount, maxCount].
    bool readIntArray(const nlohmann::json& value, const std::string& path, std::vector<int>& out, int min, int max,
                      size_t minCount, size_t maxCount);
    bool readFloatArray(const nlohmann::json& value, const std::string& path, std::vector<float>& out, float min,
                        float max, size_t minCount, size_t maxCount);

private:
    std::string file_;
    std::string error_;
};

}  // namespace content::tables

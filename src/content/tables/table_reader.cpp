#include "content/tables/table_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace content::tables {
namespace {
/// Values are quoted in problems as JSON, cut short so that one line stays one line.
constexpr size_t kMaxQuotedValueLength = 80;

std::string quote(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > kMaxQuotedValueLength) text = text.substr(0, kMaxQuotedValueLength - 3) + "...";
    return text;
}

std::string describeRange(double min, double max) {
    std::ostringstream out;
    out << "from " << min << " to " << max;
    return out.str();
}
}  // namespace

std::string fieldPath(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

std::string itemPath(const std::string& parent, size_t index) { return parent + "[" + std::to_string(index) + "]"; }

bool TableReader::load(const std::string& path, nlohmann::json& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (ok()) error_ = file_ + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Only the parser reports by exception; it is caught here, at the edge of the table.
    try {
        out = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        std::string message = e.what();
        // Keep the reader's own words ("syntax error while parsing ... at line 3, column 5").
        if (const size_t cut = message.find("] "); cut != std::string::npos) message = message.substr(cut + 2);
        if (ok()) error_ = file_ + ": is not valid JSON: " + message;
        return false;
    }
    return true;
}

bool TableReader::fail(const std::string& path, const nlohmann::json& value, const std::string& problem) {
    if (ok()) error_ = file_ + ": " + (path.empty() ? std::string("(top)") : path) + " = " + quote(value) + ": " + problem;
    return false;
}

bool TableReader::failMissing(const std::string& path, const std::string& problem) {
    if (ok()) error_ = file_ + ": " + path + " is missing: " + problem;
    return false;
}

const nlohmann::json* TableReader::member(const nlohmann::json& object, const std::string& path, const char* key,
                                          bool required) {
    if (!ok() || !object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end()) {
        if (required) failMissing(fieldPath(path, key), "a required field");
        return nullptr;
    }
    return &*it;
}

bool TableReader::expectObject(const nlohmann::json& value, const std::string& path,
                               std::initializer_list<const char*> allowed) {
    if (!ok()) return false;
    if (!value.is_object()) return fail(path, value, "must be an object");
    for (const auto& [key, item] : value.items()) {
        if (!key.empty() && key[0] == '_') continue;
        bool known = false;
        for (const char* name : allowed) known = known || key == name;
        if (!known) {
            std::string names;
            for (const char* name : allowed) names += (names.empty() ? "" : ", ") + std::string(name);
            return fail(fieldPath(path, key), item, "unknown field (known: " + names + ")");
        }
    }
    return true;
}

bool TableReader::expectArray(const nlohmann::json& value, const std::string& path, size_t minCount,
                              size_t maxCount) {
    if (!ok()) return false;
    if (!value.is_array()) return fail(path, value, "must be an array");
    if (value.size() < minCount || value.size() > maxCount)
        return fail(path, value,
                    "must hold " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " entries, not " +
                        std::to_string(value.size()));
    return true;
}

bool TableReader::readInt(const nlohmann::json& value, const std::string& path, int& out, int min, int max) {
    if (!ok()) return false;
    if (!value.is_number_integer()) return fail(path, value, "must be a whole number");
    const int64_t number = value.get<int64_t>();
    if (number < min || number > max) return fail(path, value, "must lie " + describeRange(min, max));
    out = int(number);
    return true;
}

bool TableReader::readFloat(const nlohmann::json& value, const std::string& path, float& out, float min,
                            float max) {
    if (!ok()) return false;
    if (!value.is_number()) return fail(path, value, "must be a number");
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < min || number > max)
        return fail(path, value, "must lie " + describeRange(min, max));
    out = float(number);
    return true;
}

bool TableReader::readString(const nlohmann::json& value, const std::string& path, std::string& out,
                             bool allowEmpty) {
    if (!ok()) return false;
    if (!value.is_string()) return fail(path, value, "must be a text");
    out = value.get<std::string>();
    if (!allowEmpty && out.empty()) return fail(path, value, "must not be empty");
    return true;
}

bool TableReader::readIntArray(const nlohmann::json& value, const std::string& path, std::vector<int>& out,
                               int min, int max, size_t minCount, size_t maxCount) {
    if (!expectArray(value, path, minCount, maxCount)) return false;
    out.assign(value.size(), 0);
    for (size_t i = 0; i < value.size(); ++i)
        if (!readInt(value[i], itemPath(path, i), out[i], min, max)) return false;
    return true;
}

bool TableReader::readFloatArray(const nlohmann::json& value, const std::string& path, std::vector<float>& out,
                                 float min, float max, size_t minCount, size_t maxCount) {
    if (!expectArray(value, path, minCount, maxCount)) return false;
    out.assign(value.size(), 0);
    for (size_t i = 0; i < value.size(); ++i)
        if (!readFloat(value[i], itemPath(path, i), out[i], min, max)) return false;
    return true;
}

}  // namespace content::tables

/*
 * Turns one table file into a JSON document and then checks and copies values out of it. Loading
 * feeds the file's text through a SAX handler that passes each event on to the library's document
 * builder, and keeps a stack of the open arrays and objects so that a refusal can say where it
 * happened. Callers then walk the finished document with the member, expect and read methods,
 * passing along a path built by the two path helpers. The problem text is shared state: it is
 * written only while still empty, and the checks and typed reads test it first, so one failure
 * makes those that follow fail too.
 */
#include "content/tables/table_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>

#include "platform/files/regular_file.h"

namespace content::tables {
namespace {
/// Values are quoted in problems as JSON, cut short so that one line stays one line.
constexpr size_t kMaxQuotedValueLength = 80;

// The cut keeps 77 bytes and adds three dots, so a long value takes exactly 80.
std::string quote(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > kMaxQuotedValueLength) text = text.substr(0, kMaxQuotedValueLength - 3) + "...";
    return text;
}

// The stream's default format gives six significant digits: 1 and 60 read "from 1 to 60", but a
// limit of 2147483647 is shown as 2.14748e+09. This affects the message only, not the check.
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

namespace {

/// Builds the document like the library's own reader, but knows where it is: a number too large
/// for any type, or nesting deeper than any table has, is refused with the field's path.
class TrackingSax {
public:
    // The false turns off the builder's own exceptions, so errors come back as a false result. The
    // builder writes straight into out, which must outlive this handler.
    explicit TrackingSax(nlohmann::json& out) : dom_(out, false) {}

    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(nlohmann::json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    // The step comes before the finite check, so that a refused array entry is named by its own
    // index and not by the one before it.
    bool number_float(nlohmann::json::number_float_t v, const std::string& s) {
        if (!value()) return false;
        if (!std::isfinite(v)) return refuse(s, "is out of range for a number");
        return dom_.number_float(v, s);
    }
    bool string(std::string& v) { return value() && dom_.string(v); }
    bool binary(nlohmann::json::binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
    // The key is stored before its value arrives, so a refusal inside that value already finds it
    // on the stack.
    bool key(std::string& k) {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string& lastToken, const nlohmann::json::exception& e) {
        // The reader's number overflow ("1e999") arrives here, before any value is made of it.
        if (e.id == 406) return refuse(lastToken, "is out of range for a number");
        std::string message = e.what();
        // Keep the reader's own words ("syntax error while parsing ... at line 3, column 5").
        if (const size_t cut = message.find("] "); cut != std::string::npos) message = message.substr(cut + 2);
        problem_ = "is not valid JSON: " + message;
        return false;
    }

    /// Empty when the document was read; otherwise the problem, after the path when there is one.
    const std::string& problem() const { return problem_; }

private:
    // One open array or object. An array uses index, which starts at -1 so that its first value
    // steps it to 0; an object uses key, the last one seen.
    struct Frame {
        bool array = false;
        long long index = -1;
        std::string key;
    };

    /// Called for each value: steps the index of the array it is in.
    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    // A container is itself a value of the array around it, so that array is stepped before the
    // new frame is pushed; afterwards the step would land on the wrong frame. With 12 frames open,
    // the 13th is refused unpushed, and the path then names the place where it would have stood.
    bool open(bool array) {
        value();
        if (frames_.size() >= kMaxTableDepth) return refuse("", "nests deeper than " + std::to_string(kMaxTableDepth) + " levels");
        frames_.push_back({array, -1, {}});
        return true;
    }
    // Joins the frames from the outermost inwards: key "normal", index 3, key "slots" gives
    // "normal", "normal[3]", "normal[3].slots". An array without a counted value still has index
    // -1, which is raised to 0 because as a size_t it would become a huge number.
    std::string path() const {
        std::string out;
        for (const Frame& frame : frames_)
            out = frame.array ? itemPath(out, size_t(std::max(frame.index, 0LL))) : fieldPath(out, frame.key);
        return out;
    }
    // Returning false from a handler event is what makes the parser stop.
    bool refuse(const std::string& token, const std::string& what) {
        const std::string where = path().empty() ? std::string("(top)") : path();
        problem_ = where + (token.empty() ? "" : " = " + token.substr(0, kMaxQuotedValueLength)) + ": " + what;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
    std::vector<Frame> frames_;
    std::string problem_;
};

}  // namespace

bool TableReader::load(const std::string& path, nlohmann::json& out) {
    // A regular file only: a pipe or a device in a table's place is refused, never waited on.
    std::string why;
    const std::optional<std::string> text = engine::readRegularFile(path, kMaxTableBytes, why);
    if (!text) {
        if (ok()) error_ = file_ + ": cannot be read (" + why + ")";
        return false;
    }
    // Parsing goes into a local document that is moved out only on success, so a failed load
    // leaves the caller's value as it was.
    nlohmann::json document;
    TrackingSax sax(document);
    bool read = false;
    try {
        // The last two arguments demand that nothing but white space follows the document, and
        // refuse comments in it.
        read = nlohmann::json::sax_parse(*text, &sax, nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        // Nothing in the reader should throw with a handler; should it, it stays at this edge.
        if (ok()) error_ = file_ + ": cannot be read (" + e.what() + ")";
        return false;
    }
    if (!read || !sax.problem().empty()) {
        if (ok()) error_ = file_ + ": " + (sax.problem().empty() ? std::string("is not valid JSON") : sax.problem());
        return false;
    }
    out = std::move(document);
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

// The pointer leads into object and holds only while that object lives unchanged. A null result
// does not by itself mean a problem: it also comes back for an absent optional member, and for a
// value that is not an object, where nothing is recorded here.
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

// Only unknown keys are looked for; a missing one is noticed when member asks for it.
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

// A number written as 3.0 is stored as a float and refused. The range is tested in 64 bits before
// narrowing, so 4294967297 cannot pass as 1, and out changes only on success.
bool TableReader::readInt(const nlohmann::json& value, const std::string& path, int& out, int min, int max) {
    if (!ok()) return false;
    if (!value.is_number_integer()) return fail(path, value, "must be a whole number");
    // A number beyond 63 bits is unsigned; read as signed it would wrap into the range.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
        return fail(path, value, "must lie " + describeRange(min, max));
    const int64_t number = value.get<int64_t>();
    if (number < min || number > max) return fail(path, value, "must lie " + describeRange(min, max));
    out = int(number);
    return true;
}

// Whole numbers are accepted too. The limits are compared in double, before rounding to float
// could bring a value just past max back onto it.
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

// The text is copied before the emptiness test, so a refused empty string still clears out.
bool TableReader::readString(const nlohmann::json& value, const std::string& path, std::string& out,
                             bool allowEmpty) {
    if (!ok()) return false;
    if (!value.is_string()) return fail(path, value, "must be a text");
    out = value.get<std::string>();
    if (!allowEmpty && out.empty()) return fail(path, value, "must not be empty");
    return true;
}

// When an entry fails, out already has its full size: the entries before it are read, and it and
// the rest stay 0. A wrong type or count leaves out untouched.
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

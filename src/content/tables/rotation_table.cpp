/*
 * Reads the normal and boss turning patterns, each a list of turns with an angle, a duration and
 * an easing curve. A curve is either one of the built-in names or a set of drawn keys, whose
 * missing tangents are worked out once all the keys are known. Boss patterns must also pass a
 * simulated run showing that their turns carry the whole ring past the bottom. Problems gather in
 * one TableReader, and loadRotationTable reports its state.
 */
#include "content/tables/rotation_table.h"

#include <cmath>
#include <set>

#include "content/tables/table_reader.h"

namespace content::tables {
namespace {
/// A drawn curve's values stay within this span (overshoot allowed, nothing wild).
constexpr float kMinCurveValue = -1.0f;
constexpr float kMaxCurveValue = 2.0f;
/// A tangent steeper than this is a drawing slip, not an easing.
constexpr float kMaxCurveSlope = 50.0f;
constexpr size_t kMaxCurveKeys = 32;
constexpr int kMaxPatternNo = 999;

/// Slope at key i of keys drawn without tangents: through its neighbours (one-sided at the
/// ends), so that two keys make a straight line and more make a smooth path through them.
float autoTangent(const std::vector<engine::Keyframe>& keys, size_t i) {
    // At either end the key itself stands in for the missing neighbour. For keys (0, 0), (0.5,
    // 0.8), (1, 1) the slopes are 0.8 / 0.5 = 1.6, then 1 / 1 = 1, then 0.2 / 0.5 = 0.4.
    const size_t before = i == 0 ? 0 : i - 1;
    const size_t after = i + 1 < keys.size() ? i + 1 : i;
    const float span = keys[after].time - keys[before].time;
    // The test avoids dividing by zero for a lone key, where before and after are the same. Keys
    // from readKeys number at least two and rise in time, so their span is positive.
    return span > 0 ? (keys[after].value - keys[before].value) / span : 0.0f;
}

bool readKeys(TableReader& reader, const nlohmann::json& value, const std::string& path,
              engine::AnimationCurve& out) {
    if (!reader.expectArray(value, path, 2, kMaxCurveKeys)) return false;
    std::vector<engine::Keyframe> keys(value.size());
    // Remembers which keys brought their own tangents. The two forms may be mixed in one curve,
    // and a drawn tangent of 0 must not be taken for a missing one.
    std::vector<bool> drawnTangents(value.size(), false);
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string keyPath = itemPath(path, i);
        const nlohmann::json& key = value[i];
        // Tangents come as a pair or not at all, so a key of three numbers is refused.
        if (!key.is_array() || (key.size() != 2 && key.size() != 4))
            return reader.fail(keyPath, key, "a key is [time, value] or [time, value, inTangent, outTangent]");
        reader.readFloat(key[0], itemPath(keyPath, 0), keys[i].time, 0.0f, 1.0f);
        reader.readFloat(key[1], itemPath(keyPath, 1), keys[i].value, kMinCurveValue, kMaxCurveValue);
        if (key.size() == 4) {
            reader.readFloat(key[2], itemPath(keyPath, 2), keys[i].inTangent, -kMaxCurveSlope, kMaxCurveSlope);
            reader.readFloat(key[3], itemPath(keyPath, 3), keys[i].outTangent, -kMaxCurveSlope, kMaxCurveSlope);
            drawnTangents[i] = true;
        }
        // Checked before the times are compared, so that a value that failed to read does not also
        // count as out of order.
        if (!reader.ok()) return false;
        if (i > 0 && keys[i].time <= keys[i - 1].time)
            return reader.fail(itemPath(keyPath, 0), key[0], "key times must rise");
    }
    // Exact comparison works here because 0 and 1 have exact float values. Fixed ends mean that a
    // turn starts from where the ring stands and finishes at its full angle, whatever the curve
    // does between.
    if (keys.front().time != 0.0f || keys.front().value != 0.0f)
        return reader.fail(itemPath(path, 0), value[0], "a turn's curve starts at [0, 0]");
    if (keys.back().time != 1.0f || keys.back().value != 1.0f)
        return reader.fail(itemPath(path, keys.size() - 1), value.back(), "a turn's curve ends at [1, 1]");
    // Has to wait until all keys are read, because the slope at key i also uses key i + 1.
    for (size_t i = 0; i < keys.size(); ++i)
        if (!drawnTangents[i]) keys[i].inTangent = keys[i].outTangent = autoTangent(keys, i);
    out = engine::AnimationCurve(std::move(keys));
    return true;
}

bool readCurve(TableReader& reader, const nlohmann::json& value, const std::string& path,
               engine::AnimationCurve& out) {
    // A string picks a built-in curve; anything else must be an object with a list of keys.
    if (value.is_string()) {
        if (!namedTurnCurve(value.get<std::string>(), out))
            return reader.fail(path, value, "unknown curve (linear, easeIn, easeOut, easeInOut, overshoot, or {\"keys\": ...})");
        return true;
    }
    if (!reader.expectObject(value, path, {"keys"})) return false;
    const auto* keys = reader.member(value, path, "keys");
    return keys && readKeys(reader, *keys, fieldPath(path, "keys"), out);
}

bool readTurn(TableReader& reader, const nlohmann::json& value, const std::string& path, RotationVariation& turn) {
    if (!reader.expectObject(value, path, {"z", "time", "curve"})) return false;
    if (const auto* z = reader.member(value, path, "z")) {
        // The reader's range is wider than the rule, so an angle such as 200 gets the message
        // about the shortest way, while 400 fails the reader's own range check. Exactly 180 is
        // refused too, as both directions would be equally short.
        if (reader.readFloat(*z, fieldPath(path, "z"), turn.z, -360.0f, 360.0f) && std::fabs(turn.z) >= 180.0f)
            reader.fail(fieldPath(path, "z"), *z,
                        "a turn lies strictly between -180 and 180 degrees (it takes the shortest way)");
    }
    if (const auto* time = reader.member(value, path, "time")) {
        // The reader's lower bound lets 0 through, so a turn without duration is caught by the
        // second test.
        if (reader.readFloat(*time, fieldPath(path, "time"), turn.time, 0.0f, kMaxTurnSeconds) && turn.time <= 0.0f)
            reader.fail(fieldPath(path, "time"), *time, "a turn takes some time");
    }
    // Set before the optional field is looked up, so a turn that names no curve runs evenly.
    turn.curve = engine::AnimationCurve::linear();
    if (const auto* curve = reader.member(value, path, "curve", false))
        readCurve(reader, *curve, fieldPath(path, "curve"), turn.curve);
    return reader.ok();
}

bool readPattern(TableReader& reader, const nlohmann::json& value, const std::string& path, RotationDesign& pattern) {
    if (!reader.expectObject(value, path, {"No", "turns"})) return false;
    if (const auto* no = reader.member(value, path, "No"))
        reader.readInt(*no, fieldPath(path, "No"), pattern.No, 1, kMaxPatternNo);
    const auto* turns = reader.member(value, path, "turns");
    if (!turns || !reader.expectArray(*turns, fieldPath(path, "turns"), 1, kMaxPatternTurns)) return false;
    pattern.turns.assign(turns->size(), RotationVariation{});
    for (size_t i = 0; i < turns->size(); ++i)
        if (!readTurn(reader, (*turns)[i], itemPath(fieldPath(path, "turns"), i), pattern.turns[i])) return false;
    return true;
}

/// Whether the pattern, played on and on, brings every part of the ring past the bottom (where
/// knives arrive). A boss ring has no gap, so a marble in a part the ring never turns down
/// could never be reached.
bool sweepsTheWholeRing(const RotationDesign& pattern) {
    // One flag for each whole degree, with left counting those still unmarked, so the end test
    // need not scan the list.
    std::vector<bool> swept(360, false);
    int left = 360;
    double angle = 0;
    // Marks the degrees between two angles, whichever way the turn goes. Only the start and end of
    // a turn count; what a curve overshoots is not credited.
    auto sweep = [&](double from, double to) {
        const double lo = std::min(from, to), hi = std::max(from, to);
        for (double a = std::floor(lo); a <= hi && left > 0; a += 1) {
            // Folds any running angle into 0 to 359. fmod keeps the sign, so -30 becomes 330 by
            // adding 360, and the outer fmod brings 725 from 365 back to 5.
            const int bin = int(std::fmod(std::fmod(a, 360.0) + 360.0, 360.0));
            if (!swept[size_t(bin)]) swept[size_t(bin)] = true, --left;
        }
    };
    constexpr int kCycles = 720;  // a drift of one degree a cycle still gets round
    // Angles add up from cycle to cycle. A single turn of 120 covers the ring in three cycles,
    // while 90 followed by -90 marks the same 91 degrees each time, leaves 269 unmarked and is
    // refused.
    for (int cycle = 0; cycle < kCycles && left > 0; ++cycle)
        for (const RotationVariation& turn : pattern.turns) {
            sweep(angle, angle + turn.z);
            angle += turn.z;
        }
    return left == 0;
}

bool readPatternList(TableReader& reader, const nlohmann::json& top, const char* key, std::vector<RotationDesign>& out) {
    const auto* list = reader.member(top, "", key);
    if (!list || !reader.expectArray(*list, key, 1, 255)) return false;
    out.assign(list->size(), RotationDesign{});
    std::set<int> numbers;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = itemPath(key, i);
        if (!readPattern(reader, (*list)[i], path, out[i])) return false;
        // The rule hangs on the key's text, so renaming the list in the table means changing it
        // here as well. Normal patterns may swing back and forth, since their rings have gaps.
        if (std::string(key) == "boss" && !sweepsTheWholeRing(out[i]))
            return reader.fail(fieldPath(path, "turns"), (*list)[i].at("turns"),
                               "a boss pattern must turn every part of the ring to the bottom (its turns cancel out)");
        if (!numbers.insert(out[i].No).second)
            return reader.fail(fieldPath(path, "No"), (*list)[i].at("No"), "pattern number used twice in " + std::string(key));
    }
    return true;
}
}  // namespace

// Returns false and leaves out untouched for an unknown name; readCurve turns that into the error
// that lists the choices.
bool namedTurnCurve(const std::string& name, engine::AnimationCurve& out) {
    using engine::Keyframe;
    if (name == "linear") {
        out = engine::AnimationCurve::linear();
    } else if (name == "easeInOut") {
        out = engine::AnimationCurve::easeInOut();
    } else if (name == "easeIn") {
        // Starts at rest and arrives at twice the mean speed, so that an easeOut turn after it
        // carries on without a jolt.
        out = engine::AnimationCurve({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 2, 2}});
    } else if (name == "easeOut") {
        // The mirror of easeIn: it sets off at twice the mean speed and comes to rest.
        out = engine::AnimationCurve({Keyframe{0, 0, 2, 2}, Keyframe{1, 1, 0, 0}});
    } else if (name == "overshoot") {
        // Passes the target, reaching 1.1 at 0.7 of the time, then settles back to 1. The tangents
        // at both later keys are flat, so the change of direction and the stop are smooth.
        out = engine::AnimationCurve({Keyframe{0, 0, 2.5f, 2.5f}, Keyframe{0.7f, 1.1f, 0, 0}, Keyframe{1, 1, 0, 0}});
    } else {
        return false;
    }
    return true;
}

bool loadRotationTable(const std::string& path, RotationTable& out, std::string& error) {
    TableReader reader(path);
    nlohmann::json top;
    if (reader.load(path, top) && reader.expectObject(top, "", {"normal", "boss"})) {
        // As each list is read by its own call with its own set of numbers, a normal and a boss
        // pattern may carry the same No.
        readPatternList(reader, top, "normal", out.normal);
        readPatternList(reader, top, "boss", out.boss);
    }
    error = reader.error();
    return reader.ok();
}

}  // namespace content::tables

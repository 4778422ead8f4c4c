// A bad pattern table is one error line naming the file, the field (as a JSON path) and the value,
// and the maker gets no setting: the shipped tables are copied, one field is spoilt, and the
// loader must say exactly what and where.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/tables/make_setting.h"
#include "platform/core/log.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

/// A private copy of the shipped tables in a fresh temporary folder.
class TableFolder {
public:
    // mkdtemp overwrites the six X's in place, so it needs a writable string rather than a
    // literal, and it returns a pointer into that same string, which folder_ copies before pattern
    // goes away. Each instance gets its own folder, so tests running side by side do not spoil
    // each other's tables.
    TableFolder() {
        std::string pattern = (fs::temp_directory_path() / "ringblade_tables_XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        for (const char* file : {content::kProtectorTableFile, content::kRotationTableFile, content::kMakerTableFile})
            fs::copy_file(fs::path(content::tableFolder()) / file, fs::path(folder_) / file);
    }
    // Runs on early returns too, so a failed ASSERT leaves no folder behind.
    ~TableFolder() { fs::remove_all(folder_); }

    const std::string& path() const { return folder_; }
    // The tests also use this path as the opening of the expected error, so it must match,
    // character for character, the path the loader builds from path().
    std::string file(const std::string& name) const { return (fs::path(folder_) / name).string(); }

    // Throws if the text is not valid JSON, so it can be used only before a test writes something
    // broken or out of range into the file.
    json read(const std::string& name) const {
        std::ifstream in(file(name));
        return json::parse(in);
    }
    void write(const std::string& name, const json& table) const { writeText(name, table.dump(2)); }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // text is on disk before the loader opens it.
    void writeText(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }
    // Reads, changes and rewrites the whole table. In the callback, operator[] with an unknown key
    // adds that key instead of failing, so a mistyped name creates a new field and leaves the
    // intended one intact.
    void edit(const std::string& name, const std::function<void(json&)>& change) const {
        json table = read(name);
        change(table);
        write(name, table);
    }

private:
    std::string folder_;
};

// Counts every error since the log was last cleared, so tests that use it clear the log just
// before loading.
int errorLines() {
    int count = 0;
    for (const auto& line : engine::DebugLog::lines()) count += line.isError;
    return count;
}

// The control for the bad cases: the untouched tables load without an error and fill the very
// members that must stay empty after a failure.
TEST(TableValidation, TheShippedTablesLoad) {
    engine::DebugLog::clear();
    std::string error;
    const TargetMakeSetting setting = content::makeTargetMakeSetting(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(errorLines(), 0);
    EXPECT_TRUE(setting.TargetBaseObj);
    EXPECT_FALSE(setting.Masks.empty());
}

// One way to spoil a table and the error it must cause. The test applies spoil to a fresh copy of
// file, then builds the expected opening from file, field and value.
struct BadTableCase {
    // Becomes part of the test's name, so it must be unique in the array and made of letters and
    // digits.
    const char* name;
    const char* file;
    std::function<void(json&)> spoil;
    const char* field;    // the JSON path the error names
    // Only the opening of the error is compared, so a long value can be cut short: "[0,0,0" stands
    // for a list of 256 zeros. Object keys appear in alphabetical order, hence time before z.
    const char* value;    // the value as the error quotes it
    const char* problem;  // words of the explanation
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the same namespace as
// the struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const BadTableCase& c, std::ostream* out) { *out << c.name; }

class BadTable : public ::testing::TestWithParam<BadTableCase> {};

TEST_P(BadTable, IsOneErrorNamingTheFileTheFieldAndTheValue) {
    const BadTableCase& c = GetParam();
    TableFolder folder;
    folder.edit(c.file, c.spoil);
    // Cleared after the edit and right before the load, so the count of one below covers this load
    // alone.
    engine::DebugLog::clear();

    std::string error;
    const TargetMakeSetting setting = content::makeTargetMakeSetting(folder.path(), error);

    const std::string expectedStart = folder.file(c.file) + ": " + c.field + " = " + c.value;
    // Searching backwards from position 0 can match only at 0, so this asks whether the error
    // starts with the expected text, without scanning the rest.
    EXPECT_EQ(error.rfind(expectedStart, 0), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_EQ(errorLines(), 1);
    // The message handed back to the caller must be the one that was logged, not merely similar.
    EXPECT_TRUE(engine::DebugLog::contains(error));
    // Nothing to build a target from: the scene must not start.
    EXPECT_FALSE(setting.TargetBaseObj);
    EXPECT_TRUE(setting.Masks.empty());
    EXPECT_TRUE(setting.NormalProtectors.empty());
}

// The cases lean on the shipped contents, so changing those tables can mean changing indices and
// limits here. "from 0 to 23" holds while there are 24 normal rings; slot 8 is the first one past
// an eight-slot ring; slot 9 touches slot 0 because that ring has ten slots. The field is where
// the loader reports the trouble, which may not be the one edited: setting marbleSlots[1] to 1
// beside a marble on slot 0 is reported at marbleSlots[0].
const BadTableCase kBadTables[] = {
    {"UnknownSlotLetter", "protectors.json", [](json& t) { t["normal"][3]["slots"] = "PPXPE"; },
     "normal[3].slots", "\"PPXPE\"", "unknown slot 'X' at 2"},
    {"NormalRingWithoutAGap", "protectors.json", [](json& t) { t["normal"][0]["slots"] = "PPCPPK"; },
     "normal[0].slots", "\"PPCPPK\"", "needs an empty slot"},
    {"BossRingWithAGap", "protectors.json", [](json& t) { t["boss"][1]["slots"] = "PPPPEPPPPP"; },
     "boss[1].slots", "\"PPPPEPPPPP\"", "a boss ring has no empty slot"},
    {"LastBossFaceOutOfReach", "target_maker.json", [](json& t) { t["BossMasks"].erase(t["BossMasks"].size() - 1); },
     "BossMasks[3]", "{\"art\":3}", "the last boss face is never drawn"},
    {"LastStartingAngleOutOfReach", "target_maker.json",
     [](json& t) { t["RandomRotationInitRotationValues"] = {0, 90, 180, 270}; }, "RandomRotationInitRotationValues[3]", "270",
     "the last starting angle is never drawn"},
    {"TooFewSlots", "protectors.json", [](json& t) { t["boss"][2]["slots"] = "PE"; }, "boss[2].slots", "\"PE\"",
     "3 to 24 slots"},
    {"UnknownMaterial", "protectors.json", [](json& t) { t["normal"][2]["material"] = "Glass"; },
     "normal[2].material", "\"Glass\"", "unknown material"},
    {"PatternNumberTwice", "protectors.json", [](json& t) { t["normal"][4]["No"] = t["normal"][3]["No"]; },
     "normal[4].No", "4", "used twice"},
    {"MarbleOnANormalRing", "protectors.json", [](json& t) { t["normal"][1]["marbleSlots"] = {0}; },
     "normal[1].marbleSlots", "[0]", "normal rings carry no marbles"},
    {"MarbleOnABuiltInKnife", "protectors.json", [](json& t) { t["boss"][2]["marbleSlots"][1] = 2; },
     "boss[2].marbleSlots[1]", "2", "on a built-in knife's slot"},
    {"MarbleBesideABuiltInKnife", "protectors.json", [](json& t) { t["boss"][2]["marbleSlots"][1] = 1; },
     "boss[2].marbleSlots[1]", "1", "beside a built-in knife"},
    {"MarblesSideBySide", "protectors.json", [](json& t) { t["boss"][1]["marbleSlots"][1] = 1; },
     "boss[1].marbleSlots[0]", "0", "side by side"},
    {"MarblesSideBySideAcrossTheRingsStart", "protectors.json", [](json& t) { t["boss"][1]["marbleSlots"][2] = 9; },
     "boss[1].marbleSlots[2]", "9", "side by side"},
    {"MarbleSlotPastTheRing", "protectors.json", [](json& t) { t["boss"][0]["marbleSlots"][0] = 8; },
     "boss[0].marbleSlots[0]", "8", "from 0 to 7"},
    {"MisspeltField", "protectors.json", [](json& t) { t["boss"][1]["marbles"] = {1}; }, "boss[1].marbles", "[1]",
     "unknown field"},
    {"TurnOfHalfACircle", "rotations.json", [](json& t) { t["normal"][5]["turns"][1]["z"] = 270; },
     "normal[5].turns[1].z", "270", "strictly between -180 and 180"},
    {"BossPatternThatCancelsOut", "rotations.json",
     [](json& t) { t["boss"][3]["turns"] = json::parse(R"([{"z": 120, "time": 1}, {"z": -120, "time": 1}])"); },
     "boss[3].turns", "[{\"time\":1,\"z\":120}", "turns cancel out"},
    {"TurnWithoutTime", "rotations.json", [](json& t) { t["normal"][0]["turns"][0]["time"] = 0; },
     "normal[0].turns[0].time", "0", "takes some time"},
    {"UnknownCurve", "rotations.json", [](json& t) { t["boss"][0]["turns"][0]["curve"] = "bouncy"; },
     "boss[0].turns[0].curve", "\"bouncy\"", "unknown curve"},
    {"CurveKeysOutOfOrder", "rotations.json",
     [](json& t) { t["normal"][13]["turns"][0]["curve"]["keys"][2][0] = 0.1; },
     "normal[13].turns[0].curve.keys[2][0]", "0.1", "key times must rise"},
    {"CurveNotEndingAtOne", "rotations.json",
     [](json& t) { t["normal"][13]["turns"][0]["curve"]["keys"].back() = {1, 0.5}; },
     "normal[13].turns[0].curve.keys[5]", "[1,0.5]", "ends at [1, 1]"},
    {"ProtectorIndexPastTheTable", "target_maker.json",
     [](json& t) { t["NormalProtectorPatternGroups"][2]["ProtectorIndices"][1] = 99; },
     "NormalProtectorPatternGroups[2].ProtectorIndices[1]", "99", "from 0 to 23"},
    {"RotationIndexPastTheTable", "target_maker.json",
     [](json& t) { t["BossRandomRotationPatternGroups"][1]["Rotations"][0] = 9; },
     "BossRandomRotationPatternGroups[1].Rotations[0]", "9", "from 0 to 8"},
    {"GroupNumberPastTheGroups", "target_maker.json",
     [](json& t) { t["NormalProtectorPatternGroupSelectList"][2]["GroupNos"][2] = 8; },
     "NormalProtectorPatternGroupSelectList[2].GroupNos[2]", "8", "from 0 to 7"},
    {"OneRateTooFew", "target_maker.json",
     [](json& t) { t["NormalRandomRotationPatternPatternGroupSelectList"][1]["Rates"] = {70}; },
     "NormalRandomRotationPatternPatternGroupSelectList[1].Rates", "[70]", "2 group numbers, 1 weights"},
    {"WeightsAddingUpToNothing", "target_maker.json",
     [](json& t) { t["BossProtectorPatternGroupSelectList"][2]["Rates"] = {0, 0}; },
     "BossProtectorPatternGroupSelectList[2].Rates", "[0,0]", "at least 1"},
    {"EmptyGroup", "target_maker.json", [](json& t) { t["BossRandomRotationPatternGroups"][0]["Rotations"] = json::array(); },
     "BossRandomRotationPatternGroups[0].Rotations", "[]", "1 to 255 entries"},
    {"GroupTooBigForItsBag", "target_maker.json",
     [](json& t) { t["NormalProtectorPatternGroups"][0]["ProtectorIndices"] = std::vector<int>(256, 0); },
     "NormalProtectorPatternGroups[0].ProtectorIndices", "[0,0,0", "not 256"},
    {"NegativeCycleTime", "target_maker.json",
     [](json& t) { t["SecondTargetExternalWallTimeGroups"][1]["ExternalWallTimePatterns"][0]["ExternalWallTimes"][2] = -1; },
     "SecondTargetExternalWallTimeGroups[1].ExternalWallTimePatterns[0].ExternalWallTimes[2]", "-1", "from 0.3 to 10"},
    {"NoStartingAngles", "target_maker.json", [](json& t) { t["RandomRotationInitRotationValues"] = json::array(); },
     "RandomRotationInitRotationValues", "[]", "1 to 360 entries"},
    {"FaceArtThatDoesNotExist", "target_maker.json", [](json& t) { t["Masks"][1]["art"] = 40; }, "Masks[1].art", "40",
     "from 0 to"},
    {"TextWhereANumberBelongs", "target_maker.json",
     [](json& t) { t["BossProtectorPatternGroupSelectList"][0]["GroupNos"][0] = "0"; },
     "BossProtectorPatternGroupSelectList[0].GroupNos[0]", "\"0\"", "whole number"},
};

// Names each instance after its case instead of its position, so a failure reads as
// UnknownSlotLetter rather than 0 and a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Tables, BadTable, ::testing::ValuesIn(kBadTables),
                         [](const auto& info) { return std::string(info.param.name); });

// Values that no JSON type can hold, written as raw text in place of one field.
struct RawValueCase {
    const char* name;
    const char* file;
    std::function<void(json&)> mark;  // puts "@@" where the raw value goes
    // Serves twice: pasted into the file without quotes, and expected back unchanged in the error.
    // The loader must therefore echo 1e999 as it was written, not as infinity.
    const char* raw;
    const char* field;
    const char* problem;
};

void PrintTo(const RawValueCase& c, std::ostream* out) { *out << c.name; }

// A separate fixture is needed because the parameter type is fixed by the base class.
class OutOfRangeValue : public ::testing::TestWithParam<RawValueCase> {};

TEST_P(OutOfRangeValue, IsOneErrorNamingTheFileTheFieldAndTheValue) {
    const RawValueCase& c = GetParam();
    TableFolder folder;
    folder.edit(c.file, c.mark);
    // The marker is a valid string, so the table can still be parsed and dumped at this point. The
    // raw value goes in afterwards, as text, because a json object could not hold 1e999 and
    // parsing it would throw.
    std::string text = folder.read(c.file).dump(2);
    // The four characters replaced are the two @ signs and their quotes; leaving the quotes would
    // turn the number into a string and test a different error. If the marker were missing, find
    // would return npos and replace would throw.
    text.replace(text.find("\"@@\""), 4, c.raw);
    folder.writeText(c.file, text);
    engine::DebugLog::clear();

    std::string error;
    const TargetMakeSetting setting = content::makeTargetMakeSetting(folder.path(), error);
    const std::string expectedStart = folder.file(c.file) + ": " + c.field + " = " + c.raw;
    EXPECT_EQ(error.rfind(expectedStart, 0), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_EQ(errorLines(), 1);
    EXPECT_FALSE(setting.TargetBaseObj);
}

// 1e999 and 1e400 lie beyond the largest double, about 1.8e308, so they fail as numbers before any
// field limit applies. 18446744073709551615 is 2^64 - 1: it fits an unsigned 64-bit integer but
// would become -1 in a signed one, so it must be refused by the field's range with its digits
// intact.
const RawValueCase kRawValues[] = {
    {"HugeFloat", "rotations.json", [](json& t) { t["normal"][0]["turns"][0]["time"] = "@@"; }, "1e999",
     "normal[0].turns[0].time", "out of range for a number"},
    {"HugeNegativeFloat", "rotations.json", [](json& t) { t["normal"][0]["turns"][0]["time"] = "@@"; }, "-1e999",
     "normal[0].turns[0].time", "out of range for a number"},
    {"HugeFloatInAnIntegerField", "target_maker.json", [](json& t) { t["Masks"][1]["art"] = "@@"; }, "1e400",
     "Masks[1].art", "out of range for a number"},
    {"IntegerBeyondSixtyThreeBits", "target_maker.json", [](json& t) { t["Masks"][1]["art"] = "@@"; },
     "18446744073709551615", "Masks[1].art", "must lie from 0 to"},
};

INSTANTIATE_TEST_SUITE_P(Tables, OutOfRangeValue, ::testing::ValuesIn(kRawValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableValidation, NestingDeeperThanAnyTableIsOneShortLine) {
    TableFolder folder;
    folder.edit("target_maker.json", [](json& t) { t["Masks"][1]["art"] = "@@"; });
    std::string text = folder.read("target_maker.json").dump(2);
    // Deep enough that a reader recursing once per bracket would risk running out of stack. The
    // loader has to give up early and name the first nested level, art[0], not the innermost one.
    const size_t depth = 200000;
    text.replace(text.find("\"@@\""), 4, std::string(depth, '[') + "1" + std::string(depth, ']'));
    folder.writeText("target_maker.json", text);
    engine::DebugLog::clear();
    std::string error;
    const TargetMakeSetting setting = content::makeTargetMakeSetting(folder.path(), error);
    // The error is trimmed in the failure output in case it quotes the value, which is 400001
    // characters long.
    EXPECT_EQ(error.rfind(folder.file("target_maker.json") + ": Masks[1].art[0]", 0), 0u) << error.substr(0, 300);
    EXPECT_NE(error.find("nests deeper than"), std::string::npos) << error.substr(0, 300);
    // Shows that the value is not quoted in full. The limit covers the whole line, including the
    // temporary folder's path.
    EXPECT_LT(error.size(), 300u);
    EXPECT_EQ(errorLines(), 1);
    EXPECT_FALSE(setting.TargetBaseObj);
}

TEST(TableValidation, AMissingFieldIsNamed) {
    TableFolder folder;
    folder.edit("target_maker.json", [](json& t) { t.erase("SecondTargetPatternGroupSelectList"); });
    std::string error;
    content::makeTargetMakeSetting(folder.path(), error);
    // The full message is compared here, unlike in the cases above. A missing field has no value
    // to quote, so the " = value" part is absent.
    EXPECT_EQ(error, folder.file("target_maker.json") + ": SecondTargetPatternGroupSelectList is missing: a required field");
}

TEST(TableValidation, AMissingFileIsNamed) {
    TableFolder folder;
    fs::remove(folder.file("rotations.json"));
    std::string error;
    const TargetMakeSetting setting = content::makeTargetMakeSetting(folder.path(), error);
    // Only the opening is fixed, so any further words after "cannot be read" are free to change.
    EXPECT_EQ(error.rfind(folder.file("rotations.json") + ": cannot be read", 0), 0u) << error;
    EXPECT_FALSE(setting.TargetBaseObj);
}

TEST(TableValidation, BrokenJsonIsNamedWithItsPlace) {
    TableFolder folder;
    folder.writeText("protectors.json", "{\n  \"normal\": [\n    { \"No\": 1, }\n");
    std::string error;
    content::makeTargetMakeSetting(folder.path(), error);
    EXPECT_EQ(error.rfind(folder.file("protectors.json") + ": is not valid JSON: ", 0), 0u) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(TableValidation, NotesAreAllowedAnywhere) {
    TableFolder folder;
    // The leading underscore is what sets this apart from the MisspeltField case, where an unknown
    // key is an error. The note sits inside a nested group to show that the allowance is not
    // limited to the top level.
    folder.edit("target_maker.json", [](json& t) { t["NormalProtectorPatternGroups"][0]["_why"] = "first rings"; });
    std::string error;
    content::makeTargetMakeSetting(folder.path(), error);
    EXPECT_EQ(error, "");
}

}  // namespace

// The program against hostile input from outside: flags and scripts that would give no run or a
// run without end, files that are not files, damaged data, broken tables, bytes that are not
// UTF-8, hostile values under every key of the player's store. Each case is one clear message and
// the right exit status, never a hang, a crash or a lost file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/store/player_data_folder.h"
#include "platform/store/preferences.h"
#include "support/program_run.h"
#include "support/scratch_folder_test.h"

namespace {

namespace fs = std::filesystem;

class HostileRun : public ScratchFolderTest {
protected:
    HostileRun() : ScratchFolderTest("ringblade-hostile-") {}

    /// Runs the game with arguments (DIR/ stands for the scratch folder); returns the exit status
    /// and fills output with stderr and stdout. A run that does not end in a minute is killed.
    int run(const std::string& arguments, std::string& output, const std::string& environment = "") const {
        // DIR is replaced in the arguments only. A path in the environment has to be built with
        // path() by the caller.
        return runProgram(RINGBLADE_BINARY, withDir(arguments), path("out.txt"), output, environment);
    }
    void write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before a later run starts. Binary mode keeps them exactly as given.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // Returns an empty string when the file cannot be opened, so a caller that compares two reads
    // should know that the file exists.
    static std::string readBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// ---- refused runs ----

struct RefusedCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters
    // and digits.
    const char* name;
    std::string arguments;
    int status;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. It makes a failure show the case's name instead of the whole parameter.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedRun : public HostileRun, public testing::WithParamInterface<RefusedCase> {};

// All the input files are made for every case, so a case can be added by naming one of them in its
// arguments.
TEST_P(RefusedRun, EndsAtOnceWithItsStatusAndAMessageNamingWhat) {
    write("far.txt", "0.5 tap\n1e15 tap\n");
    // This is 5 * 1048576 = 5242880 bytes on a single line.
    write("huge.txt", std::string(5u << 20, '#'));
    // Nothing ever writes to this pipe, so an ordinary open for reading would block; the program
    // has to look at the kind of file first.
    ASSERT_EQ(mkfifo(path("pipe.txt").c_str(), 0644), 0);
    // A regular file stands where a parent folder is needed, so DIR/blocker/data cannot be
    // created, whatever rights the user has.
    write("blocker", "a file where a folder should go");
    std::string output;
    EXPECT_EQ(run(GetParam().arguments, output), GetParam().status) << output;
    // The expected text gets the same replacement as the arguments, because the program prints the
    // real path.
    const std::string message = withDir(GetParam().message);
    EXPECT_NE(output.find(message), std::string::npos) << output;
}

// Several values are refused only in combination: a step of 0.0001 over 9000000 seconds would be
// 90000000000 frames, and a screenshot at second 5 is wrong only because the run lasts 1. A run of
// 0.001 seconds is shorter than one default step, so it has no frame to play.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRun,
    testing::Values(
        RefusedCase{"RunForAnAge", "--headless --run-for 1e18", 2, "--run-for needs seconds"},
        RefusedCase{"RunForNoFrame", "--headless --run-for 0.001", 2, "gives no frame"},
        RefusedCase{"StepTooSmall", "--headless --step 1e-300", 2, "--step needs seconds"},
        RefusedCase{"StepTooSmallForTheRun", "--headless --step 0.0001 --run-for 9000000", 2, "frames"},
        RefusedCase{"ScreenshotAtAnAge", "--headless --screenshot 1e300:DIR/x.png", 2, "--screenshot needs TIME:FILE"},
        RefusedCase{"ScreenshotAfterTheRun", "--headless --run-for 1 --screenshot 5:DIR/x.png", 2,
                    "lies after the end of the run"},
        RefusedCase{"ScriptTimeAtAnAge", "--headless --script DIR/far.txt", 2, "DIR/far.txt:2: game time 1e15"},
        RefusedCase{"ScriptIsAFolder", "--headless --script DIR/", 2, "it is a folder"},
        RefusedCase{"ScriptIsAPipe", "--headless --script DIR/pipe.txt", 2,
                    "cannot read the script file 'DIR/pipe.txt': it is not a regular file"},
        RefusedCase{"ScriptIsEndless", "--headless --script /dev/zero", 2, "'/dev/zero': it is not a regular file"},
        RefusedCase{"ScriptIsProcessMemory", "--headless --script /proc/self/mem", 2, "'/proc/self/mem'"},
        RefusedCase{"ScriptIsASystemView", "--headless --script /proc/self/status", 2, "'/proc/self/status'"},
        RefusedCase{"ScriptIsHuge", "--headless --script DIR/huge.txt", 2, "larger than"},
        RefusedCase{"DataFolderCannotBeMade", "--headless --run-for 0.1 --data-dir DIR/blocker/data", 2,
                    "DIR/blocker/data"},
        RefusedCase{"SoundsToADevice", "--export-sounds /dev/zero", 2,
                    "cannot export the sounds into '/dev/zero': it is not a regular file (a device)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- data the game cannot run on ----

TEST_F(HostileRun, ABrokenTableStopsTheProgramWithItsLine) {
    fs::create_directories(path("tables"));
    // The game is pointed at this folder instead of its own tables, so the other two are copied
    // unchanged and the edited one is the sole cause of an error.
    for (const char* file : {"protectors.json", "rotations.json", "target_maker.json"})
        fs::copy_file(fs::path(RINGBLADE_TEST_DATA).parent_path().parent_path() / "data" / file, dir_ / "tables" / file);
    std::string rotations = readBytes(path("tables/rotations.json"));
    // The 11 characters replaced are exactly the text searched for. If the table no longer holds
    // it, find returns npos and replace throws, so the test fails instead of running on an
    // unbroken table. 1e999 is valid JSON syntax but exceeds the largest double, about 1.8e308.
    rotations.replace(rotations.find("\"time\": 1.5"), 11, "\"time\": 1e999");
    write("tables/rotations.json", rotations);
    std::string output;
    EXPECT_EQ(run("--headless --scene GameScene --run-for 1 --data-dir DIR/data", output,
                  "RINGBLADE_TABLE_DIR='" + path("tables") + "'"),
              2)  // the tables are checked at start, like every start-up error
        << output;
    // The message has to give the file, the path to the value inside it and the number as it was
    // written, not as infinity.
    EXPECT_NE(output.find(path("tables/rotations.json") + ": normal[0].turns[0].time = 1e999: is out of range"),
              std::string::npos)
        << output;
}

TEST_F(HostileRun, ADamagedStoreIsSaidOnStandardErrorAndMovedAside) {
    fs::create_directories(path("data"));
    // An SQLite database starts with a fixed header, which this text lacks, so it cannot be opened
    // as one.
    write("data/prefs.sqlite", "this is no database at all, just some noise of the right size......");
    std::string output;
    // Damage to the store does not end the run: the status is 0 and the old file is kept under a
    // new name.
    EXPECT_EQ(run("--headless --scene GameScene --run-for 1 --data-dir DIR/data", output), 0) << output;
    EXPECT_NE(output.find(path("data/prefs.sqlite") + " is damaged"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(path("data/prefs.sqlite.broken-1")));
}

TEST_F(HostileRun, TroubleWithTheStoreKeepsTheFileAndSaysSoOnce) {
    fs::create_directories(path("data"));
    {
        // The inner scope destroys the store before its bytes are read below and before the game
        // opens the same file.
        auto store = engine::openFilePreferenceStore(path("data/prefs.sqlite"));
        store->setInt("Player's Coin", 321);
    }
    const std::string before = readBytes(path("data/prefs.sqlite"));
    // A folder under the name of SQLite's write-ahead log keeps the log from being opened, while
    // the database itself stays intact.
    fs::create_directories(path("data/prefs.sqlite-wal"));
    std::string output;
    EXPECT_EQ(run("--headless --scene GameScene --run-for 1 --data-dir DIR/data --state-out DIR/state.json", output), 0)
        << output;
    EXPECT_NE(output.find(path("data/prefs.sqlite") + " cannot be written"), std::string::npos) << output;
    // A store that cannot be written is not a damaged one, so it must not be moved aside.
    EXPECT_FALSE(fs::exists(path("data/prefs.sqlite.broken-1")));
    EXPECT_EQ(readBytes(path("data/prefs.sqlite")), before);
    std::ifstream state(path("state.json"));
    // The coins stored before the trouble still reach the game, although nothing can be written
    // back.
    EXPECT_EQ(nlohmann::json::parse(state)["prefs"]["Player's Coin"], 321);
}

TEST_F(HostileRun, AnalyticsThroughAPipeIsRefusedBeforeTheRun) {
    fs::create_directories(path("data"));
    // With no reader at the other end, opening this pipe for writing would block, so a refusal has
    // to come before the open.
    ASSERT_EQ(mkfifo(path("data/analytics.jsonl").c_str(), 0644), 0);
    std::string output;
    EXPECT_EQ(run("--headless --run-for 3 --data-dir DIR/data", output), 2) << output;
    EXPECT_NE(output.find("cannot write the analytics events '" + path("data/analytics.jsonl") + "'"), std::string::npos)
        << output;
    // The pipe is still there, neither deleted nor replaced by a regular file.
    EXPECT_EQ(fs::status(path("data/analytics.jsonl")).type(), fs::file_type::fifo);
}

TEST_F(HostileRun, TextThatIsNotUtf8ReachesTheStateFileReplaced) {
    // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte character that the slash
    // does not complete.
    write("odd.txt", "0.5 click Canvas/\xff\xfe\xc3/Button\n");
    std::string output;
    // No such object: the run stops there, and the state file still tells how far it came.
    EXPECT_EQ(run("--headless --run-for 1 --data-dir DIR/data --script DIR/odd.txt --state-out DIR/state.json", output), 2)
        << output;
    EXPECT_NE(output.find(path("odd.txt") + ":1: no object at 'Canvas/"), std::string::npos) << output;
    // The state file must not leave its temporary file behind, even when the run ends with an
    // error.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("state.json.tmp"), std::string::npos) << entry.path();
    std::ifstream in(path("state.json"));
    // With exceptions off, bad JSON gives a discarded value, so the next check can fail with the
    // program's output. The parser also rejects invalid UTF-8, so a raw copy of the bytes would be
    // caught here.
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << output;
    bool found = false;
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
    for (const auto& line : state["log"]) found = found || line.get<std::string>().find("Canvas/\xEF\xBF\xBD") != std::string::npos;
    EXPECT_TRUE(found) << state["log"].dump();
}

// ---- hostile values under every key ----

struct HostileValue {
    const char* name;
    const char* key;
    // The type held decides how the value is stored and how it is compared after the run. A case
    // for the coins must hold an int, since the check below reads it as one.
    std::variant<int, std::string> value;
};

void PrintTo(const HostileValue& c, std::ostream* out) { *out << c.name; }

class HostileStoredValue : public HostileRun, public testing::WithParamInterface<HostileValue> {};

// The game plays a while on each: no crash, no index past a table (the sanitizer build checks),
// and the value stays as stored unless play itself changes it.
TEST_P(HostileStoredValue, PlaysOnAndLeavesTheValueAsStored) {
    const HostileValue& c = GetParam();
    fs::create_directories(path("data"));
    {
        // The store is closed at the end of this scope, before the game opens the file.
        auto store = engine::openFilePreferenceStore(path("data/prefs.sqlite"));
        if (const int* number = std::get_if<int>(&c.value)) store->setInt(c.key, *number);
        else store->setString(c.key, std::get<std::string>(c.value));
    }
    std::string output;
    ASSERT_EQ(run("--headless --scene GameScene --autoplay --seed 3 --run-for 40 --data-dir DIR/data --state-out DIR/state.json", output), 0)
        << output;
    std::ifstream in(path("state.json"));
    const nlohmann::json prefs = nlohmann::json::parse(in)["prefs"];
    // The key is turned into a string because comparing two char pointers would compare addresses,
    // not text.
    if (std::string(c.key) == "Player's Coin") {
        // Coins only grow from what was stored (a negative balance too), and stop at the top.
        EXPECT_GE(prefs[c.key].get<long long>(), std::get<int>(c.value));
        // From INT_MAX - 3 the balance can rise by 3 at most. A sum that wrapped round would be
        // negative and fail the lower bound above.
        EXPECT_LE(prefs[c.key].get<long long>(), INT_MAX);
    } else if (const int* number = std::get_if<int>(&c.value)) {
        EXPECT_EQ(prefs[c.key], *number);
    } else {
        // Text under a key that normally holds a number must come back as the same text, not
        // turned into a number.
        EXPECT_EQ(prefs[c.key], std::get<std::string>(c.value));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HostileStoredValue,
    testing::Values(HostileValue{"NegativeCoins", "Player's Coin", -5}, HostileValue{"FullPurse", "Player's Coin", INT_MAX},
                    HostileValue{"NearlyFullPurse", "Player's Coin", INT_MAX - 3},
                    HostileValue{"BestStageOfAnAge", "Player's HighStage", 1000000000},
                    HostileValue{"NegativeBestStage", "Player's HighStage", -3},
                    HostileValue{"KnifePastTheCatalogue", "SelectedKnifeIndex", 1000000000},
                    HostileValue{"NegativeKnife", "SelectedKnifeIndex", -1},
                    HostileValue{"LongswordPastTheCatalogue", "SelectedMeleeWeaponIndex", 1000000000},
                    HostileValue{"NegativeLongsword", "SelectedMeleeWeaponIndex", INT_MIN},
                    HostileValue{"LongswordOfAnAge", "MeleeLevel_0", 1000000000},
                    HostileValue{"NegativeLongswordLevel", "MeleeLevel_0", -9},
                    HostileValue{"GiftTimeNotANumber", "LastBonusTime", std::string("soon, maybe")},
                    HostileValue{"GiftTimeBeyondAnyClock", "LastBonusTime", std::string("99999999999999999999999")},
                    HostileValue{"SoundSwitchOfTwo", "GameSound", 2},
                    HostileValue{"KnifeIndexAsText", "SelectedKnifeIndex", std::string("three")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The program against hostile places to write and to read: every output (state file, recording,
// screenshot, exported sounds, analytics events) refuses a pipe, a folder, a device or a socket in
// its place before the run, and says so when a write fails on a full disk, leaving no empty file;
// no file the program reads can hold it up; a signal ends a run as its end would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/scratch_folder_test.h"

namespace {

namespace fs = std::filesystem;

class OutputRun : public ScratchFolderTest {
protected:
    OutputRun() : ScratchFolderTest("ringblade-output-") {}

    /// Runs the game through the shell (prefix goes before it: variables); the exit status, with
    /// stdout and stderr in output. A run that does not end in a minute is killed.
    int run(const std::string& arguments, std::string& output, const std::string& prefix = "") const {
        return runProgram(RINGBLADE_BINARY, withDir(arguments), path("out.txt"), output, prefix);
    }
    /// The same with every file the game writes limited to blocks of 512 bytes, as a full disk
    /// would: a write past it fails (EFBIG, SIGXFSZ ignored). Its output passes through a pipe to
    /// a shell without the limit, so that the messages themselves get written.
    int runOnAFullDisk(const std::string& arguments, int blocks, std::string& output) const {
        const std::string logFile = path("out.txt"), statusFile = path("status.txt");
        const std::string command = "{ (trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec timeout -s KILL 60 " +
                                    std::string(RINGBLADE_BINARY) + " " + withDir(arguments) + ") 2>&1 < /dev/null; echo $? > '" +
                                    statusFile + "'; } | cat > '" + logFile + "'";
        std::system(command.c_str());
        std::ifstream in(logFile);
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        int status = -1;
        std::ifstream(statusFile) >> status;
        fs::remove(statusFile);
        return status;
    }
    /// The names in the scratch folder that are not the run's own output file.
    std::vector<std::string> leftOver() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename() != "out.txt" && entry.path().filename() != "data") names.push_back(entry.path().filename());
        return names;
    }
};

// ---- a target that is not a regular file ----

enum class Kind { Pipe, Folder, Device, Socket, File };

struct OutputFlag {
    const char* name;
    std::string arguments;  // TARGET stands for the path in the way
    std::string target;     // where the target is, inside the scratch folder
    std::string message;    // said with "'<target path>': "
};

struct OutputCase {
    OutputFlag flag;
    Kind kind;
};

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Pipe: return "Pipe";
        case Kind::Folder: return "Folder";
        case Kind::Device: return "Device";
        case Kind::Socket: return "Socket";
        case Kind::File: return "File";
    }
    return "";
}

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.flag.name << kindName(c.kind); }

/// Puts a thing of kind at target. A device is a link to /dev/zero, so that a fault that wrote
/// through or replaced it would hit the link, never the device.
void makeTarget(Kind kind, const std::string& target) {
    fs::create_directories(fs::path(target).parent_path());
    switch (kind) {
        case Kind::Pipe: ASSERT_EQ(mkfifo(target.c_str(), 0644), 0); break;
        case Kind::Folder: fs::create_directory(target); break;
        case Kind::Device: fs::create_symlink("/dev/zero", target); break;
        case Kind::File: std::ofstream(target) << "the player's own file"; break;
        case Kind::Socket: {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(target.size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, target.c_str());
            ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
            close(fd);  // the socket's file stays
            break;
        }
    }
}

fs::file_type typeOf(Kind kind) {
    switch (kind) {
        case Kind::Pipe: return fs::file_type::fifo;
        case Kind::Folder: return fs::file_type::directory;
        case Kind::Device: return fs::file_type::symlink;
        case Kind::Socket: return fs::file_type::socket;
        case Kind::File: return fs::file_type::regular;
    }
    return fs::file_type::none;
}

class RefusedTarget : public OutputRun, public testing::WithParamInterface<OutputCase> {};

TEST_P(RefusedTarget, IsRefusedBeforeTheRunAndLeftAsItWas) {
    const OutputCase& c = GetParam();
    const std::string target = path(c.flag.target);
    makeTarget(c.kind, target);
    std::string arguments = c.flag.arguments;
    if (const size_t at = arguments.find("TARGET"); at != std::string::npos) arguments.replace(at, 6, target);
    std::string output;
    EXPECT_EQ(run(arguments, output), 2) << output;
    EXPECT_NE(output.find(c.flag.message + " '" + target + "': "), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(fs::symlink_status(target).type(), typeOf(c.kind));
    EXPECT_FALSE(fs::exists(path("data/prefs.sqlite"))) << "the run started";
}

std::vector<OutputCase> refusedTargets() {
    const OutputFlag flags[] = {
        {"StateFile", "--headless --run-for 0.5 --data-dir DIR/data --state-out TARGET", "state.json",
         "cannot write the state file"},
        {"WindowStateFile", "--run-for 0.5 --data-dir DIR/data --state-out TARGET", "state.json",
         "cannot write the state file"},
        {"Recording", "--headless --run-for 0.5 --data-dir DIR/data --record TARGET", "run.txt", "cannot write the recording"},
        {"Screenshot", "--headless --run-for 0.5 --data-dir DIR/data --screenshot 0.1:TARGET", "shot.png",
         "cannot write the screenshot"},
        {"AnalyticsEvents", "--headless --run-for 0.5 --data-dir DIR/data", "data/analytics.jsonl",
         "cannot write the analytics events"},
    };
    std::vector<OutputCase> cases;
    for (const OutputFlag& flag : flags)
        for (Kind kind : {Kind::Pipe, Kind::Folder, Kind::Device, Kind::Socket}) cases.push_back({flag, kind});
    // The sounds go into a folder: anything else in its place is refused, a file included.
    const OutputFlag sounds{"Sounds", "--export-sounds TARGET", "sounds", "cannot export the sounds into"};
    for (Kind kind : {Kind::Pipe, Kind::File, Kind::Device, Kind::Socket}) cases.push_back({sounds, kind});
    const OutputFlag oneSound{"SoundFile", "--export-sounds DIR/sounds", "sounds/KnifeThrowSfx.wav", "cannot write the sound file"};
    for (Kind kind : {Kind::Pipe, Kind::Folder}) cases.push_back({oneSound, kind});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Outputs, RefusedTarget, testing::ValuesIn(refusedTargets()),
                         [](const auto& info) { return std::string(info.param.flag.name) + kindName(info.param.kind); });

// ---- a full disk ----

struct FullDiskCase {
    const char* name;
    std::string arguments;
    int blocks;  // the file size limit, in the shell's blocks of 512 bytes
    std::string output;
    std::string message;
    bool partKept;  // what was written before the disk filled stays (a recording), else nothing
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDisk : public OutputRun, public testing::WithParamInterface<FullDiskCase> {};

// The disk is full for the run by its file size limit (writes fail with EFBIG, as on a full disk
// with ENOSPC), which needs no right to mount a small file system.
TEST_P(FullDisk, FailsWithOneLineNamingTheFileAndLeavesNoEmptyFile) {
    const FullDiskCase& c = GetParam();
    {
        std::ofstream taps(path("taps.txt"));
        for (int i = 1; i <= 40; ++i) taps << i * 0.25 << " tap\n";
    }
    std::string output;
    EXPECT_EQ(runOnAFullDisk(c.arguments, c.blocks, output), 1) << output;
    const std::string target = path(c.output);
    EXPECT_NE(output.find(c.message + " '" + target + "'"), std::string::npos) << output;
    if (c.partKept) {
        ASSERT_TRUE(fs::exists(target));
        EXPECT_GT(fs::file_size(target), 0u);
    } else {
        EXPECT_FALSE(fs::exists(target)) << "a partial or empty file was left";
    }
    for (const std::string& name : leftOver())
        EXPECT_TRUE(name == "taps.txt" || (name == c.output && c.partKept)) << "left behind: " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FullDisk,
    testing::Values(FullDiskCase{"StateFile", "--headless --run-for 0.5 --data-dir DIR/data --state-out DIR/state.json", 1,
                                 "state.json", "cannot write the state file", false},
                    FullDiskCase{"Screenshot", "--headless --run-for 0.5 --data-dir DIR/data --screenshot 0.2:DIR/shot.png", 1,
                                 "shot.png", "cannot write the screenshot", false},
                    FullDiskCase{"RecordingPartWay",
                                 "--headless --scene GameScene --script DIR/taps.txt --data-dir DIR/data --record DIR/run.txt",
                                 1, "run.txt", "writing the recording", true},
                    FullDiskCase{"RecordingFromTheStart", "--headless --run-for 0.5 --data-dir DIR/data --record DIR/run.txt", 0,
                                 "run.txt", "writing the recording", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- nothing read can hold the run up ----

struct BlockingRead {
    const char* name;
    std::string pipe;       // made as a named pipe inside the scratch folder
    std::string arguments;
    std::string prefix;
    int status;
    std::string message;
};

void PrintTo(const BlockingRead& c, std::ostream* out) { *out << c.name; }

class PipeToRead : public OutputRun, public testing::WithParamInterface<BlockingRead> {};

TEST_P(PipeToRead, IsRefusedWithOneLineNotWaitedOn) {
    const BlockingRead& c = GetParam();
    const fs::path source = fs::path(RINGBLADE_TEST_DATA).parent_path().parent_path();
    fs::create_directories(path("assets/data"));
    fs::create_directories(path("assets/fonts"));
    for (const auto& entry : fs::directory_iterator(source / "data"))
        if (entry.path().extension() == ".json") fs::copy_file(entry.path(), path("assets/data") / entry.path().filename());
    fs::create_directories(path("data"));
    fs::remove(path(c.pipe));
    ASSERT_EQ(mkfifo(path(c.pipe).c_str(), 0644), 0);
    std::string output;
    EXPECT_EQ(run(c.arguments, output, withDir(c.prefix)), c.status) << output;
    EXPECT_NE(output.find(withDir(c.message)), std::string::npos) << output;
    EXPECT_EQ(fs::status(path(c.pipe)).type(), fs::file_type::fifo);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, PipeToRead,
    testing::Values(
        BlockingRead{"Table", "assets/data/rotations.json", "--headless --run-for 0.5 --data-dir DIR/data --assets-dir DIR/assets", "",
                     2, "DIR/assets/data/rotations.json: cannot be read (it is not a regular file (a named pipe))"},
        BlockingRead{"Font", "assets/fonts/DejaVuSans.ttf",
                     "--headless --run-for 0.5 --data-dir DIR/data --assets-dir DIR/assets", "", 0, ""},
        BlockingRead{"StoreRollbackJournal", "data/prefs.sqlite-journal", "--headless --run-for 0.5 --data-dir DIR/data", "", 0,
                     "DIR/data/prefs.sqlite-journal is not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a script that clicks nothing ----

TEST_F(OutputRun, AClickOnAPathThatNamesNoObjectStopsTheRunAtItsLine) {
    std::ofstream(path("play.txt")) << "# the home screen\n4 click Canvas/PlayButton\n5 click Canvas/NoSuchButton\n";
    std::string output;
    EXPECT_EQ(run("--headless --run-for 10 --data-dir DIR/data --script DIR/play.txt --state-out DIR/state.json", output), 2)
        << output;
    EXPECT_NE(output.find(path("play.txt") + ":3: no object at 'Canvas/NoSuchButton' in the loaded scenes to click"),
              std::string::npos)
        << output;
    std::ifstream in(path("state.json"));
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_LT(state["time"].get<double>(), 5.1);  // stopped at the click, not at the end
}

// ---- the window ----

TEST_F(OutputRun, TheWindowWritesTheStateFileWhenItCloses) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no virtual display (xvfb-run) here";
    std::string output;
    // The display's own libraries (D-Bus) keep a little memory to the end: no leak of ours.
    ASSERT_EQ(run("--run-for 1 --data-dir DIR/data --state-out DIR/state.json", output,
                  "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a"),
              0)
        << output;
    std::ifstream in(path("state.json"));
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << output;
    EXPECT_GE(state["frames"].get<long long>(), 60);
}

// ---- signals ----

class StopSignal : public OutputRun, public testing::WithParamInterface<int> {};

TEST_P(StopSignal, EndsTheRunAtAFrameWithTheStateFileTheSummaryAndAClosedStore) {
    const int signal = GetParam();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = ::open(path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        const std::string data = path("data"), state = path("state.json");
        execl(RINGBLADE_BINARY, RINGBLADE_BINARY, "--headless", "--scene", "GameScene", "--autoplay", "--seed", "4", "--run-for",
              "100000", "--data-dir", data.c_str(), "--state-out", state.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The store is opened after the signals are taken: once it is there, the run is going.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(path("data/prefs.sqlite")) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, signal);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the run did not end after the signal";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream log(path("out.txt"));
    const std::string output{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself; " << output;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << output;
    EXPECT_NE(output.find("ringblade: stage "), std::string::npos) << output;
    std::ifstream in(path("state.json"));
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << output;
    EXPECT_GT(state["frames"].get<long long>(), 0);
    EXPECT_NEAR(state["time"].get<double>(), state["frames"].get<double>() / 60.0, 1e-6);
    // The last connection to close folds its log into the file and removes it.
    EXPECT_FALSE(fs::exists(path("data/prefs.sqlite-wal")));
}

INSTANTIATE_TEST_SUITE_P(Headless, StopSignal, testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Terminate" : "Interrupt"); });

}  // namespace

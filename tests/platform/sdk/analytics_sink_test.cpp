// The analytics events file: opened without waiting on anything, every write checked, each event
// on a line of its own, and what is kept in memory bounded; the debug log bounded likewise.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/sdk/analytics_sdk.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory of its own and puts the process-wide state of AnalyticsSdk
// and DebugLog back to a known start, so that error counts and kept events come from that test
// alone.
class AnalyticsSink : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "ringblade-events-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = (dir_ / kAnalyticsFileName).string();
        AnalyticsSdk::reset();
        DebugLog::clear();
    }
    void TearDown() override {
        AnalyticsSdk::reset();
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the teardown.
        fs::remove_all(dir_, ec);
    }
    static int errorLines() {
        int count = 0;
        for (const auto& line : DebugLog::lines()) count += line.isError;
        return count;
    }
    static std::vector<std::string> linesOf(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        // getline also yields a last line that has no newline, so a cut-off record counts as a
        // line here.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
    std::string file_;
};

/// Runs work in a child process; false when it has not finished within the time (it is killed).
bool finishesWithin(std::chrono::seconds limit, const std::function<int()>& work) {
    // The child works on a copy of this process's memory: what it logs or records is invisible to
    // the parent, so the work must do its own checks and report through its return value, 0 for
    // success.
    const pid_t child = fork();
    if (child == 0) _exit(work());
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        // WNOHANG returns at once while the child still runs, which lets the loop keep its
        // deadline. A child ended by a signal gives false, as does a nonzero exit code.
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    // Reaps the killed child so that no zombie is left.
    waitpid(child, nullptr, 0);
    return false;
}

TEST_F(AnalyticsSink, APipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
    // A blocking open of a pipe for writing waits until a reader appears, and none ever does here;
    // hence the child process with a time limit.
    ASSERT_EQ(mkfifo(file_.c_str(), 0644), 0);
    const bool done = finishesWithin(std::chrono::seconds(10), [&] {
        AnalyticsSdk::setDataFolder(dir_.string());
        for (int i = 0; i < 3; ++i) AnalyticsSdk::logEvent("game_entry");
        // Three events but a single error line: the failure is reported once, with the path, not
        // once per event.
        const bool oneLine = errorLines() == 1 && DebugLog::lines().back().text.find(file_) != std::string::npos;
        return AnalyticsSdk::events().size() == 3 && oneLine ? 0 : 1;
    });
    EXPECT_TRUE(done) << "logging to a pipe hung or did not say so once";
}

TEST_F(AnalyticsSink, AFileWhoseLastLineWasCutOffGetsTheNextEventOnALineOfItsOwn) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before logging starts. The second record deliberately lacks its newline.
    std::ofstream(file_, std::ios::binary) << "{\"name\":\"game_entry\",\"params\":{}}\n{\"name\":\"game_fir";
    AnalyticsSdk::setDataFolder(dir_.string());
    AnalyticsSdk::logEvent("game_first_fail");
    AnalyticsSdk::logEvent("game_first_clear");
    const auto lines = linesOf(file_);
    // One whole old line, the untouched fragment and two new events make four.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "{\"name\":\"game_fir");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "game_first_fail");
    EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "game_first_clear");
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(AnalyticsSink, AFullDiskIsOneLineAndTheEventsStayInMemory) {
    const fs::path small = dir_ / "small";
    fs::create_directory(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root with the right to mount)";
    // Unmounts on every way out of the test, including a failed ASSERT, and before TearDown
    // removes the directory. MNT_DETACH works even while a file there is still open.
    struct Unmount {
        fs::path at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    {
        std::FILE* filler = std::fopen((small / "filler").c_str(), "wb");
        const std::string block(4096, 'f');
        // Flushing after each block brings a full disk to light here rather than leaving it hidden
        // in the stdio buffer.
        while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        // Closing matters for the later removal: space of a deleted file is not freed while a
        // handle to it is open.
        if (filler) std::fclose(filler);
    }
    AnalyticsSdk::setDataFolder(small.string());
    for (int i = 0; i < 50; ++i) AnalyticsSdk::logEvent("event_game_over_pattern", {{"balance_code", std::string(200, 'b')}});
    EXPECT_EQ(AnalyticsSdk::events().size(), 50u);
    ASSERT_EQ(errorLines(), 1);
    EXPECT_NE(DebugLog::lines().back().text.find((small / kAnalyticsFileName).string()), std::string::npos);
    // Room again: the next event is whole, on its own line.
    fs::remove(small / "filler");
    AnalyticsSdk::logEvent("game_entry");
    const auto lines = linesOf((small / kAnalyticsFileName).string());
    ASSERT_FALSE(lines.empty());
    // Only the last line is parsed, so nothing is demanded of what the failed writes may have left
    // before it.
    EXPECT_EQ(nlohmann::json::parse(lines.back())["name"], "game_entry");
}

TEST_F(AnalyticsSink, MemoryKeepsTheLatestEventsOnly) {
    // Ten more than the upper bound below, so the test fails if nothing is ever dropped. The range
    // from one to two times the limit leaves room for dropping in batches.
    const size_t sent = 2 * kMaxKeptAnalyticsEvents + 10;
    for (size_t i = 0; i < sent; ++i) AnalyticsSdk::logEvent("e" + std::to_string(i));
    const auto events = AnalyticsSdk::events();
    EXPECT_GE(events.size(), kMaxKeptAnalyticsEvents);
    EXPECT_LE(events.size(), 2 * kMaxKeptAnalyticsEvents);
    EXPECT_EQ(events.back().name, "e" + std::to_string(sent - 1));
}

TEST(DebugLogBound, KeepsTheLatestLinesOnly) {
    DebugLog::clear();
    const size_t written = 2 * DebugLog::kMaxKeptLines + 10;
    for (size_t i = 0; i < written; ++i) DebugLog::log("line " + std::to_string(i));
    EXPECT_GE(DebugLog::lines().size(), DebugLog::kMaxKeptLines);
    EXPECT_LE(DebugLog::lines().size(), 2 * DebugLog::kMaxKeptLines);
    EXPECT_EQ(DebugLog::lines().back().text, "line " + std::to_string(written - 1));
    // Dropping lines must leave a visible note, and the bounds above apply to the log with that
    // note included.
    EXPECT_TRUE(DebugLog::contains("(earlier lines dropped)"));
    DebugLog::clear();
}

}  // namespace

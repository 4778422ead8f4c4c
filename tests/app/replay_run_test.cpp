/*
 * Runs the built game as a separate process and checks its replay codes end to end. One test
 * records a code from a scripted run, replays it and compares the final state and a screenshot;
 * the other feeds in altered codes and checks the exit status and message. Results pass between
 * steps as files in the scratch folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/scratch_folder_test.h"
#include "replay_code.h"

namespace {

namespace fs = std::filesystem;

class ReplayRun : public ScratchFolderTest {
protected:
    ReplayRun() : ScratchFolderTest("ringblade-replay-") {}

    // Goes through the shell, so callers must quote the paths in their arguments. Standard error
    // joins standard output in out.txt, which each call overwrites. A process that did not exit
    // normally gives -1.
    int run(const std::string& arguments, std::string& output) const {
        const std::string logFile = path("out.txt");
        const int status = std::system((std::string(RINGBLADE_BINARY) + " " + arguments + " > '" + logFile + "' 2>&1").c_str());
        output = text("out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that cannot be opened reads as an empty string.
    std::string text(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void write(const std::string& name, const std::string& contents) const { std::ofstream(path(name), std::ios::binary) << contents; }
};

TEST_F(ReplayRun, ARecordedRunAndItsCodeEndInTheSameState) {
    // Taps anywhere at uneven moments, and a back press that opens and one that closes the quit popup.
    std::ostringstream script;
    // The last of these taps comes at 1.1 + 59 * 0.3733 = 23.12 s, before the first back press.
    for (int i = 0; i < 60; ++i) script << 1.1 + i * 0.3733 << " tap " << 100 + (i * 37) % 800 << " " << 900 + (i * 53) % 800 << "\n";
    script << "24.5 back\n25.2 back\n";
    for (int i = 0; i < 12; ++i) script << 26 + i * 0.41 << " tap\n";
    write("played.txt", script.str());
    std::string output;
    ASSERT_EQ(run("--headless --scene GameScene --seed 11 --run-for 32 --data-dir '" + path("a") + "' --script '" +
                      path("played.txt") + "' --record-code '" + path("code.txt") + "' --state-out '" + path("a.json") + "' --screenshot 31.9:'" + path("a.png") + "'",
                  output),
              0)
        << output;
    const std::string code = text("code.txt");
    ASSERT_FALSE(code.empty());
    EXPECT_LT(code.size(), 1500u);
    // The code goes in once as a file and once inline, without the file's last character, which is
    // no part of the code.
    for (const std::string& replay : {"@'" + path("code.txt") + "'", code.substr(0, code.size() - 1)}) {
        ASSERT_EQ(run("--headless --replay " + replay +  " --data-dir '" + path("b") + "' --state-out '" + path("b.json") +
                          "' --screenshot 31.9:'" + path("b.png") + "'",
                      output),
                  0)
            << output;
        const nlohmann::json played = nlohmann::json::parse(text("a.json")), replayed = nlohmann::json::parse(text("b.json"));
        EXPECT_GE(played["stage"].get<int>(), 2);
        EXPECT_EQ(played, replayed);
        // Where every stuck knife sits shows in the picture: a tap a frame late moves one.
        EXPECT_FALSE(text("a.png").empty());
        // A plain comparison keeps a failure from printing the bytes of both pictures.
        EXPECT_TRUE(text("a.png") == text("b.png"));
        // The second replay must also start without the data the first one left.
        fs::remove_all(path("b"));
    }
}

TEST_F(ReplayRun, ABadCodeStopsTheRunWithItsMessageAndStatusTwo) {
    Replay other;
    // Flipping the lowest bit gives a hash that differs from the real tables' one; flipping it
    // again restores that for the good code.
    other.tablesHash = hashTableFiles(RINGBLADE_SOURCE_TABLES) ^ 1;
    other.scene = "GameScene";
    other.endFrame = 60;
    Replay good = other;
    good.tablesHash ^= 1;
    const std::string goodCode = encodeReplayCode(good);
    write("huge.txt", std::string(10u << 20, 'A'));
    write("empty.txt", "");
    // The one-character swap writes y where an x already stands, so the code really changes.
    const struct {
        std::string argument;
        const char* message;
    } cases[] = {
        {goodCode.substr(0, goodCode.size() - 2), kReplayDamaged},
        {"'" + std::string(goodCode).replace(5, 1, goodCode[5] == 'x' ? "y" : "x") + "'", kReplayDamaged},
        {encodeReplayCode(other), kReplayOtherVersion},
        {encodeReplayCode(good, kReplayFormatVersion + 1), kReplayOtherVersion},
        {"''", kReplayDamaged},
        {"@'" + path("empty.txt") + "'", kReplayDamaged},
        {"@'" + path("huge.txt") + "'", kReplayDamaged},
    };
    for (const auto& bad : cases) {
        std::string output;
        EXPECT_EQ(run("--headless --replay " + bad.argument + " --data-dir '" + path("d") + "'", output), 2) << bad.argument;
        EXPECT_NE(output.find(std::string("ringblade: ") + bad.message), std::string::npos) << output;
    }
    // The unaltered code must run to status 0, which shows that the refusals come from the
    // alterations.
    std::string output;
    EXPECT_EQ(run("--headless --replay " + goodCode + " --data-dir '" + path("d") + "'", output), 0) << output;
}

}  // namespace

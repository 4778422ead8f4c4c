/*
 * Starts the built game binary as a separate process and judges it from outside, by its exit
 * status, its printed text and the files it leaves in a scratch folder. The usual path is to run
 * the program, check the status, then parse the JSON state file, because that file is only
 * meaningful after a run that ended well. Runs given the same data folder see each other's stored
 * preferences; the persistence test depends on this, while the replay test gives its two runs
 * separate folders.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/scratch_folder_test.h"

namespace {

namespace fs = std::filesystem;

class HeadlessRun : public ScratchFolderTest {
protected:
    HeadlessRun() : ScratchFolderTest("ringblade-run-") {}

    /// Runs the game binary with arguments; returns its exit status and fills output with stderr+stdout.
    int run(const std::string& arguments, std::string& output, const std::string& prefix = "") const {
        // The prefix lets a test change the child's environment without touching the test process,
        // as the display test does with env -u.
        return runProgram(RINGBLADE_BINARY, arguments, path("out.txt"), output, prefix);
    }
    // A missing or empty file makes parse throw, which fails the test without showing the
    // program's output, so callers assert the exit status first.
    nlohmann::json readJson(const std::string& name) const {
        std::ifstream in(path(name));
        return nlohmann::json::parse(in);
    }
};

TEST_F(HeadlessRun, WritesAValidStateFile) {
    std::string output;
    const int status = run("--headless --scene GameScene --seed 3 --run-for 2 --data-dir '" + path("data") +
                               "' --state-out '" + path("s.json") + "'",
                           output);
    ASSERT_EQ(status, 0) << output;
    const nlohmann::json state = readJson("s.json");
    EXPECT_EQ(state["scene"], "GameScene");
    EXPECT_DOUBLE_EQ(state["time"].get<double>(), 2.0);
    // Two seconds of game time at the default step are 120 frames, which pins the step to a
    // sixtieth of a second.
    EXPECT_EQ(state["frames"], 120);
    EXPECT_EQ(state["stage"], 1);
    EXPECT_EQ(state["isGameOver"], false);
    EXPECT_TRUE(state["prefs"].is_object());
    EXPECT_TRUE(state["log"].is_array());
    EXPECT_TRUE(state["analytics"].is_array());
    EXPECT_TRUE(state["objects"].is_array());
    // rfind with position 0 matches only at the start, so the label may go on after the stage
    // number. A label that is absent yields "missing" and fails the comparison instead of
    // throwing.
    EXPECT_EQ(state["texts"].value("Canvas/HUD/StageLabel", std::string("missing")).rfind("STAGE  1", 0), 0u)
        << state["texts"].dump();
}

TEST_F(HeadlessRun, TheTestScenesAndTheClassicModeRunByName) {
    for (const char* scene : {"NormalGameTestScene", "BossGameTestScene", "CircleScene"}) {
        std::string output;
        // Each scene writes its own state file, so a stale one from the scene before cannot
        // satisfy the checks, although the data folder is shared.
        const std::string file = std::string(scene) + ".json";
        ASSERT_EQ(run(std::string("--headless --scene ") + scene + " --seed 2 --run-for 3 --ads no-fill --data-dir '" +
                          path("data") + "' --state-out '" + path(file) + "'",
                      output),
                  0)
            << output;
        const nlohmann::json state = readJson(file);
        EXPECT_EQ(state["scene"], scene);
        bool told = false;
        // The line may stand anywhere in the log, so the result is gathered over all lines before
        // it is checked.
        for (const auto& line : state["log"]) told |= line == "[ads sdk] initialised, house videos (no-fill)";
        EXPECT_TRUE(told) << scene << ": " << state["log"].dump();
    }
}

TEST_F(HeadlessRun, ARecordedRunReplaysToTheSameState) {
    // Taps at uneven moments (some thrown, some refused while a knife flies), positions anywhere,
    // and a back press that opens and a tap that answers the quit popup.
    std::ofstream script(path("played.txt"));
    // The 60 taps run from 1.1 s to about 23.12 s, before the first back press at 24.5 s. The
    // remainders keep x in 100 to 899 and y in 900 to 1699; for i = 22, 814 % 800 gives x = 114.
    for (int i = 0; i < 60; ++i) script << 1.1 + i * 0.3733 << " tap " << 100 + (i * 37) % 800 << " " << 900 + (i * 53) % 800 << "\n";
    script << "24.5 back\n25.2 back\n";
    // These taps carry no position, unlike those above, and the last comes at 30.51 s, inside the
    // 32 second run.
    for (int i = 0; i < 12; ++i) script << 26 + i * 0.41 << " tap\n";
    // The script must be flushed and closed here, since the game reads it from another process.
    script.close();
    std::string output;
    ASSERT_EQ(run("--headless --scene GameScene --seed 11 --run-for 32 --data-dir '" + path("a") + "' --script '" +
                      path("played.txt") + "' --record '" + path("recorded.txt") + "' --state-out '" + path("a.json") +
                      "' --screenshot 31.9:'" + path("a.png") + "'",
                  output),
              0)
        << output;
    std::ifstream recorded(path("recorded.txt"));
    std::stringstream text;
    text << recorded.rdbuf();
    EXPECT_NE(text.str().find("# seed 11"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("--run-for 32"), std::string::npos) << text.str();
    // The second run plays the recording, not the script it came from, and starts from an empty
    // data folder so that nothing the first run stored can influence it. Seed, length and
    // screenshot time must equal the first run's for the states to be comparable.
    ASSERT_EQ(run("--headless --scene GameScene --seed 11 --run-for 32 --data-dir '" + path("b") + "' --script '" +
                      path("recorded.txt") + "' --state-out '" + path("b.json") + "' --screenshot 31.9:'" +
                      path("b.png") + "'",
                  output),
              0)
        << output;
    const nlohmann::json played = readJson("a.json"), replayed = readJson("b.json");
    // Two runs in which nothing happened would also be equal; reaching stage 2 shows that the taps
    // had an effect.
    EXPECT_GE(played["stage"].get<int>(), 2);
    EXPECT_EQ(played, replayed);
    // Where every stuck knife sits shows in the picture: the same to the pixel.
    auto bytes = [&](const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A file that cannot be opened reads as an empty string, so without this check two missing
    // pictures would count as equal.
    EXPECT_FALSE(bytes("a.png").empty());
    // Comparing inside EXPECT_TRUE keeps the raw picture bytes out of a failure message.
    EXPECT_TRUE(bytes("a.png") == bytes("b.png"));
}

TEST_F(HeadlessRun, StartStageFiveStartsOnTheFirstBoss) {
    std::string output;
    ASSERT_EQ(run("--headless --scene GameScene --seed 2 --run-for 2 --start-stage 5 --data-dir '" + path("d") +
                      "' --state-out '" + path("s.json") + "'",
                  output),
              0)
        << output;
    const nlohmann::json state = readJson("s.json");
    EXPECT_EQ(state["stage"], 5);
    // The whole set of texts is searched, so the check does not depend on which label shows the
    // boss.
    EXPECT_NE(state["texts"].dump().find("BOSS : "), std::string::npos) << state["texts"].dump();
}

TEST_F(HeadlessRun, AutoplayFromTheSplashPressesPlayAndRestartsAfterEachRun) {
    // No scene named: splash, home, then the player presses PLAY itself, and RESTART on the
    // result screen. The masher fails quickly and takes no continue, so its runs end soon.
    std::string output;
    ASSERT_EQ(run("--headless --seed 1 --run-for 90 --autoplay masher --data-dir '" + path("d") + "' --state-out '" +
                      path("s.json") + "'",
                  output),
              0)
        << output;
    const nlohmann::json state = readJson("s.json");
    EXPECT_EQ(state["scene"], "GameScene");
    int playPresses = 0, runsBegun = 0, resultScreens = 0;
    // The event is searched as dumped text, so the name is found in whichever field holds it; each
    // event adds at most one.
    for (const auto& event : state["analytics"]) playPresses += event.dump().find("gameplay_button_click") != std::string::npos;
    for (const auto& line : state["log"]) {
        const std::string text = line.get<std::string>();
        runsBegun += text == "Autoplay on (masher)";
        resultScreens += text.find("; the run ended on stage") != std::string::npos;
    }
    // One press in total means that later runs began from the result screen and not by way of the
    // home screen.
    EXPECT_EQ(playPresses, 1) << state["analytics"].dump();
    EXPECT_GE(resultScreens, 2) << state["log"].dump();
    // The first run needs no result screen before it, so the counts may be equal when time runs
    // out on a result screen: three begun and three ended passes, two begun and three ended fails.
    EXPECT_GE(runsBegun, resultScreens) << "every result screen was followed by a new run";
    EXPECT_NE(output.find("(restarted "), std::string::npos) << output;
}

TEST_F(HeadlessRun, AutoplayInAGameSceneLoadedByNameStopsAtItsResultScreen) {
    std::string output;
    ASSERT_EQ(run("--headless --scene GameScene --seed 1 --run-for 90 --autoplay masher --data-dir '" + path("d") +
                      "' --state-out '" + path("s.json") + "'",
                  output),
              0)
        << output;
    // This must hold for the next check to mean anything: a run that never ended would not report
    // a restart either.
    EXPECT_NE(output.find("; the run ended on stage"), std::string::npos) << output;
    EXPECT_EQ(output.find("(restarted "), std::string::npos) << output;
}

TEST_F(HeadlessRun, KeepsThePlayersDataAcrossRuns) {
    std::string output;
    ASSERT_EQ(run("--headless --scene GameScene --run-for 0.5 --data-dir '" + path("data") + "'", output), 0) << output;
    ASSERT_EQ(run("--headless --scene GameScene --run-for 0.5 --data-dir '" + path("data") + "' --state-out '" +
                      path("s.json") + "'",
                  output),
              0)
        << output;
    // The game-entry funnel event is sent once per installation: the second run finds its marker.
    const nlohmann::json state = readJson("s.json");
    // An absent marker reads as 0 and fails here with the stored preferences printed.
    EXPECT_EQ(state["prefs"].value("Log_game_entry", 0), 1) << state["prefs"].dump();
    for (const auto& event : state["analytics"]) EXPECT_NE(event["name"], "game_entry");
}

TEST_F(HeadlessRun, WithoutADisplayTheWindowPointsToHeadless) {
    std::string output;
    // Neither --headless nor a scene is given, so the program tries to open a window. Removing the
    // three variables makes the outcome the same on a desktop machine as on one without a screen.
    const int status = run("--data-dir '" + path("data") + "'", output, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("no display available"), std::string::npos) << output;
    EXPECT_NE(output.find("--headless"), std::string::npos) << output;
}

struct BadRunCase {
    std::string arguments;
    std::string message;
};

// The parameter comes through WithParamInterface because HeadlessRun is already a test fixture;
// TestWithParam would add a second testing::Test base.
class BadRuns : public HeadlessRun, public testing::WithParamInterface<BadRunCase> {};

TEST_P(BadRuns, ExitWithStatusTwoAndSayWhy) {
    {
        std::ofstream script(path("bad.txt"));
        script << "0.5 tap\n1.0 wiggle\n";
    }
    std::string output;
    EXPECT_EQ(run(withDir(GetParam().arguments), output), 2);
    // The message is compared as written, without replacing DIR, so a case here must not put DIR
    // in its message.
    EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
}

// The file none.txt is never created, which is what its case needs; bad.txt is written before each
// case, whether or not the case uses it.
INSTANTIATE_TEST_SUITE_P(Cli, BadRuns,
                         testing::Values(BadRunCase{"--headless --speed 3", "unknown flag '--speed'"},
                                         BadRunCase{"--headless --script DIR/none.txt", "cannot read the script file"},
                                         BadRunCase{"--headless --script DIR/bad.txt", "bad.txt:2: unknown command 'wiggle'"},
                                         BadRunCase{"--headless --scene Nowhere --data-dir DIR/d", "unknown scene 'Nowhere'"}));

}  // namespace

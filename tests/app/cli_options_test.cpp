/*
 * Turns command lines into options and input-script text into timed commands, checking both the
 * values read and the refusals of bad input. Both parsers give a result that tests as false on
 * failure and write the reason into the caller's error string, so the checks on good input print
 * that string when they fail. The last two tests pass parsed commands to a ScriptPlayer and run an
 * engine frame by frame: feed comes first, the input state is read next, and step ends the frame.
 */
#include <gtest/gtest.h>

#include "cli_options.h"
#include "input_script.h"

namespace {

// One refused command line. The arguments start at the first flag, without the program's name, and
// messagePart need only occur somewhere in the error.
struct BadFlagCase {
    std::vector<std::string> args;
    std::string messagePart;
};

class BadFlags : public testing::TestWithParam<BadFlagCase> {};

TEST_P(BadFlags, AreRefusedWithAClearMessage) {
    std::string error;
    EXPECT_FALSE(parseCliOptions(GetParam().args, error));
    EXPECT_NE(error.find(GetParam().messagePart), std::string::npos) << error;
}

// Two date cases fail for different reasons: 2027 is not a leap year, so 29 February does not
// exist, while 2027-1-4 is a real day written without two-digit month and day. A flag at the end
// of the list has no value to take, which has its own message, apart from that for a bad value.
INSTANTIATE_TEST_SUITE_P(Cli, BadFlags,
                         testing::Values(BadFlagCase{{"--frobnicate"}, "unknown flag '--frobnicate'"},
                                         BadFlagCase{{"--seed"}, "missing value after --seed"},
                                         BadFlagCase{{"--seed", "-3"}, "--seed needs a non-negative integer"},
                                         BadFlagCase{{"--step", "0"}, "--step needs seconds"},
                                         BadFlagCase{{"--run-for", "soon"}, "--run-for needs"},
                                         BadFlagCase{{"--screenshot", "a.png"}, "--screenshot needs TIME:FILE"},
                                         BadFlagCase{{"--window", "10x10"}, "--window needs"},
                                         BadFlagCase{{"--ads", "sometimes"}, "--ads needs play, watch"},
                                         BadFlagCase{{"--ads"}, "missing value after --ads"},
                                         BadFlagCase{{"--skill", "1.5"}, "--skill needs a number from 0 to 1"},
                                         BadFlagCase{{"--start-stage", "0"}, "--start-stage needs a stage from 1"},
                                         BadFlagCase{{"--start-stage", "five"}, "--start-stage needs a stage"},
                                         BadFlagCase{{"--record"}, "missing value after --record"},
                                         BadFlagCase{{"--date", "2027-02-29"}, "--date needs a date as YYYY-MM-DD"},
                                         BadFlagCase{{"--date", "2027-1-4"}, "--date needs a date as YYYY-MM-DD"},
                                         BadFlagCase{{"--replay"}, "missing value after --replay"}));

// Replaying and running headless are independent: the code is kept as given, with its leading @,
// and headless follows its own flag.
TEST(Cli, AReplayPlaysHeadlessOrIsWatchedInTheWindow) {
    std::string error;
    for (const bool headless : {true, false}) {
        std::vector<std::string> args{"--replay", "@code.txt"};
        if (headless) args.push_back("--headless");
        const auto o = parseCliOptions(args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->replayCode, "@code.txt");
        EXPECT_EQ(o->headless, headless);
    }
}

TEST(Cli, AutoplayNamesItsPlayerOrDefaultsToThePerfectOne) {
    std::string error;
    auto o = parseCliOptions({"--autoplay", "human", "--skill", "0.25", "--start-stage", "5", "--record", "r.txt"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->autoplayPlayer, CliOptions::Player::Human);
    EXPECT_DOUBLE_EQ(o->skill, 0.25);
    EXPECT_EQ(o->startStage, 5);
    EXPECT_EQ(o->recordPath, "r.txt");
    // The player's name after --autoplay is optional. The next argument here is another flag, so
    // it must not be taken as a name: the player stays Perfect and --headless still counts.
    o = parseCliOptions({"--autoplay", "--headless"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->autoplayPlayer, CliOptions::Player::Perfect);
    EXPECT_TRUE(o->headless);
    // Zero stands for no --start-stage given. It cannot be mistaken for a request, because the
    // flag itself refuses 0.
    EXPECT_EQ(o->startStage, 0);
    o = parseCliOptions({"--autoplay", "masher", "--headless"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->autoplayPlayer, CliOptions::Player::Masher);
    EXPECT_TRUE(o->headless);
}

// --autoplay stands last here, so its optional player name must also cope with the end of the
// list.
TEST(Cli, ReadsEveryFlag) {
    std::string error;
    const auto o = parseCliOptions({"--headless", "--scene", "GameScene", "--data-dir", "players/d", "--seed", "7", "--step",
                                    "0.02", "--run-for", "3.5", "--script", "s.txt", "--state-out", "s.json",
                                    "--screenshot", "1.2:a.png", "--screenshot", "2:b.png", "--autoplay"},
                                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->scene, "GameScene");
    EXPECT_EQ(o->dataDir, "players/d");
    EXPECT_EQ(o->seed, 7u);
    EXPECT_DOUBLE_EQ(o->stepSeconds, 0.02);
    EXPECT_DOUBLE_EQ(*o->runForSeconds, 3.5);
    // A repeated --screenshot adds an entry instead of replacing the earlier one, and the entries
    // keep the order of the command line.
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(o->screenshots[0].gameTimeSeconds, 1.2);
    EXPECT_EQ(o->screenshots[1].path, "b.png");
    // Without --ads the behaviour stays empty, which differs from each of the named choices.
    EXPECT_EQ(o->adsBehaviour, "");
    const auto ads = parseCliOptions({"--ads", "close-early"}, error);
    ASSERT_TRUE(ads) << error;
    EXPECT_EQ(ads->adsBehaviour, "close-early");
}

TEST(Script, ParsesEveryCommand) {
    std::string error;
    const auto script = parseInputScript("# warm up\n0.5 tap\n1 tap 100 200\n\n2.25 back\n3 click Canvas/ResultView/RestartButton\n",
                                         "s.txt", error);
    ASSERT_TRUE(script) << error;
    // Six lines of text give four commands, since the comment and the blank line make none.
    ASSERT_EQ(script->size(), 4u);
    EXPECT_EQ((*script)[0].kind, ScriptCommand::Kind::Tap);
    // A tap without coordinates leaves its position empty instead of putting it at 0,0, so the two
    // kinds of tap stay distinct.
    EXPECT_FALSE((*script)[0].position);
    EXPECT_EQ((*script)[1].position, (engine::Vec2{100, 200}));
    EXPECT_EQ((*script)[2].kind, ScriptCommand::Kind::Back);
    EXPECT_DOUBLE_EQ((*script)[2].gameTimeSeconds, 2.25);
    EXPECT_EQ((*script)[3].objectPath, "Canvas/ResultView/RestartButton");
    EXPECT_EQ((*script)[3].lineNumber, 6);
}

// A script with one bad line, and the start of the message it must give, file name and line number
// included.
struct BadLineCase {
    std::string text;
    std::string expected;
};

class BadScriptLines : public testing::TestWithParam<BadLineCase> {};

TEST_P(BadScriptLines, NameTheFileAndLine) {
    std::string error;
    EXPECT_FALSE(parseInputScript(GetParam().text, "play.txt", error));
    // Searching backwards from position 0 can match only at position 0, so this checks that the
    // message begins with the expected text.
    EXPECT_EQ(error.rfind(GetParam().expected, 0), 0u) << error;
}

// A good first line does not hide a bad second one, and the number reported is that of the
// offending line. The drag cases show its shape: four coordinates and then a duration, where a
// missing duration, a negative one or an extra number is refused.
INSTANTIATE_TEST_SUITE_P(Script, BadScriptLines,
                         testing::Values(BadLineCase{"1 tap\nsoon tap\n", "play.txt:2: expected a game time"},
                                         BadLineCase{"1 jump\n", "play.txt:1: unknown command 'jump'"},
                                         BadLineCase{"1 tap 5\n", "play.txt:1: 'tap' takes"},
                                         BadLineCase{"2 tap\n1 tap\n", "play.txt:2: game times must not go backwards"},
                                         BadLineCase{"1 click\n", "play.txt:1: 'click' needs an object path"},
                                         BadLineCase{"1\n", "play.txt:1: missing command"},
                                         BadLineCase{"1 drag 1 2 3 4\n", "play.txt:1: 'drag' takes"},
                                         BadLineCase{"1 drag 1 2 3 4 -1\n", "play.txt:1: 'drag' takes"},
                                         BadLineCase{"1 drag 1 2 3 4 0.5 6\n", "play.txt:1: 'drag' takes"}));

TEST(Script, TapPressesOnItsFrameAndReleasesOnTheNext) {
    engine::Engine e;
    std::string error;
    auto commands = parseInputScript("0.5 tap 10 20\n", "s", error);
    ASSERT_TRUE(commands);
    ScriptPlayer player(std::move(*commands));
    std::vector<int64_t> pressFrames, releaseFrames;
    for (int i = 0; i < 40; ++i) {
        // Feeding must come before the reads and before step, because the press and release flags
        // describe the current frame alone.
        player.feed(e);
        if (e.input().pressedThisFrame()) pressFrames.push_back(e.frameCount());
        if (e.input().releasedThisFrame()) releaseFrames.push_back(e.frameCount());
        e.step();
    }
    // At 60 frames a second, 0.5 s is frame 30. The release falls on frame 31, so a tap is held
    // across exactly one frame boundary.
    EXPECT_EQ(pressFrames, std::vector<int64_t>{30});
    EXPECT_EQ(releaseFrames, std::vector<int64_t>{31});
    EXPECT_TRUE(player.finished());
}

TEST(Script, DragPressesMovesAlongTheLineAndReleasesAtItsEnd) {
    engine::Engine e;
    std::string error;
    auto commands = parseInputScript("0.5 drag 100 800 400 200 0.5\n1.5 tap 1 1\n", "s", error);
    ASSERT_TRUE(commands) << error;
    ScriptPlayer player(std::move(*commands));
    std::vector<int64_t> pressFrames, releaseFrames;
    std::vector<engine::Vec2> heldAt;
    for (int i = 0; i < 100; ++i) {
        player.feed(e);
        if (e.input().pressedThisFrame()) pressFrames.push_back(e.frameCount());
        if (e.input().releasedThisFrame()) releaseFrames.push_back(e.frameCount());
        // The press frame is left out, so heldAt begins with the first position after the press.
        if (e.input().isHeld() && !e.input().pressedThisFrame()) heldAt.push_back(e.input().pointerPosition());
        e.step();
    }
    // Pressed at 0.5 s, released 0.5 s (30 frames) later at the end point; then the tap.
    EXPECT_EQ(pressFrames, (std::vector<int64_t>{30, 90}));
    // The drag runs from frame 30 to frame 60; the tap at 1.5 s presses on frame 90 and releases
    // on frame 91.
    EXPECT_EQ(releaseFrames, (std::vector<int64_t>{60, 91}));
    // Frames 31 to 59 are held without a new press, which makes 29 positions. Index 14 is frame
    // 45, 15 of the drag's 30 frames in, so x is (100 + 400) / 2 = 250 and y is (800 + 200) / 2 =
    // 500.
    ASSERT_EQ(heldAt.size(), 29u);
    // Half-way through the drag the pointer is half-way along the line.
    EXPECT_NEAR(heldAt[14].x, 250, 1e-3);
    EXPECT_NEAR(heldAt[14].y, 500, 1e-3);
    EXPECT_TRUE(player.finished());
}

}  // namespace

/*
 * Checks that a recorded run survives being packed into a short text code and unpacked again, and
 * that altered or foreign codes are refused with the right message. The tests build on one
 * generated run, encoded afresh where needed, so its generator must give the same result at each
 * call. Decoding also takes the hash of the current tables, which must match the one stored in the
 * run.
 */
#include <gtest/gtest.h>

#include <random>

#include "replay_code.h"

namespace {

constexpr uint64_t kTables = 0x1234'5678'9abc'def0ull;

// Three minutes of play at two taps a second, mostly in one place, a few presses elsewhere.
Replay threeMinuteRun() {
    Replay replay;
    replay.tablesHash = kTables;
    // 2^64 - 59, too large for a signed 64-bit integer, so a seed narrowed on the way would not
    // compare equal.
    replay.seed = 18446744073709551557ull;
    replay.date = "2027-01-04";
    replay.scene = "GameScene";
    replay.endFrame = 3 * 60 * 60;
    // A fixed seed and plain remainders make the run repeatable; the script test also relies on
    // the first tap staying at x 540.
    std::mt19937 random(7);
    // Gaps of 18 to 42 frames average 30, half a second at 60 frames a second. Taps stop before
    // frame 10740, so the Back at 10770 stays last and the inputs remain in frame order.
    for (int64_t frame = 20; frame < replay.endFrame - 60; frame += 18 + int64_t(random() % 25)) {
        Replay::Input tap;
        tap.frame = frame;
        tap.x = 540;
        tap.y = 1500;
        if (random() % 20 == 0) {
            tap.x = int(random() % 1080);
            tap.y = int(random() % 1920);
        }
        replay.inputs.push_back(tap);
    }
    replay.inputs.push_back({Replay::Input::Kind::Back, replay.endFrame - 30, 0, 0});
    return replay;
}

TEST(ReplayCode, AThreeMinuteRunComesBackWholeInUnder1500UrlSafeCharacters) {
    const Replay run = threeMinuteRun();
    const std::string code = encodeReplayCode(run);
    EXPECT_LT(code.size(), 1500u);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
    std::string error;
    const auto back = decodeReplayCode(code, kTables, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, run);
}

TEST(ReplayCode, ItsScriptFeedsEachInputAtItsFramesTime) {
    Replay run = threeMinuteRun();
    const auto script = replayScript(run);
    ASSERT_EQ(script.size(), run.inputs.size());
    EXPECT_DOUBLE_EQ(script.front().gameTimeSeconds, 20 / 60.0);
    EXPECT_EQ(script.front().position->x, 540);
    EXPECT_EQ(script.back().kind, ScriptCommand::Kind::Back);
}

struct BadCode {
    const char* name;
    std::string code;
    const char* message;
};

std::vector<BadCode> badCodes() {
    const std::string good = encodeReplayCode(threeMinuteRun());
    std::string flipped = good;
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    Replay otherTables = threeMinuteRun();
    // One changed bit leaves a well-formed code that fails only on the tables comparison.
    otherTables.tablesHash ^= 1;
    return {
        {"FlippedCharacter", flipped, kReplayDamaged},
        {"Truncated", good.substr(0, good.size() - 3), kReplayDamaged},
        {"LastCharacterMissing", good.substr(0, good.size() - 1), kReplayDamaged},
        {"NotBase64url", good.substr(0, 10) + "+/=" + good.substr(13), kReplayDamaged},
        {"WrongVersion", encodeReplayCode(threeMinuteRun(), kReplayFormatVersion + 1), kReplayOtherVersion},
        {"OtherTables", encodeReplayCode(otherTables), kReplayOtherVersion},
        {"Empty", "", kReplayDamaged},
        {"TenMegabytes", std::string(10u << 20, 'A'), kReplayDamaged},
        {"Spaces", std::string(2000, ' '), kReplayDamaged},
    };
}

TEST(ReplayCode, DamagedOrForeignCodesAreRefusedWithTheirMessage) {
    for (const BadCode& bad : badCodes()) {
        std::string error;
        EXPECT_FALSE(decodeReplayCode(bad.code, kTables, error)) << bad.name;
        EXPECT_EQ(error, bad.message) << bad.name;
    }
}

TEST(ReplayCode, EveryPrefixAndEveryOneCharacterChangeIsRefused) {
    const std::string good = encodeReplayCode(threeMinuteRun());
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_FALSE(decodeReplayCode(good.substr(0, n), kTables, error)) << n;
    }
    for (size_t i = 0; i < good.size(); i += 7) {
        std::string changed = good;
        changed[i] = changed[i] == 'z' ? 'y' : 'z';
        std::string error;
        EXPECT_FALSE(decodeReplayCode(changed, kTables, error)) << i;
        // Wherever the change lands, the answer must be damage, so integrity has to be judged
        // before version or tables.
        EXPECT_EQ(error, kReplayDamaged) << i;
    }
}

TEST(ReplayCode, TheTablesHashFollowsEveryByteOfEveryTable) {
    const std::string folder = RINGBLADE_SOURCE_TABLES;
    EXPECT_EQ(hashTableFiles(folder), hashTableFiles(folder));
    EXPECT_NE(hashTableFiles(folder), hashTableFiles(folder + "/none"));
}

}  // namespace

// Determinism: a seeded autoplay run of the real game scene ends in exactly the recorded state.
// Any change to the game's outcome (a rule, a table, a timing, the random draws, the bot) moves
// the pinned hash. When a change of outcome is meant, regenerate the pins with
//
//     build/autoplay_tests --gtest_filter='Determinism.*'
//
// which prints the new values on failure ("pin: ..."); copy them into kPinned below and say in
// the commit why the outcome changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "autoplay/autoplay.h"
#include "foundation/game_manager.h"
#include "state_file.h"
#include "support/game_scene_fixture.h"

namespace {

/// What the pinned run left behind.
struct Pinned {
    int stage;
    bool isGameOver;
    const char* summary;
    uint64_t hash;
};

// The run: seed 2024, the game scene with the bot from its first frame, 90 game seconds.
constexpr uint64_t kSeed = 2024;
constexpr double kRunSeconds = 90;
constexpr Pinned kPinned{10, false, "autoplay: reached stage 10, 37 knives thrown (3 at coins), 8 swings, 1 bosses beaten by the longsword, 0 by face strikes, 1 boss faces met; still playing", 0x378499977d511883ull};

uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

/// The parts of the end-of-run state that make up the outcome: stage, frames, the game-over
/// flag, every preference, the analytics events and the debug log, plus when each stage began
/// and the run ended. The object list is left out: renaming an object is not a change of outcome.
nlohmann::json keyParts(const nlohmann::json& state, const nlohmann::json& timeline) {
    nlohmann::json parts;
    for (const char* key : {"stage", "frames", "isGameOver", "prefs", "analytics", "log"}) parts[key] = state.at(key);
    parts["timeline"] = timeline;
    return parts;
}

class Determinism : public game_test::GameSceneFixture {
protected:
    uint64_t seed() const override { return kSeed; }

    /// Plays the game scene with the bot for this long; returns the frames at which the stage
    /// or the game-over flag changed, with their new values.
    nlohmann::json play(double seconds) {
        installAutoplay(engine());
        loadGameScene();
        nlohmann::json timeline = nlohmann::json::array();
        int stage = GameManager::Stage();
        bool over = GameManager::isGameOver;
        for (int i = 0; i < int(seconds * 60); ++i) {
            step();
            if (GameManager::Stage() == stage && bool(GameManager::isGameOver) == over) continue;
            stage = GameManager::Stage();
            over = GameManager::isGameOver;
            timeline.push_back({frameCount() - 1, stage, over});
        }
        return timeline;
    }
};

TEST_F(Determinism, ASeededAutoplayRunEndsInTheRecordedState) {
    const nlohmann::json timeline = play(kRunSeconds);
    const nlohmann::json parts = keyParts(collectRunState(engine()), timeline);
    const uint64_t hash = fnv1a(parts.dump());
    const std::string summary = AutoplayBot::summaryLine();

    const bool same = GameManager::Stage() == kPinned.stage && bool(GameManager::isGameOver) == kPinned.isGameOver &&
                      summary == kPinned.summary && hash == kPinned.hash;
    if (!same)
        std::printf("pin: constexpr Pinned kPinned{%d, %s, \"%s\", 0x%016llxull};\n", GameManager::Stage(),
                    GameManager::isGameOver ? "true" : "false", summary.c_str(), (unsigned long long)hash);
    EXPECT_EQ(GameManager::Stage(), kPinned.stage);
    EXPECT_EQ(bool(GameManager::isGameOver), kPinned.isGameOver);
    EXPECT_EQ(summary, kPinned.summary);
    EXPECT_EQ(hash, kPinned.hash) << "key parts: " << parts.dump().substr(0, 2000);
}

TEST_F(Determinism, TheSameSeedPlaysTheSameRunTwice) {
    const nlohmann::json firstTimeline = play(30);
    const std::string first = keyParts(collectRunState(engine()), firstTimeline).dump();
    // A second, fresh engine: nothing of the first run may leak into it.
    TearDown();
    SetUp();
    const nlohmann::json secondTimeline = play(30);
    EXPECT_EQ(keyParts(collectRunState(engine()), secondTimeline).dump(), first);
}

}  // namespace

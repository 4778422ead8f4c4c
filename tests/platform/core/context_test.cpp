// The context: a fresh engine is a fresh game, and the debug log keeps its recent lines while
// streaming every line to its sink.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/store/preferences.h"

using namespace engine;

namespace {

// Leaves a mark in several services under one engine, destroys it, and looks for those marks under
// the next. The inner block is what ends the first engine before the second is made.
TEST(Context, AFreshEngineStartsFromNothingThePreviousOneLeft) {
    uint32_t firstDraw = 0;
    {
        Engine e;
        Preferences::SetInt("Coins", 7);
        DebugLog::log("from the first engine");
        Engine::registerScene("OnlyInTheFirst", [](Scene&) {});
        AppServices::openURL("https://example.invalid/");
        createObject("Camera").addComponent<Camera>();
        Random::shared().reseed(99);
        firstDraw = Random::shared().nextU32();
        EXPECT_NE(Camera::main(), nullptr);
    }
    Engine e;
    EXPECT_FALSE(Preferences::HasKey("Coins"));
    EXPECT_TRUE(DebugLog::lines().empty());
    EXPECT_FALSE(Engine::isSceneRegistered("OnlyInTheFirst"));
    EXPECT_TRUE(AppServices::openedURLs().empty());
    EXPECT_EQ(Camera::main(), nullptr);
    // The same seed must give the same first number as under the earlier engine, so nothing of the
    // earlier generator carries over into the sequence.
    Random::shared().reseed(99);
    EXPECT_EQ(Random::shared().nextU32(), firstDraw);  // seeded alike, drawn alike
}

// Services can be used with no engine alive, but what they store then belongs to no engine and
// stays out of the one created next.
TEST(Context, StateSetWithoutAnEngineIsNotSeenByTheNextEngine) {
    DebugLog::log("before any engine");
    Preferences::SetInt("Before", 1);
    Engine e;
    EXPECT_FALSE(DebugLog::contains("before any engine"));
    EXPECT_FALSE(Preferences::HasKey("Before"));
}

struct StateObject {
    std::vector<std::string>* goneOrder = nullptr;
    std::string name;
    // Records the name on destruction. With no list set nothing is written, so an object that was
    // never given one is harmless.
    ~StateObject() {
        if (goneOrder) goneOrder->push_back(name);
    }
};
struct Older : StateObject {};
struct Newer : StateObject {};

TEST(Context, StateObjectsGoWithTheirEngineNewestFirst) {
    // Declared outside the block because the destructors write to it while the engine is going
    // away.
    std::vector<std::string> gone;
    {
        Engine e;
        Older& older = e.state<Older>();
        older.goneOrder = &gone;
        older.name = "older";
        // Created second, so it must be destroyed first. A later state object can therefore still
        // rely on an earlier one in its destructor.
        Newer& newer = e.state<Newer>();
        newer.goneOrder = &gone;
        newer.name = "newer";
        EXPECT_EQ(&e.state<Older>(), &older);  // one of each type
        EXPECT_EQ(e.context().find<Newer>(), &newer);
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"newer", "older"}));
}

TEST(DebugLog, KeepsTheMostRecentLinesAndStreamsEveryOneToItsSink) {
    Engine e;
    std::vector<std::string> streamed;
    DebugLog::setSink([&](const DebugLog::Line& line) { streamed.push_back(line.text); });
    DebugLog::setCapacity(8);
    for (int i = 0; i < 100; ++i) DebugLog::log("line " + std::to_string(i));
    DebugLog::error("last");

    // One hundred numbered lines plus the final error; the sink sees them regardless of the
    // capacity of 8.
    EXPECT_EQ(streamed.size(), 101u);
    EXPECT_EQ(streamed.front(), "line 0");
    const auto& kept = DebugLog::lines();
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), 8u);
    EXPECT_GE(kept.size(), 6u);  // at least three quarters of the capacity stay
    EXPECT_EQ(kept.back().text, "last");
    EXPECT_TRUE(kept.back().isError);
    EXPECT_EQ(kept[kept.size() - 2].text, "line 99");
    EXPECT_FALSE(DebugLog::contains("line 0"));
    EXPECT_EQ(kept.front().text, "(earlier lines dropped)");
    // The marker line takes a place in the list but was never logged, hence the minus one. If 7
    // lines are kept, 6 of them are real, and 95 must have been dropped: 95 + 7 - 1 = 101.
    EXPECT_EQ(DebugLog::droppedLines() + kept.size() - 1, 101u);
}

TEST(DebugLog, ALongRunKeepsItsMemoryBounded) {
    Engine e;
    // Three times the default capacity is enough to force dropping without any call to
    // setCapacity.
    for (int i = 0; i < 3 * int(DebugLog::kDefaultCapacity); ++i) DebugLog::log("a line of a long run");
    EXPECT_LE(DebugLog::lines().size(), DebugLog::kDefaultCapacity);
    EXPECT_GT(DebugLog::droppedLines(), 0u);
}

}  // namespace

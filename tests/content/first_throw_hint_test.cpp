// The first minute's lesson: "TAP TO THROW" on stage 1 of a new player until the first throw, and
// never again once learnt, in this run or a later one.
#include "content/first_throw_hint.h"
#include "support/game_scene_fixture.h"
#include "platform/store/preferences.h"
#include "platform/ui/ui_widgets.h"

namespace {

constexpr const char* kHint = "Canvas/HUD/FirstThrowHint/Hint";

class FirstThrowHint : public game_test::GameSceneFixture {};

TEST_F(FirstThrowHint, ShowsOnANewPlayersFirstStageUntilTheFirstThrowAndNeverAgain) {
    loadGameScene();
    runUntilThrowable();
    step();
    ASSERT_TRUE(isShown(kHint));
    const auto* label = find(std::string(kHint) + "/Label")->getComponent<engine::Text>();
    EXPECT_EQ(label->text, content::kTapToThrowText);
    EXPECT_TRUE(isShown(std::string(kHint) + "/Hand"));
    EXPECT_EQ(engine::Preferences::GetInt(content::kTapToThrowLearntKey, 0), 0);

    tap();
    step();
    EXPECT_FALSE(isShown(kHint)) << "the first throw ends the lesson";
    EXPECT_EQ(engine::Preferences::GetInt(content::kTapToThrowLearntKey, 0), 1);
    runUntilThrowable();
    step(30);
    EXPECT_FALSE(isShown(kHint)) << "the next knife waits without it";

    // A new run (the scene loaded again) on stage 1: learnt, so nothing shows.
    loadGameScene();
    runUntilThrowable();
    step(30);
    EXPECT_FALSE(isShown(kHint));
}

TEST_F(FirstThrowHint, IsNotShownBeyondStageOne) {
    loadGameScene([](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = 2;
    });
    runUntilThrowable();
    step(30);
    EXPECT_FALSE(isShown(kHint));
    EXPECT_EQ(engine::Preferences::GetInt(content::kTapToThrowLearntKey, 0), 0) << "still to be learnt on stage 1";
}

}  // namespace

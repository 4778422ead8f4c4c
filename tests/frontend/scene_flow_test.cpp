// The way from launch to play and back: splash, home, loading, the result screen's buttons, the
// back key and the persistent front-end object.
#include "audio/sound_manager.h"
#include "content/test_scenes.h"
#include "front_end_fixture.h"
#include "foundation/helper.h"
#include "frontend/logo.h"
#include "gameplay/game_play_manager.h"
#include "platform/animation/skeleton_animation.h"

namespace {

using front_test::FrontEndFixture;

// Follows the program across its scenes: splash to home, home to game and back, with the
// persistent front-end object alive throughout. Most tests load a scene, act by click or back key,
// and step until the expected state appears. Durations come from frame numbers at 60 frames a
// second, so they are exact game time and do not depend on the machine. Sounds are checked through
// the mixer's start counts or through log lines. Objects under "GeneralFunction/" are found in
// whichever scene is active, because the fixture's lookup falls back to the persistent scene.
class SceneFlow : public FrontEndFixture {};

/// Notes the loading bar's fill at the end of every frame of the home scene (after the loading
/// sequence, before a scene change).
class BarWatcher : public engine::Component {
public:
    // Borrowed from the test, which must keep the vector alive as long as the watcher runs. While
    // it is null nothing is recorded.
    std::vector<float>* fills = nullptr;
    void lateUpdate() override {
        if (MainMenu* menu = MainMenu::instance.get())
            if (menu->LoadingBar && fills) fills->push_back(menu->LoadingBar->fillAmount);
    }
};

TEST_F(SceneFlow, TheProgramStartsAtTheSplash) { EXPECT_EQ(content::firstSceneName(), content::kSplashSceneName); }

TEST_F(SceneFlow, SplashWaitsForAnalyticsThenPlaysTheLogoAndGoesHome) {
    load(content::kSplashSceneName);
    ASSERT_TRUE(isShown("Canvas/Logo"));
    // Both waits return numbers from the same frame counter, so their difference further down is
    // the time the logo was on screen.
    const int64_t logoFrame = runUntil([&] { return isShown("Canvas/Logo/LogoAni"); });
    ASSERT_GE(logoFrame, 0);
    EXPECT_EQ(eventCount("splash_mireva"), 1);
    EXPECT_EQ(soundsStarted("LogoSound"), 1);
    // The logo plays for its length, then the home scene replaces the splash.
    const int64_t homeFrame = runUntil([&] { return sceneName() == content::kHomeSceneName; });
    ASSERT_GE(homeFrame, 0);
    // 2.4 s is 144 frames, and the tolerance of 0.05 s allows three frames either way.
    EXPECT_NEAR(double(homeFrame - logoFrame) / 60.0, 2.4, 0.05);
    // The scene has only just become active; it needs one frame of its own before its entry event
    // is expected.
    step();
    EXPECT_EQ(eventCount("main_entry"), 1);
}

// What the analytics start-up reports, and whether it answers at all.
struct StartUpCase {
    const char* name;
    engine::DependencyStatus status;
    bool completes;
};

class SplashStartUp : public FrontEndFixture, public testing::WithParamInterface<StartUpCase> {};

TEST_P(SplashStartUp, AFailedOrSilentAnalyticsStartUpNeverFreezesTheSplash) {
    engine::AnalyticsSdk::Settings settings;
    settings.dependencyStatus = GetParam().status;
    settings.checkCompletes = GetParam().completes;
    // Has to be in place before the splash loads, because the splash waits on this start-up.
    engine::AnalyticsSdk::configure(settings);
    load(content::kSplashSceneName);
    // 400 frames are about 6.7 s, more than twice the give-up time, so a splash that hangs ends in
    // a clear failure.
    const int64_t logoFrame = runUntil([&] { return isShown("Canvas/Logo/LogoAni"); }, 400);
    ASSERT_GE(logoFrame, 0);
    // The give-up time of the start-up (3 s), checked every 0.1 s.
    EXPECT_NEAR(double(logoFrame) / 60.0, 3.0, 0.15);
    EXPECT_GE(runUntil([&] { return sceneName() == content::kHomeSceneName; }), 0);
}

// The silent case carries a good status on purpose: only the missing answer can hold it up. A
// failed check also waits out the full time instead of skipping ahead.
INSTANTIATE_TEST_SUITE_P(Analytics, SplashStartUp,
                         testing::Values(StartUpCase{"Fails", engine::DependencyStatus::UnavailableOther, true},
                                         StartUpCase{"NeverAnswers", engine::DependencyStatus::Available, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFlow, OneFrontEndObjectSurvivesEveryLoadAndAGameSceneStartHasOneToo) {
    // Starting in the game scene shows that the front-end object does not depend on passing
    // through splash or home first.
    load(content::kGameSceneName);
    step();
    GeneralFunction* front = GeneralFunction::instance.get();
    ASSERT_NE(front, nullptr);
    load(content::kHomeSceneName);
    step();
    load(content::kGameSceneName);
    step();
    // The same pointer after two more loads means that the object was kept, not destroyed and
    // rebuilt.
    EXPECT_EQ(GeneralFunction::instance.get(), front);
    // Counts in both the persistent and the active scene, as a duplicate could sit in either; each
    // match adds one.
    int fronts = 0;
    engine().persistentScene().forEachObject([&](engine::GameObject& o) { fronts += o.getComponent<GeneralFunction>() != nullptr; });
    engine().activeScene().forEachObject([&](engine::GameObject& o) { fronts += o.getComponent<GeneralFunction>() != nullptr; });
    EXPECT_EQ(fronts, 1);
}

TEST_F(SceneFlow, ASecondFrontEndObjectDestroysItselfAtOnce) {
    openHome();
    engine::GameObject& second = engine::createObject("Second");
    second.addComponent<GeneralFunction>();
    step();
    // The newcomer has to go while the first keeps its place, so the check after this one makes
    // sure that the shared instance was not cleared along with it.
    EXPECT_EQ(engine().activeScene().find("Second"), nullptr);
    EXPECT_NE(GeneralFunction::instance.get(), nullptr);
}

TEST_F(SceneFlow, TheCoinCounterFollowsEveryChangeOfTheBalance) {
    openHome();
    EXPECT_EQ(textOf("GeneralFunction/CoinCounter/appleLbl"), "0");
    GameManager::SetCoin(321);
    EXPECT_EQ(textOf("GeneralFunction/CoinCounter/appleLbl"), "321");
    load(content::kGameSceneName);
    step();
    // 321 + 1 = 322. The balance and the counter both carry over the scene change, and the label
    // follows without a frame in between.
    GameManager::SetCoin(GameManager::Coin() + 1);
    EXPECT_EQ(textOf("GeneralFunction/CoinCounter/appleLbl"), "322");
}

TEST_F(SceneFlow, PlayLoadsTheGameBehindTheLoadingBarAndLogsLoadEndOnceItIsActive) {
    openHome();
    ASSERT_FALSE(isShown("Canvas/LoadingScreen"));
    ASSERT_TRUE(click("Canvas/PlayButton"));
    // click() runs two frames, so a quick load may already have finished; either the loading
    // screen or the game scene is right at this point.
    EXPECT_TRUE(isShown("Canvas/LoadingScreen") || sceneName() == content::kGameSceneName);
    EXPECT_EQ(eventCount("gameplay_button_click"), 1);
    EXPECT_EQ(eventCount("load_start"), 1);
    std::vector<float> fills;
    // Created after the click, so it samples only while the loading sequence is running, and it
    // goes away with the home scene.
    engine::createObject("BarWatcher").addComponent<BarWatcher>().fills = &fills;
    bool loadEndBeforeGame = false;
    // Steps one frame at a time so that the very frame that logs the end of loading can be
    // compared with the active scene. It gives up after two seconds.
    for (int i = 0; i < 120 && eventCount("load_end") == 0; ++i) {
        step();
        if (eventCount("load_end") > 0 && sceneName() != content::kGameSceneName) loadEndBeforeGame = true;
    }
    EXPECT_FALSE(loadEndBeforeGame);
    ASSERT_EQ(eventCount("load_end"), 1);
    EXPECT_EQ(sceneName(), content::kGameSceneName);
    // The bar never goes back, and jumps from below 0.9 straight to 1.
    ASSERT_GE(fills.size(), 3u);
    // Equal neighbours are allowed, since the bar may stand still for a frame; only a step
    // backwards fails.
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    // Finds the first completely full sample by exact comparison. It must not be the first sample
    // of all, because the one before it is read to prove the jump, for example from 0.85 to 1.
    const auto full = std::find(fills.begin(), fills.end(), 1.0f);
    ASSERT_NE(full, fills.begin());
    EXPECT_LT(*(full - 1), 0.9f);
}

TEST_F(SceneFlow, TheResultScreensHomeButtonGoesHomeAndSettingsOpensThePanel) {
    load(content::kGameSceneName);
    step();
    GamePlayManager* game = GamePlayManager::instance.get();
    ASSERT_NE(game, nullptr);
    // Shows the result view directly, which spares the test from playing a run to its end.
    Helper::ActiveGameObject(game->gameOverView, true);
    ASSERT_TRUE(click("Canvas/ResultView/SettingButton"));
    EXPECT_TRUE(isShown("Canvas/SettingUI/UIParent"));
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/CloseButton"));
    EXPECT_FALSE(isShown("Canvas/SettingUI/UIParent"));
    ASSERT_TRUE(click("Canvas/ResultView/HomeButton"));
    // The click asks for the home scene; one more frame lets the change take effect before the
    // name is read.
    step();
    EXPECT_EQ(sceneName(), content::kHomeSceneName);
}

TEST_F(SceneFlow, TheResultRowsButtonsShareOneTextSize) {
    load(content::kGameSceneName);
    step();
    float size = 0;
    for (const char* name : {"HomeButton", "ShopButton", "SettingButton", "ShareButton"}) {
        auto* text = component<engine::Text>(std::string("Canvas/ResultView/") + name + "/Label");
        ASSERT_NE(text, nullptr) << name;
        // The first label sets the size that the others must match; zero means that none has been
        // read yet.
        if (size == 0) size = text->fontSize;
        EXPECT_FLOAT_EQ(text->fontSize, size) << name;
        // Sharing a size is not enough: each word also has to fit the width of its own button.
        EXPECT_LE(text->preferredWidth(), component<engine::RectTransform>(std::string("Canvas/ResultView/") + name)->size().x) << name;
    }
}

// True only when the two share some area. The comparisons are strict, so a panel ending at 150 and
// a counter starting at 150 do not overlap.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class GamePanels : public FrontEndFixture, public testing::WithParamInterface<const char*> {};

// The coin counter stays up over the game's panels; their tallest form keeps below it.
TEST_P(GamePanels, StayClearOfTheCoinCounter) {
    load(content::kGameSceneName);
    step();
    GamePlayManager* game = GamePlayManager::instance.get();
    ASSERT_NE(game, nullptr);
    // Turns on both views and their optional buttons together, so each panel is measured with
    // everything it can show here.
    Helper::ActiveGameObject(game->gameOverView, true);
    Helper::ActiveGameObject(game->FreeCoinButtonRoot, true);
    Helper::ActiveGameObject(game->adsShowView, true);
    Helper::ActiveGameObject(game->NoThanksButton, true);
    // Lets the layout run with the newly shown buttons before any rectangle is read.
    step(2);
    const std::string panel = std::string("Canvas/") + GetParam() + "/Panel";
    auto* panelRect = component<engine::RectTransform>(panel);
    auto* counterRect = component<engine::RectTransform>("GeneralFunction/CoinCounter");
    ASSERT_NE(panelRect, nullptr) << panel;
    ASSERT_NE(counterRect, nullptr);
    ASSERT_TRUE(isShown("GeneralFunction/CoinCounter"));
    const engine::Rect p = panelRect->canvasRect(), c = counterRect->canvasRect();
    EXPECT_FALSE(overlaps(p, c)) << panel << " reaches up to " << p.y + p.height << ", the counter's bottom is at " << c.y;
}

INSTANTIATE_TEST_SUITE_P(Both, GamePanels, testing::Values("ResultView", "ContinuePopup"));

class BackKey : public FrontEndFixture, public testing::WithParamInterface<const char*> {};

TEST_P(BackKey, OpensTheQuitPopupAndClosesItAgain) {
    load(GetParam());
    step(2);
    // isShown() is also false for a missing object, so the popup is first proved to exist;
    // otherwise a wrong path would pass the check for hidden.
    ASSERT_NE(find("GeneralFunction/QuitGamePopup"), nullptr);
    EXPECT_FALSE(isShown("GeneralFunction/QuitGamePopup"));
    back();
    EXPECT_TRUE(isShown("GeneralFunction/QuitGamePopup"));
    back();
    EXPECT_FALSE(isShown("GeneralFunction/QuitGamePopup"));
    // The third press opens the popup again, so that its Continue button can be tried as the other
    // way to close it.
    back();
    EXPECT_TRUE(isShown("GeneralFunction/QuitGamePopup"));
    ASSERT_TRUE(click("GeneralFunction/QuitGamePopup/Panel/ContinueButton"));
    EXPECT_FALSE(isShown("GeneralFunction/QuitGamePopup"));
    // Neither the back key nor Continue may ask the program to end; only the Quit button does
    // that.
    EXPECT_FALSE(engine::AppServices::quitRequested());
}

INSTANTIATE_TEST_SUITE_P(EveryScene, BackKey, testing::Values(content::kSplashSceneName, content::kHomeSceneName, content::kGameSceneName,
                                         content::kNormalTestSceneName, content::kBossTestSceneName));

TEST_F(SceneFlow, QuitEndsTheProgram) {
    openHome();
    back();
    ASSERT_TRUE(click("GeneralFunction/QuitGamePopup/Panel/QuitButton"));
    // Only the request is checked. The engine keeps running here, since ending the program is the
    // host's part.
    EXPECT_TRUE(engine::AppServices::quitRequested());
}

// A screen's density and pixel size, with the box size expected in canvas units.
struct DensityCase {
    float dpi;
    int screenWidth, screenHeight;
    float width, height;
};

class QuitPopupBox : public FrontEndFixture, public testing::WithParamInterface<DensityCase> {};

TEST_P(QuitPopupBox, MeasuresThreeHundredByTwoHundredFiftyDensityIndependentUnits) {
    // The screen is described before the scene opens and the popup is shown, so the box is
    // measured for this device.
    engine::AppServices::setScreenSize(GetParam().screenWidth, GetParam().screenHeight, GetParam().dpi);
    openHome();
    back();
    auto* box = component<engine::RectTransform>("GeneralFunction/QuitGamePopup/Panel/BannerBackImg");
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->size().x, GetParam().width, 0.01);
    EXPECT_NEAR(box->size().y, GetParam().height, 0.01);
}

// Units become pixels by dpi / 160, then canvas units by 1080 over the view's width. At 480 dpi
// and 1440 pixels, 300 x 3 = 900 pixels and 900 x 1080 / 1440 = 675. The wide window would give
// 300 x 1080 / 405 = 800, but is held to 699.6 with the 300 to 250 shape kept.
INSTANTIATE_TEST_SUITE_P(Screens, QuitPopupBox,
                         testing::Values(DensityCase{320, 1080, 1920, 600, 500}, DensityCase{160, 1080, 1920, 300, 250},
                                         DensityCase{160, 540, 960, 600, 500}, DensityCase{480, 1440, 2560, 675, 562.5f},
                                         // A wide window: the canvas is the 405 x 720 view between the bars,
                                         // and the box shrinks to the popup's room for it.
                                         DensityCase{160, 1280, 720, 699.6f, 583}));

TEST_F(SceneFlow, ACoinPickedUpInPlayFliesToTheCounterWithItsLabel) {
    load(content::kGameSceneName);
    step();
    GeneralFunction* front = GeneralFunction::instance.get();
    ASSERT_NE(front, nullptr);
    front->ShowGetCoinInGame(1);
    EXPECT_TRUE(isShown("GeneralFunction/HitGetCoinText"));
    EXPECT_EQ(textOf("GeneralFunction/HitGetCoinText"), "+1");
    engine::GameObject* coin = find("GeneralFunction/CoinOrginalTm/FlyingCoin");
    ASSERT_NE(coin, nullptr);
    // The target is measured in canvas units, like the coin's centre below, so the two can be
    // compared directly.
    const engine::Vec2 target = front->TargetTm->getComponent<engine::RectTransform>()->canvasCenter();
    // 0.35 s later the coin has reached the counter and bursts there with the coin-hit sound.
    step(20);
    // Twenty frames are 0.33 s, just short of the 0.35 s flight, so the coin still exists and must
    // be within 60 units of the counter. This check also makes it valid to read the coin pointer
    // below.
    EXPECT_NE(find("GeneralFunction/CoinOrginalTm/FlyingCoin"), nullptr);
    EXPECT_LT(front->HitGetCoinText->color.a, 0.3f);
    const engine::Vec2 at = coin->getComponent<engine::RectTransform>()->canvasCenter();
    EXPECT_NEAR(at.x, target.x, 60);
    EXPECT_NEAR(at.y, target.y, 60);
    step(2);
    // Two more frames make 22, or 0.37 s, just past the arrival: the coin is gone, and the burst,
    // the sound and the hidden label must all have followed.
    EXPECT_EQ(find("GeneralFunction/CoinOrginalTm/FlyingCoin"), nullptr);
    EXPECT_NE(find("GeneralFunction/CoinCounter/CoinIcon/CoinArrival"), nullptr);
    EXPECT_EQ(logCount("PlayCoinHit()"), 1);
    EXPECT_FALSE(isShown("GeneralFunction/HitGetCoinText"));
    step(30);
    // Half a second later the burst has removed itself, so coins picked up one after another do
    // not pile up objects under the icon.
    EXPECT_EQ(find("GeneralFunction/CoinCounter/CoinIcon/CoinArrival"), nullptr);
}

// A reward and the log line that its sound leaves.
struct RewardCase {
    int coins;
    const char* sound;
};

class RewardOverlay : public FrontEndFixture, public testing::WithParamInterface<RewardCase> {};

TEST_P(RewardOverlay, SmallRewardsPlayTheSmallCoinSoundLargerOnesTheBigOne) {
    openHome();
    GeneralFunction::instance->ShowCoinAni(GetParam().coins);
    EXPECT_EQ(logCount(GetParam().sound), 1);
    // Checks that the other sound stayed silent, as playing both would still satisfy the check
    // above.
    EXPECT_EQ(logCount(GetParam().coins <= 50 ? "PlayBigCoin()" : "PlaySmallCoin()"), 0);
    EXPECT_TRUE(isShown("GeneralFunction/GiftOverlay/giftBlackScreen"));
    EXPECT_EQ(textOf("GeneralFunction/GiftOverlay/giftBlackScreen/FreeGiftCoinCount"), "+" + std::to_string(GetParam().coins));
    // The dimmed screen goes when the coin shower completes.
    EXPECT_GE(runUntil([&] { return !isShown("GeneralFunction/GiftOverlay/giftBlackScreen"); }, 200), 0);
}

// The change lies between 50, the last small reward, and 51, the first large one; 1 and 149 stand
// for the ends.
INSTANTIATE_TEST_SUITE_P(Amounts, RewardOverlay,
                         testing::Values(RewardCase{1, "PlaySmallCoin()"}, RewardCase{50, "PlaySmallCoin()"},
                                         RewardCase{51, "PlayBigCoin()"}, RewardCase{149, "PlayBigCoin()"}));

TEST_F(SceneFlow, ADamagedPlayerFileIsToldOnceWhenAScreenWithAToastIsUp) {
    // Noted before the splash loads, so the message has to wait until the home scene can show it.
    content::notePlayerDataWasReset();
    load(content::kSplashSceneName);
    step(2);
    load(content::kHomeSceneName);
    step(10);
    EXPECT_EQ(textOf("Canvas/Toast/Message"), GeneralFunction::kDataResetMessage);
    load(content::kGameSceneName);
    step(10);
    // The game scene has run as many frames as the home scene did, so a message that was going to
    // repeat would have appeared by now.
    EXPECT_NE(textOf("Canvas/Toast/Message"), GeneralFunction::kDataResetMessage);
    // The note is cleared once it has been told, which is what keeps later scenes from telling it
    // again.
    EXPECT_FALSE(content::playerDataWasReset());
}

}  // namespace

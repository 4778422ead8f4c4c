// The rewarded-video button against the house-video SDK: every state a button goes through, on a
// small scene of a configuration object, a music player, the controller and one button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/music.h"
#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"
#include "platform/core/random.h"
#include "platform/sdk/rewarded_video_sdk.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_widgets.h"
#include "services/fan_controller.h"
#include "services/rewarded_video_button.h"

namespace {

using Slot = FANProduction::AdRewarded;
using Behaviour = engine::HouseVideoBehaviour;
// Used both to build the engine and to turn seconds into frames in run(). If the two differed, the
// waits in these tests would no longer match game time.
constexpr double kStep = 1.0 / 60.0;
// Not zero, so a paid reward can be told from an unpaid one, and a double payment would show as
// 150.
constexpr int kAmount = 75;

// Holds one scene per build() call. Tests choose the scene through Setup, move time with run(),
// and read the outcome from the coins, the load count, the music source and rewardedActions.
class RewardedVideoButtonTest : public ::testing::Test {
protected:
    // Starts from an empty store in memory, a cleared log and a fixed random seed, so a result
    // does not depend on the test before. The table tests also call this by hand between their
    // rows.
    void SetUp() override {
        engine::Preferences::install(engine::makeMemoryPreferenceStore());
        GameManager::ResetRunState();
        engine::DebugLog::clear();
        engine::Random::shared().reseed(1);
        engine_ = std::make_unique<engine::Engine>(kStep);
    }
    // The engine is dropped while the store is still installed, so anything its objects do during
    // their destruction still finds one.
    void TearDown() override {
        engine_.reset();
        engine::Preferences::install(nullptr);
    }

    // The defaults describe a button that requests a video, pays coins, stays visible and has
    // music playing. The case table fills these fields by position, so a new field belongs at the
    // end, or the values in the table shift.
    struct Setup {
        Behaviour behaviour = Behaviour::Play;
        Slot slot = Slot::end_rv_cash;
        bool coinApply = true;
        bool disappear = false;
        bool musicOn = true;
    };

    // Builds the scene in order of need: the SDK settings, the stored values, the configuration,
    // the music and the controller are there before the button is switched on. Call it once per
    // SetUp().
    void build(const Setup& setup) {
        engine::RewardedVideoSdk::Settings ads;
        ads.behaviour = setup.behaviour;
        engine::RewardedVideoSdk::get().configure(ads);
        GameManager::SetCoin(0);
        engine::Preferences::SetInt(Music::MusicEnabledKey, setup.musicOn ? 1 : 0);

        engine::createObject("GameConfig").addComponent<GameConfig>().rewardedVideoAmount = kAmount;
        engine::GameObject& musicObject = engine::createObject("Music");
        source = &musicObject.addComponent<engine::AudioSource>();
        // The clip is short, so looping it keeps the source playing through long waits. A source
        // that is not playing was then stopped or paused by someone and did not simply run out.
        source->clip = engine::makeAudioClip("tune", std::vector<float>(4800, 0.1f));
        source->loop = true;
        auto& music = musicObject.addComponent<Music>();
        music.audioSource = source.get();
        if (setup.musicOn) source->play();

        engine::GameObject& controllerObject = engine::createObject("FANController");
        controller = &controllerObject.addComponent<FANController>();

        engine::GameObject& canvas = engine::createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        engine::GameObject& object = engine::createObject("OfferButton", &canvas);
        // Kept inactive while its parts and fields are set, so the button does not start with
        // default values such as the wrong slot or no sign.
        object.setActive(false);
        object.addComponent<engine::RectTransform>().sizeDelta = {400, 150};
        object.addComponent<engine::Image>();
        object.addComponent<engine::Button>();
        engine::GameObject& signObject = engine::createObject("NoAdSign", &object);
        signObject.addComponent<engine::RectTransform>();
        sign = &signObject.addComponent<engine::Image>();
        // Transparent as well as inactive at the start, so a visible sign later is the work of a
        // click.
        sign->color = {1, 1, 1, 0};
        signObject.setActive(false);
        button = &object.addComponent<RewardedVideoButton>();
        button->FANAdRewarded = setup.slot;
        button->CoinApply = setup.coinApply;
        button->DisapperAfterShowAd = setup.disappear;
        button->NoAdSprite = sign.get();
        // Counts rewards apart from coins, which makes a reward visible even when CoinApply is
        // off.
        button->OnAdRewarded = [this] { ++rewardedActions; };
        // Enables the finished button. The tenth of a second before its request counts from here.
        object.setActive(true);
    }

    void run(double seconds) {
        // Adding a half rounds to the nearest frame, so a quotient that lands slightly under a
        // whole number does not lose one. 1.2 s gives 72 frames and 0.05 s gives 3.
        const int frames = int(seconds / kStep + 0.5);
        for (int i = 0; i < frames; ++i) engine_->step();
    }
    /// Clicks the button as a player would (press and release on its centre).
    void click() {
        // Press and release get a step each, so the event system sees them in separate frames, and
        // a click also moves time on by two frames.
        const engine::Vec2 centre = engine::UiEventSystem::screenCenterOf(button->gameObject());
        engine_->input().feedPress(centre);
        engine_->step();
        engine_->input().feedRelease(centre);
        engine_->step();
    }
    engine::RewardedVideoSdk& sdk() { return engine::RewardedVideoSdk::get(); }
    // Asks the controller on each call, because a slot's video can be replaced by a later request.
    std::shared_ptr<engine::RewardedVideoAd> video() { return controller->GetRewardVideoAd(button->FANAdRewarded); }
    int loads() { return sdk().loadCount(); }
    // Being active is not enough, since the sign stays active after it has faded out. The alpha
    // tells whether a player would see it.
    bool signShown() { return sign->gameObject().activeSelf() && sign->color.a > 0.5f; }
    /// Loads (1.2 s), clicks, and plays the video through to its end card.
    void watchToEnd() {
        // Covers the 0.1 s before the request and the second of loading, with 0.1 s to spare.
        run(1.2);
        // A failed ASSERT leaves just this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_TRUE(button->IsLoaded());
        click();
        ASSERT_NE(sdk().showing(), nullptr);
        run(sdk().showing()->lengthSeconds() + 0.1);
    }
    // Closes through the video object and not through a click on the overlay. The 0.1 s after it
    // gives the callbacks frames in which to arrive and the button time to ask for its next video.
    void pressClose() {
        ASSERT_NE(sdk().showing(), nullptr);
        sdk().showing()->pressClose();
        run(0.1);
    }

    std::unique_ptr<engine::Engine> engine_;
    // These are set by build() and are not usable before it.
    engine::Ref<FANController> controller;
    engine::Ref<RewardedVideoButton> button;
    engine::Ref<engine::Image> sign;
    engine::Ref<engine::AudioSource> source;
    // SetUp() does not clear this, so a test that builds several scenes has to zero it itself.
    int rewardedActions = 0;
};

// Spaces and tabs around a configured placement are cut off, and a slot with no entry gets
// "unused" and still a video object. The basic_rv slot is refused before any lookup: it returns
// null and leaves a log line.
TEST_F(RewardedVideoButtonTest, PlacementLookupIsTrimmedAndFallsBackToUnused) {
    build({});
    GameConfig& config = *GameConfig::instance;
    config.fanProduction.androidRewardeds[Slot::store_rv_cash] = "  shop-coins \t";
    config.fanProduction.androidRewardeds.erase(Slot::store_rv_rewp);
    EXPECT_EQ(config.FANAOSRewardedVideo(Slot::store_rv_rewp), "unused");
    EXPECT_EQ(controller->RequestRewardBasedVideo(Slot::store_rv_cash)->placementId(), "shop-coins");
    EXPECT_EQ(controller->RequestRewardBasedVideo(Slot::store_rv_rewp)->placementId(), "unused");
    EXPECT_EQ(controller->RequestRewardBasedVideo(Slot::basic_rv), nullptr);
    EXPECT_TRUE(engine::DebugLog::contains("NeedToRequestOrShowRewardBasedVideo(adRewarded) == false"));
    for (Slot slot : {Slot::end_rv_cash, Slot::store_rv_cash, Slot::store_rv_rewp, Slot::main_box_rv_time})
        EXPECT_TRUE(FANController::NeedToRequestOrShowRewardBasedVideo(slot));
    EXPECT_FALSE(FANController::NeedToRequestOrShowRewardBasedVideo(Slot::basic_rv));
}

TEST_F(RewardedVideoButtonTest, RequestsItsVideoATenthOfASecondAfterItIsShown) {
    build({});
    // Three frames are too early for the request. At 0.15 s it is out but not loaded, and at 1.15
    // s the load has finished and the button has been told.
    run(0.05);
    EXPECT_EQ(loads(), 0);
    run(0.1);
    EXPECT_EQ(loads(), 1);
    EXPECT_FALSE(button->IsLoaded());
    run(1.0);
    EXPECT_TRUE(button->IsLoaded());
    EXPECT_TRUE(engine::DebugLog::contains("Ad loaded and is valid"));
}

TEST_F(RewardedVideoButtonTest, AClickBeforeTheVideoLoadedShowsTheSignAndRequestsNothingMore) {
    build({});
    // At 0.3 s the request has been out for about 0.2 s of its second. The click shows the sign
    // and leaves that request alone, so the load count stays 1.
    run(0.3);
    click();
    EXPECT_TRUE(signShown());
    EXPECT_EQ(sdk().showing(), nullptr);
    EXPECT_EQ(loads(), 1);
    run(1.05);  // the sign fades out in 1 s and stays active, transparent
    EXPECT_TRUE(sign->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(sign->color.a, 0.0f);
    EXPECT_EQ(loads(), 1);
}

// Switching the button off and on starts a new request but keeps the loaded flag of the old one.
// The first click trusts the flag, finds no video ready and just clears it; the second click sees
// the cleared flag and shows the sign.
TEST_F(RewardedVideoButtonTest, AReEnabledButtonWithAStaleLoadShowsNothingOnItsFirstClick) {
    build({});
    run(1.2);
    ASSERT_TRUE(button->IsLoaded());
    button->gameObject().setActive(false);
    EXPECT_TRUE(engine::DebugLog::contains("OnDisable Call = OfferButton"));
    button->gameObject().setActive(true);
    run(0.2);  // the new request is out but not loaded
    ASSERT_TRUE(button->IsLoaded());
    click();
    EXPECT_EQ(sdk().showing(), nullptr);
    EXPECT_FALSE(signShown());
    EXPECT_FALSE(button->IsLoaded());
    click();
    EXPECT_TRUE(signShown());
}

// A close requests the next video while the button is still shown, which makes two loads. The one
// row with a single load is the button that hid after a full watch; closed early, the same button
// stays and requests again.
TEST_F(RewardedVideoButtonTest, ButtonStatesAfterAVideo) {
    struct Case {
        const char* name;
        Setup setup;
        bool watch;          // watched to the end (else closed when its close button shows)
        int coinsAtEnd;      // coins once the video reached its end card (or was closed)
        int coinsAfterClose;
        bool buttonShown;
        int loadsAfterClose;
        int actions;
    };
    const Case cases[] = {
        {"early close", {Behaviour::Play}, false, 0, 0, true, 2, 0},
        {"watched, coins", {Behaviour::Play}, true, kAmount, kAmount, true, 2, 1},
        {"watched, no coins", {Behaviour::Play, Slot::main_box_rv_time, false}, true, 0, 0, true, 2, 1},
        {"watched, hides", {Behaviour::Play, Slot::end_rv_cash, true, true}, true, kAmount, kAmount, false, 1, 1},
        {"early close, hides", {Behaviour::Play, Slot::end_rv_cash, true, true}, false, 0, 0, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp and TearDown once per test, so each row renews the scene by
        // hand. The last scene is left to the framework's own TearDown.
        TearDown();
        SetUp();
        rewardedActions = 0;
        build(c.setup);
        run(1.2);
        click();
        ASSERT_NE(sdk().showing(), nullptr);
        if (c.watch) {
            run(sdk().showing()->lengthSeconds() + 0.1);
        } else {
            run(5.1);  // the close button shows after 5 s
            ASSERT_TRUE(sdk().showing()->overlay()->findChild("CloseButton")->activeSelf());
        }
        // Checked before the close and again after it, so a payment that came late or twice would
        // show in one of the two.
        EXPECT_EQ(GameManager::Coin(), c.coinsAtEnd);
        pressClose();
        EXPECT_EQ(sdk().showing(), nullptr);
        EXPECT_EQ(GameManager::Coin(), c.coinsAfterClose);
        EXPECT_EQ(button->gameObject().activeSelf(), c.buttonShown);
        EXPECT_EQ(loads(), c.loadsAfterClose);
        EXPECT_EQ(rewardedActions, c.actions);
        EXPECT_TRUE(engine::DebugLog::contains("Rewarded video ad did close."));
    }
}

// The reward comes with the end card, and IsRewarded stays true until the close clears it. The
// coins read 75 on both sides of the close and the action has run once.
TEST_F(RewardedVideoButtonTest, TheCoinsComeAtTheEndAndTheCloseDoesNotAddThemAgain) {
    build({});
    watchToEnd();
    EXPECT_EQ(GameManager::Coin(), kAmount);
    EXPECT_TRUE(button->IsRewarded());
    ASSERT_NE(sdk().showing()->overlay()->findPath("EndCard/CloseButton"), nullptr);
    EXPECT_TRUE(sdk().showing()->overlay()->findPath("EndCard/CloseButton")->activeInHierarchy());
    run(10);  // the end card waits for its close
    ASSERT_NE(sdk().showing(), nullptr);
    pressClose();
    EXPECT_EQ(GameManager::Coin(), kAmount);
    EXPECT_FALSE(button->IsRewarded());
    EXPECT_EQ(rewardedActions, 1);
}

TEST_F(RewardedVideoButtonTest, MusicPausesForTheVideoAndResumesAtItsClose) {
    build({});
    run(1.2);
    ASSERT_TRUE(source->isPlaying());
    click();
    EXPECT_TRUE(source->isPaused());
    // Passes the 5 s after which the close button shows but ends without a reward, so the music
    // resumes after an early close as well.
    run(6);
    pressClose();
    EXPECT_TRUE(source->isPlaying());
}

// The video must not leave the source playing or paused. A paused state here would mean that the
// button had paused music that was not running, and a later resume would start it.
TEST_F(RewardedVideoButtonTest, MusicThatWasOffStaysOff) {
    Setup setup;
    setup.musicOn = false;
    build(setup);
    watchToEnd();
    EXPECT_FALSE(source->isPlaying());
    pressClose();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
}

// This slot has no video, so the SDK creates none and each click pays at once: 75 after the first
// and 150 after the second. Nothing limits the number of clicks here.
TEST_F(RewardedVideoButtonTest, TheContinueSlotRequestsNothingAndRewardsAtOnce) {
    Setup setup;
    setup.slot = Slot::basic_rv;
    build(setup);
    run(2);
    EXPECT_EQ(loads(), 0);
    EXPECT_EQ(sdk().createdCount(), 0);
    click();
    EXPECT_EQ(GameManager::Coin(), kAmount);
    click();
    EXPECT_EQ(GameManager::Coin(), 2 * kAmount);
    EXPECT_EQ(rewardedActions, 2);
    EXPECT_EQ(sdk().showing(), nullptr);
}

// After the failure the load count stays at 1 through the waiting and the click, which just shows
// the sign. Enabling the button again is what starts a second attempt.
TEST_F(RewardedVideoButtonTest, AFailedLoadIsNotRetried) {
    Setup setup;
    setup.behaviour = Behaviour::NoFill;
    build(setup);
    run(5);
    EXPECT_EQ(loads(), 1);
    EXPECT_TRUE(engine::DebugLog::contains("RewardedVideo ad failed to load with error: No fill"));
    EXPECT_TRUE(engine::DebugLog::contains("RewardedVideo ad failed to load. Check console for details."));
    click();
    EXPECT_TRUE(signShown());
    run(5);
    EXPECT_EQ(loads(), 1);
    // Hidden and shown again, it tries once more.
    button->gameObject().setActive(false);
    button->gameObject().setActive(true);
    // Long enough for the 0.1 s delay before a request, which is counted as soon as it goes out.
    run(0.2);
    EXPECT_EQ(loads(), 2);
}

// Expiry does not reach the button's loaded flag, so the first click still tries to show the
// video. That attempt clears the flag without a sign, and the music plays on because it pauses
// only for a video that really shows. The second click gets the sign.
TEST_F(RewardedVideoButtonTest, AVideoThatExpiredBeforeItWasShownIsNotShownNorPausesTheMusic) {
    Setup setup;
    setup.behaviour = Behaviour::Expire;
    build(setup);
    run(1.2);
    ASSERT_TRUE(button->IsLoaded());
    run(3);
    click();
    EXPECT_EQ(sdk().showing(), nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(button->IsLoaded());
    EXPECT_FALSE(signShown());
    click();
    EXPECT_TRUE(signShown());
}

TEST_F(RewardedVideoButtonTest, AVideoScreenTornDownAfterItsEndStillRewards) {
    Setup setup;
    setup.behaviour = Behaviour::TornDown;
    build(setup);
    watchToEnd();
    // Here nobody presses close: the screen goes away by itself within about a second of the end
    // card. The button treats this like a close, so the reward counts once, the music resumes and
    // a second video is requested.
    run(1.1);
    EXPECT_EQ(sdk().showing(), nullptr);
    EXPECT_TRUE(engine::DebugLog::contains("Rewarded video activity destroyed without being closed first."));
    EXPECT_EQ(GameManager::Coin(), kAmount);
    EXPECT_EQ(rewardedActions, 1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(loads(), 2);
}

TEST_F(RewardedVideoButtonTest, CallbacksArriveThroughTheHandlersTickAndStopWithIt) {
    build({});
    // The request has to be out first, so that the handler object exists and can be destroyed
    // while the load is still running.
    run(0.2);
    ASSERT_EQ(loads(), 1);
    // Without its handler object a video's callbacks never arrive.
    engine::destroy(controller->RewardVideoAds[Slot::end_rv_cash].goForAdHandler.get());
    // Outlasts the one-second load. The video reaches Loaded by itself, but the button is not
    // told, which shows that its flag follows the callback and not the video's state.
    run(2);
    EXPECT_EQ(video()->state(), engine::RewardedVideoAd::State::Loaded);
    EXPECT_FALSE(button->IsLoaded());
}

TEST_F(RewardedVideoButtonTest, TheViewerBehavioursCloseByThemselves) {
    struct Case {
        Behaviour behaviour;
        int coins;
    };
    for (const Case& c : {Case{Behaviour::Watch, kAmount}, Case{Behaviour::CloseEarly, 0}}) {
        SCOPED_TRACE(engine::houseVideoBehaviourName(c.behaviour));
        // A fresh scene for each behaviour, so the coins and the load of the first do not count in
        // the second.
        TearDown();
        SetUp();
        Setup setup;
        setup.behaviour = c.behaviour;
        build(setup);
        run(1.2);
        click();
        // Has to outlast the whole video and its own closing, since no close is pressed. Watching
        // to the end pays 75 and closing early pays nothing.
        run(32);
        EXPECT_EQ(sdk().showing(), nullptr);
        EXPECT_EQ(GameManager::Coin(), c.coins);
    }
}

// The list is written out by hand, so a new behaviour is covered only once it is added here. A
// name that is not known gives an empty result and not a default behaviour.
TEST(HouseVideoBehaviour, NamesRoundTrip) {
    for (Behaviour b : {Behaviour::Play, Behaviour::Watch, Behaviour::CloseEarly, Behaviour::NoFill, Behaviour::Expire,
                        Behaviour::TornDown})
        EXPECT_EQ(engine::parseHouseVideoBehaviour(engine::houseVideoBehaviourName(b)), b);
    EXPECT_FALSE(engine::parseHouseVideoBehaviour("sometimes"));
}

}  // namespace

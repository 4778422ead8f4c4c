// A failed run in the real game scene: the failure 0.3 s after a knife-on-knife contact, the
// result screen on early stages, the one continue from stage 5 on, records, the balance code,
// the funnel events and the free-coin button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/daily_record.h"
#include "foundation/daily_run.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/toast.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/app/app_services.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/core/log.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"
#include "support/game_scene_fixture.h"
#include "targets/protector.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"
#include "platform/ui/ui_canvas.h"

namespace {

using game_test::GameSceneFixture;
using Select = GamePlayManager::GameOverButtonSelect;

/// Frames of the knife's delayed game over, of the failure animation and of the decline lock.
constexpr int kGameOverDelayFrames = 18;
// Three seconds at 60 frames a second, counted from the frame in which the continue offer appears.
constexpr int kNoThanksFrames = 180;

// Drives real failures and measures them in frames. A test loads a stage with startAt, fails
// through one of the two failOn helpers and gets back the contact frame. Later moments are sums on
// that frame: contact, plus the 18 frames of delay, plus the length of the failure animation, plus
// the decline lock where one applies. The helpers report a missed contact as a negative frame, so
// each caller checks for at least 0 before doing sums with it.
class GameOverTest : public GameSceneFixture {
protected:
    // Puts the stage into the controller through the scene loader's callback, then runs until the
    // first knife can be thrown, so a test may throw at once.
    void startAt(int stage) {
        loadGameScene([stage](GamePlayManager& c) {
            c.isDebug = true;
            c.cLevel = stage;
        });
        // A fatal assertion leaves only this helper, not the test that called it; the test's own
        // check of the contact frame is what stops it.
        ASSERT_GE(runUntilThrowable(), 0);
    }
    int failureAnimationFrames() {
        const auto& c = controller();
        // Adding 0.5 before the cut to int rounds to the nearest frame: 1.33 s gives 79.8, then
        // 80.3, and so 80 frames. The length is read from the loaded skeleton, so a re-timed
        // animation moves the expectations with it.
        return int(c.PreGameOverAnimation->skeletonData()->findAnimation(c.GameOverAniName)->durationSeconds * 60 + 0.5);
    }
    int events(const std::string& name) {
        int n = 0;
        for (const auto& e : engine::AnalyticsSdk::events()) n += e.name == name ? 1 : 0;
        return n;
    }
    // Finds the latest event of that name, since the loop runs to the end and later matches
    // replace earlier ones. Gives nullptr if there is none.
    const engine::AnalyticsEvent* lastEvent(const std::string& name) {
        const engine::AnalyticsEvent* found = nullptr;
        // Static so that the returned pointer outlives the call. The next call refills the vector,
        // so a result must be used before lastEvent is called again, whatever name is asked for.
        static std::vector<engine::AnalyticsEvent> all;
        all = engine::AnalyticsSdk::events();
        for (const auto& e : all)
            if (e.name == name) found = &e;
        return found;
    }
    /// Throws at an obstacle in the knife's path; returns the contact frame.
    int64_t failOnObstacle() {
        placeKnifeObstacle();
        step();  // the obstacle joins the physics world
        return throwAndWaitForContact();
    }
    /// Sticks one knife in a plain segment at the bottom of the (stopped) ring, then throws the
    /// next one into it. Returns the contact frame of the failing knife.
    int64_t failOnStuckKnife(engine::Ref<Knife>& stuck) {
        // EXPECT is used throughout here because the fatal ASSERT macros need a function that
        // returns void.
        EXPECT_TRUE(alignRingSegmentWithKnifePath());
        EXPECT_GE(runUntilThrowable(), 0);
        // Taken before the throw, because the controller moves on to another knife once this one
        // has stuck.
        stuck = controller().currentKnife;
        EXPECT_GE(throwAndWaitForContact(), 0);
        // The first contact has to be a hit on the ring. If it failed instead, the second throw
        // would prove nothing about knife-on-knife contact.
        EXPECT_TRUE(stuck && stuck->isHitted) << "the first knife did not stick";
        EXPECT_GE(runUntilThrowable(), 0);
        return throwAndWaitForContact();
    }
};

// The run counts as over from the contact itself, while the animation and the failure count wait.
// Both are checked at 17 frames after contact, when nothing may show yet, and again after one more
// step, at 18.
TEST_F(GameOverTest, KnifeOnKnifeEndsTheRunAndGameOverFollows0_3sLater) {
    startAt(1);
    const int64_t contact = failOnObstacle();
    ASSERT_GE(contact, 0);
    EXPECT_TRUE(GameManager::isGameOver);
    EXPECT_TRUE(engine::DebugLog::contains("Game  Over from Knife"));
    runThrough(contact + kGameOverDelayFrames - 1);
    EXPECT_FALSE(Helper::IsGameObjectActive(controller().PreGameOverAnimation));
    EXPECT_EQ(GameManager::GameOverCount(), 0);
    step();
    EXPECT_TRUE(Helper::IsGameObjectActive(controller().PreGameOverAnimation));
    EXPECT_EQ(GameManager::GameOverCount(), 1);
    EXPECT_FALSE(controller().KnifeThrowable());
}

TEST_F(GameOverTest, FailureOnStageFourGoesStraightToTheResultScreen) {
    startAt(4);
    const int64_t contact = failOnObstacle();
    ASSERT_GE(contact, 0);
    // The result screen is due once the delay and the whole failure animation have passed. The
    // loop below checks each frame up to the one before it, so a screen that flashes up early is
    // caught too.
    const int64_t shownAt = contact + kGameOverDelayFrames + failureAnimationFrames();
    for (int64_t f = contact; f < shownAt; ++f) {
        runThrough(f);
        ASSERT_FALSE(isShown("Canvas/ResultView")) << f - contact;
    }
    step();
    EXPECT_TRUE(isShown("Canvas/ResultView"));
    // Another 400 frames, about 6.7 s, leave time for a late continue offer to show itself.
    step(400);
    EXPECT_FALSE(isShown("Canvas/ContinuePopup"));
    // These two events record the answer to a continue offer. With no offer made, neither may be
    // logged.
    EXPECT_EQ(events("fail_continue"), 0);
    EXPECT_EQ(events("fail_game_end"), 0);

    // The failure pattern of the live target, on every result screen.
    const Target* target = controller().CurrentMask->Owner.get();
    ASSERT_NE(target, nullptr);
    const engine::AnalyticsEvent* pattern = lastEvent("event_game_over_pattern");
    ASSERT_NE(pattern, nullptr);
    // The size is checked first because the lines below index the first parameter.
    ASSERT_EQ(pattern->parameters.size(), 1u);
    EXPECT_EQ(pattern->parameters[0].name, "balance_code");
    EXPECT_EQ(std::get<std::string>(pattern->parameters[0].value),
              controller().GetCodeForBalancing(target->protector->No, target->protectRotation->No));
    // Stage 4 is a normal stage, which gives the code the letter N; boss stages get B.
    EXPECT_EQ(std::get<std::string>(pattern->parameters[0].value).front(), 'N');
}

TEST_F(GameOverTest, TheFirstBossIsTheFirstStageWithAContinue) {
    startAt(5);
    const int64_t contact = failOnObstacle();
    ASSERT_GE(contact, 0);
    runThrough(contact + kGameOverDelayFrames + failureAnimationFrames());
    EXPECT_TRUE(isShown("Canvas/ContinuePopup"));
    EXPECT_FALSE(isShown("Canvas/ResultView"));
    // Declined: the result screen logs the boss's failure pattern.
    runThrough(frameCount() + kNoThanksFrames);
    // The button can be clicked only after the lock, hence the 180 frames run just before.
    ASSERT_TRUE(click("Canvas/ContinuePopup/NoThanksButton"));
    const engine::AnalyticsEvent* pattern = lastEvent("event_game_over_pattern");
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(std::get<std::string>(pattern->parameters[0].value).front(), 'B');
}

TEST_F(GameOverTest, StageSixOffersOneContinueThatResumesWithTheStuckKnives) {
    startAt(6);
    engine::Ref<Knife> stuck;
    const int64_t contact = failOnStuckKnife(stuck);
    ASSERT_GE(contact, 0);
    ASSERT_TRUE(GameManager::isGameOver);
    // The parent, the face and the knife count are noted before the continue, to show afterwards
    // that the same target was resumed and not a rebuilt one.
    engine::GameObject* holder = stuck->gameObject().parent();
    const engine::Ref<TargetMask> face = controller().CurrentMask;
    const int readied = controller().totalSpawnKnife;

    const int64_t offer = contact + kGameOverDelayFrames + failureAnimationFrames();
    runThrough(offer - 1);
    EXPECT_FALSE(isShown("Canvas/ContinuePopup"));
    step();
    EXPECT_TRUE(isShown("Canvas/ContinuePopup"));
    EXPECT_TRUE(isShown("Canvas/ContinuePopup/ContinueAdFreeContButton"));
    // At first only continuing is offered; the decline button stays hidden during its lock.
    EXPECT_FALSE(isShown("Canvas/ContinuePopup/NoThanksButton"));

    ASSERT_TRUE(click("Canvas/ContinuePopup/ContinueAdFreeContButton"));
    EXPECT_FALSE(isShown("Canvas/ContinuePopup"));
    EXPECT_FALSE(GameManager::isGameOver);
    EXPECT_TRUE(controller().Continued_Game);
    // Continuing takes the failed knife off the count, and readying its replacement puts it back:
    // a count of 2 falls to 1 here and is 2 again once a knife can be thrown.
    EXPECT_EQ(controller().totalSpawnKnife, readied - 1);
    EXPECT_EQ(events("fail_continue"), 1);
    EXPECT_FALSE(Helper::IsGameObjectActive(controller().PreGameOverAnimation));

    // Same stage, same target, the stuck knife where it was; the next knife comes once the
    // failing one has faded out.
    ASSERT_GE(runUntilThrowable(), 0);
    EXPECT_EQ(GameManager::Stage(), 6);
    EXPECT_EQ(controller().CurrentMask.get(), face.get());
    ASSERT_TRUE(stuck);
    EXPECT_EQ(stuck->gameObject().parent(), holder);
    EXPECT_EQ(controller().totalSpawnKnife, readied);

    // A second failure in the same run goes straight to the result screen.
    const int64_t again = throwAndWaitForContact();
    ASSERT_GE(again, 0);
    // No new obstacle was placed for this throw. The knife left in the ring is still in the path,
    // which is what makes it fail.
    ASSERT_TRUE(GameManager::isGameOver);
    runThrough(again + kGameOverDelayFrames + failureAnimationFrames());
    EXPECT_TRUE(isShown("Canvas/ResultView"));
    EXPECT_FALSE(isShown("Canvas/ContinuePopup"));
}

TEST_F(GameOverTest, TheOfferCanBeDeclinedAfterThreeSeconds) {
    startAt(6);
    engine::Ref<Knife> stuck;
    const int64_t contact = failOnStuckKnife(stuck);
    ASSERT_GE(contact, 0);
    const int64_t offer = contact + kGameOverDelayFrames + failureAnimationFrames();
    // Stops on frame 179 of the offer, the last one without the decline button.
    runThrough(offer + kNoThanksFrames - 1);
    EXPECT_FALSE(isShown("Canvas/ContinuePopup/NoThanksButton"));
    // The panel ends under what it shows: short without the decline button, longer with it.
    auto panelBottom = [&] {
        const auto* rect = find("Canvas/ContinuePopup/Panel")->getComponent<engine::RectTransform>();
        // Half the height below the anchored position is the lower edge for a rectangle with a
        // centred pivot. Y grows upwards, so a smaller value lies lower on the screen.
        return rect->anchoredPosition.y - rect->sizeDelta.y / 2;
    };
    const auto* decline = find("Canvas/ContinuePopup/NoThanksButton")->getComponent<engine::RectTransform>();
    const float declineBottom = decline->anchoredPosition.y - decline->sizeDelta.y / 2;
    // While the button is hidden the panel ends above the button's lower edge. Once it shows, the
    // panel has to reach below that edge, but by less than 100 units.
    EXPECT_GT(panelBottom(), declineBottom);
    step(2);
    EXPECT_TRUE(isShown("Canvas/ContinuePopup/NoThanksButton"));
    EXPECT_LT(panelBottom(), declineBottom);
    EXPECT_GT(panelBottom(), declineBottom - 100);
    ASSERT_TRUE(click("Canvas/ContinuePopup/NoThanksButton"));
    EXPECT_FALSE(isShown("Canvas/ContinuePopup"));
    EXPECT_TRUE(isShown("Canvas/ResultView"));
    EXPECT_EQ(events("fail_game_end"), 1);
    EXPECT_EQ(events("fail_continue"), 0);
}

TEST_F(GameOverTest, AnExpiredCountdownShowsTheResultScreen) {
    startAt(6);
    engine::Ref<Knife> stuck;
    const int64_t contact = failOnStuckKnife(stuck);
    ASSERT_GE(contact, 0);
    runThrough(contact + kGameOverDelayFrames + failureAnimationFrames());
    ASSERT_TRUE(isShown("Canvas/ContinuePopup"));
    // The entry is fetched while the offer stands, so that its progress can still be followed when
    // the popup closes.
    engine::TrackEntry* countdown = controller().TimerGraphic->state()->current(0);
    ASSERT_NE(countdown, nullptr);
    ASSERT_EQ(countdown->animationName(), controller().TimerAniName);
    // The offer stands exactly as long as its countdown plays.
    const int64_t expired = runUntil([&] { return countdown->isComplete(); }, 400);
    // The limit of 400 frames leaves room beyond the five seconds, or 300 frames, of the
    // countdown. The popup must be gone by the frame in which the animation completes.
    ASSERT_GE(expired, 0);
    EXPECT_FALSE(isShown("Canvas/ContinuePopup"));
    EXPECT_TRUE(isShown("Canvas/ResultView"));
    // The small tolerance absorbs rounding from adding up many frame steps.
    EXPECT_GE(countdown->trackTimeSeconds(), 5.0 - 1e-9);
}

TEST_F(GameOverTest, ResultScreenComparesWithTheBestStage) {
    loadGameScene();
    step();
    // Equalling the best stage is no new record; only passing it is. A lower stage leaves the
    // stored best alone, and a best of 0 makes the first stage reached a record.
    const struct {
        int best, stage;
        const char* text;
        int bestAfter;
    } cases[] = {{12, 12, "BEST RECORD : 12", 12}, {12, 13, "NEW RECORD!!", 13}, {12, 3, "BEST RECORD : 12", 12},
                 {0, 1, "NEW RECORD!!", 1}};
    for (const auto& c : cases) {
        // Set anew for each row because ShowGameOverPopup stores a new best: the second row raises
        // it to 13, and the third needs 12 again.
        GameManager::SetHighStage(c.best);
        GameManager::SetStage(c.stage);
        controller().ShowGameOverPopup();
        EXPECT_EQ(controller().BestStageText->text, c.text) << c.best << " / " << c.stage;
        EXPECT_EQ(controller().gameOverStageLbl->text, std::to_string(c.stage));
        EXPECT_EQ(GameManager::HighStage(), c.bestAfter);
    }
}

TEST_F(GameOverTest, BalanceCodeFormat) {
    loadGameScene();
    step();
    // The code is a letter for the kind of stage, then both numbers padded to two digits with a
    // comma between. Padding is a minimum and not a cut: 7 becomes 07 while 104 keeps its three
    // digits.
    const struct {
        int stage, protector, rotation;
        const char* code;
    } cases[] = {{8, 7, 12, "N07,12"}, {10, 3, 1, "B03,01"}, {8, 104, 2, "N104,02"}, {5, 0, 0, "B00,00"}};
    for (const auto& c : cases) {
        GameManager::SetStage(c.stage);
        EXPECT_EQ(controller().GetCodeForBalancing(c.protector, c.rotation), c.code);
    }
}

TEST_F(GameOverTest, FirstFailureOfTheProgramIsLoggedOnce) {
    loadGameScene();
    step();
    GameManager::SetStage(3);
    // GameOver is called directly, as only the logging matters here and no knife has to fail.
    controller().GameOver();
    ASSERT_EQ(events("game_first_fail"), 1);
    const engine::AnalyticsEvent* first = lastEvent("game_first_fail");
    ASSERT_EQ(first->parameters.size(), 1u);
    EXPECT_EQ(first->parameters[0].name, "stage");
    EXPECT_EQ(std::get<int64_t>(first->parameters[0].value), 3);
    controller().GameOver();
    controller().RestartGame();  // a new scene, the same program
    step();
    controller().GameOver();
    EXPECT_EQ(events("game_first_fail"), 1);

    GameManager::ResetRunState();  // as at a new program start
    controller().GameOver();
    // The events are counted over the whole test, so a second one means that resetting the run
    // state made the next failure a first one again.
    EXPECT_EQ(events("game_first_fail"), 2);
}

TEST_F(GameOverTest, FreeCoinButtonFollowsTheWeights) {
    loadGameScene();
    step();
    // The weights pair with the choices below by position, None first and FreeCoin second. Equal
    // weights are expected to keep the button hidden on every draw, so that row is not a coin
    // toss.
    const struct {
        std::vector<int> rates;
        bool shown;
    } cases[] = {{{1, 0}, false}, {{0, 2}, true}, {{1, 1}, false}, {{}, false}};
    for (const auto& c : cases) {
        controller().ButtonSelectEnums = {Select::None, Select::FreeCoin};
        controller().ButtonSelectRates = c.rates;
        // Empties the choices along with the weights, so that both lists keep the same length.
        if (c.rates.empty()) controller().ButtonSelectEnums.clear();
        // Repeated because the choice is drawn: a button shown by an even chance would match the
        // expectation 40 times running only once in 2^40.
        for (int i = 0; i < 40; ++i) {
            controller().ShowGameOverPopup();
            ASSERT_EQ(Helper::IsGameObjectActive(controller().FreeCoinButtonRoot), c.shown) << "draw " << i;
        }
    }
}

TEST_F(GameOverTest, ClearedEarlyNormalStagesAreFunnelEvents) {
    loadGameScene();
    step();
    // Runs past both limits of the funnel: stage 5 is skipped as a boss stage, and from stage 10
    // on nothing is logged.
    for (int stage = 1; stage <= 12; ++stage) {
        GameManager::SetStage(stage);
        controller().LogClearNormalStage();
    }
    std::vector<std::string> names;
    // Searching backwards from position 0 can match only at the start of the name, so this tests
    // for a prefix.
    for (const auto& e : engine::AnalyticsSdk::events())
        if (e.name.rfind("stage_", 0) == 0) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"stage_1", "stage_2", "stage_3", "stage_4", "stage_6", "stage_7",
                                               "stage_8", "stage_9"}));
    using Type = GameManager::LogEventType;
    EXPECT_EQ(GamePlayManager::GetNormalStageClearLogEventType(6), Type::stage_6);
    EXPECT_EQ(GamePlayManager::GetNormalStageClearLogEventType(5), Type::none);
    EXPECT_EQ(GamePlayManager::GetNormalStageClearLogEventType(11), Type::none);
}

/// A device whose share sheet answers as told.
class ShareBackend final : public engine::AppBackend {
public:
    explicit ShareBackend(engine::ShareOutcome outcome) : outcome_(outcome) {}
    std::string platformName() const override { return "Test"; }
    std::string systemLocale() const override { return ""; }
    void openURL(const std::string&) override {}
    void applySleepTimeout(int) override {}
    // Ignores the text and gives the fixed answer; the tests read what was shared from AppServices
    // instead.
    engine::ShareOutcome share(const std::string&) override { return outcome_; }

private:
    engine::ShareOutcome outcome_;
};

TEST_F(GameOverTest, ShareOffersTheStageReachedAndSaysSoWhenItWasCopied) {
    struct Case {
        engine::ShareOutcome outcome;
        const char* toast;  // nullptr: the share sheet speaks for itself
    };
    const Case cases[] = {
        {engine::ShareOutcome::CopiedToClipboard, "Copied to the clipboard: I reached stage 7 in Ringblade!"},
        {engine::ShareOutcome::SheetOpened, nullptr},
        {engine::ShareOutcome::Failed, "Could not share this time."},
    };
    for (const Case& c : cases) {
        // Renews the fixture for each row, so that the shared text and the toast of one row cannot
        // reach the next. The backend is installed after SetUp and before the scene loads.
        TearDown();
        SetUp();
        engine::AppServices::installBackend(std::make_unique<ShareBackend>(c.outcome));
        loadGameScene();
        step();
        GameManager::SetStage(7);
        // Opens the view directly, since the share button can be clicked without a failed run
        // behind it.
        controller().gameOverView->setActive(true);
        ASSERT_TRUE(click("Canvas/ResultView/ShareButton"));
        // The same text is handed over whatever the outcome; only the toast differs.
        EXPECT_EQ(engine::AppServices::sharedTexts(), std::vector<std::string>{"I reached stage 7 in Ringblade!"});
        step(2);
        ASSERT_TRUE(Toast::instance);
        if (!c.toast) {
            EXPECT_FALSE(isShown("Canvas/Toast/Message"));
            continue;
        }
        ASSERT_TRUE(isShown("Canvas/Toast/Message"));
        EXPECT_EQ(Toast::instance->messageText->text, c.toast);
        // Up for seven seconds, then gone.
        step(int(GamePlayManager::kShareToastSeconds * 60) - 10);
        EXPECT_TRUE(Toast::instance->isShowing());
        step(int(Toast::kHideSeconds * 60) + 30);
        EXPECT_FALSE(Toast::instance->isShowing());
    }
}

TEST_F(GameOverTest, ADailyResultSharesItsDateBossesStreakAndLinkAndTheToastCutsTheCode) {
    auto textOf = [this](const std::string& path) {
        engine::GameObject* object = find(path);
        engine::Text* text = object ? object->getComponent<engine::Text>() : nullptr;
        return text ? text->text : std::string("(none)");
    };
    engine::AppServices::installBackend(std::make_unique<ShareBackend>(engine::ShareOutcome::CopiedToClipboard));
    const std::string code(300, 'Q');  // a long run's code
    dailyRun().date = "2027-01-04";
    dailyRun().replayCode = [code] { return code; };
    dailyRun().watchPageAddress = "https://example.org/ringblade/";
    // A record from the day before with a streak of 3, so today's result must carry the streak on
    // to 4.
    saveDailyRecord({"2027-01-03", 12, 3, "old", "2027-01-03"});
    GameManager::SetHighStage(4);
    loadGameScene();
    step();
    GameManager::SetStage(17);
    controller().ShowGameOverPopup();
    // Stage 17 is far beyond the best of 4, yet a daily run leaves the ordinary record as it was.
    EXPECT_EQ(GameManager::HighStage(), 4);
    EXPECT_EQ(loadDailyRecord(), (DailyRecord{"2027-01-04", 17, 4, code, "2027-01-04"}));
    EXPECT_EQ(textOf("Canvas/ResultView/DailyTitle"), "DAILY 2027-01-04");
    EXPECT_EQ(textOf("Canvas/ResultView/StageLabel"), "17");
    // Yesterday's stage 12 does not count here: the best shown is that of today's date alone.
    EXPECT_EQ(textOf("Canvas/ResultView/BestStageText"), "TODAY'S BEST : 17");
    EXPECT_EQ(textOf("Canvas/ResultView/DailyStreakText"), "STREAK : 4");
    EXPECT_FALSE(isShown("Canvas/ResultView/Title"));
    ASSERT_TRUE(click("Canvas/ResultView/ShareButton"));
    const std::string line = "Ringblade daily 2027-01-04: stage 17, 3 bosses, streak 4. Watch: https://example.org/ringblade/#replay=" + code;
    // The shared line keeps all 300 characters of the code, since the link needs them; only the
    // toast shortens it.
    EXPECT_EQ(engine::AppServices::sharedTexts(), std::vector<std::string>{line});
    step(2);
    ASSERT_TRUE(Toast::instance);
    EXPECT_EQ(Toast::instance->messageText->text,
              "Copied to the clipboard: Ringblade daily 2027-01-04: stage 17, 3 bosses, streak 4. Watch: "
              "https://example.org/ringblade/#replay=QQQQQQQQQQQQ...");
}

TEST_F(GameOverTest, AWatchedDailyResultLeavesTheRecordAndShowsNoStreakOfTheWatcher) {
    // Stage 9 is lower than the watched 17, so a record wrongly saved from the replay would show
    // as a change.
    const DailyRecord watchers{"2027-01-04", 9, 2, "mine", "2027-01-04"};
    dailyRun().date = "2027-01-04";
    dailyRun().watching = true;
    dailyRun().replayCode = [] { return std::string("theirs"); };
    saveDailyRecord(watchers);
    loadGameScene();
    step();
    GameManager::SetStage(17);
    controller().ShowGameOverPopup();
    EXPECT_EQ(loadDailyRecord(), watchers);
    EXPECT_TRUE(isShown("Canvas/ResultView/DailyTitle"));
    EXPECT_FALSE(isShown("Canvas/ResultView/DailyStreakText"));
}

TEST(DailyShareLine, CountsTheBossesBeatenOnTheWay) {
    struct Case {
        int stage, streak;
        const char* line;
    };
    // A boss counts once its stage has been passed, which matches (stage - 1) / 5 in whole
    // numbers: 5 gives 0, 6 gives 1 and 17 gives 3. Exactly one boss takes the singular word.
    const Case cases[] = {
        {1, 1, "Ringblade daily 2027-01-04: stage 1, 0 bosses, streak 1. Watch: L"},
        {5, 2, "Ringblade daily 2027-01-04: stage 5, 0 bosses, streak 2. Watch: L"},
        {6, 2, "Ringblade daily 2027-01-04: stage 6, 1 boss, streak 2. Watch: L"},
        {17, 4, "Ringblade daily 2027-01-04: stage 17, 3 bosses, streak 4. Watch: L"},
    };
    for (const Case& c : cases) EXPECT_EQ(dailyShareLine("2027-01-04", c.stage, c.streak, "L"), c.line);
    EXPECT_EQ(dailyShareLine("2027-01-04", 3, 1, ""), "Ringblade daily 2027-01-04: stage 3, 0 bosses, streak 1.");
}

}  // namespace

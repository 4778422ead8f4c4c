// The daily run's stages belong to the date alone: installs that differ in everything a player owns,
// sets and has done play the same targets that day, from the home screen's DAILY button or
// straight in; the next day plays others.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/music.h"
#include "cli_options.h"
#include "daily_run.h"
#include "foundation/daily_record.h"
#include "foundation/game_manager.h"
#include "foundation/local_time.h"
#include "frontend/general_function.h"
#include "frontend/knife_shop.h"
#include "frontend/main_menu.h"
#include "game_session.h"
#include "gameplay/game_play_manager.h"
#include "input_script.h"
#include "platform/audio/audio.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/preferences.h"
#include "platform/ui/ui_widgets.h"
#include "replay_run.h"
#include "run_summary.h"
#include "support/scratch_folder_test.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace {

namespace fs = std::filesystem;

// The number of targets gathered from each run, and so the length a complete list must have.
constexpr int kStagesCompared = 10;
// 14400 frames, or four minutes at 60 frames a second: a cap that ends the loops when a run gets
// stuck.
constexpr int kMaxFrames = 60 * 240;

/// What the maker made for one stage: face, hit points, turns and the ring with its coins, knives
/// and marbles.
std::string describeTarget(const TargetMask& mask) {
    // Builds one line of text per target so that whole runs compare as plain strings and a
    // mismatch is readable in the test's output. A target without an owner, turns or ring just
    // leaves those parts out.
    std::ostringstream text;
    text << "stage " << GameManager::Stage() << ": face " << mask.Name << " hp " << mask.MaxHp;
    const Target* target = mask.Owner.get();
    if (const RandomProtectRotation* turns = target ? target->protectRotation.get() : nullptr)
        text << ", turns " << turns->No << " from " << turns->transform().localRotation();
    if (const Protector* ring = target ? target->protector.get() : nullptr) {
        text << ", ring " << ring->No << " ";
        for (const auto& node : ring->Nodes) {
            const ProtectorNode* piece = node.get();
            if (!piece) continue;
            // One letter per piece, with a shown coin taking precedence over a shown knife and
            // inactive ones counting as absent. Missing pieces add nothing: a missing node, a
            // coin, a bare piece and a knife give "c-k".
            text << (piece->Coin && piece->Coin->activeSelf() ? 'c' : piece->Knife && piece->Knife->activeSelf() ? 'k' : '-');
        }
        text << " marbles " << ring->Marbles.size();
    }
    return text.str();
}

// Counts the daily_start events logged so far; each comparison adds 0 or 1.
int dailyStarts() {
    int count = 0;
    for (const engine::AnalyticsEvent& event : engine::AnalyticsSdk::events()) count += event.name == "daily_start";
    return count;
}

/// A player whose file says they have played for weeks: other weapons, coins, switches, a best
/// stage and a daily record.
void writeSeasonedPlayer(const fs::path& folder) {
    // The folder has to exist before the store can create its file in it. Call this before the
    // session for that folder is made, so that the session starts with these values.
    fs::create_directories(folder);
    auto store = engine::openFilePreferenceStore((folder / "prefs.sqlite").string());
    store->setInt(GameManager::CoinKey, 5000);
    store->setInt(GameManager::HighStageKey, 33);
    store->setInt(GameManager::KnifeUnlockKey(3), 1);
    store->setInt(GameManager::SelectedKnifeIndexKey, 3);
    store->setInt(GameManager::MeleeLevelKey(2), 1);
    store->setInt(GameManager::SelectedMeleeWeaponIndexKey, 2);
    store->setInt(GameManager::SoundKey, 0);
    store->setInt(GameManager::VibrationKey, 0);
    store->setInt(Music::MusicEnabledKey, 0);
    store->setInt(GameManager::AgreementConfirmKey, 1);
    store->setString("DailyLastPlayed", "2027-01-02");
}

// Runs whole game sessions inside the test process. Each helper follows the same order: make
// options for an install's folder, build the session, switch it to the test's clock, start the
// bot, then step frames. Installs are told apart by folder name, so reusing a name continues the
// same player.
class DailyStages : public ScratchFolderTest {
protected:
    DailyStages() : ScratchFolderTest("ringblade-daily-stages-") {}

    void SetUp() override {
        ScratchFolderTest::SetUp();
        ::setenv(GeneralFunction::kRegionURLEnvironment, "", 1);
        // Noon of one day, local time.
        clockReading_ = LocalClock::ToUtc(LocalDateTime(std::chrono::sys_days(std::chrono::year_month_day(
                                              std::chrono::year(2027), std::chrono::month(1), std::chrono::day(4)))) +
                                          std::chrono::hours(12));
    }
    /// The session's engine reads the test's clock from now on.
    static void useTestClock() {
        // The reading is fetched anew on each call, so a test moves time by assigning
        // clockReading_ without setting the source again.
        LocalClock::SetUtcSource([] { return clockReading_; });
    }

    CliOptions optionsFor(const std::string& install) const {
        CliOptions options;
        options.headless = true;
        options.dataDir = (dir_ / install).string();
        return options;
    }

    /// Steps the session until the targets of kStagesCompared stages were seen (or the run ends),
    /// calling beforeEachFrame first; returns what each stage's target was.
    static std::vector<std::string> stagesPlayed(GameSession& session, const std::function<void(int frame)>& beforeEachFrame = {}) {
        // Nothing compared here depends on mixed sound, so the samples need not be produced.
        session.engine().system<engine::AudioMixer>().mixSamples = false;
        std::vector<std::string> seen;
        // Kept for comparing addresses and never dereferenced, since the target it points to may
        // be gone by then.
        const TargetMask* last = nullptr;
        int lastStage = 0;
        engine::Ref<TargetMask> arrived;  // described a frame later, once its ring has set itself up
        for (int frame = 0; frame < kMaxFrames && int(seen.size()) < kStagesCompared; ++frame) {
            if (beforeEachFrame) beforeEachFrame(frame);
            session.frame();
            // The target noticed in the previous frame is described before a new one is looked
            // for: one seen after frame 100 is described after frame 101.
            if (const TargetMask* mask = arrived.get()) seen.push_back(describeTarget(*mask));
            arrived.reset();
            const GamePlayManager* game = GamePlayManager::instance.get();
            TargetMask* mask = game ? game->CurrentMask.get() : nullptr;
            // On the home screen there is no game manager, so nothing is recorded. The stage is
            // compared along with the address because a new target could be created where a
            // destroyed one was.
            if (!mask || (mask == last && GameManager::Stage() == lastStage)) continue;
            last = mask;
            lastStage = GameManager::Stage();
            arrived = mask;
        }
        session.finish();
        return seen;
    }

    /// A daily run of date started straight in the game scene, the perfect bot playing.
    std::vector<std::string> dailyStraightIn(const std::string& install, const std::string& date) const {
        CliOptions options = optionsFor(install);
        options.daily = true;
        options.date = date;
        options.autoplay = true;
        // This must follow the setting of the date, from which it takes the run's seed; it also
        // picks the game scene.
        options = withDailyRun(options);
        GameSession session(options);
        // The fatal ASSERT form cannot be used in a function that returns a value, so a failure is
        // reported here and the run goes on.
        EXPECT_TRUE(session.ok()) << session.error();
        useTestClock();
        enableAutoplay(session.engine(), options, session.seed());
        return stagesPlayed(session);
    }

    // Static, so that the clock's lambda can read it without capturing the fixture.
    static inline UtcDateTime clockReading_{};
};

TEST_F(DailyStages, InstallsThatDifferInAllTheyOwnAndSetPlayTheSameTargetsThatDayAndOthersTheNext) {
    const std::vector<std::string> fresh = dailyStraightIn("fresh", "2027-01-04");
    // Checked first, because two lists that were both cut short could be equal and prove little.
    ASSERT_EQ(fresh.size(), size_t(kStagesCompared)) << "the bot did not reach stage " << kStagesCompared;

    // The seasoned player starts from the home screen after a while there and a draw in the shop,
    // with another seed for everything before the run.
    writeSeasonedPlayer(dir_ / "seasoned");
    // Set inside the frame callback and checked afterwards, so that the comparison cannot pass
    // without the shop's draw having happened.
    bool bought = false;
    std::vector<std::string> seasoned;
    {
        CliOptions options = optionsFor("seasoned");
        // This seed governs the time on the home screen and in the shop. The targets must not
        // depend on it once the daily run starts.
        options.seed = 987654321;
        options.autoplay = true;
        GameSession session(options);
        ASSERT_TRUE(session.ok()) << session.error();
        useTestClock();
        // At 60 frames a second the shop opens after 4 s, the draw and the closing come at 5 s,
        // and the daily run starts at 7 s. The callback runs before the frame, so each action
        // takes effect in the frame of that number.
        seasoned = stagesPlayed(session, [&](int frame) {
            KnifeShop* shop = KnifeShop::instance.get();
            if (frame == 60 * 4 && shop) shop->ShowShop();
            if (frame == 60 * 5 && shop) {
                shop->OnClickBuyRandomWeapon();
                bought = bool(shop->UserRandomSelectItem);
                shop->CloseShop();
            }
            if (frame == 60 * 7) {
                ASSERT_NE(MainMenu::instance.get(), nullptr);
                MainMenu::instance->OnDailyClick();
                // The bot is started after the click; until then the test drives the screens by
                // direct calls.
                enableAutoplay(session.engine(), options, session.seed());
            }
        });
    }
    EXPECT_TRUE(bought) << "the shop's draw did not happen";
    // Comparing the vectors also compares their lengths, so a seasoned run that stopped early
    // fails here too.
    EXPECT_EQ(seasoned, fresh);
    // A separate folder, so that this run starts from the seasoned values and not from what the
    // run above left behind.
    writeSeasonedPlayer(dir_ / "seasonedStraightIn");
    EXPECT_EQ(dailyStraightIn("seasonedStraightIn", "2027-01-04"), fresh);

    const std::vector<std::string> nextDay = dailyStraightIn("nextDay", "2027-01-05");
    ASSERT_EQ(nextDay.size(), size_t(kStagesCompared));
    EXPECT_NE(nextDay, fresh);
    // The inequality above would hold if a single stage differed. This asks for more: leaving out
    // the first stage, at most 4 of the remaining 9 may match, as 10 / 2 is 5.
    int stagesAlike = 0;
    for (int i = 1; i < kStagesCompared; ++i) stagesAlike += nextDay[size_t(i)] == fresh[size_t(i)];
    EXPECT_LT(stagesAlike, kStagesCompared / 2) << "the next day's stages are mostly today's";
}

// Three parts that build on each other: a live run that crosses midnight, its replay code watched
// on another install, and that install's own run after a restart. The first part hands over its
// stage, failure frame and record.
TEST_F(DailyStages, ARunFromTheHomeScreenTakesNoContinueKeepsItsDateOverMidnightAndItsCodePlaysItAgain) {
    writeSeasonedPlayer(dir_ / "player");
    {
        auto store = engine::openFilePreferenceStore((dir_ / "player" / "prefs.sqlite").string());
        // The day before the run, so that the streak of 2 set next is continued to 3 and not begun
        // again.
        store->setString("DailyLastPlayed", "2027-01-03");
        store->setInt("DailyStreak", 2);
        store->setInt(GameManager::HighStageKey, 2);  // below any stage the run can end on
    }
    // Half a minute before midnight, local time; the clock runs with the game from here.
    const UtcDateTime start = LocalClock::ToUtc(LocalDateTime(std::chrono::sys_days(std::chrono::year_month_day(
                                                    std::chrono::year(2027), std::chrono::month(1), std::chrono::day(4)))) +
                                                std::chrono::hours(23) + std::chrono::minutes(59) + std::chrono::seconds(30));
    int stage = 0;
    int failedAfterFrames = -1;  // from the run's first frame to the knife that ended it
    DailyRecord record;
    {
        CliOptions options = optionsFor("player");
        options.seed = 5;
        options.autoplay = true;
        options.autoplayPlayer = CliOptions::Player::Human;
        // A weak player, so that the run ends by a failed throw within the frame limit.
        options.skill = 0.1;
        GameSession session(options);
        ASSERT_TRUE(session.ok()) << session.error();
        useTestClock();
        session.engine().system<engine::AudioMixer>().mixSamples = false;
        bool offered = false;
        int frame = 0, firstFrame = -1;
        for (; frame < 4 * kMaxFrames; ++frame) {
            // Moves the clock by the game time in whole milliseconds: frame 60 is 1000 ms on.
            // Frame 1800 is 30 s on, which is midnight.
            clockReading_ = start + std::chrono::milliseconds(frame * 1000 / 60);
            // Six seconds in, the clock reads 23:59:36, so the button still offers the 4th.
            if (frame == 60 * 6) {
                ASSERT_NE(MainMenu::instance.get(), nullptr);
                EXPECT_EQ(MainMenu::instance->DailyDateText->text, "DAILY 2027-01-04");
                EXPECT_EQ(MainMenu::instance->DailyBestText->text, "NOT PLAYED YET");
                MainMenu::instance->OnDailyClick();
                enableAutoplay(session.engine(), options, session.seed());
            }
            session.frame();
            const GamePlayManager* game = GamePlayManager::instance.get();
            if (!game) continue;
            // Frames are counted from the first one with a game manager, leaving out the time on
            // the home screen. That makes the count comparable with the replay's.
            if (firstFrame < 0) firstFrame = frame;
            if (failedAfterFrames < 0 && GameManager::isGameOver) failedAfterFrames = frame - firstFrame;
            // Remembers the offer once seen, because the view could be hidden again before the
            // loop ends.
            offered = offered || (game->adsShowView && game->adsShowView->activeSelf());
            if (game->gameOverView && game->gameOverView->activeSelf()) break;
        }
        // Leaving through the break keeps frame below the limit, so reaching the limit means that
        // no result view appeared.
        ASSERT_LT(frame, 4 * kMaxFrames) << "the run did not end: stage " << GameManager::Stage();
        // Frame 3600 is 60 s after the start, or 00:00:30 on the 5th. A run that ended sooner
        // might not test whether the date is kept.
        ASSERT_GT(frame, 60 * 60) << "the run ended before midnight";
        const GamePlayManager& game = *GamePlayManager::instance;
        stage = GameManager::Stage();
        // Without this, the next check could pass merely because the run was too short for an
        // offer.
        EXPECT_GE(stage, 5) << "the run ended before a continue could be offered";
        EXPECT_FALSE(offered);
        // Still the value written before the session: a daily run leaves the normal best stage
        // alone, even when it gets further.
        EXPECT_EQ(GameManager::HighStage(), 2);

        record = loadDailyRecord();
        EXPECT_EQ(record.date, "2027-01-04");
        EXPECT_EQ(record.lastPlayed, "2027-01-04");
        EXPECT_EQ(record.bestStage, stage);
        EXPECT_EQ(record.streak, 3);
        ASSERT_FALSE(record.lastReplayCode.empty());
        EXPECT_EQ(game.DailyTitleText->text, "DAILY 2027-01-04");
        EXPECT_TRUE(game.DailyTitleText->gameObject().activeSelf());
        EXPECT_FALSE(game.ResultTitleText->gameObject().activeSelf());
        EXPECT_EQ(game.BestStageText->text, "TODAY'S BEST : " + std::to_string(stage));
        EXPECT_EQ(game.DailyStreakText->text, "STREAK : 3");
        // Integer division counts the bosses already passed, one in five stages: stage 5 gives 0,
        // stage 6 gives 1 and stage 11 gives 2. A count of one alone takes the singular.
        const int bosses = (stage - 1) / 5;
        EXPECT_EQ(GamePlayManager::ShareLine(stage),
                  "Ringblade daily 2027-01-04: stage " + std::to_string(stage) + ", " + std::to_string(bosses) +
                      (bosses == 1 ? " boss" : " bosses") + ", streak 3. Watch: https://ringblade.game/play/#replay=" +
                      record.lastReplayCode);
        session.finish();
    }

    // Watched on another install, the code plays the same run to the same knife at the same
    // frame, and leaves that player's records alone.
    CliOptions watch = optionsFor("watcher");
    watch.headless = true;
    watch.replayCode = record.lastReplayCode;
    std::vector<ScriptCommand> commands;
    std::string error;
    // Decodes the code into the options to run with and fills commands with the recorded input; on
    // failure the result is empty and error says why.
    const std::optional<CliOptions> replay = replayRunOptions(watch, commands, error);
    ASSERT_TRUE(replay) << error;
    GameSession session(*replay);
    ASSERT_TRUE(session.ok()) << session.error();
    session.engine().system<engine::AudioMixer>().mixSamples = false;
    ScriptPlayer script(std::move(commands), "replay code");
    // Rounded and not truncated, because a quotient of floating-point seconds can land just below
    // the whole number and lose the last frame.
    const int64_t frames = std::llround(*replay->runForSeconds / replay->stepSeconds);
    int watchedFailure = -1;
    for (int64_t frame = 0; frame < frames; ++frame) {
        // The recorded commands play this run; no bot is started until the restart below. They
        // have to be fed before the frame that should see them.
        script.feed(session.engine());
        session.frame();
        if (watchedFailure < 0 && GameManager::isGameOver) watchedFailure = int(frame);
    }
    EXPECT_EQ(GameManager::Stage(), stage);
    // Both counts start at zero on the game's first frame, so equality means that the same throw
    // failed at the same moment.
    EXPECT_EQ(watchedFailure, failedAfterFrames);
    // A default record means that watching saved nothing for this player, not even the date.
    EXPECT_EQ(loadDailyRecord(), DailyRecord{});
    EXPECT_EQ(GameManager::HighStage(), 0);
    EXPECT_EQ(dailyStarts(), 0);

    // RESTART after watching plays the watcher's own daily run of today, which enters their record.
    useTestClock();
    // Twelve hours after 23:59:30 on the 4th is 11:59:30 on the 5th, so today's run now has
    // another date than the watched one.
    clockReading_ = start + std::chrono::hours(12);
    GamePlayManager::instance->RestartGame();
    CliOptions masher = *replay;
    // A different bot from the recorded player takes over for the watcher's own run.
    masher.autoplayPlayer = CliOptions::Player::Masher;
    enableAutoplay(session.engine(), masher, 1);
    // Stops as soon as the finished run has been entered in the record, with the frame cap as the
    // other way out.
    for (int frame = 0; frame < kMaxFrames && loadDailyRecord().lastPlayed.empty(); ++frame) session.frame();
    const DailyRecord own = loadDailyRecord();
    EXPECT_EQ(own.date, "2027-01-05");
    // The watched run's streak of 3 is not carried over: this is the watcher's first daily run.
    EXPECT_EQ(own.streak, 1);
    EXPECT_FALSE(own.lastReplayCode.empty());
    EXPECT_NE(own.lastReplayCode, record.lastReplayCode);
    // One start in total, from the restarted run; the watched run added none.
    EXPECT_EQ(dailyStarts(), 1);
    session.finish();
}

}  // namespace

#pragma once
// The player-data store: every persistent value is read from and written straight to the
// preference store (no copy is kept), plus the run state that lives until the program ends.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/game_object_template.h"
#include "foundation/local_time.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

/// The run state (never stored; starts at zero with each engine, survives scene loads). It lives
/// in the engine's context; GameManager's members below reach it.
struct GameRunState {
    bool isGameOver = false;
    GameObjectTemplate selectedKnifePrefab;
    int timeForNextGift = 480;
    int stage = 0;
    int score = 0;
    int gameOverCount = 0;
};

/// One member of the current engine's run state, read and written like a plain static field
/// (GameManager::isGameOver = true; if (GameManager::isGameOver) …). Holds nothing itself.
template <class T, T GameRunState::*Member>
struct RunStateField {
    static T& value() { return engine::context().get<GameRunState>().*Member; }
    operator T&() const { return value(); }
    const RunStateField& operator=(T newValue) const {
        value() = std::move(newValue);
        return *this;
    }
    /// A template reads as set or empty, as the field it stands for.
    explicit operator bool() const
        requires(!std::is_same_v<T, bool>)
    {
        return bool(value());
    }
    /// Calls a template field (makes a copy of its object tree).
    template <class... Args>
    decltype(auto) operator()(Args&&... args) const {
        return value()(std::forward<Args>(args)...);
    }
};

/// Static access to the player's progress and settings, and to the state of the current run.
/// Main thread only. Setters store values unchanged: callers decide what is allowed.
class GameManager {
public:
    // ---- Preference keys (stored forms: integers; booleans as 1 / 0; the gift time a string) ----
    static constexpr const char* CoinKey = "Player's Coin";
    static constexpr const char* HighScoreKey = "Player's HighScore";
    static constexpr const char* HighStageKey = "Player's HighStage";
    static constexpr const char* SelectedKnifeIndexKey = "SelectedKnifeIndex";
    static constexpr const char* SelectedMeleeWeaponIndexKey = "SelectedMeleeWeaponIndex";
    static constexpr const char* SoundKey = "GameSound";
    static constexpr const char* VibrationKey = "GameVibration";
    static constexpr const char* AgreementConfirmKey = "AgreementConfirm";
    static constexpr const char* LastBonusTimeKey = "LastBonusTime";
    static constexpr const char* KnifeUnlockPrefix = "KnifeUnlock_";
    static constexpr const char* MeleeLevelPrefix = "MeleeLevel_";

    /// "KnifeUnlock_" followed by the index in decimal (index >= 0).
    static std::string KnifeUnlockKey(int knifeIndex);
    /// "MeleeLevel_" followed by the index in decimal (index >= 0).
    static std::string MeleeLevelKey(int longswordIndex);

    // ---- Persistent values ----
    /// Coin balance; 0 when never written.
    static int Coin();
    /// Stores the balance, then sets the coin label of the front-end object (when it exists) to
    /// the balance read back from the store.
    static void SetCoin(int coins);
    /// Best score of the test scenes; 0 when never written.
    static int HighScore();
    static void SetHighScore(int score);
    /// Best stage reached; 0 when never written.
    static int HighStage();
    /// Stores the best stage, then has the home screen (when it exists) refresh its text.
    static void SetHighStage(int stage);
    /// Equipped knife, an index into the knife catalogue; 0 when never written.
    static int SelectedKnifeIndex();
    static void SetSelectedKnifeIndex(int knifeIndex);
    /// Equipped longsword, an index into the longsword catalogue; 0 when never written.
    static int SelectedMeleeWeaponIndex();
    static void SetSelectedMeleeWeaponIndex(int longswordIndex);
    /// The stored level of the equipped longsword; 0 (locked) when its key was never written.
    static int SelectedMeleeWeaponLevel();
    /// Sound effects switch; on when never written, on only for a stored 1.
    static bool Sound();
    static void SetSound(bool on);
    /// Vibration switch; on when never written, on only for a stored 1.
    static bool Vibration();
    static void SetVibration(bool on);
    /// Terms and privacy accepted; not given when never written, given only for a stored 1.
    static bool AgreementConfirm();
    static void SetAgreementConfirm(bool given);

    /// Knife index is unlocked (stored 1). Knife 0 is always unlocked; its key is never read.
    static bool IsKnifeUnlocked(int knifeIndex);
    static void SetKnifeUnlocked(int knifeIndex, bool unlocked);
    /// Level of a longsword; 0 (locked) when never written.
    static int MeleeLevel(int longswordIndex);
    static void SetMeleeLevel(int longswordIndex, int level);

    // ---- The gift timer ----
    /// Minutes from the first read of NextGiftTime to the first gift (the home screen's
    /// timeForNextGift).
    static constexpr RunStateField<int, &GameRunState::timeForNextGift> timeForNextGift{};
    /// When the next free gift becomes available, local time. The first read (or a read of a
    /// stored value that is not a file time) stores and returns now + timeForNextGift minutes.
    /// Never later than that (a stored time further ahead reads as a full wait), and a full wait
    /// from now, with nothing stored, while the clock reads before 2000 or from 2200 on.
    static LocalDateTime NextGiftTime();
    /// Stores the moment as a file time under "LastBonusTime", at most a full wait
    /// (timeForNextGift minutes) ahead; nothing while the clock reads before 2000 or from 2200 on.
    static void SetNextGiftTime(LocalDateTime nextGift);
    /// NextGiftTime minus the current local time; negative once the gift is due. Recomputed
    /// from the store and the clock at every read.
    static TimeSpan RemendingTimeSpanForGift();
    /// The remaining time is zero or less.
    static bool GiftAvalible();

    // ---- Run state (never stored; starts at zero with each engine, survives scene loads) ----
    /// The current run has ended: throws and hit handling stop while it is set.
    static constexpr RunStateField<bool, &GameRunState::isGameOver> isGameOver{};
    /// The knife template the gameplay controller clones for each throw; empty until the shop
    /// sets it.
    static constexpr RunStateField<GameObjectTemplate, &GameRunState::selectedKnifePrefab> selectedKnifePrefab{};
    /// Current stage number, 1 from the start of a run.
    static int Stage();
    /// Stores the stage, then has the gameplay controller (when it exists) refresh its label.
    static void SetStage(int stage);
    /// Score of the current run in the test scenes.
    static int score();
    static void Setscore(int score);
    /// Game overs since the program started.
    static int GameOverCount();
    static void SetGameOverCount(int count);
    /// Puts every run-state member back to its start value (as in a fresh engine).
    static void ResetRunState();

    // ---- Screen ----
    /// Visible height in world units: twice the main camera's orthographic half-height; 0
    /// without a main camera.
    static float ScreenHeight();
    /// Visible width in world units, by the screen's aspect; 0 without a main camera (or on a
    /// screen with no height).
    static float ScreenWidth();

    // ---- Label refreshes of the higher layers ----
    /// The objects whose labels follow a stored value: GeneralFunction (coin label, after
    /// SetCoin), MainMenu (best-stage text, after SetHighStage), GamePlayManager (stage label,
    /// after SetStage).
    enum class LabelOwner { GeneralFunction, MainMenu, GamePlayManager };
    /// Called with the value just stored (the coin balance as read back from the store).
    using LabelRefresh = std::function<void(int storedValue)>;
    /// Registers the refresh of one owner, replacing an earlier one. The owner calls this when
    /// it is created; the refresh is skipped from the moment the owner is destroyed, even if it
    /// never unregisters.
    static void SetLabelRefresh(LabelOwner role, engine::Component& owner, LabelRefresh refresh);
    /// Unregisters the refresh of role if owner is the one registered (a newer owner stays).
    static void ClearLabelRefresh(LabelOwner role, const engine::Component& owner);

    // ---- analytics funnel (implemented in services/game_manager_analytics.cpp) ----
    /// The funnel events; a value's name, exactly as written, is the event name sent and the
    /// suffix of its marker key ("Log_" + name). none is never sent.
    enum class LogEventType : int32_t {
        none = 0,
        splash_mireva = 1,
        main_entry = 2,
        gameplay_button_click = 3,
        load_start = 4,
        load_end = 5,
        game_entry = 6,
        stage_1 = 7,
        stage_2 = 8,
        stage_3 = 9,
        stage_4 = 10,
        first_boss_start = 11,
        first_boss_fail = 12,
        first_boss_clear = 13,
        stage_6 = 14,
        stage_7 = 15,
        stage_8 = 16,
        stage_9 = 17,
        sec_boss_start = 18,
        sec_boss_fail = 19,
        sec_boss_clear = 20,
        game_first_fail = 21,
        fail_continue = 22,
        fail_game_end = 23,
    };
    /// Prefix of the marker keys of sent events.
    static constexpr const char* LogMarkerPrefix = "Log_";
    /// The event name of a value ("main_entry"); "none" for none or a value outside the list.
    static const char* LogEventName(LogEventType eventType);
    /// "Log_" followed by the event name.
    static std::string LogMarkerKey(LogEventType eventType);
    /// Sends a funnel event through the analytics SDK. Nothing at all when already marked.
    /// Otherwise writes the debug line "LogFirebaseEvent(<name>)" and sends it: with a non-empty
    /// parameter list as given (and leaves no marker, so it is sent again next time), without
    /// parameters by name alone, then marks it sent for good (once per installation).
    static void LogFirebaseEvent(LogEventType eventType, const std::vector<engine::AnalyticsParameter>& parameters = {});
    /// The event's marker reads 1.
    static bool IsLogged(LogEventType eventType);
    /// Stores 1 under the event's marker key.
    static void SetLogged(LogEventType eventType);

private:
    static void refreshLabel(LabelOwner role, int storedValue);
    static bool readFlag(const char* key, bool whenAbsent);
    static void writeFlag(const char* key, bool on);
    static GameRunState& run() { return engine::context().get<GameRunState>(); }
};

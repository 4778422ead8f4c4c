/*
 * Reads and writes the player's saved values directly in the preference store, and keeps the
 * current run's state and the label callbacks in the engine's context, so neither is a global of
 * its own. Setters that affect a visible label store first and then call the callback registered
 * for that label, so a callback that reads the value again finds the new one. The gift timer
 * combines the store with the clock, and reading it can itself write a new due time. The screen
 * measurements are worked out from the main camera and the input's screen size at each call.
 */
#include "foundation/game_manager.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"

using engine::Preferences;

namespace {
// A callback and the object it belongs to. The reference reads as empty once that object is
// destroyed, which is how a stale callback is recognised without the owner unregistering.
struct LabelHook {
    engine::Ref<engine::Component> owner;
    GameManager::LabelRefresh refresh;
};

// Gives the array a type of its own, because the context looks its contents up by type. The array
// needs one slot for each LabelOwner value.
struct LabelHooks {
    std::array<LabelHook, 3> hooks;
};
std::array<LabelHook, 3>& labelHooks() { return engine::context().get<LabelHooks>().hooks; }

// The role's numeric value is the array index, with no bounds check: GeneralFunction is 0,
// MainMenu 1 and GamePlayManager 2. Renumbering the enum or adding a role means resizing the array
// too.
LabelHook& hookOf(GameManager::LabelOwner role) { return labelHooks()[static_cast<size_t>(role)]; }
}  // namespace

// ---- Keys ----

std::string GameManager::KnifeUnlockKey(int knifeIndex) { return KnifeUnlockPrefix + std::to_string(knifeIndex); }

std::string GameManager::MeleeLevelKey(int longswordIndex) { return MeleeLevelPrefix + std::to_string(longswordIndex); }

// ---- Persistent values ----

bool GameManager::readFlag(const char* key, bool whenAbsent) {
    return Preferences::GetInt(key, whenAbsent ? 1 : 0) == 1;
}

void GameManager::writeFlag(const char* key, bool on) { Preferences::SetInt(key, on ? 1 : 0); }

int GameManager::Coin() { return Preferences::GetInt(CoinKey, 0); }

void GameManager::SetCoin(int coins) {
    Preferences::SetInt(CoinKey, coins);
    refreshLabel(LabelOwner::GeneralFunction, Coin());
}

int GameManager::HighScore() { return Preferences::GetInt(HighScoreKey, 0); }
void GameManager::SetHighScore(int score) { Preferences::SetInt(HighScoreKey, score); }

int GameManager::HighStage() { return Preferences::GetInt(HighStageKey, 0); }

void GameManager::SetHighStage(int stage) {
    Preferences::SetInt(HighStageKey, stage);
    refreshLabel(LabelOwner::MainMenu, HighStage());
}

int GameManager::SelectedKnifeIndex() { return Preferences::GetInt(SelectedKnifeIndexKey, 0); }
void GameManager::SetSelectedKnifeIndex(int knifeIndex) { Preferences::SetInt(SelectedKnifeIndexKey, knifeIndex); }

int GameManager::SelectedMeleeWeaponIndex() { return Preferences::GetInt(SelectedMeleeWeaponIndexKey, 0); }
void GameManager::SetSelectedMeleeWeaponIndex(int longswordIndex) {
    Preferences::SetInt(SelectedMeleeWeaponIndexKey, longswordIndex);
}

// Takes two reads: with index 2 equipped, the level comes from "MeleeLevel_2".
int GameManager::SelectedMeleeWeaponLevel() { return MeleeLevel(SelectedMeleeWeaponIndex()); }

bool GameManager::Sound() { return readFlag(SoundKey, true); }
void GameManager::SetSound(bool on) { writeFlag(SoundKey, on); }

bool GameManager::Vibration() { return readFlag(VibrationKey, true); }
void GameManager::SetVibration(bool on) { writeFlag(VibrationKey, on); }

bool GameManager::AgreementConfirm() { return readFlag(AgreementConfirmKey, false); }
void GameManager::SetAgreementConfirm(bool given) { writeFlag(AgreementConfirmKey, given); }

bool GameManager::IsKnifeUnlocked(int knifeIndex) {
    if (knifeIndex == 0) return true;  // the starting knife: its key is never consulted
    return Preferences::GetInt(KnifeUnlockKey(knifeIndex), 0) == 1;
}

void GameManager::SetKnifeUnlocked(int knifeIndex, bool unlocked) {
    assert(knifeIndex >= 0 && "knife indices are catalogue positions");
    Preferences::SetInt(KnifeUnlockKey(knifeIndex), unlocked ? 1 : 0);
}

// A negative stored index (the setters do not clamp) forms a key no setter writes, so it reads 0.
int GameManager::MeleeLevel(int longswordIndex) { return Preferences::GetInt(MeleeLevelKey(longswordIndex), 0); }

void GameManager::SetMeleeLevel(int longswordIndex, int level) {
    assert(longswordIndex >= 0 && "longsword indices are catalogue positions");
    Preferences::SetInt(MeleeLevelKey(longswordIndex), level);
}

// ---- The gift timer ----

namespace {

/// The clock readings the gift timer trusts: a device clock before 2000 or from 2200 on is wrong
/// (or far beyond what a 64-bit nanosecond clock holds), so it stores nothing and shows the
/// full wait.
bool ClockIsSane(UtcDateTime now) {
    constexpr std::chrono::seconds kFirstSane{946684800};  // 2000-01-01 00:00:00 UTC
    constexpr std::chrono::seconds kFirstTooLate{7258118400};  // 2200-01-01 00:00:00 UTC
    return now >= UtcDateTime(kFirstSane) && now < UtcDateTime(kFirstTooLate);
}

}  // namespace

LocalDateTime GameManager::NextGiftTime() {
    const LocalDateTime now = LocalClock::Now();
    const LocalDateTime fullWait = now + std::chrono::minutes(run().timeForNextGift);
    // Tested before the store is touched, so a due time saved earlier survives a spell with a
    // wrong clock and counts again once the clock is right.
    if (!ClockIsSane(LocalClock::UtcNow())) return fullWait;
    const std::string stored = Preferences::GetString(LastBonusTimeKey, "");
    if (!stored.empty()) {
        // A gift further away than a full wait (the clock was moved back) is a full wait away.
        if (const auto fileTime = FileTime::Parse(stored)) return std::min(FileTime::ToLocal(*fileTime), fullWait);
        // Never written by us; start the timer over rather than leave the gift stuck.
        engine::DebugLog::log("LastBonusTime \"" + stored + "\" is not a file time; the gift timer starts again");
    }
    SetNextGiftTime(fullWait);
    return fullWait;
}

// Both times are compared as local readings, and the result is converted to UTC for storage. With
// a 480-minute wait at 10:00, a request for 20:00 is stored as 18:00, while one for 15:00 is kept.
void GameManager::SetNextGiftTime(LocalDateTime nextGift) {
    if (!ClockIsSane(LocalClock::UtcNow())) return;
    const LocalDateTime latest = LocalClock::Now() + std::chrono::minutes(run().timeForNextGift);
    Preferences::SetString(LastBonusTimeKey, FileTime::Format(FileTime::FromLocal(std::min(nextGift, latest))));
}

TimeSpan GameManager::RemendingTimeSpanForGift() { return NextGiftTime() - LocalClock::Now(); }

// Due at exactly zero as well. While the clock is out of range the remaining time stays at about
// the full wait, so a positive wait never runs out.
bool GameManager::GiftAvalible() { return RemendingTimeSpanForGift() <= TimeSpan::zero(); }

// ---- Run state ----

int GameManager::Stage() { return run().stage; }

void GameManager::SetStage(int stage) {
    run().stage = stage;
    refreshLabel(LabelOwner::GamePlayManager, stage);
}

int GameManager::score() { return run().score; }
void GameManager::Setscore(int score) { run().score = score; }

int GameManager::GameOverCount() { return run().gameOverCount; }
void GameManager::SetGameOverCount(int count) { run().gameOverCount = count; }

// Replaces the whole record, so the wait returns to 480 minutes and the knife template becomes
// empty. No label callback runs, so a stage label changes only at the next SetStage.
void GameManager::ResetRunState() {
    run() = GameRunState{};
}

// ---- Screen ----

float GameManager::ScreenHeight() {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? 2.0f * camera->orthographicSize : 0.0f;
}

float GameManager::ScreenWidth() {
    const float height = ScreenHeight();
    // The height is 0 without a main camera. The engine's existence is checked before current() is
    // used.
    if (height == 0.0f || !engine::Engine::exists()) return 0.0f;
    const engine::Vec2 pixels = engine::Engine::current().input().screenSize();
    if (pixels.y <= 0.0f) return 0.0f;
    // World units per pixel times the pixel width: a height of 10 on a 1080 by 1920 screen gives
    // 10 / 1920 × 1080 = 5.625.
    return height / pixels.y * pixels.x;
}

// ---- Label refreshes ----

void GameManager::SetLabelRefresh(LabelOwner role, engine::Component& owner, LabelRefresh refresh) {
    hookOf(role) = LabelHook{engine::Ref<engine::Component>(&owner), std::move(refresh)};
}

void GameManager::ClearLabelRefresh(LabelOwner role, const engine::Component& owner) {
    LabelHook& hook = hookOf(role);
    // If a new owner registers before the old one clears, the addresses differ and the new hook
    // stays. A hook whose owner is gone is emptied whoever asks, which also releases what its
    // callback captured.
    if (hook.owner.get() == &owner || !hook.owner) hook = LabelHook{};
}

void GameManager::refreshLabel(LabelOwner role, int storedValue) {
    LabelHook& hook = hookOf(role);
    // An empty std::function throws when called, so a hook without a callback is skipped just like
    // one without a living owner.
    if (!hook.owner || !hook.refresh) return;
    const LabelRefresh refresh = hook.refresh;  // the refresh may register or clear hooks
    refresh(storedValue);
}

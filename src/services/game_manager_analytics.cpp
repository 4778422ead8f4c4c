// The analytics logger of the player-data store: the funnel events and their markers.
#include <array>
#include <string_view>

#include "foundation/game_manager.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"

namespace {
// Indexed by the value of GameManager::LogEventType.
constexpr std::array<const char*, 24> kEventNames = {
    "none",         "splash_mireva",    "main_entry",      "gameplay_button_click", "load_start",
    "load_end",     "game_entry",       "stage_1",         "stage_2",               "stage_3",
    "stage_4",      "first_boss_start", "first_boss_fail", "first_boss_clear",      "stage_6",
    "stage_7",      "stage_8",          "stage_9",         "sec_boss_start",        "sec_boss_fail",
    "sec_boss_clear", "game_first_fail", "fail_continue",  "fail_game_end",
};
}  // namespace

// The enum value is the index into kEventNames, so the two must keep the same order: 7 gives
// "stage_1". A value outside the table, including a negative one, which the cast turns into a huge
// index, gives "none".
const char* GameManager::LogEventName(LogEventType eventType) {
    const auto index = static_cast<size_t>(eventType);
    return index < kEventNames.size() ? kEventNames[index] : kEventNames[0];
}

// The key is built from the event's name, not its number. Renaming an event therefore loses its
// stored marker, while renumbering the enum along with the table keeps it.
std::string GameManager::LogMarkerKey(LogEventType eventType) {
    return std::string(LogMarkerPrefix) + LogEventName(eventType);
}

bool GameManager::IsLogged(LogEventType eventType) {
    // A key never written reads as 0 and counts as not logged.
    return engine::Preferences::GetInt(LogMarkerKey(eventType), 0) == 1;
}

void GameManager::SetLogged(LogEventType eventType) { engine::Preferences::SetInt(LogMarkerKey(eventType), 1); }

void GameManager::LogFirebaseEvent(LogEventType eventType, const std::vector<engine::AnalyticsParameter>& parameters) {
    // Compares the text, not the pointers, and so also stops values outside the table.
    if (std::string_view(LogEventName(eventType)) == kEventNames[0]) return;  // none is not an event
    // Stands before both ways of sending, so a set marker stops the event with or without
    // parameters.
    if (IsLogged(eventType)) return;
    const std::string name = LogEventName(eventType);
    engine::DebugLog::log("LogFirebaseEvent(" + name + ")");
    if (!parameters.empty()) {
        engine::AnalyticsSdk::logEvent(name, parameters);
        return;
    }
    engine::AnalyticsSdk::logEvent(name);
    SetLogged(eventType);
}

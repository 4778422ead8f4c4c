// In the browser the player's data lives in the page's localStorage and analytics events go to
// the console; there are no files.
#include "player_store.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/preferences.h"
#include "platform/app/browser/browser_app_backend.h"
#include "platform/store/browser/local_storage.h"

namespace {
void sendEventsToConsole() {
    engine::AnalyticsSdk::Settings settings = engine::AnalyticsSdk::settings();
    settings.eventsFilePath.clear();
    settings.eventSink = [](const std::string& line) { engine::logToBrowserConsole("analytics " + line); };
    engine::AnalyticsSdk::configure(settings);
}
}  // namespace

void openPlayerStore(const std::string&, std::string&, int&) {
    engine::Preferences::install(engine::makeStoragePreferenceStore(engine::makeLocalStorage()));
    sendEventsToConsole();
}

void logPlayerEvent(const std::string&, const std::string& name, const std::vector<engine::AnalyticsParameter>& parameters) {
    const engine::AnalyticsSdk::Settings running = engine::AnalyticsSdk::settings();
    sendEventsToConsole();
    engine::AnalyticsSdk::logEvent(name, parameters);
    engine::AnalyticsSdk::configure(running);
}

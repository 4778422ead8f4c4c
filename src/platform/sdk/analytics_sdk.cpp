#include "platform/sdk/analytics_sdk.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/context.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct AnalyticsState {
    std::mutex mutex;
    AnalyticsSdk::Settings settings;
    std::vector<AnalyticsEvent> events;
    std::string failedFilePath;  // the file that could not be written (logged once)
    std::atomic<bool> appCreated{false};
};

AnalyticsState& state() { return context().get<AnalyticsState>(); }

int64_t wallClockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void appendLine(AnalyticsState& s, const std::string& path, const std::string& line) {
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (file) file << line << '\n';
    if (file) return;
    if (s.failedFilePath != path) {
        s.failedFilePath = path;
        DebugLog::error("Analytics events cannot be written to " + path + "; they are kept in memory only");
    }
}

}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

void AnalyticsSdk::configure(const Settings& settings) {
    std::lock_guard lock(state().mutex);
    state().settings = settings;
}

AnalyticsSdk::Settings AnalyticsSdk::settings() {
    std::lock_guard lock(state().mutex);
    return state().settings;
}

void AnalyticsSdk::setDataFolder(const std::string& folder) {
    std::lock_guard lock(state().mutex);
    state().settings.eventsFilePath = (std::filesystem::path(folder) / kAnalyticsFileName).string();
}

void AnalyticsSdk::reset() {
    std::lock_guard lock(state().mutex);
    state().settings = Settings{};
    state().events.clear();
    state().failedFilePath.clear();
    state().appCreated = false;
}

std::future<void> AnalyticsSdk::checkAndFixDependenciesAsync(DependencyCallback completion) {
    const Settings s = settings();
    if (!s.checkCompletes || !completion) {
        std::promise<void> never;
        never.set_value();  // nothing will run: there is nothing to wait for
        return never.get_future();
    }
    if (s.completeOnWorkerThread) {
        return std::async(std::launch::async, [completion = std::move(completion), s, &owner = context()] {
            const ContextScope scope(owner);
            std::this_thread::sleep_for(s.workerDelay);
            completion(s.dependencyStatus);
        });
    }
    completion(s.dependencyStatus);
    std::promise<void> done;
    done.set_value();
    return done.get_future();
}

void AnalyticsSdk::createDefaultApp() { state().appCreated = true; }

bool AnalyticsSdk::defaultAppCreated() { return state().appCreated; }

void AnalyticsSdk::logEvent(const std::string& name) { logEvent(name, {}); }

void AnalyticsSdk::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    AnalyticsEvent event;
    event.name = name;
    event.parameters = parameters;
    event.timestampMilliseconds = wallClockMilliseconds();
    event.gameTimeSeconds = Engine::exists() ? Engine::current().time() : 0.0;
    const std::string line = jsonLine(event);
    AnalyticsState& s = state();
    std::lock_guard lock(s.mutex);
    s.events.push_back(std::move(event));
    if (!s.settings.eventsFilePath.empty()) appendLine(s, s.settings.eventsFilePath, line);
    if (s.settings.eventSink) s.settings.eventSink(line);
}

std::vector<AnalyticsEvent> AnalyticsSdk::events() {
    std::lock_guard lock(state().mutex);
    return state().events;
}

std::string AnalyticsSdk::jsonLine(const AnalyticsEvent& event) {
    nlohmann::json params = nlohmann::json::object();
    for (const AnalyticsParameter& p : event.parameters)
        std::visit([&](const auto& value) { params[p.name] = value; }, p.value);
    const nlohmann::json line = {
        {"name", event.name},
        {"params", params},
        {"timestamp", event.timestampMilliseconds},
        {"game_time", event.gameTimeSeconds},
    };
    // Names come from the game, but a stray byte must not cost the whole line.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine

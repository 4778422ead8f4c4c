#include "platform/sdk/analytics_sdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/core/context.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/files/regular_file.h"

namespace engine {
namespace {

/// The events file, opened once per path and kept open.
struct EventsFile {
    std::string path;
    int fd = -1;
    /// The next write starts with a line end: the file (or a failed write) left a line unended.
    bool lineOpen = false;
    /// A failure of this path was logged; cleared when writing works again.
    bool failureLogged = false;

    ~EventsFile() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

struct AnalyticsState {
    std::mutex mutex;
    AnalyticsSdk::Settings settings;
    std::vector<AnalyticsEvent> events;
    size_t droppedEvents = 0;
    EventsFile file;
    std::atomic<bool> appCreated{false};
};

AnalyticsState& state() { return context().get<AnalyticsState>(); }

int64_t wallClockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void reportFailure(EventsFile& file, const std::string& why) {
    if (file.failureLogged) return;
    file.failureLogged = true;
    DebugLog::fault("Analytics events cannot be written to " + file.path + " (" + why + "); they are kept in memory only");
}

/// Opens the events file for appending without waiting on anything: a named pipe or a device in
/// its place is refused, not written. Read access too, to look at the last byte.
bool openEventsFile(EventsFile& file, const std::string& path) {
    file.close();
    file.path = path;
    file.lineOpen = false;
    std::string why;
    const int fd = openRegularFile(path, O_RDWR | O_APPEND | O_CREAT, why);
    if (fd < 0) {
        reportFailure(file, why);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        reportFailure(file, std::strerror(errno));
        return false;
    }
    // A file whose last line was cut off (a crash, a full disk) gets the next event on a line of its own.
    char last = '\n';
    if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') file.lineOpen = true;
    file.fd = fd;
    return true;
}

void appendLine(AnalyticsState& s, const std::string& path, const std::string& line) {
    EventsFile& file = s.file;
    if ((file.fd < 0 || file.path != path) && !openEventsFile(file, path)) return;
    std::string bytes = file.lineOpen ? "\n" + line + "\n" : line + "\n";
    std::string why;
    if (!writeAllBytes(file.fd, bytes, why)) {
        // Part of the line may be in the file: the next one starts afresh.
        file.lineOpen = true;
        reportFailure(file, why);
        return;
    }
    file.lineOpen = false;
    if (file.failureLogged) {
        file.failureLogged = false;
        DebugLog::log("Analytics events are written to " + path + " again");
    }
}

void keepEvent(AnalyticsState& s, AnalyticsEvent event) {
    // Only the latest events are kept: a long session must not grow without bound.
    if (s.events.size() >= 2 * kMaxKeptAnalyticsEvents) {
        const size_t drop = s.events.size() - kMaxKeptAnalyticsEvents;
        s.events.erase(s.events.begin(), s.events.begin() + std::ptrdiff_t(drop));
        s.droppedEvents += drop;
    }
    s.events.push_back(std::move(event));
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
    state().droppedEvents = 0;
    state().file.close();
    state().file = EventsFile{};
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
    keepEvent(s, std::move(event));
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

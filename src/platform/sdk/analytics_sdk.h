#pragma once
// The analytics SDK stand-in: a dependency check that may fail, a default application object,
// and events by name with optional parameters. Every event is kept in memory (the state file
// lists them) and appended as one JSON line to a file in the data folder:
//     {"name":"game_first_fail","params":{"stage":5},"timestamp":1718000000123,"game_time":42.5}
// timestamp: wall clock in milliseconds since 1970; game_time: the engine's game time in seconds.
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// One named event parameter: a 64-bit integer or a string.
struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, std::string> value;
};

/// One event as the SDK received it.
struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    int64_t timestampMilliseconds = 0;
    double gameTimeSeconds = 0;
};

/// What the dependency check reports.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
/// "Available", "UnavailableMissing", …
const char* dependencyStatusName(DependencyStatus status);

/// How many events are kept in memory at least; older ones are let go (the file has them all).
inline constexpr size_t kMaxKeptAnalyticsEvents = 10000;

/// The events file's name inside the data folder.
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

/// Process-wide, like the SDK it stands in for. Events are sent from the main thread; only the
/// dependency check's completion may run on a worker thread.
class AnalyticsSdk {
public:
    /// How the stand-in behaves; the host sets it before the splash starts.
    struct Settings {
        /// What the dependency check reports.
        DependencyStatus dependencyStatus = DependencyStatus::Available;
        /// False: the check never calls back (an SDK that hangs).
        bool checkCompletes = true;
        /// True: the completion runs on a worker thread after workerDelay, as on a phone;
        /// false: it runs at once inside the check call (exact, repeatable headless runs).
        bool completeOnWorkerThread = false;
        std::chrono::milliseconds workerDelay{5};
        /// Where events are appended; empty keeps them in memory only.
        std::string eventsFilePath;
        /// Also handed every event's JSON line (a host without files: the browser's console).
        std::function<void(const std::string& jsonLine)> eventSink;
    };
    static void configure(const Settings& settings);
    static Settings settings();
    /// Appends events to <folder>/analytics.jsonl from now on.
    static void setDataFolder(const std::string& folder);
    /// Back to the default settings with no events and no application object (tests).
    static void reset();

    using DependencyCallback = std::function<void(DependencyStatus)>;
    /// Checks (and where possible repairs) the dependencies, then calls completion with the
    /// status, possibly on a worker thread. The returned future is ready once the completion has
    /// returned (or at once when it never will); whoever owns what the completion touches waits
    /// on it before going away.
    static std::future<void> checkAndFixDependenciesAsync(DependencyCallback completion);
    /// Creates the default application object (thread-safe).
    static void createDefaultApp();
    static bool defaultAppCreated();

    /// Sends an event by name alone, respectively with parameters.
    static void logEvent(const std::string& name);
    static void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

    /// The events sent since start-up (or reset), oldest first: the latest kMaxKeptAnalyticsEvents
    /// at least, all of them in a short session.
    static std::vector<AnalyticsEvent> events();
    /// The event as the one JSON line written to the file (without the line end).
    static std::string jsonLine(const AnalyticsEvent& event);
};

}  // namespace engine

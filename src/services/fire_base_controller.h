#pragma once
// Starts the analytics SDK when the program launches and tells the splash when it is ready.
#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/analytics_sdk.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

/// A scene object of the splash. On creation it asks the analytics SDK to check its
/// dependencies; when they are available it creates the SDK's application object and sets
/// ReadyToUse. The check's completion may run on a worker thread: it writes only this
/// controller's own fields, ReadyToUse last, and its debug lines reach the log on the main thread.
class FireBaseController : public engine::Component {
public:
    /// The first controller created; a later one does not replace it. Null when none exists.
    static inline engine::Ref<FireBaseController> instance;
    /// Debug lines of the dependency check.
    static constexpr const char* kAvailableLine = "Firebase dependencies are available";
    static constexpr const char* kUnavailableLinePrefix = "Could not resolve all Firebase dependencies: ";

    /// False until the SDK reported its dependencies available and its application object
    /// exists; then true for good. Written once, possibly from a worker thread; safe to read
    /// from the main thread at any time.
    std::atomic<bool> ReadyToUse{false};
    /// Game seconds after the controller's creation at which a splash still waiting for
    /// ReadyToUse should go on without analytics.
    double ReadyTimeoutSeconds = 3.0;

    /// Not ready although ReadyTimeoutSeconds of game time have passed since creation (the check
    /// failed, or never answered): the splash stops waiting. Main thread.
    bool GaveUp() const;

    void onCreated() override;
    void update() override;
    void onDestroyed() override;

private:
    void onDependenciesChecked(engine::DependencyStatus status);
    void writeLine(const std::string& text, bool isError);
    void flushLines();

    double createdAtSeconds_ = 0;
    std::thread::id mainThread_;
    std::mutex linesMutex_;
    std::vector<std::pair<std::string, bool>> pendingLines_;  // written by the worker, logged by update()
    std::future<void> pendingCheck_;
};

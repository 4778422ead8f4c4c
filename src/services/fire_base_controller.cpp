/*
 * Runs the dependency check of the analytics SDK and publishes its outcome through ReadyToUse. The
 * completion may arrive on another thread, so its log lines are queued under linesMutex_ and
 * written by update() or, at the end, by onDestroyed().
 */
#include "services/fire_base_controller.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

void FireBaseController::onCreated() {
    if (!instance) instance = this;
    // Set before the check starts, because writeLine() compares against it from the completion.
    mainThread_ = std::this_thread::get_id();
    createdAtSeconds_ = engine::Engine::current().time();
    pendingCheck_ = engine::AnalyticsSdk::checkAndFixDependenciesAsync(
        [this](engine::DependencyStatus status) { onDependenciesChecked(status); });
}

void FireBaseController::onDependenciesChecked(engine::DependencyStatus status) {
    if (status != engine::DependencyStatus::Available) {
        writeLine(kUnavailableLinePrefix + std::string(engine::dependencyStatusName(status)), true);
        return;
    }
    engine::AnalyticsSdk::createDefaultApp();
    writeLine(kAvailableLine, false);
    // The release store pairs with the acquire load in GaveUp(): a thread that sees true also sees
    // the application object created.
    ReadyToUse.store(true, std::memory_order_release);
}

void FireBaseController::writeLine(const std::string& text, bool isError) {
    if (std::this_thread::get_id() == mainThread_) {
        isError ? engine::DebugLog::error(text) : engine::DebugLog::log(text);
        return;
    }
    std::lock_guard lock(linesMutex_);
    pendingLines_.emplace_back(text, isError);
}

void FireBaseController::flushLines() {
    std::vector<std::pair<std::string, bool>> lines;
    {
        std::lock_guard lock(linesMutex_);
        // Swapping keeps the lock short; the logging below runs without it, so a worker adding a
        // line is not held up.
        lines.swap(pendingLines_);
    }
    for (const auto& [text, isError] : lines) isError ? engine::DebugLog::error(text) : engine::DebugLog::log(text);
}

void FireBaseController::update() { flushLines(); }

bool FireBaseController::GaveUp() const {
    if (ReadyToUse.load(std::memory_order_acquire)) return false;
    // With a creation time of 10 and the default of 3 seconds this turns true at 13. A check that
    // succeeds later makes it false again.
    return engine::Engine::current().time() - createdAtSeconds_ >= ReadyTimeoutSeconds;
}

void FireBaseController::onDestroyed() {
    // The completion writes into this object: let a check still running on its worker finish first.
    if (pendingCheck_.valid()) pendingCheck_.wait();
    // After the wait no further line can be queued, and no later update() would write the
    // remaining ones.
    flushLines();
    if (instance == this) instance = nullptr;
}

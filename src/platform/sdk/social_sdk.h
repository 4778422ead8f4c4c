#pragma once
// The social SDK stand-in: initialisation with a completion, and the app-activation report.
// Each call writes a debug line starting "[social sdk]", so a run shows what the game asked.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

/// One per engine, reached through SocialSdk::get(). An initialisation completes on the next
/// frame (the completion is called from the frame loop, on the main thread), like the real SDK's
/// callbacks that are pumped by the engine.
class SocialSdk : public FrameSystem {
public:
    // Completions are delivered early in the frame, before tweens and animation.
    static constexpr FramePhase kPhase = FramePhase::Tweens;
    /// The application id the stand-in is configured with until setAppId().
    static constexpr const char* kDefaultAppId = "ringblade-local-app";

    /// The stand-in of the running engine.
    static SocialSdk& get();

    bool isInitialized() const { return initialized_; }
    /// Starts an initialisation; onInitComplete runs on a later frame once it is done. A second
    /// call while one is under way queues its completion behind the first.
    void init(std::function<void()> onInitComplete);
    const std::string& appId() const { return appId_; }
    void setAppId(std::string appId) { appId_ = std::move(appId); }
    /// Reports an app activation (counted).
    void activateApp();

    int initCallCount() const { return initCalls_; }
    int activationCount() const { return activations_; }

    void tick(double deltaSeconds) override;

private:
    struct Pending {
        std::function<void()> completion;
        int64_t answerFrame = 0;
    };
    std::vector<Pending> pending_;
    std::string appId_ = kDefaultAppId;
    bool initialized_ = false;
    int initCalls_ = 0;
    int activations_ = 0;
};

}  // namespace engine

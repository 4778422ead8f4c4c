#include "platform/sdk/social_sdk.h"

#include "platform/core/log.h"

namespace engine {

SocialSdk& SocialSdk::get() { return Engine::current().system<SocialSdk>(); }

void SocialSdk::init(std::function<void()> onInitComplete) {
    ++initCalls_;
    DebugLog::log("[social sdk] init started, app id " + appId_);
    // Asked during a frame: answered in the next one; asked between frames: in the coming one.
    const Engine& engine = Engine::current();
    pending_.push_back({std::move(onInitComplete), engine.frameCount() + (engine.inFrame() ? 1 : 0)});
}

void SocialSdk::activateApp() {
    ++activations_;
    DebugLog::log("[social sdk] app activated");
}

void SocialSdk::tick(double) {
    const int64_t frame = Engine::current().frameCount();
    // Completions may start another init; take the ready ones out first.
    std::vector<Pending> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->answerFrame <= frame) {
            ready.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : ready) {
        if (!initialized_) DebugLog::log("[social sdk] initialised");
        initialized_ = true;
        if (p.completion) p.completion();
    }
}

}  // namespace engine

#pragma once
// The splash: waits for the analytics start-up, plays the logo and its jingle, then goes home.
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {
class AudioSource;
class SkeletonGraphic;
}  // namespace engine

class Logo : public engine::Component {
public:
    /// Checked every 0.1 s until the analytics start-up is ready or has given up.
    static constexpr double kReadyCheckSeconds = 0.1;
    static constexpr const char* kLogoAnimationName = "animation";
    static constexpr const char* kHomeSceneName = "HomeScene";

    /// Hidden until the analytics start-up is over.
    engine::Ref<engine::SkeletonGraphic> LogoAni;
    engine::Ref<engine::AudioSource> LogoSound;

    void onCreated() override;

private:
    engine::Sequence splash();
};

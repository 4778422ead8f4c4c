#include "frontend/logo.h"

#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/animation/skeleton_animation.h"
#include "services/fire_base_controller.h"

namespace {

/// The splash goes on once the SDK is ready, or once its start-up failed or never answered in
/// time (or there is no start-up at all): it never waits for good.
bool analyticsStartUpOver() {
    FireBaseController* controller = FireBaseController::instance;
    return !controller || controller->ReadyToUse.load() || controller->GaveUp();
}

}  // namespace

void Logo::onCreated() {
    Helper::ActiveGameObject(LogoAni, false);
    startSequence(splash());
}

engine::Sequence Logo::splash() {
    while (!analyticsStartUpOver()) co_await engine::seconds(kReadyCheckSeconds);
    GameManager::LogFirebaseEvent(GameManager::LogEventType::splash_mireva);
    Helper::ActiveGameObject(LogoAni, true);
    if (engine::AudioSource* jingle = LogoSound.get(); jingle && GameManager::Sound()) jingle->play();
    engine::SkeletonGraphic* logo = LogoAni.get();
    engine::AnimationState* state = logo ? logo->state() : nullptr;
    engine::TrackEntry* entry = state ? state->setAnimation(0, kLogoAnimationName, false) : nullptr;
    if (!entry) {
        engine::Engine::current().loadScene(kHomeSceneName);
        co_return;
    }
    entry->onComplete = [](engine::TrackEntry&) { engine::Engine::current().loadScene(kHomeSceneName); };
}

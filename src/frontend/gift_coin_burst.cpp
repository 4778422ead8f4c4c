/*
 * Brings up a dark screen with a coin label and plays one animation over it, hiding the screen
 * again from the animation's completion callback.
 */
#include "frontend/gift_coin_burst.h"

#include "foundation/helper.h"
#include "platform/animation/animation_state.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"

void PlayGiftCoinBurst(engine::GameObject* blackScreen, engine::Text* countLabel, engine::SkeletonGraphic* burst,
                       const std::string& animationName, int coin) {
    Helper::ActiveGameObject(blackScreen, true);
    if (countLabel) countLabel->text = "+" + std::to_string(coin);
    Helper::ActiveGameObject(burst, true);
    engine::AnimationState* state = burst ? burst->state() : nullptr;
    engine::TrackEntry* entry = state ? state->setAnimation(0, animationName, false) : nullptr;
    if (!entry) {
        Helper::ActiveGameObject(blackScreen, false);  // nothing to wait for
        return;
    }
    // The callback runs after this function has returned, so it captures a Ref to the screen
    // instead of the raw parameter.
    entry->onComplete = [screen = engine::Ref<engine::GameObject>(blackScreen)](engine::TrackEntry&) {
        Helper::ActiveGameObject(screen, false);
    };
}

// The coin counter's rewards: the full-screen overlay and the coin flying to the counter.
#include "frontend/general_function.h"

#include <string>

#include "audio/sound_manager.h"
#include "foundation/helper.h"
#include "frontend/gift_coin_burst.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

namespace {

// Shared by the coin's flight and the fade of the "+N" label, so both take the same time.
constexpr double kFlyingCoinSeconds = 0.35;
constexpr const char* kCoinAnimationName = "animation";

// Null means there is nothing to animate; both callers then destroy the object they have just
// created.
engine::AnimationState* stateOf(engine::GameObject& object) {
    auto* skeleton = object.getComponentInChildren<engine::SkeletonGraphic>();
    return skeleton ? skeleton->state() : nullptr;
}

}  // namespace

// ---- coins ----

void GeneralFunction::ShowCoinAni(int Coin) {
    if (SoundManager* sound = SoundManager::instance) {
        // The amount picks the sound: 50 still plays the small one, 51 the big one.
        if (Coin <= 50)
            sound->PlaySmallCoin();
        else
            sound->PlayBigCoin();
    }
    PlayGiftCoinBurst(giftBlackScreen.get(), FreeGiftCoinCount.get(), giftCoinAnimation.get(), giftCoinAniName, Coin);
}

void GeneralFunction::ShowGetCoinInGame(int Coin) {
    engine::GameObject* from = CoinOrginalTm.get();
    engine::GameObject* to = TargetTm.get();
    // The flight needs both end points and the template. The "+N" label further down does not
    // depend on them and is shown even when no coin flies.
    if (from && to && CoinAniInGamePrefab) {
        engine::GameObject& coin = CoinAniInGamePrefab(from);
        if (engine::AnimationState* state = stateOf(coin)) {
            state->setAnimation(0, kCoinAnimationName, true);
            // UI elements are placed by their rects: fly by the distance between the two centres.
            auto* coinRect = coin.getComponent<engine::RectTransform>();
            auto* targetRect = to->getComponent<engine::RectTransform>();
            // With the coin's centre at (100, 200) and the target's at (300, 500), delta is (200,
            // 300) and is added to the coin's local position. If either rect is missing, delta is
            // zero and the coin stays where it is until the tween ends.
            const engine::Vec2 delta = targetRect && coinRect ? targetRect->canvasCenter() - coinRect->canvasCenter() : engine::Vec2{};
            const engine::Vec3 start = coin.transform().localPosition();
            engine::tween::moveLocal(coin, {start.x + delta.x, start.y + delta.y, start.z}, kFlyingCoinSeconds)
                .onComplete([self = engine::Ref<GeneralFunction>(this), copy = engine::Ref<engine::GameObject>(&coin)] {
                    engine::destroy(copy.get());
                    GeneralFunction* front = self.get();
                    engine::GameObject* target = front ? front->TargetTm.get() : nullptr;
                    // The coin is already removed at this point; without a target or an end
                    // template the flight simply ends with no burst.
                    if (!target || !front->CoinAniInGameEndPrefab) return;
                    engine::GameObject& burst = front->CoinAniInGameEndPrefab(target);
                    engine::AnimationState* state = stateOf(burst);
                    if (!state) {
                        engine::destroy(&burst);
                        return;
                    }
                    if (SoundManager* sound = SoundManager::instance) sound->PlayCoinHit();
                    engine::TrackEntry* entry = state->setAnimation(0, kCoinAnimationName, false);
                    // The burst plays without looping, so its completion is the moment to remove
                    // it. The flying coin loops instead and is removed by its tween.
                    entry->onComplete = [done = engine::Ref<engine::GameObject>(&burst)](engine::TrackEntry&) {
                        engine::destroy(done.get());
                    };
                });
        } else {
            engine::destroy(&coin);
        }
    }
    if (engine::Text* text = HitGetCoinText.get()) {
        Helper::ActiveGameObject(text, true);
        text->text = "+" + std::to_string(Coin);
        text->color.a = 1;
        // A new pickup may come while the last label is still fading. Its tweens are stopped
        // first, or the old fade would go on lowering the alpha just set to 1.
        engine::tween::killAll(text->gameObject());
        engine::tween::fade(
            text->gameObject(), [label = engine::Ref<engine::Text>(text)] { return label ? label->color.a : 0.0f; },
            [label = engine::Ref<engine::Text>(text)](float alpha) {
                if (label) label->color.a = alpha;
            },
            0.0f, kFlyingCoinSeconds)
            .onComplete([label = engine::Ref<engine::Text>(text)] { Helper::ActiveGameObject(label, false); });
    }
}

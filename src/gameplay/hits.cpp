// Hit reactions: the damage flash and the HP bar, the ring and marble effects, the praise, the
// longsword blow's effect and the coin-reward overlay.
#include <string>

#include "audio/sound_manager.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/stage_block.h"
#include "gameplay/game_play_manager.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_widgets.h"
#include "targets/dynamic_hp_bar.h"
#include "targets/second_target.h"
#include "targets/target_mask.h"

namespace {
/// Seconds the ComboText flash takes to fade out.
constexpr double kComboFadeSeconds = 1.0;
/// Coin rewards up to this many play the small-coin sound, larger ones the big-coin sound.
constexpr int kSmallCoinRewardLimit = 50;
}  // namespace

engine::TrackEntry* GamePlayManager::PlayEffectOnce(engine::SkeletonComponent* effect,
                                                    const std::string& animationName) {
    if (!effect) return nullptr;
    Helper::ActiveGameObject(&effect->gameObject(), true);
    engine::AnimationState* state = effect->state();
    if (!state) return nullptr;
    engine::TrackEntry* entry = state->setAnimation(0, animationName, false);
    if (entry)
        entry->onComplete = [object = engine::Ref<engine::GameObject>(&effect->gameObject())](engine::TrackEntry&) {
            Helper::ActiveGameObject(object.get(), false);
        };
    return entry;
}

void GamePlayManager::OnNormalHit(int hitCount) {
    if (HPBar) HPBar->UpdateHPBar(TargetMask::kStrikesToBreak - hitCount);
    PlayEffectOnce(NormalBossDamageAni.get(), NormalBossDamageAniName);
}

void GamePlayManager::OnHitProtector() { PlayEffectOnce(KnifeProtectorHitAnimation.get(), ProtectorHitAniName); }

void GamePlayManager::OnHitMarble() { PlayEffectOnce(KnifeMarbleHitAnimation.get(), MarbleHitAniName); }

void GamePlayManager::ShowNinEffect(bool perfect) {
    PlayEffectOnce(NinCharAnimation.get(), perfect ? NinCharAniName : NotPerfectAniName);
}

int GamePlayManager::GetLongswordDamage() const { return SecondTarget && SecondTarget->IsInnerCircleTime() ? 1 : 0; }

void GamePlayManager::ProcessDamageEffect() {
    const bool inner = SecondTarget && SecondTarget->IsInnerCircleTime();
    if (GameManager::Stage() == StageBlock::kFirstBossStage) DisplaySecondTargetTouch(false);
    if (inner) {
        ShowNinEffect(true);
        SecondTarget->OnInnerHit();
        return;
    }
    engine::Text* label = ComboText.get();
    if (!label) return;
    // Only the opacity is animated; the label stays, transparent, until something hides it.
    Helper::ActiveGameObject(label, true);
    engine::tween::killAll(label->gameObject());
    label->color.a = 1;
    const engine::Ref<engine::Text> text(label);
    engine::tween::fade(
        label->gameObject(), [text] { return text ? text->color.a : 0.0f; },
        [text](float alpha) {
            if (text) text->color.a = alpha;
        },
        0.0f, kComboFadeSeconds);
}

void GamePlayManager::ShowCoinAni(int Coin) {
    if (SoundManager* sound = SoundManager::instance.get()) {
        if (Coin <= kSmallCoinRewardLimit)
            sound->PlaySmallCoin();
        else
            sound->PlayBigCoin();
    }
    Helper::ActiveGameObject(giftBlackScreen, true);
    if (FreeGiftCoinCount) FreeGiftCoinCount->text = "+" + std::to_string(Coin);
    engine::SkeletonGraphic* burst = giftCoinAnimation.get();
    Helper::ActiveGameObject(burst, true);
    engine::AnimationState* state = burst ? burst->state() : nullptr;
    engine::TrackEntry* entry = state ? state->setAnimation(0, giftCoinAniName, false) : nullptr;
    if (!entry) {
        // Nothing to wait for: the dimmed screen must not stay up for good.
        Helper::ActiveGameObject(giftBlackScreen, false);
        return;
    }
    entry->onComplete = [screen = giftBlackScreen](engine::TrackEntry&) { Helper::ActiveGameObject(screen, false); };
}

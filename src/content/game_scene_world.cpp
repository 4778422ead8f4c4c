// The world side of the game scene: background and scenery, the spawn and reach points, the
// hand and the effect skeletons.
#include "content/art/art.h"
#include "content/game_scene.h"
#include "content/game_scene_parts.h"
#include "gameplay/background_test.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"
#include "platform/animation/skeleton_animation.h"

namespace content::game_scene {
namespace {

/// Where the effects play: the face's centre (the flash and the praise words, clear of the HUD),
/// the ring's bottom edge (where knives strike it), and the middle of the view.
constexpr engine::Vec3 kFaceCentre = kCircleReachPoint;
constexpr engine::Vec3 kRingBottom{0, kCircleReachPoint.y - 2.3f, 0};
constexpr engine::Vec3 kPraisePlace = kCircleReachPoint;
constexpr engine::Vec3 kViewCentre{0, 0, 0};
/// The background picture, a little larger than the 9 x 16 view.
constexpr engine::Vec2 kBackgroundSize{9.4f, 16.4f};

engine::GameObject& point(const char* name, engine::Vec3 at) {
    engine::GameObject& object = engine::createObject(name);
    object.transform().setPosition(at);
    return object;
}

/// An effect object at a place, its skeleton made by attach, hidden until played.
template <class Attach>
auto hiddenEffect(const char* name, engine::Vec3 at, Attach attach) {
    engine::GameObject& object = point(name, at);
    auto made = attach(object);
    object.setActive(false);
    return made;
}

engine::SkeletonAnimation* worldSkeleton(const art::EffectArt& effect) {
    return dynamic_cast<engine::SkeletonAnimation*>(effect.skeleton);
}

void buildBackground(GamePlayManager& controller) {
    engine::GameObject& object = point("Background", kViewCentre);
    auto& sprite = object.addComponent<engine::SpriteRenderer>();
    sprite.size = kBackgroundSize;
    sprite.sortingLayer = art::layer::kBackground;
    sprite.fillsScreen = true;
    auto& background = object.addComponent<BackgroundTest>();
    background.TestSprite = &sprite;
    controller.BackGround = &background;

    controller.BackgroundWeatherInfos.clear();
    const GamePlayManager::SeasonThema themes[] = {GamePlayManager::SeasonThema::Spring1,
                                                   GamePlayManager::SeasonThema::Summer1,
                                                   GamePlayManager::SeasonThema::Autumn1,
                                                   GamePlayManager::SeasonThema::Winter1};
    for (int season = 0; season < art::seasonCount(); ++season) {
        GamePlayManager::BackgroundWeatherInfo info;
        info.Season = themes[season % 4];
        info.BGMaterial = art::seasonBackgroundSpriteName(season);
        info.SkinName = art::seasonSkinName(season);
        info.Weathers = {GamePlayManager::WeatherThema::Clear};
        info.Rates = {1};
        controller.BackgroundWeatherInfos.push_back(info);
    }

    engine::GameObject& scenery = point("SeasonAnimation", kViewCentre);
    controller.SeasonAnimation = art::attachSceneryArt(scenery);
    controller.SeasonAnimationName = art::kSeasonAnimationName;
}

void buildHand(GamePlayManager& controller) {
    // Not under the spawn point: the knife supply waits for the spawn point to be empty.
    const art::HandArt hand = art::attachHandArt(point("Hand", kKnifeSpawnPoint));
    controller.HandSkeletonAnimation = hand.skeleton;
    controller.HandKnifeSkinNames = art::knifeSkinNames();
}

void buildEffects(GamePlayManager& controller) {
    const art::EffectArt damage = hiddenEffect("DamageFlash", kFaceCentre, art::attachDamageFlashArt);
    controller.NormalBossDamageAni = worldSkeleton(damage);
    controller.NormalBossDamageAniName = damage.animationName;

    const art::EffectArt protectorHit = hiddenEffect("ProtectorHit", kRingBottom, art::attachProtectorHitArt);
    controller.KnifeProtectorHitAnimation = worldSkeleton(protectorHit);
    controller.ProtectorHitAniName = protectorHit.animationName;

    const art::EffectArt marbleHit = hiddenEffect("MarbleHit", kRingBottom, art::attachMarbleHitArt);
    controller.KnifeMarbleHitAnimation = worldSkeleton(marbleHit);
    controller.MarbleHitAniName = marbleHit.animationName;

    const art::PraiseArt praise = hiddenEffect("Praise", kPraisePlace, art::attachPraiseArt);
    controller.NinCharAnimation = praise.skeleton;
    controller.NinCharAniName = praise.NinCharAniName;
    controller.NotPerfectAniName = praise.NotPerfectAniName;

    const art::EffectArt gameOver = hiddenEffect("GameOverEffect", kViewCentre, [](engine::GameObject& effect) {
        return art::attachGameOverArt(effect, {kFaceCentre.x - kViewCentre.x, kFaceCentre.y - kViewCentre.y});
    });
    controller.PreGameOverAnimation = worldSkeleton(gameOver);
    controller.GameOverAniName = gameOver.animationName;
}

}  // namespace

void buildWorld(GamePlayManager& controller) {
    buildBackground(controller);
    controller.circleSpawnPoint = &point("CircleSpawnPoint", kCircleSpawnPoint);
    controller.circleReachPoint = &point("CircleReachPoint", kCircleReachPoint);
    controller.KnifeSpawnPoint = &point("KnifeSpawnPoint", kKnifeSpawnPoint);
    buildHand(controller);
    buildEffects(controller);
}

}  // namespace content::game_scene

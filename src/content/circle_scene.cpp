// The classic mode: the game scene's controller and HUD with circle logs as its targets.
#include "content/circle_scene.h"

#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/game_scene.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/pickups.h"
#include "platform/tween/easing.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/render/render_particles.h"
#include "gameplay/circle.h"

namespace content {
namespace {

/// A turn of the log: degrees (positive counter-clockwise) in seconds, eased.
RotationVariation turn(float z, float seconds, engine::AnimationCurve curve = engine::AnimationCurve::linear()) {
    // An angle of 0 makes a pause: turn(0, 0.35f) holds the log still for 0.35 seconds. Otherwise
    // the speed follows from both values, so turn(-180, 1.4f) averages about 129 degrees a second,
    // clockwise.
    RotationVariation v;
    v.z = z;
    v.time = seconds;
    v.curve = std::move(curve);
    return v;
}

// What sets one log apart from another. buildLog hands the turns, layouts and knife count to the
// log's Circle; the look is chosen apart from these, by the boss flag.
struct LogDesign {
    std::vector<RotationVariation> turns;
    std::vector<LevelVariation> layouts;
    int knives = 5;
};

// An entry's position is the layout number circleLogTemplate takes, and the table's size is what
// circleLogVariantCount returns, so buildCircleScene picks up an added entry without further
// change. The table is built on the first call and kept, so the returned reference stays valid.
const std::vector<LogDesign>& normalDesigns() {
    static const std::vector<LogDesign> designs = {
        // A steady turn; one knife or two apples to start with.
        {{turn(-120, 1.2f)}, {{0.5f, {90, 270}, {}}, {0.5f, {45}, {225}}}, 5},
        // Turns one way, pauses, swings back.
        {{turn(-180, 1.4f, engine::AnimationCurve::easeInOut()), turn(0, 0.35f), turn(90, 0.9f, engine::AnimationCurve::easeInOut())},
         {{0.6f, {0, 180}, {90}}, {0.4f, {120}, {300, 60}}}, 6},
        // Quick spins with sudden stops.
        {{turn(160, 0.7f), turn(0, 0.5f), turn(-160, 0.7f), turn(0, 0.3f)}, {{0.5f, {30, 210}, {150, 330}}}, 7},
        // A slow drift that speeds up.
        {{turn(-60, 1.0f), turn(-200, 0.9f)}, {{1.0f, {270}, {0, 120, 240}}, {0.3f, {}, {180}}}, 6},
    };
    return designs;
}

// The turns add up to -220 + 0 + 260 - 90 = -50 degrees in 2.35 seconds, so one pass through them
// does not end at the angle it began with.
const LogDesign& bossDesign() {
    static const LogDesign design{
        {turn(-220, 0.8f, engine::AnimationCurve::easeInOut()), turn(0, 0.25f), turn(260, 0.9f, engine::AnimationCurve::easeInOut()),
         turn(-90, 0.4f)},
        {{0.7f, {60, 240}, {0, 90, 180, 270}}},
        9};
    return design;
}

// Nothing is created here: each call of the returned template makes a new object and attaches the
// art to it. The name is captured as a bare pointer, so it must outlive the template, as the
// string literals in buildLog do.
GameObjectTemplate effect(const char* name, void (*attach)(engine::GameObject&)) {
    return [name, attach](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::createObject(name, parent);
        attach(object);
        return object;
    };
}

// The same with a log look bound in, so that one attach function serves several materials, as
// attachLogSplinters does for wood and blue wood.
GameObjectTemplate effect(const char* name, art::LogLook look, void (*attach)(engine::GameObject&, art::LogLook)) {
    return [name, look, attach](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::createObject(name, parent);
        attach(object, look);
        return object;
    };
}

// Returns the root, while the Circle, sprite and collider sit on its child "Log"; code that needs
// the Circle has to look one level down.
engine::GameObject& buildLog(engine::GameObject* parent, const LogDesign& design, bool boss) {
    engine::GameObject& root = engine::createObject("CircleRoot", parent);
    engine::GameObject& log = engine::createObject("Log", &root);
    auto& sprite = log.addComponent<engine::SpriteRenderer>();
    sprite.texture = art::logTexture(boss ? art::LogLook::Boss : art::LogLook::Wood);
    sprite.size = art::logSpriteSize();
    // Above the knives, so that the point of a stuck knife looks buried in the wood.
    sprite.sortingLayer = art::layer::kKnife;
    // Within the shared layer this number alone decides, so a knife has to stay below 5 for its
    // point to be hidden.
    sprite.orderInLayer = 5;
    log.addComponent<engine::CircleCollider2D>(art::kLogRadius);
    auto& circle = log.addComponent<Circle>();
    circle.totalKnife = design.knives;
    circle.RandomRotation = design.turns;
    circle.RandomLevels = design.layouts;
    circle.isBoss = boss;
    circle.woodSprite = art::logTexture(art::LogLook::Wood);
    circle.blueWoodSprite = art::logTexture(art::LogLook::BlueWood);
    // The chips match the look of the log being hit, boss look included. The two splinter effects
    // below keep their plain wood looks even on a boss log.
    const art::LogLook chips = boss ? art::LogLook::Boss : art::LogLook::Wood;
    circle.hitParticle = effect("HitChips", chips, art::attachLogHitChips);
    circle.splashParticle = effect("StrikePuff", art::attachStrikePuff);
    circle.WoodSplatParticle = effect("WoodSplinters", art::LogLook::Wood, art::attachLogSplinters);
    circle.BlueWoodSplatParticle = effect("BlueWoodSplinters", art::LogLook::BlueWood, art::attachLogSplinters);
    circle.circleScale = 1;
    return root;
}

// Lets the normal game scene build itself first, then swaps in the circle targets. The order
// matters, as the controller looked up here by name is made by that build.
void buildCircleScene(engine::Scene& scene) {
    buildGameScene(scene);
    engine::GameObject* object = engine::Engine::current().activeScene().find("GamePlayManager");
    GamePlayManager* controller = object ? object->getComponent<GamePlayManager>() : nullptr;
    if (!controller) return;  // the tables were bad: the scene shows why
    controller->CircleLogs.clear();
    for (int i = 0; i < circleLogVariantCount(); ++i) controller->CircleLogs.push_back(circleLogTemplate(i, false));
    controller->BossCircleLog = circleLogTemplate(0, true);
    controller->ApplePrefab = appleTemplate();
}

}  // namespace

int circleLogVariantCount() { return int(normalDesigns().size()); }

GameObjectTemplate circleLogTemplate(int layout, bool boss) {
    const int count = circleLogVariantCount();
    // A copy, which the lambda then captures, so the controller can keep the template after this
    // call has ended.
    const LogDesign design = boss ? bossDesign() : normalDesigns()[size_t(engine::wrapIndex(layout, count))];
    return [design, boss](engine::GameObject* parent) -> engine::GameObject& { return buildLog(parent, design, boss); };
}

GameObjectTemplate appleTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& apple = engine::createObject("Apple", parent);
        apple.setTag("Apple");
        auto& body = apple.addComponent<engine::Rigidbody2D>();
        // A kinematic body is not pulled by gravity, so the apple stays on the log that carries
        // it.
        body.setBodyType(engine::BodyType::Kinematic);
        apple.addComponent<engine::CircleCollider2D>(art::kAppleRadius).setTrigger(true);
        engine::GameObject& look = engine::createObject("Sprite", &apple);
        art::attachAppleArt(look);
        engine::GameObject& juice = engine::createObject("Juice", &apple);
        art::attachAppleJuice(juice);
        // With None the emitter leaves its object in place when it stops; the Apple keeps a
        // pointer to this emitter in splatApple.
        juice.getComponent<engine::ParticleEmitter>()->stopAction = engine::ParticleEmitter::StopAction::None;
        auto& pickup = apple.addComponent<Apple>();
        pickup.Sprite = &look;
        pickup.splatApple = juice.getComponent<engine::ParticleEmitter>();
        pickup.rb = &body;
        return apple;
    };
}

void registerCircleScene() { engine::Engine::registerScene(kCircleSceneName, buildCircleScene); }

}  // namespace content

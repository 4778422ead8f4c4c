/*
 * Runs a turning log from its first frame to its burst. At start-up it picks a random layout,
 * places apples and knives on the rim as children, and begins a chain of rotation tweens in which
 * each turn starts the next. Each thrown knife that strikes is frozen, attached to the log and
 * added to hitedKnife; when that list reaches totalKnife and the run is not over, the burst
 * sequence starts. bursting_ ties these together: it ends the rotation chain, lets the burst run
 * once, and is followed by the request for the next stage.
 */
#include "gameplay/circle.h"

#include <cmath>
#include <string>

#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/render/camera.h"
#include "platform/tween/easing.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "platform/render/render_components.h"
#include "platform/render/render_particles.h"
#include "platform/tween/tween.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

GamePlayManager* controller() { return GamePlayManager::instance.get(); }

// Searches the children too, as the collider may sit below the object's root; null when there is
// none.
engine::BoxCollider2D* firstBox(const engine::GameObject& object) {
    std::vector<engine::BoxCollider2D*> boxes;
    object.getComponentsInChildren(boxes);
    return boxes.empty() ? nullptr : boxes.front();
}

/// Draws every renderer of object one step above the log.
void drawAbove(engine::GameObject& object, const engine::Renderer* log) {
    std::vector<engine::Renderer*> renderers;
    object.getComponentsInChildren(renderers);
    for (engine::Renderer* r : renderers) {
        if (log) r->sortingLayer = log->sortingLayer;
        // With a log, all renderers of the object land on the same order: a log at 3 puts them at
        // 4. Without one, each is raised by one from its own order.
        r->orderInLayer = (log ? log->orderInLayer : r->orderInLayer) + 1;
    }
}

/// Sends a body falling: free to turn, heavy, spun and thrown by the given impulse.
void throwOff(engine::Rigidbody2D& body, engine::Vec2 impulse, float spin) {
    // Comes first because a stuck knife is kinematic, and a kinematic body does not respond to
    // gravity or impulses.
    body.setBodyType(engine::BodyType::Dynamic);
    body.setGravityScale(Circle::kFallGravityScale);
    body.setFreezeRotation(false);
    body.setAngularVelocity(spin);
    body.addImpulse(impulse);
}

}  // namespace

// ---- start-up ----

void Circle::onCreated() {
    if (!sprite) sprite = gameObject().getComponentInChildren<engine::SpriteRenderer>();
    if (!circleCollider) circleCollider = gameObject().getComponent<engine::CircleCollider2D>();
}

void Circle::onStarted() {
    if (!isBoss && sprite) sprite->texture = IsBlueStage(GameManager::Stage()) ? blueWoodSprite : woodSprite;
    if (!RandomRotation.empty()) ApplyRotation();
    engine::Random& random = engine::Random::shared();
    // The upper bound is exclusive. With no layouts, Layout() rejects the index and nothing is
    // placed.
    currentLevelndex = random.range(0, int(RandomLevels.size()));
    engine::DebugLog::log("Current Level" + std::to_string(currentLevelndex));
    // A chance of 0.5 passes a draw of 0.3 but not one of 0.7. The chance covers the apples alone;
    // the layout's knives are placed regardless.
    if (const LevelVariation* layout = Layout(); layout && layout->applePosibility > random.range(0.0f, 1.0f)) SpawnApple();
    SpawnKnife();
}

const LevelVariation* Circle::Layout() const {
    if (currentLevelndex < 0 || currentLevelndex >= int(RandomLevels.size())) return nullptr;
    return &RandomLevels[size_t(currentLevelndex)];
}

void Circle::ApplyRotation() {
    if (RandomRotation.empty()) return;
    const int count = int(RandomRotation.size());
    // Advances before reading, so from the initial 0 a three-entry pattern plays 1, 2, 0, 1; a
    // single entry repeats itself.
    currentRoationIndex = engine::wrapIndex(currentRoationIndex + 1, count);
    const RotationVariation& turn = RandomRotation[size_t(currentRoationIndex)];
    // Each turn is relative to where the log stands: from 30 degrees a z of -90 ends at -60.
    // Normalising the start keeps the angle from growing turn after turn.
    const float startDegrees = engine::normalizeDegrees(transform().localRotation());
    engine::tween::rotateZLocal(gameObject(), startDegrees + turn.z, turn.time)
        .setEase(engine::Easing(turn.curve))
        .onComplete([self = engine::Ref<Circle>(this)] {
            // Starts the next turn, so the log keeps rotating until it bursts or is gone.
            if (self && !self->bursting_) self->ApplyRotation();
        });
}

void Circle::SpawnApple() {
    const LevelVariation* layout = Layout();
    GamePlayManager* c = controller();
    if (!layout || !c || !c->ApplePrefab) return;
    for (float angle : layout->AppleAngles) {
        // Cloned as a child of the log, so that it turns with it.
        engine::GameObject& apple = c->ApplePrefab(&gameObject());
        SetPosInCircle(transform(), apple.transform(), angle, kAppleGap, kAppleAngleOffset);
        apple.transform().setLocalScale({1, 1, 1});
    }
}

void Circle::SpawnKnife() {
    const LevelVariation* layout = Layout();
    GamePlayManager* c = controller();
    if (!layout || !c || !c->knifePrefab) return;
    // Divides out the log's own scale, which children inherit: knifeScale 1 on a circleScale of 2
    // gives 0.5 locally. circleScale must not be 0.
    const float scale = c->knifeScale / circleScale;
    for (float angle : layout->KnifeAngles) {
        engine::GameObject& object = c->knifePrefab(&gameObject());
        // Marked as struck but not added to hitedKnife, so knives placed here don't count towards
        // totalKnife.
        if (Knife* knife = object.getComponentInChildren<Knife>()) {
            knife->isHitted = true;  // it counts as a knife that has struck
            knife->isFire = true;
        }
        if (engine::BoxCollider2D* box = firstBox(object)) box->setEnabled(true);
        SetPosInCircle(transform(), object.transform(), angle, 0, kKnifeAngleOffset);
        object.transform().setLocalScale({scale, scale, scale});
    }
}

void Circle::SetPosInCircle(engine::Transform& circle, engine::Transform& obj, float angle,
                            float spaceBetweenCircleAndObject, float objAngelOffset) {
    // Angle 0 gives phi 90 degrees and the direction (1, 0), the right-hand side; angle 90 gives
    // phi 180 and (0, -1), the bottom.
    const float phi = (angle + 90) * kDegreesToRadians;
    const engine::Vec3 direction{std::sin(phi), std::cos(phi), 0};  // (cos angle, −sin angle)
    const auto* rim = circle.gameObject().getComponent<engine::CircleCollider2D>();
    // Without a circle collider the radius counts as 0, which leaves the object at the gap's
    // distance from the centre.
    const float reach = (rim ? rim->radius() : 0) + spaceBetweenCircleAndObject;
    // Both transforms are the log's: obj is its child, so "circle's local position" is the
    // origin of obj's frame (the log's own centre).
    const engine::Vec3 centre = &obj.gameObject().parent()->transform() == &circle ? engine::Vec3{} : circle.localPosition();
    engine::Vec3 at = centre + direction * reach;
    at.z = 0;
    obj.setLocalPosition(at);
    // Reduces to objAngelOffset - angle: a knife at angle 0 is turned to 90, one at angle 90 to 0.
    obj.setLocalRotation(90 - phi / kDegreesToRadians + objAngelOffset);
}

// ---- strikes ----

void Circle::OnKnifeHit(Knife* k) {
    if (!k) return;
    if (engine::Rigidbody2D* body = k->rb.get()) {
        // Stopped and taken out of the simulation, so that physics doesn't pull the knife away
        // from the log it now belongs to.
        body->setBodyType(engine::BodyType::Kinematic);
        body->setVelocity({0, 0});
    }
    k->gameObject().setParent(&gameObject(), true);
    k->isHitted = true;
    hitedKnife.emplace_back(k);
    PlayParticle(k->transform().position(), hitParticle);

    const float rest = transform().localPosition().y;
    engine::tween::moveLocalY(gameObject(), rest + kBumpHeight, kBumpSeconds).setPingPong(1);

    // The list already includes this knife: with totalKnife 5, strikes one to four splash and the
    // fifth bursts the log.
    if (int(hitedKnife.size()) < totalKnife) {
        GamePlayManager* c = controller();
        if (c && c->circleSpawnPoint) {
            if (engine::GameObject* splash = PlayParticle(c->circleSpawnPoint->transform().position(), splashParticle)) {
                const engine::Camera* camera = engine::Camera::main();
                // Holds the screen's width-to-height ratio, which turns the camera's vertical size
                // into a horizontal one.
                const float width = GameManager::ScreenHeight() > 0 ? GameManager::ScreenWidth() / GameManager::ScreenHeight() : 0;
                const float view = camera ? camera->orthographicSize * width : 0;
                const float radius = circleCollider ? circleCollider->radius() : 0;
                // The splash is scaled by the log's radius relative to the view: radius 1.2 at
                // scale 1, camera size 5 and ratio 0.5 give 1.2 / 2.5 = 0.48. Without a usable
                // view it stays at 1.
                const float s = view > 0 ? radius * transform().localScale().x / view : 1;
                splash->transform().setLocalScale({s, s, s});
            }
        }
    } else if (!GameManager::isGameOver) {
        RelaseAllKnife();
    }
    GameManager::Setscore(GameManager::score() + 1);
}

// The clone gets no parent, so it neither turns with the log nor takes its scale. Null means the
// template was unset, so callers test the result before using it.
engine::GameObject* Circle::PlayParticle(engine::Vec3 pos, const GameObjectTemplate& _particle) {
    if (!_particle) return nullptr;
    engine::GameObject& clone = _particle(nullptr);
    clone.transform().setPosition(pos);
    if (auto* emitter = clone.getComponentInChildren<engine::ParticleEmitter>()) emitter->play();
    return &clone;
}

// ---- the burst ----

void Circle::RelaseAllKnife() {
    // A further strike also meets the count in OnKnifeHit; without this guard it would start a
    // second burst and ask for the next stage twice.
    if (bursting_) return;
    bursting_ = true;
    startSequence(BurstSequence());
}

engine::Sequence Circle::BurstSequence() {
    // Stops the running turn and bump, so the log stands still while its pieces are thrown off.
    engine::tween::killAll(gameObject());
    const bool blue = !isBoss && IsBlueStage(GameManager::Stage());
    PlayParticle(transform().position(), blue ? BlueWoodSplatParticle : WoodSplatParticle);
    // Hides the picture alone; the object must stay, since its children still have to fall and
    // this sequence runs on it.
    if (sprite) sprite->setEnabled(false);
    co_await engine::seconds(kBurstPauseSeconds);

    engine::Random& random = engine::Random::shared();
    // A copy of the list, so the loop holds even if a child leaves the log during it.
    const std::vector<engine::GameObject*> children = gameObject().children();
    for (engine::GameObject* child : children) {
        auto* body = child->getComponentInChildren<engine::Rigidbody2D>();
        if (child->tag() == "Knife") {
            // Switched off so that falling knives don't collide with anything on their way down.
            if (engine::BoxCollider2D* box = firstBox(*child)) box->setEnabled(false);
            // Thrown to either side but with an upward push of at least 3, spinning at up to 20 ×
            // 35 = 700 degrees per second either way.
            if (body)
                throwOff(*body, {random.range(-10.0f, 10.0f), random.range(3.0f, 10.0f)},
                         random.range(-kSpinFactor, kSpinFactor) * kSpinDegreesPerFactor);
            drawAbove(*child, sprite.get());
            if (Knife* knife = child->getComponentInChildren<Knife>()) knife->DestroyMe();
        } else if (child->tag() == "Apple") {
            if (body)
                throwOff(*body, {random.range(-6.0f, 6.0f), random.range(3.0f, 10.0f)},
                         random.range(-kSpinFactor, kSpinFactor) * kSpinDegreesPerFactor);
            if (auto* area = child->getComponentInChildren<engine::CircleCollider2D>()) area->setEnabled(false);
            drawAbove(*child, sprite.get());
        }
    }
    if (circleCollider) circleCollider->setEnabled(false);
    // The next stage is requested after the fall, so the pieces have this time to leave the view.
    co_await engine::seconds(kFallSeconds);
    if (GamePlayManager* c = controller()) c->NextLevel();
}

void Circle::DestroyMeAndAllKnives() {
    // A knife may already be gone, so each Ref is tested first.
    for (const engine::Ref<Knife>& knife : hitedKnife)
        if (knife) engine::destroy(&knife->gameObject());
    engine::destroy(&gameObject());
}

/*
 * Gives game code a handle on one simulated body: settings are kept in the component and pushed to
 * the physics world through slot_, the record the two share. onCreated obtains that record, the
 * enable hooks switch its body on and off, and onDestroyed gives it back. While slot_ is null,
 * setters still store their values, and createB2Body reads them when the body is made.
 */
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using physics_detail::fromB2;
using physics_detail::toB2;

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() {
    // Normally gone with onDestroyed; a body freed without it leaves no record behind.
    if (slot_) slot_->world->removeBody(*slot_);
}

void Rigidbody2D::onCreated() {
    // slot_ stays null when there is no Engine, or when the object already has a registered
    // Rigidbody2D.
    if (Engine::exists()) slot_ = Engine::current().system<PhysicsSystem>().world().addRigidbody(*this);
}

void Rigidbody2D::onEnabled() {
    hooksLive_ = true;
    refreshLive();
}

void Rigidbody2D::onDisabled() {
    hooksLive_ = false;
    refreshLive();
}

void Rigidbody2D::onDestroyed() {
    hooksLive_ = false;
    if (slot_) slot_->world->removeBody(*slot_);
    // removeBody resets slot_ only while its rigidbodyRef still holds. Clearing it here too keeps
    // the destructor from reaching a record that compact() may have freed.
    slot_ = nullptr;
}

void Rigidbody2D::refreshLive() {
    // Both switches must be on, so enabling the component while simulated_ is false leaves the
    // body off.
    if (slot_) slot_->world->setBodyLive(*slot_, hooksLive_ && simulated_);
}

void Rigidbody2D::setBodyType(BodyType type) {
    // Setting the same type again must not cost the body its velocity, since applyBodyType stops
    // it.
    if (bodyType_ == type) return;
    bodyType_ = type;
    pendingVelocity_ = {};
    pendingAngularVelocityDegrees_ = 0;
    if (slot_) slot_->world->applyBodyType(*slot_);
}

void Rigidbody2D::setMass(float mass) {
    // Written as !(mass > 0) so that NaN is refused along with zero and negatives; isfinite then
    // refuses infinity.
    if (!(mass > 0) || !std::isfinite(mass)) {
        DebugLog::error("Rigidbody2D on '" + gameObject().path() + "': mass " + std::to_string(mass) +
                        " is not positive; keeping " + std::to_string(mass_));
        return;
    }
    mass_ = mass;
    if (slot_) slot_->world->applyBodySettings(*slot_);
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (slot_) slot_->world->applyBodySettings(*slot_);
}

void Rigidbody2D::setLinearDrag(float perSecond) {
    linearDrag_ = perSecond < 0 ? 0 : perSecond;
    if (slot_) slot_->world->applyBodySettings(*slot_);
}

void Rigidbody2D::setAngularDrag(float perSecond) {
    angularDrag_ = perSecond < 0 ? 0 : perSecond;
    if (slot_) slot_->world->applyBodySettings(*slot_);
}

void Rigidbody2D::setFreezeRotation(bool frozen) {
    if (freezeRotation_ == frozen) return;
    freezeRotation_ = frozen;
    if (slot_) slot_->world->applyBodySettings(*slot_);
}

void Rigidbody2D::setSimulated(bool simulated) {
    if (simulated_ == simulated) return;
    simulated_ = simulated;
    refreshLive();
}

void Rigidbody2D::setBullet(bool bullet) {
    if (bullet_ == bullet) return;
    bullet_ = bullet;
    if (slot_) slot_->world->applyBodySettings(*slot_);
}

namespace {
/// The body's Box2D body, placed where it stands: null before it exists and while it rides another.
b2Body* b2BodyOf(physics_detail::BodySlot* slot) {
    if (!slot || !slot->body) return nullptr;
    // A parked body may have a pose waiting in placePending; settling applies it first, so callers
    // don't read a stale position.
    physics_detail::World::settle(*slot);
    return slot->body;
}
}  // namespace

void Rigidbody2D::setRidesBodyAbove(bool ride) {
    if (rides_ == ride) return;
    rides_ = ride;
    if (slot_) slot_->world->noteStructureChange();  // the next step moves the colliders
}

Vec2 Rigidbody2D::velocity() const {
    if (b2Body* body = b2BodyOf(slot_)) return fromB2(body->GetLinearVelocity());
    // A record without a body means it is riding, which reads as zero here; the pending value
    // counts only before there is a record.
    return slot_ ? Vec2{} : pendingVelocity_;
}

void Rigidbody2D::setVelocity(Vec2 unitsPerSecond) {
    if (bodyType_ != BodyType::Dynamic) return;  // the transform drives non-dynamic bodies
    if (b2Body* body = b2BodyOf(slot_))
        body->SetLinearVelocity(toB2(unitsPerSecond));
    else if (!slot_)
        pendingVelocity_ = unitsPerSecond;
}

float Rigidbody2D::angularVelocity() const {
    // Box2D works in radians, this interface in degrees: a body turning at pi radians per second
    // reads as 180.
    if (b2Body* body = b2BodyOf(slot_)) return body->GetAngularVelocity() * kRadToDeg;
    return slot_ ? 0.0f : pendingAngularVelocityDegrees_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (bodyType_ != BodyType::Dynamic) return;
    if (b2Body* body = b2BodyOf(slot_))
        body->SetAngularVelocity(degreesPerSecond * kDegToRad);
    else if (!slot_)
        pendingAngularVelocityDegrees_ = degreesPerSecond;
}

void Rigidbody2D::addImpulse(Vec2 impulse) {
    if (bodyType_ != BodyType::Dynamic) return;
    // The velocity change is impulse over mass: 6 on a mass of 2 adds 3 units per second. The true
    // wakes a sleeping body; without a body the impulse is lost.
    if (b2Body* body = b2BodyOf(slot_)) body->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

Vec2 Rigidbody2D::position() const {
    if (b2Body* body = b2BodyOf(slot_)) return fromB2(body->GetPosition());
    return transform().position2D();
}

float Rigidbody2D::rotation() const {
    if (b2Body* body = b2BodyOf(slot_)) return body->GetAngle() * kRadToDeg;
    return transform().rotation();
}

bool Rigidbody2D::isAwake() const {
    const b2Body* body = b2BodyOf(slot_);
    return body && body->IsAwake();
}

}  // namespace engine

#pragma once
// 2D physics: rigid bodies, box and circle colliders, triggers and contact callbacks.
//
//     auto& rb = knife.addComponent<engine::Rigidbody2D>();
//     rb.setBodyType(engine::BodyType::Kinematic);        // follows its transform (tweens, parents)
//     auto& box = knife.addComponent<engine::BoxCollider2D>();
//     box.setSize({0.15f, 1.0f});
//     ...
//     rb.setBodyType(engine::BodyType::Dynamic);          // now the simulation moves it
//     rb.addImpulse({0, 40});
//
// Units: positions and sizes in world units, velocities in units/s, angles in degrees
// (counter-clockwise, like Transform), masses in mass units, impulses in mass·units/s.
// Contacts found during a step reach Component::onCollisionEnter / onTriggerEnter after it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

namespace physics_detail {
struct BodySlot;
struct ColliderSlot;
class World;
}  // namespace physics_detail

/// One begin-contact, as seen by the object that receives it. Delivered after the physics step;
/// the pointers are valid for the duration of the call only (keep a Ref to hold on to them).
struct Contact {
    /// The object of the other collider.
    GameObject* other = nullptr;
    /// The other object's tag when the contact was delivered.
    std::string otherTag;
    Collider2D* otherCollider = nullptr;
    /// The collider of the receiving side (on the receiving object, or on a child of the
    /// receiving object's Rigidbody2D).
    Collider2D* thisCollider = nullptr;
    /// The other collider's body, or nullptr when it has no Rigidbody2D above it.
    Rigidbody2D* otherRigidbody = nullptr;
    /// Where the colliders touch, in world units. For a trigger: the centre of the overlap of
    /// the two colliders' bounding boxes.
    Vec2 point;
    /// Unit vector from the other collider towards this one (the way this one is pushed).
    /// Zero for a trigger.
    Vec2 normal;
    /// Either collider is a trigger (the contact went to onTriggerEnter).
    bool isTrigger = false;
};

/// How a Rigidbody2D moves. Dynamic: moved by the simulation (gravity, impulses, contacts),
/// which writes its pose back to the transform. Kinematic and Static: follow their object's
/// world transform exactly; they push dynamic bodies but are never pushed.
enum class BodyType { Dynamic, Kinematic, Static };

/// A rigid body on a GameObject. Colliders on the object and on descendants without a body of
/// their own form its shape. The body exists while the component is alive; it takes part in
/// the simulation while the component is enabled, its object active in the hierarchy, and
/// `simulated` set. Settings made while it is inactive are kept and used when it wakes.
class Rigidbody2D final : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    BodyType bodyType() const { return bodyType_; }
    /// Changing the type clears both velocities. Changing it to or from Dynamic drops the
    /// body's current contacts, so a contact still touching is entered again at the next step.
    void setBodyType(BodyType type);
    bool isDynamic() const { return bodyType_ == BodyType::Dynamic; }

    /// Mass in mass units (default 1); must be positive. The centre of mass and the rotational
    /// inertia follow from the colliders' shapes.
    float mass() const { return mass_; }
    void setMass(float mass);
    /// Multiplies the world's gravity for this body (default 1; 0 floats).
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    /// Linear damping per second (default 0).
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float perSecond);
    /// Angular damping per second (default 0.05).
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);

    /// Velocity of the centre of mass in units/s. For a Kinematic or Static body: the velocity
    /// it follows its transform with in the last step; setting it has no effect on such a body.
    Vec2 velocity() const;
    void setVelocity(Vec2 unitsPerSecond);
    /// Angular velocity in degrees per second, counter-clockwise (same rules as velocity).
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    /// Adds impulse / mass to the velocity at once (Dynamic bodies only; ignored otherwise and
    /// while the body does not exist yet, that is before its object was first active).
    void addImpulse(Vec2 impulse);

    /// Keeps the body from turning (contacts and angular velocity leave its rotation alone).
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool frozen);
    /// Off: the body and its colliders leave the simulation (no motion, no contacts).
    bool simulated() const { return simulated_; }
    void setSimulated(bool simulated);
    /// Continuous collision against other dynamic bodies, for small fast bodies. Dynamic bodies
    /// never pass through Static or Kinematic colliders, bullet or not.
    bool isBullet() const { return bullet_; }
    void setBullet(bool bullet);

    /// The body's world position and rotation (degrees) as of the last physics step; the
    /// transform's values before the body exists and while it rides another.
    Vec2 position() const;
    float rotation() const;
    /// False once a dynamic body has come to rest and sleeps (it wakes on any push).
    bool isAwake() const;

    /// Rides the nearest body above instead of being one of its own (a knife stuck in a ring
    /// piece): from the next step this body leaves the world and its colliders become part of
    /// that body's shape, moving exactly with it. Nothing else changes for the game: contacts
    /// still reach the colliders' objects and then this object, and attachedRigidbody() still
    /// names this body. Only bodies that do not ride themselves carry riders; with none above,
    /// or once riding is switched off, this is an ordinary body again, of its type, placed where
    /// its transform is. While riding, the velocities read zero and settings are kept for later.
    bool ridesBodyAbove() const { return rides_; }
    void setRidesBodyAbove(bool ride);

private:
    friend class physics_detail::World;
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    void refreshLive();

    physics_detail::BodySlot* slot_ = nullptr;
    bool hooksLive_ = false;  // between onEnabled and onDisabled
    BodyType bodyType_ = BodyType::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    bool bullet_ = false;
    bool rides_ = false;
    Vec2 pendingVelocity_;  // set before the body exists
    float pendingAngularVelocityDegrees_ = 0.0f;
};

/// Base of the colliders. A collider belongs to the nearest Rigidbody2D on its object or its
/// ancestors, placed by its transform relative to that body (rotation and scale included); with
/// no Rigidbody2D above it, it gets a fixed body of its own that follows its transform. A
/// disabled collider (or one on an inactive object) takes no contacts. Changes to the shape,
/// the trigger flag or the hierarchy take effect at the next physics step.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    /// A trigger reports overlaps through onTriggerEnter and does not push anything.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// Centre of the shape in the object's local units.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 localOffset);
    /// Friction coefficient of the surface (default 0.4).
    float friction() const { return friction_; }
    void setFriction(float friction);
    /// Restitution: 0 stops dead, 1 bounces back fully (default 0).
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    /// The body this collider is part of, as of the last physics step (nullptr: none, or its
    /// own fixed body).
    Rigidbody2D* attachedRigidbody() const;

protected:
    enum class Kind { Box, Circle };
    explicit Collider2D(Kind kind) : kind_(kind) {}
    /// The shape changed: rebuild it at the next step.
    void markShapeDirty();

private:
    friend class physics_detail::World;
    void onCreated() final;
    void onEnabled() final;
    void onDisabled() final;
    void onDestroyed() final;

    Kind kind_;
    physics_detail::ColliderSlot* slot_ = nullptr;
    bool hooksLive_ = false;
    bool isTrigger_ = false;
    Vec2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
};

/// A rectangle of `size` (local units, before the object's scale) centred on the offset.
class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Kind::Box) {}
    explicit BoxCollider2D(Vec2 size) : Collider2D(Kind::Box), size_(size) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 localSize);

private:
    Vec2 size_{1, 1};
};

/// A circle of `radius` (local units, scaled by the larger of the object's two scales) centred
/// on the offset.
class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Kind::Circle) {}
    explicit CircleCollider2D(float radius) : Collider2D(Kind::Circle), radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float localRadius);

private:
    float radius_ = 0.5f;
};

/// The physics frame system: owns the simulated world, steps it once a frame with the engine's
/// fixed step, and delivers the contacts found. Reached with
/// `Engine::current().system<PhysicsSystem>()`; created by the first collider or body.
///
/// One step: colliders and non-dynamic bodies take up their transforms (a moved body gets the
/// velocity that carries it to its new pose over the step, so fast bodies still meet it),
/// the world advances, dynamic bodies write their pose back to their transforms, then every
/// begin-contact of the step is delivered in the order the step found them (earlier impacts
/// first). For each contact the side whose collider was created first hears first: the
/// collider's object, then its Rigidbody2D's object if that is another one. A side whose
/// object was destroyed or deactivated, or whose collider was disabled, since the contact was
/// found (an earlier delivery of the same step included) is skipped, and so is the rest of
/// that contact. While no dynamic body is live, the others (which only a dynamic body can meet)
/// wait outside Box2D's broad phase, standing where their transforms are; they are back in
/// before the first step of any dynamic body.
class PhysicsSystem final : public FrameSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Physics;
    /// Solver passes per step: the velocity pass settles stacks, the position pass removes
    /// overlap; 8 and 3 are the usual values for this size of scene.
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    PhysicsSystem();
    ~PhysicsSystem() override;

    void tick(double deltaSeconds) override;
    void sceneUnloading(Scene& scene) override;

    /// World gravity in units/s² (default (0, -9.81)).
    Vec2 gravity() const;
    void setGravity(Vec2 unitsPerSecondSquared);

    /// The collider (trigger or solid) covering a world point, as placed at the last step; the
    /// one created first when several do. nullptr when none.
    Collider2D* overlapPoint(Vec2 worldPoint) const;
    /// Simulated bodies that exist (each Rigidbody2D that does not ride another, and each lone
    /// collider's fixed body).
    size_t bodyCount() const;
    /// Shapes in the world (one per collider with an area, wherever its body is).
    size_t fixtureCount() const;
    /// The records kept of colliders and bodies (removed ones until the next step sweeps them).
    size_t colliderRecordCount() const;
    size_t bodyRecordCount() const;
    /// Counts the changes to colliders: one switched on or off, removed, or reshaped (size,
    /// offset, trigger flag ...). A view of the colliders kept across frames compares it.
    uint64_t colliderVersion() const;
    /// When on, the system adds up the wall time of Box2D's own steps (two clock reads a step),
    /// so that a benchmark can set a run beside the bare physics it stepped. Off by default.
    void setTimesBox2dSteps(bool on);
    /// Wall seconds spent inside Box2D's steps while timing was on.
    double box2dStepSeconds() const;

    physics_detail::World& world() { return *world_; }

private:
    std::unique_ptr<physics_detail::World> world_;
};

}  // namespace engine

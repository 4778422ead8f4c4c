#pragma once
// Private to the physics sources: the Box2D world behind PhysicsSystem and the records that tie
// Box2D bodies and fixtures to components. Nothing outside src/platform/physics/ includes this.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/physics.h"

namespace engine::physics_detail {

class World;
struct ColliderSlot;

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

/// Where a collider's local space sits in its body's frame: the local point (u, v) is at
/// origin + u·axisX + v·axisY in body coordinates (rotation and scale folded in).
struct ShapeFrame {
    Vec2 origin{0, 0};
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};
};

/// A Box2D body and what it belongs to: a Rigidbody2D, or the fixed body of one lone collider.
/// A Rigidbody2D that rides the body above has no Box2D body while it has a host: its colliders'
/// fixtures sit on the host's body.
struct BodySlot {
    World* world = nullptr;
    b2Body* body = nullptr;   // null while riding on a host
    BodySlot* host = nullptr;  // the body that carries this one's colliders while it rides
    Rigidbody2D* rigidbody = nullptr;  // null for a lone collider's own body
    Ref<Rigidbody2D> rigidbodyRef;
    Ref<GameObject> object;                 // the object whose transform it follows or drives
    const GameObject* objectKey = nullptr;  // the same, as the key of World's rigidbody map
    std::vector<ColliderSlot*> colliders;   // the colliders whose fixtures sit on its body
    // The transform pose last written by (or taken up from) this body, so that a transform
    // moved by game code is noticed and the dynamic body teleported there.
    Vec2 transformPosition{};
    float transformRotationDegrees = 0;
    // The body pose that was last written to the transform.
    b2Vec2 writtenBodyPosition{0, 0};
    float writtenBodyAngle = 0;
    bool massDirty = false;
    bool dead = false;
    // Counted in World's live dynamic bodies (not dead, in the world, live, dynamic).
    bool countedDynamic = false;
    // Takes part in the simulation (its component enabled, active, simulated; a lone collider's
    // body while the collider is on).
    bool live = false;
    // Live but left out of Box2D for now: a kinematic body while no dynamic body is live can meet
    // nothing (Box2D only pairs a dynamic body with anything), so its shapes need not be in the
    // broad phase. It still follows its transform, and goes back in before any dynamic body steps.
    bool parked = false;
    // While parked, where its transform stood at the last step: the body is placed there only
    // when something reads or changes it, or when it goes back in (World::settle).
    bool placePending = false;
    b2Vec2 pendingPosition{0, 0};
    float pendingAngle = 0;
};

/// A collider's fixture and the body it is attached to.
struct ColliderSlot {
    World* world = nullptr;
    Collider2D* collider = nullptr;
    Ref<Collider2D> colliderRef;
    uint64_t serial = 0;           // creation order, for a stable delivery order
    BodySlot* body = nullptr;      // the body its fixture sits on; null while detached
    BodySlot* owner = nullptr;     // the Rigidbody2D it belongs to (body, or a rider of body)
    bool ownBody = false;          // body is this collider's own fixed body
    b2Fixture* fixture = nullptr;  // null while detached or while the shape has no area
    ShapeFrame frame;
    // What the frame was worked out in: the watch round in which the transforms that place the
    // shape in its body were marked, and the count of watched changes that had then reached the
    // collider's transform. While both stay the same, so does the frame. Not watched under an
    // uneven scale above the body (a turn up there reshapes it): then it is worked out each step.
    uint32_t watchRound = 0;
    uint32_t seenChanges = 0;
    bool frameWatched = false;
    bool shapeDirty = true;
    bool degenerateLogged = false;
    bool dead = false;
    // The Rigidbody2D found above the collider's object, and the world's count of changes to the
    // object trees and the rigidbodies when it was found. While that stays the same, so does the
    // answer.
    BodySlot* ownerFound = nullptr;
    uint64_t ownerStructure = 0;
};

/// A begin-contact recorded during the step, delivered after it.
struct PendingContact {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    uint64_t serialA = 0;
    uint64_t serialB = 0;
    Vec2 point;
    Vec2 normalAToB;
    bool trigger = false;
};

/// Records begin-contacts while Box2D steps; changes nothing in the world.
class ContactRecorder final : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    std::vector<PendingContact> take();

private:
    std::vector<PendingContact> pending_;
    std::set<std::pair<uint64_t, uint64_t>> seenThisStep_;
};

/// The Box2D world and the component records. Main thread only; never changed while Box2D
/// steps (the recorder only reads).
class World {
public:
    World();
    ~World();
    World(const World&) = delete;

    b2World& b2() { return world_; }
    const b2World& b2() const { return world_; }

    // Rigidbody2D hooks.
    BodySlot* addRigidbody(Rigidbody2D& rigidbody);
    void removeBody(BodySlot& slot);
    void setBodyLive(BodySlot& slot, bool live);
    void applyBodyType(BodySlot& slot);
    void applyBodySettings(BodySlot& slot);
    /// Places a parked body where its transform stood at the last step, if it is not there yet:
    /// before anything reads or changes the Box2D body.
    static void settle(BodySlot& slot);

    // Collider2D hooks.
    ColliderSlot* addCollider(Collider2D& collider);
    void removeCollider(ColliderSlot& slot);
    void detachCollider(ColliderSlot& slot);

    /// One physics step of dtSeconds, contacts delivered.
    void step(float dtSeconds);
    void unloadScene(const Scene& scene);
    Collider2D* overlapPoint(Vec2 worldPoint) const;
    size_t fixtureCount() const;
    size_t colliderRecordCount() const { return colliders_.size(); }
    size_t bodyRecordCount() const { return bodies_.size(); }
    uint64_t colliderVersion() const { return colliderVersion_; }
    void noteColliderChange() { ++colliderVersion_; }
    /// A collider was switched on or reshaped: the next step looks at the colliders.
    void noteColliderDirty() { collidersDirty_ = true; }
    /// Something that decides which body each collider belongs to may have changed (a body riding
    /// or not; parents, rigidbodies and Box2D bodies are noticed by the world itself): the next
    /// step works out the riders and every collider's owner and frame again.
    void noteStructureChange() { structureDirty_ = true; }
    bool timesSteps = false;
    double stepSeconds = 0;  // in Box2D's steps, while timesSteps

private:
    void compact();
    bool takeStructureChange();
    void syncCollider(ColliderSlot& slot);
    void countDynamic(BodySlot& slot);
    BodySlot* rigidbodyAbove(const GameObject& object) const;
    BodySlot* hostAbove(const BodySlot& rider) const;
    void resolveRiders();
    void createB2Body(BodySlot& slot);
    void dropB2Body(BodySlot& slot);
    BodySlot& createOwnBody(ColliderSlot& slot);
    void attachCollider(ColliderSlot& slot, BodySlot& body);
    void rebuildFixture(ColliderSlot& slot);
    void applyMass(BodySlot& slot);
    void recordTransform(BodySlot& slot);
    void parkOrUnpark();
    void unpark(BodySlot& slot);
    /// rigidbodyAbove for the collider's object, remembered while it cannot change.
    BodySlot* ownerOf(ColliderSlot& slot);
    void takeUpTransform(BodySlot& slot, float dtSeconds);
    void writeBack(BodySlot& slot);
    void snapToTransform(BodySlot& slot);
    void deliver(const std::vector<PendingContact>& contacts);
    bool deliverSide(const Ref<Collider2D>& self, const Ref<Collider2D>& other, const PendingContact& contact,
                     Vec2 normalTowardSelf);

    b2World world_;
    ContactRecorder recorder_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;         // creation order
    std::vector<std::unique_ptr<ColliderSlot>> colliders_;  // creation order
    std::unordered_map<const GameObject*, BodySlot*> rigidbodyByObject_;
    uint64_t rigidbodyRegistryVersion_ = 1;  // counts changes to rigidbodyByObject_
    uint64_t nextSerial_ = 1;
    uint64_t colliderVersion_ = 0;
    size_t deadSlots_ = 0;           // removed records that the next step sweeps
    size_t liveDynamicBodies_ = 0;   // bodies that countDynamic counts
    bool parkingDirty_ = true;       // a body may need parking or unparking
    bool structureDirty_ = true;
    // The colliders need a look at the next step: one was switched on, reshaped or detached,
    // or one under an uneven scale is worked out every step. Otherwise only a watched change to
    // a transform, or a change of structure, sends the step through them.
    bool collidersDirty_ = true;
    bool hasUnwatchedCollider_ = false;
    uint64_t seenWatchedChanges_ = 0;  // Transform::watchedChangesEverywhere() at the last look
    uint64_t seenParentChanges_ = 0;  // GameObject::parentChanges() as of the last structure pass
    uint64_t seenRegistryVersion_ = 0;
    uint64_t structureRound_ = 0;     // counts the structure passes
};

/// The collider's local space in the frame of the object its body follows.
ShapeFrame shapeFrameInBody(const Transform& collider, const Transform& bodyObject);
bool sameFrame(const ShapeFrame& a, const ShapeFrame& b);
/// Marks for watching what places the collider in its body's frame: the transforms from the
/// collider up to the body's object for every change, that object and those above it for their
/// scales. False when watching cannot tell (the body's object is not above the collider, or a
/// scale above the body is not the same on both axes, under which a turn above the body changes
/// the shape).
bool watchPlacement(const Transform& collider, const Transform& bodyObject);

/// The collider's shape in body coordinates. False when it has no area to speak of (a size or a
/// scale of about zero); such a collider takes no contacts.
bool buildPolygon(const BoxCollider2D& box, const ShapeFrame& frame, b2PolygonShape& out);
bool buildCircle(const CircleCollider2D& circle, const ShapeFrame& frame, b2CircleShape& out);

}  // namespace engine::physics_detail

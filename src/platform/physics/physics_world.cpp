#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_internal.h"

namespace engine {
namespace physics_detail {
namespace {

constexpr Vec2 kDefaultGravity{0.0f, -9.81f};  // units/s²

// A non-dynamic body moved further than this in one step is teleported instead of swept: Box2D
// clamps any body's motion per step to b2_maxTranslation / b2_maxRotation, so a longer sweep
// would fall short, and a jump that big is a placement (a new stage, a re-parent), not motion.
constexpr float kMaxSweptMove = 0.9f * b2_maxTranslation;
constexpr float kMaxSweptTurnRadians = 0.9f * b2_maxRotation;
constexpr float kTwoPi = 2.0f * kPi;

float radiansOf(const Transform& t) { return t.rotation() * kDegToRad; }

void stopBody(b2Body& body) {
    body.SetLinearVelocity(b2Vec2_zero);
    body.SetAngularVelocity(0.0f);
}

}  // namespace

World::World() : world_(toB2(kDefaultGravity)) { world_.SetContactListener(&recorder_); }

World::~World() {
    // Components that outlive the system (not normally: scenes go first) must not reach back.
    for (auto& slot : bodies_)
        if (!slot->dead && slot->rigidbodyRef) slot->rigidbody->slot_ = nullptr;
    for (auto& slot : colliders_)
        if (!slot->dead && slot->colliderRef) slot->collider->slot_ = nullptr;
    world_.SetContactListener(nullptr);
}

// ---- bodies ----

BodySlot* World::addRigidbody(Rigidbody2D& rigidbody) {
    assert(!world_.IsLocked() && "bodies are never added while the world steps");
    GameObject& object = rigidbody.gameObject();
    if (rigidbodyByObject_.count(&object)) {
        DebugLog::error("'" + object.path() + "' has a second Rigidbody2D; only the first one moves it");
        return nullptr;
    }
    auto slot = std::make_unique<BodySlot>();
    slot->world = this;
    slot->rigidbody = &rigidbody;
    slot->rigidbodyRef = &rigidbody;
    slot->object = &object;
    slot->objectKey = &object;
    BodySlot* raw = slot.get();
    bodies_.push_back(std::move(slot));
    rigidbodyByObject_[&object] = raw;
    ++rigidbodyRegistryVersion_;
    createB2Body(*raw);  // switched on by onEnabled
    return raw;
}

void World::createB2Body(BodySlot& slot) {
    Rigidbody2D& rigidbody = *slot.rigidbody;
    const Transform& t = slot.object->transform();
    b2BodyDef def;
    def.type = rigidbody.isDynamic() ? b2_dynamicBody : b2_kinematicBody;
    def.position = toB2(t.position2D());
    def.angle = radiansOf(t);
    if (rigidbody.isDynamic()) {
        def.linearVelocity = toB2(rigidbody.pendingVelocity_);
        def.angularVelocity = rigidbody.pendingAngularVelocityDegrees_ * kDegToRad;
    }
    def.enabled = false;
    slot.body = world_.CreateBody(&def);
    rigidbody.pendingVelocity_ = {};
    rigidbody.pendingAngularVelocityDegrees_ = 0;
    recordTransform(slot);
    applyBodySettings(slot);
    countDynamic(slot);
    parkingDirty_ = true;
    structureDirty_ = true;  // a rider may find its host
}

void World::dropB2Body(BodySlot& slot) {
    for (ColliderSlot* collider : slot.colliders) {
        collider->fixture = nullptr;  // destroyed with the body
        collider->body = nullptr;
        collider->owner = nullptr;
        collider->ownBody = false;
        collider->shapeDirty = true;
    }
    if (!slot.colliders.empty()) collidersDirty_ = true;
    slot.colliders.clear();
    world_.DestroyBody(slot.body);
    slot.body = nullptr;
    slot.placePending = false;
    countDynamic(slot);
    if (slot.rigidbody) structureDirty_ = true;  // it may have carried riders
}

BodySlot* World::hostAbove(const BodySlot& rider) const {
    for (const GameObject* o = rider.object->parent(); o; o = o->parent()) {
        auto it = rigidbodyByObject_.find(o);
        if (it == rigidbodyByObject_.end()) continue;
        BodySlot* found = it->second;
        if (found->rigidbody->rides_) continue;  // only bodies that are bodies carry riders
        return found->body ? found : nullptr;
    }
    return nullptr;
}

void World::resolveRiders() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodySlot& slot = *bodies_[i];
        if (slot.dead || !slot.rigidbody) continue;
        if (!slot.rigidbody->rides_) {
            slot.host = nullptr;
            if (slot.body) continue;
        } else {
            slot.host = hostAbove(slot);
            if (slot.host && slot.body) dropB2Body(slot);
            if (slot.host || slot.body) continue;
        }
        // No host (any more): a body of its own again, where its transform is.
        createB2Body(slot);
        setBodyLive(slot, slot.rigidbody->hooksLive_ && slot.rigidbody->simulated_);
    }
}

BodySlot& World::createOwnBody(ColliderSlot& collider) {
    GameObject& object = collider.collider->gameObject();
    auto slot = std::make_unique<BodySlot>();
    slot->world = this;
    slot->object = &object;
    slot->objectKey = &object;
    b2BodyDef def;
    // Kinematic rather than static: the object may be moved by tweens and parents, and a
    // kinematic body can be given the velocity of that motion, so fast bodies meet it.
    def.type = b2_kinematicBody;
    def.position = toB2(object.transform().position2D());
    def.angle = radiansOf(object.transform());
    slot->body = world_.CreateBody(&def);
    BodySlot& ref = *slot;
    ref.live = true;  // created switched on: it exists while its collider is on
    bodies_.push_back(std::move(slot));
    recordTransform(ref);
    parkingDirty_ = true;
    return ref;
}

void World::removeBody(BodySlot& slot) {
    if (slot.dead) return;
    assert(!world_.IsLocked() && "bodies are never removed while the world steps");
    if (slot.host) {
        // Its colliders stay on the host's body until the next step finds them their new owner.
        for (ColliderSlot* collider : slot.host->colliders)
            if (collider->owner == &slot) collider->owner = nullptr;
        slot.host = nullptr;
    }
    for (auto& other : bodies_)
        if (other->host == &slot) other->host = nullptr;  // the next step gives them bodies again
    if (slot.body) dropB2Body(slot);
    if (slot.rigidbody) {
        auto it = rigidbodyByObject_.find(slot.objectKey);
        if (it != rigidbodyByObject_.end() && it->second == &slot) {
            rigidbodyByObject_.erase(it);
            ++rigidbodyRegistryVersion_;
        }
        if (slot.rigidbodyRef) slot.rigidbody->slot_ = nullptr;
    }
    slot.dead = true;
    ++deadSlots_;
    countDynamic(slot);
}

void World::settle(BodySlot& slot) {
    if (!slot.placePending) return;
    slot.placePending = false;
    b2Body& body = *slot.body;
    if (body.GetPosition() != slot.pendingPosition || body.GetAngle() != slot.pendingAngle)
        body.SetTransform(slot.pendingPosition, slot.pendingAngle);
    stopBody(body);
}

void World::setBodyLive(BodySlot& slot, bool live) {
    assert(!world_.IsLocked());
    if (!slot.body) return;  // riding: its host's state decides
    settle(slot);
    b2Body& body = *slot.body;
    if (slot.live == live) return;
    if (live) {
        // The object may have been moved while its body slept: wake up where it is now.
        const Transform& t = slot.object->transform();
        body.SetTransform(toB2(t.position2D()), radiansOf(t));
        if (body.GetType() != b2_dynamicBody) stopBody(body);
    }
    slot.live = live;
    slot.parked = false;  // the next step parks it again if nothing can meet it
    body.SetEnabled(live);
    recordTransform(slot);
    countDynamic(slot);
    parkingDirty_ = true;
}

void World::countDynamic(BodySlot& slot) {
    const bool counts = !slot.dead && slot.body && slot.live && slot.body->GetType() == b2_dynamicBody;
    if (counts == slot.countedDynamic) return;
    slot.countedDynamic = counts;
    if (counts)
        ++liveDynamicBodies_;
    else
        --liveDynamicBodies_;
    parkingDirty_ = true;
}

void World::applyBodyType(BodySlot& slot) {
    assert(!world_.IsLocked());
    if (!slot.body) return;  // riding: the type applies when it is a body again
    settle(slot);
    b2Body& body = *slot.body;
    const b2BodyType wanted = slot.rigidbody->isDynamic() ? b2_dynamicBody : b2_kinematicBody;
    if (wanted == b2_dynamicBody) unpark(slot);  // a dynamic body is always in the world
    if (body.GetType() != wanted) body.SetType(wanted);
    stopBody(body);
    recordTransform(slot);
    applyBodySettings(slot);
    countDynamic(slot);
    parkingDirty_ = true;
}

void World::applyBodySettings(BodySlot& slot) {
    if (!slot.body) return;
    settle(slot);
    const Rigidbody2D& rb = *slot.rigidbody;
    b2Body& body = *slot.body;
    body.SetGravityScale(rb.gravityScale_);
    body.SetLinearDamping(rb.linearDrag_);
    body.SetAngularDamping(rb.angularDrag_);
    body.SetBullet(rb.bullet_);
    if (body.IsFixedRotation() != rb.freezeRotation_) body.SetFixedRotation(rb.freezeRotation_);
    applyMass(slot);
}

void World::applyMass(BodySlot& slot) {
    slot.massDirty = false;
    if (!slot.body) return;
    settle(slot);
    b2Body& body = *slot.body;
    if (!slot.rigidbody || body.GetType() != b2_dynamicBody) return;
    // Box2D derives mass from fixture densities; ours is set on the body. Keep the centre of
    // mass the shapes give and scale the rotational inertia to the mass.
    body.ResetMassData();
    b2MassData data;
    body.GetMassData(&data);
    const float mass = slot.rigidbody->mass_;
    const float centreSquared = b2Dot(data.center, data.center);
    const float inertiaAboutCentre = data.I - data.mass * centreSquared;
    const float scale = data.mass > 0 ? mass / data.mass : 0.0f;
    data.I = std::max(0.0f, inertiaAboutCentre * scale) + mass * centreSquared;
    data.mass = mass;
    body.SetMassData(&data);
}

void World::recordTransform(BodySlot& slot) {
    if (!slot.body) return;
    settle(slot);
    const Transform& t = slot.object->transform();
    slot.transformPosition = t.position2D();
    slot.transformRotationDegrees = t.rotation();
    slot.writtenBodyPosition = slot.body->GetPosition();
    slot.writtenBodyAngle = slot.body->GetAngle();
}

// ---- colliders ----

ColliderSlot* World::addCollider(Collider2D& collider) {
    auto slot = std::make_unique<ColliderSlot>();
    slot->world = this;
    slot->collider = &collider;
    slot->colliderRef = &collider;
    slot->serial = nextSerial_++;
    ColliderSlot* raw = slot.get();
    colliders_.push_back(std::move(slot));
    return raw;
}

void World::removeCollider(ColliderSlot& slot) {
    if (slot.dead) return;
    detachCollider(slot);
    if (slot.colliderRef) slot.collider->slot_ = nullptr;
    slot.dead = true;
    ++deadSlots_;
}

void World::detachCollider(ColliderSlot& slot) {
    BodySlot* body = slot.body;
    if (!body) return;
    assert(!world_.IsLocked() && "colliders are never detached while the world steps");
    settle(*body);
    if (slot.fixture) {
        body->body->DestroyFixture(slot.fixture);
        slot.fixture = nullptr;
        // Box2D has just reset the mass from densities; put ours back before anyone pushes.
        applyMass(*body);
    }
    std::erase(body->colliders, &slot);
    slot.body = nullptr;
    slot.owner = nullptr;
    slot.shapeDirty = true;
    collidersDirty_ = true;
    if (slot.ownBody) {
        slot.ownBody = false;
        removeBody(*body);
    }
}

BodySlot* World::rigidbodyAbove(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent()) {
        auto it = rigidbodyByObject_.find(o);
        if (it != rigidbodyByObject_.end()) return it->second;
    }
    return nullptr;
}

BodySlot* World::ownerOf(ColliderSlot& slot) {
    if (slot.ownerStructure != structureRound_) {
        slot.ownerFound = rigidbodyAbove(slot.collider->gameObject());
        slot.ownerStructure = structureRound_;
    }
    return slot.ownerFound;
}

bool World::takeStructureChange() {
    const uint64_t parentChanges = GameObject::parentChanges();
    if (!structureDirty_ && parentChanges == seenParentChanges_ && rigidbodyRegistryVersion_ == seenRegistryVersion_)
        return false;
    structureDirty_ = false;
    seenParentChanges_ = parentChanges;
    seenRegistryVersion_ = rigidbodyRegistryVersion_;
    ++structureRound_;
    return true;
}

void World::attachCollider(ColliderSlot& slot, BodySlot& body) {
    assert(body.body && "colliders sit on bodies that are in the world");
    slot.body = &body;
    slot.ownBody = body.rigidbody == nullptr;
    body.colliders.push_back(&slot);
    slot.shapeDirty = true;
}

void World::syncCollider(ColliderSlot& slot) {
    Collider2D& collider = *slot.collider;
    if (!collider.hooksLive_) {
        detachCollider(slot);
        return;
    }
    const Transform& transform = collider.transform();
    // Nothing that places it has changed: its owner, body and frame are as they were.
    if (!slot.shapeDirty && slot.frameWatched && slot.body && slot.ownerStructure == structureRound_ &&
        slot.watchRound == Transform::watchRound() && slot.seenChanges == transform.watchedChanges())
        return;
    BodySlot* owner = ownerOf(slot);
    // A rider's colliders sit on its host's body.
    BodySlot* wanted = owner && owner->host ? owner->host : owner;
    if (!wanted && slot.ownBody) wanted = slot.body;
    if (!wanted || wanted != slot.body) {
        detachCollider(slot);
        attachCollider(slot, wanted ? *wanted : createOwnBody(slot));
    }
    slot.owner = owner;
    const Transform& bodyTransform = slot.body->object->transform();
    // On the same body with no watched change since: only a new round of marks brought it here.
    const bool placedAsBefore = !slot.shapeDirty && slot.frameWatched && slot.seenChanges == transform.watchedChanges();
    slot.frameWatched = watchPlacement(transform, bodyTransform);
    if (!slot.frameWatched) hasUnwatchedCollider_ = true;
    slot.watchRound = Transform::watchRound();
    slot.seenChanges = transform.watchedChanges();
    if (placedAsBefore && slot.frameWatched) return;
    const ShapeFrame frame = shapeFrameInBody(transform, bodyTransform);
    if (!slot.shapeDirty && sameFrame(frame, slot.frame)) return;
    slot.frame = frame;
    slot.shapeDirty = false;
    rebuildFixture(slot);
}

void World::rebuildFixture(ColliderSlot& slot) {
    Collider2D& collider = *slot.collider;
    BodySlot& body = *slot.body;
    settle(body);
    b2PolygonShape polygon;
    b2CircleShape circle;
    const bool isBox = collider.kind_ == Collider2D::Kind::Box;
    const bool hasArea = isBox ? buildPolygon(static_cast<const BoxCollider2D&>(collider), slot.frame, polygon)
                               : buildCircle(static_cast<const CircleCollider2D&>(collider), slot.frame, circle);
    if (!hasArea) {
        if (slot.fixture) {
            body.body->DestroyFixture(slot.fixture);
            slot.fixture = nullptr;
            body.massDirty = true;
        }
        if (!slot.degenerateLogged)
            DebugLog::error(std::string(isBox ? "BoxCollider2D" : "CircleCollider2D") + " on '" +
                            collider.gameObject().path() + "' has no area; it takes no contacts");
        slot.degenerateLogged = true;
        return;
    }
    slot.degenerateLogged = false;
    // Triggers add no mass, so the centre of mass follows the solid shapes.
    const float density = collider.isTrigger_ ? 0.0f : 1.0f;
    if (slot.fixture) {
        // Reshape in place: a new fixture would drop the fixture's contacts, and a stuck knife
        // whose collider grows would enter again what it already touches.
        if (isBox)
            *static_cast<b2PolygonShape*>(slot.fixture->GetShape()) = polygon;
        else
            *static_cast<b2CircleShape*>(slot.fixture->GetShape()) = circle;
        slot.fixture->SetSensor(collider.isTrigger_);
        slot.fixture->SetFriction(collider.friction_);
        slot.fixture->SetRestitution(collider.bounciness_);
        slot.fixture->SetDensity(density);
        // Re-placing the body at its own pose refreshes the broad-phase boxes of its shapes.
        body.body->SetTransform(body.body->GetPosition(), body.body->GetAngle());
    } else {
        b2FixtureDef def;
        def.shape = isBox ? static_cast<const b2Shape*>(&polygon) : static_cast<const b2Shape*>(&circle);
        def.density = density;
        def.friction = collider.friction_;
        def.restitution = collider.bounciness_;
        def.isSensor = collider.isTrigger_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&slot);
        slot.fixture = body.body->CreateFixture(&def);
    }
    body.massDirty = true;
}

// ---- the step ----

void World::compact() {
    if (deadSlots_ == 0) return;
    deadSlots_ = 0;
    std::erase_if(colliders_, [](const auto& slot) { return slot->dead; });
    std::erase_if(bodies_, [](const auto& slot) { return slot->dead; });
}

void World::unpark(BodySlot& slot) {
    if (!slot.parked) return;
    settle(slot);  // it goes back in from where it stood at the last step
    slot.parked = false;
    slot.body->SetEnabled(true);
}

void World::parkOrUnpark() {
    // Only a body switched on or off, made, or given another type changes what is parked.
    if (!parkingDirty_) return;
    parkingDirty_ = false;
    const bool dynamicLive = liveDynamicBodies_ > 0;
    for (auto& slot : bodies_) {
        if (slot->dead || !slot->body || !slot->live || slot->body->GetType() == b2_dynamicBody) continue;
        if (dynamicLive) {
            unpark(*slot);
        } else if (!slot->parked) {
            slot->parked = true;
            slot->body->SetEnabled(false);
        }
    }
}

void World::takeUpTransform(BodySlot& slot, float dtSeconds) {
    b2Body& body = *slot.body;
    if (!slot.live) return;
    const Transform& t = slot.object->transform();
    const Vec2 position = t.position2D();
    const float degrees = t.rotation();
    if (slot.parked) {
        // Out of the broad phase, a body is placed for nothing: it stands where the transform is
        // as soon as anything looks (settle), so that going back in it sweeps from there as if it
        // had been in all along.
        slot.pendingPosition = toB2(position);
        slot.pendingAngle = degrees * kDegToRad;
        slot.placePending = true;
        return;
    }
    if (body.GetType() == b2_dynamicBody) {
        if (position == slot.transformPosition && degrees == slot.transformRotationDegrees) return;
        // Game code (or a moving parent) placed the object: the body jumps there.
        body.SetTransform(toB2(position), degrees * kDegToRad);
        body.SetAwake(true);
        recordTransform(slot);
        return;
    }
    const b2Vec2 target = toB2(position);
    const float targetAngle = degrees * kDegToRad;
    const b2Vec2 move = target - body.GetPosition();
    const float turn = std::remainder(targetAngle - body.GetAngle(), kTwoPi);
    if (move.x == 0 && move.y == 0 && turn == 0) {
        if (body.GetLinearVelocity() != b2Vec2_zero || body.GetAngularVelocity() != 0) stopBody(body);
        return;
    }
    if (move.LengthSquared() > kMaxSweptMove * kMaxSweptMove || std::fabs(turn) > kMaxSweptTurnRadians) {
        body.SetTransform(target, targetAngle);
        stopBody(body);
        body.SetAwake(true);
        return;
    }
    // Sweep to the new pose over the step, so that the contact solver and the time-of-impact
    // search see the motion; snapToTransform removes the rounding afterwards.
    body.SetLinearVelocity((1.0f / dtSeconds) * move);
    body.SetAngularVelocity(turn / dtSeconds);
}

void World::writeBack(BodySlot& slot) {
    b2Body& body = *slot.body;
    if (body.GetPosition() == slot.writtenBodyPosition && body.GetAngle() == slot.writtenBodyAngle) return;
    Transform& t = slot.object->transform();
    const b2Vec2 p = body.GetPosition();
    t.setPosition({p.x, p.y, t.position().z});
    t.setRotation(body.GetAngle() * kRadToDeg);
    recordTransform(slot);
}

void World::snapToTransform(BodySlot& slot) {
    b2Body& body = *slot.body;
    const Transform& t = slot.object->transform();
    const b2Vec2 target = toB2(t.position2D());
    const float targetAngle = radiansOf(t);
    if (body.GetPosition() == target && body.GetAngle() == targetAngle) return;
    body.SetTransform(target, targetAngle);
}

void World::step(float dtSeconds) {
    if (!(dtSeconds > 0)) return;
    compact();
    if (takeStructureChange()) {
        resolveRiders();
        // Bodies it made or dropped are part of this pass; the colliders mark their chains anew.
        structureDirty_ = false;
        Transform::startWatchRound();
        collidersDirty_ = true;
    }
    if (collidersDirty_ || hasUnwatchedCollider_ || seenWatchedChanges_ != Transform::watchedChangesEverywhere()) {
        hasUnwatchedCollider_ = false;
        for (size_t i = 0; i < colliders_.size(); ++i)
            if (!colliders_[i]->dead) syncCollider(*colliders_[i]);
        collidersDirty_ = false;  // what the pass itself detached and attached is settled
        seenWatchedChanges_ = Transform::watchedChangesEverywhere();
    }
    parkOrUnpark();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodySlot& slot = *bodies_[i];
        if (slot.dead || !slot.body) continue;
        if (slot.massDirty) applyMass(slot);
        takeUpTransform(slot, dtSeconds);
    }

    if (timesSteps) {
        const auto started = std::chrono::steady_clock::now();
        world_.Step(dtSeconds, PhysicsSystem::kVelocityIterations, PhysicsSystem::kPositionIterations);
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    } else {
        world_.Step(dtSeconds, PhysicsSystem::kVelocityIterations, PhysicsSystem::kPositionIterations);
    }

    // Dynamic bodies first: a kinematic child of a dynamic body then snaps to where its parent
    // has just been written.
    for (auto& slot : bodies_)
        if (!slot->dead && slot->body && slot->body->IsEnabled() && slot->body->GetType() == b2_dynamicBody)
            writeBack(*slot);
    for (auto& slot : bodies_)
        if (!slot->dead && slot->body && slot->body->IsEnabled() && slot->body->GetType() != b2_dynamicBody)
            snapToTransform(*slot);  // (a parked body stands where its transform is already)

    deliver(recorder_.take());
}

void World::unloadScene(const Scene& scene) {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderSlot& slot = *colliders_[i];
        if (slot.dead) continue;
        const Collider2D* collider = slot.colliderRef.get();
        if (!collider || &collider->gameObject().scene() == &scene) removeCollider(slot);
    }
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodySlot& slot = *bodies_[i];
        if (slot.dead || !slot.rigidbody) continue;
        const Rigidbody2D* rigidbody = slot.rigidbodyRef.get();
        if (!rigidbody || &rigidbody->gameObject().scene() == &scene) removeBody(slot);
    }
    recorder_.take();
    compact();
}

Collider2D* World::overlapPoint(Vec2 worldPoint) const {
    struct PointQuery final : b2QueryCallback {
        b2Vec2 point;
        const ColliderSlot* found = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            if (!fixture->TestPoint(point)) return true;
            const auto* slot = reinterpret_cast<const ColliderSlot*>(fixture->GetUserData().pointer);
            if (slot && (!found || slot->serial < found->serial)) found = slot;
            return true;
        }
    };
    PointQuery query;
    query.point = toB2(worldPoint);
    b2AABB box;
    box.lowerBound = query.point - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = query.point + b2Vec2(b2_epsilon, b2_epsilon);
    world_.QueryAABB(&query, box);
    // Parked bodies are out of the broad phase: look at their shapes one by one.
    for (const auto& slot : bodies_) {
        if (slot->dead || !slot->parked) continue;
        settle(*slot);
        for (const ColliderSlot* collider : slot->colliders)
            if (collider->fixture && collider->fixture->TestPoint(query.point) &&
                (!query.found || collider->serial < query.found->serial))
                query.found = collider;
    }
    return query.found ? query.found->collider : nullptr;
}

size_t World::fixtureCount() const {
    size_t count = 0;
    for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++count;
    return count;
}

}  // namespace physics_detail

// ---- PhysicsSystem ----

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<physics_detail::World>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::tick(double deltaSeconds) { world_->step(static_cast<float>(deltaSeconds)); }

void PhysicsSystem::sceneUnloading(Scene& scene) { world_->unloadScene(scene); }

Vec2 PhysicsSystem::gravity() const { return physics_detail::fromB2(world_->b2().GetGravity()); }

void PhysicsSystem::setGravity(Vec2 unitsPerSecondSquared) {
    world_->b2().SetGravity(physics_detail::toB2(unitsPerSecondSquared));
}

Collider2D* PhysicsSystem::overlapPoint(Vec2 worldPoint) const { return world_->overlapPoint(worldPoint); }

size_t PhysicsSystem::bodyCount() const { return static_cast<size_t>(world_->b2().GetBodyCount()); }

size_t PhysicsSystem::fixtureCount() const { return world_->fixtureCount(); }

size_t PhysicsSystem::colliderRecordCount() const { return world_->colliderRecordCount(); }

size_t PhysicsSystem::bodyRecordCount() const { return world_->bodyRecordCount(); }

uint64_t PhysicsSystem::colliderVersion() const { return world_->colliderVersion(); }

void PhysicsSystem::setTimesBox2dSteps(bool on) { world_->timesSteps = on; }

double PhysicsSystem::box2dStepSeconds() const { return world_->stepSeconds; }

}  // namespace engine

// Box2D times every step's phases for its profile with about twenty clock reads a step; nothing
// here reads that profile. These definitions of its timer take the place of the library's: the
// library calls its timer through the dynamic symbol table, where a definition in the program
// wins. They live in this file, which every program that steps a world links, so the linker
// always sees them. The physics tests check that a step's profile reads zero.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

#include <algorithm>

#include "platform/physics/physics_internal.h"

namespace engine::physics_detail {
namespace {

const ColliderSlot* slotOf(b2Fixture* fixture) {
    return reinterpret_cast<const ColliderSlot*>(fixture->GetUserData().pointer);
}

// Where two triggers (or a trigger and a solid) meet: Box2D computes no contact points for
// sensors, so take the middle of the overlap of their boxes.
Vec2 overlapCentre(const b2Fixture& a, const b2Fixture& b) {
    const b2AABB& boxA = a.GetAABB(0);
    const b2AABB& boxB = b.GetAABB(0);
    const b2Vec2 lower = b2Max(boxA.lowerBound, boxB.lowerBound);
    const b2Vec2 upper = b2Min(boxA.upperBound, boxB.upperBound);
    return fromB2(0.5f * (lower + upper));
}

// A collider can still hear a contact: not destroyed, enabled, its object active.
bool canHear(const Ref<Collider2D>& collider) {
    const Collider2D* c = collider.get();
    return c && c->isActiveAndEnabled() && !c->gameObject().isDestroyQueued();
}

// Calls the contact hook of every enabled component of object. False as soon as either side
// can no longer hear (a hook destroyed or switched off an object or a collider).
bool notifyObject(GameObject& object, const Contact& contact, const Ref<Collider2D>& self,
                  const Ref<Collider2D>& other) {
    const Ref<GameObject> alive(&object);
    // Index loop: a hook may add components while we walk.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* component = object.components()[i].get();
        if (!component->isActiveAndEnabled()) continue;
        if (contact.isTrigger)
            component->onTriggerEnter(contact);
        else
            component->onCollisionEnter(contact);
        if (!alive || !canHear(self) || !canHear(other)) return false;
    }
    return true;
}

}  // namespace

void ContactRecorder::BeginContact(b2Contact* contact) {
    // Called inside b2World::Step: read only, change nothing.
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    const ColliderSlot* slotA = slotOf(fixtureA);
    const ColliderSlot* slotB = slotOf(fixtureB);
    if (!slotA || !slotB) return;
    // A pair that separates and touches again within one step is one entry.
    if (!seenThisStep_.insert(std::minmax(slotA->serial, slotB->serial)).second) return;

    PendingContact pending;
    pending.a = slotA->collider;
    pending.b = slotB->collider;
    pending.serialA = slotA->serial;
    pending.serialB = slotB->serial;
    pending.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    if (pending.trigger) {
        pending.point = overlapCentre(*fixtureA, *fixtureB);
    } else {
        b2WorldManifold world;
        contact->GetWorldManifold(&world);
        const int count = std::max(1, contact->GetManifold()->pointCount);
        b2Vec2 sum = b2Vec2_zero;
        for (int i = 0; i < count; ++i) sum += world.points[i];
        pending.point = fromB2((1.0f / static_cast<float>(count)) * sum);
        pending.normalAToB = fromB2(world.normal);
    }
    pending_.push_back(std::move(pending));
}

std::vector<PendingContact> ContactRecorder::take() {
    std::vector<PendingContact> taken = std::move(pending_);
    pending_.clear();
    seenThisStep_.clear();
    return taken;
}

void World::deliver(const std::vector<PendingContact>& contacts) {
    for (const PendingContact& contact : contacts) {
        // The side whose collider was created first hears first, whatever order Box2D gave.
        const bool aFirst = contact.serialA < contact.serialB;
        const Ref<Collider2D>& first = aFirst ? contact.a : contact.b;
        const Ref<Collider2D>& second = aFirst ? contact.b : contact.a;
        // normalAToB points from A to B; each side is told the way it is pushed, away from the other.
        const Vec2 towardFirst = aFirst ? contact.normalAToB * -1.0f : contact.normalAToB;
        if (!deliverSide(first, second, contact, towardFirst)) continue;
        deliverSide(second, first, contact, towardFirst * -1.0f);
    }
}

bool World::deliverSide(const Ref<Collider2D>& self, const Ref<Collider2D>& other, const PendingContact& pending,
                        Vec2 normalTowardSelf) {
    if (!canHear(self) || !canHear(other)) return false;
    Collider2D& mine = *self.get();
    Collider2D& theirs = *other.get();
    Contact contact;
    contact.other = &theirs.gameObject();
    contact.otherTag = theirs.gameObject().tag();
    contact.otherCollider = &theirs;
    contact.thisCollider = &mine;
    contact.otherRigidbody = theirs.attachedRigidbody();
    contact.point = pending.point;
    contact.normal = pending.trigger ? Vec2{} : normalTowardSelf;
    contact.isTrigger = pending.trigger;

    GameObject& owner = mine.gameObject();
    // A collider on a child of a body also tells the body's object, which usually carries the
    // behaviour (a knife's script above its blade).
    Rigidbody2D* body = mine.attachedRigidbody();
    Ref<GameObject> bodyObject = body && &body->gameObject() != &owner ? &body->gameObject() : nullptr;
    if (!notifyObject(owner, contact, self, other)) return false;
    if (GameObject* above = bodyObject.get())
        if (!notifyObject(*above, contact, self, other)) return false;
    return canHear(self) && canHear(other);
}

}  // namespace engine::physics_detail

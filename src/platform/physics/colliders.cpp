#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace engine {

Collider2D::~Collider2D() {
    // Normally gone with onDestroyed; a collider freed without it leaves no record behind.
    if (slot_) slot_->world->removeCollider(*slot_);
}

void Collider2D::onCreated() {
    if (Engine::exists()) slot_ = Engine::current().system<PhysicsSystem>().world().addCollider(*this);
}

void Collider2D::onEnabled() {
    // Attaching waits for the next step, which resolves the body above the collider then.
    hooksLive_ = true;
    markShapeDirty();
}

void Collider2D::onDisabled() {
    hooksLive_ = false;
    if (slot_) {
        slot_->world->noteColliderChange();
        slot_->world->detachCollider(*slot_);
    }
}

void Collider2D::onDestroyed() {
    hooksLive_ = false;
    if (slot_) {
        slot_->world->noteColliderChange();
        slot_->world->removeCollider(*slot_);
    }
    slot_ = nullptr;
}

void Collider2D::markShapeDirty() {
    if (!slot_) return;
    slot_->shapeDirty = true;
    slot_->world->noteColliderChange();
    slot_->world->noteColliderDirty();
}

void Collider2D::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    markShapeDirty();
}

void Collider2D::setOffset(Vec2 localOffset) {
    if (offset_ == localOffset) return;
    offset_ = localOffset;
    markShapeDirty();
}

void Collider2D::setFriction(float friction) {
    friction_ = std::max(0.0f, friction);
    markShapeDirty();
}

void Collider2D::setBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    markShapeDirty();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!slot_ || !slot_->owner) return nullptr;
    return slot_->owner->rigidbody;
}

void BoxCollider2D::setSize(Vec2 localSize) {
    if (size() == localSize) return;
    size_ = localSize;
    markShapeDirty();
}

void CircleCollider2D::setRadius(float localRadius) {
    if (radius() == localRadius) return;
    radius_ = localRadius;
    markShapeDirty();
}

namespace physics_detail {
namespace {

// Frames closer than this (in units, or units per local unit for the axes) are taken as equal:
// a turning parent leaves float noise in a child's frame every frame, and rebuilding the shape
// for that noise would be wasted work. 1e-5 units is far below anything a player can see.
constexpr float kFrameTolerance = 1e-5f;

// Box2D welds polygon corners closer than half its linear slop and cannot collide reliably
// with anything thinner than its slop; shapes under these sizes are treated as empty.
constexpr float kMinimumEdge = 2.0f * b2_linearSlop;

bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= kFrameTolerance && std::fabs(a.y - b.y) <= kFrameTolerance; }

Vec2 mapPoint(const ShapeFrame& f, Vec2 local) { return f.origin + f.axisX * local.x + f.axisY * local.y; }

}  // namespace

ShapeFrame shapeFrameInBody(const Transform& collider, const Transform& bodyObject) {
    Vec2 frame[3] = {{0, 0}, {1, 0}, {0, 1}};
    collider.transformPoints(frame, 3);
    const Vec2 origin = frame[0];
    const Vec2 axisX = frame[1] - origin;
    const Vec2 axisY = frame[2] - origin;
    const Vec2 bodyPosition = bodyObject.position2D();
    const float bodyDegrees = bodyObject.rotation();
    return {rotateDegrees(origin - bodyPosition, -bodyDegrees), rotateDegrees(axisX, -bodyDegrees),
            rotateDegrees(axisY, -bodyDegrees)};
}

bool watchPlacement(const Transform& collider, const Transform& bodyObject) {
    bool aboveBody = false;
    bool even = true;
    for (const Transform* t = &collider; t; t = t->parent()) {
        if (aboveBody) {
            t->watchScale();
            const Vec3 s = t->localScale();
            if (s.x != s.y) even = false;  // still marked, so that evening it out is noticed
        } else if (t == &bodyObject) {
            // The body's own place and turn are the body's frame itself: only its scale shapes
            // the collider in it (a dynamic body moves every step without reshaping anything).
            t->watchScale();
            aboveBody = true;
        } else {
            t->watchPlacement();
        }
    }
    return aboveBody && even;
}

bool sameFrame(const ShapeFrame& a, const ShapeFrame& b) {
    return near(a.origin, b.origin) && near(a.axisX, b.axisX) && near(a.axisY, b.axisY);
}

bool buildPolygon(const BoxCollider2D& box, const ShapeFrame& frame, b2PolygonShape& out) {
    const Vec2 half = box.size() * 0.5f;
    const Vec2 c = box.offset();
    const Vec2 p0 = mapPoint(frame, {c.x - half.x, c.y - half.y});
    const Vec2 p1 = mapPoint(frame, {c.x + half.x, c.y - half.y});
    const Vec2 p3 = mapPoint(frame, {c.x - half.x, c.y + half.y});
    const Vec2 edgeX = p1 - p0;
    const Vec2 edgeY = p3 - p0;
    const float area = std::fabs(edgeX.x * edgeY.y - edgeX.y * edgeY.x);
    if (edgeX.length() < kMinimumEdge || edgeY.length() < kMinimumEdge || area < kMinimumEdge * kMinimumEdge)
        return false;
    const Vec2 p2 = p1 + edgeY;
    const b2Vec2 corners[4] = {toB2(p0), toB2(p1), toB2(p2), toB2(p3)};
    out.Set(corners, 4);  // takes the hull, so a mirrored (negative) scale is fine
    return true;
}

bool buildCircle(const CircleCollider2D& circle, const ShapeFrame& frame, b2CircleShape& out) {
    const float scale = std::max(frame.axisX.length(), frame.axisY.length());
    const float radius = circle.radius() * scale;
    if (!(radius >= kMinimumEdge)) return false;
    out.m_p = toB2(mapPoint(frame, circle.offset()));
    out.m_radius = radius;
    return true;
}

}  // namespace physics_detail
}  // namespace engine

/*
 * Turns local placements into world ones and back by walking the parent chain through the owner
 * object, so no world value is stored that could go stale. Outward, each level scales, rotates,
 * then translates; inward, those steps are undone from the root down. Setters write local values
 * first, then count the change on marked transforms.
 */
#include "platform/core/transform.h"

#include "platform/core/object.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

// Recursion enters only children marked in the current round, so the marks must run unbroken from
// the changed transform down to the watcher's own.
void Transform::countWatchedChange(bool placement) {
    ++watchedChanges_;
    ++watchedChangesEverywhere_;
    for (GameObject* child : owner_->children()) {
        Transform& t = child->transform();
        if ((placement ? t.placementWatch_ : t.scaleWatch_) == watchRound_) t.countWatchedChange(placement);
    }
}

// The inverse reuses the cached pair: cos(-r) equals cos(r), and only the sine changes sign. The
// cache starts out valid for 0 degrees.
Vec2 Transform::rotateByLocal(Vec2 v, bool inverse) const {
    if (cachedRotationDegrees_ != localRotationDegrees_) {
        const float r = localRotationDegrees_ * kDegToRad;
        cachedCos_ = std::cos(r);
        cachedSin_ = std::sin(r);
        cachedRotationDegrees_ = localRotationDegrees_;
    }
    const float s = inverse ? -cachedSin_ : cachedSin_;
    return {v.x * cachedCos_ - v.y * s, v.x * s + v.y * cachedCos_};
}

Vec2 Transform::transformPoint(Vec2 local) const {
    // Up the chain in a loop: the same arithmetic, level by level, as one call per parent.
    Vec2 point = local;
    for (const Transform* t = this; t; t = t->parent()) {
        // Scale 2, rotation 90 and position (10, 0) take (1, 0) to (2, 0), then (0, 2), then (10,
        // 2).
        const Vec2 scaled{point.x * t->localScale_.x, point.y * t->localScale_.y};
        point = t->rotateByLocal(scaled) + t->localPosition_.xy();
    }
    return point;
}

void Transform::transformPoints(Vec2* points, int count) const {
    for (const Transform* t = this; t; t = t->parent()) {
        for (int i = 0; i < count; ++i) {
            const Vec2 scaled{points[i].x * t->localScale_.x, points[i].y * t->localScale_.y};
            points[i] = t->rotateByLocal(scaled) + t->localPosition_.xy();
        }
    }
}

float Transform::worldZ() const {
    const Transform* p = parent();
    return p ? p->worldZ() + localPosition_.z : localPosition_.z;
}

// The parent's inverse runs first, so the root is undone before this level. An axis with scale 0
// cannot be undone and yields 0.
Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    const Transform* p = parent();
    const Vec2 inParent = p ? p->inverseTransformPoint(world) : world;
    const Vec2 unrotated = rotateByLocal(inParent - localPosition_.xy(), /*inverse=*/true);
    return {localScale_.x != 0 ? unrotated.x / localScale_.x : 0, localScale_.y != 0 ? unrotated.y / localScale_.y : 0};
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    const Vec2 xy = p->transformPoint(localPosition_.xy());
    return {xy.x, xy.y, p->worldZ() + localPosition_.z};
}

Vec2 Transform::position2D() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_.xy()) : localPosition_.xy();
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    ++version_;
    if (!p) {
        localPosition_ = world;
    } else {
        const Vec2 xy = p->inverseTransformPoint(world.xy());
        // Depth is only summed, never scaled: under a parent at depth 3, world depth 5 is stored
        // as 2.
        localPosition_ = {xy.x, xy.y, world.z - p->worldZ()};
    }
    notePlacementChange();
}

float Transform::rotation() const {
    const Transform* p = parent();
    return (p ? p->rotation() : 0.0f) + localRotationDegrees_;
}

void Transform::setRotation(float worldDegrees) {
    const Transform* p = parent();
    // Not wrapped: under a parent at 350, asking for 10 stores -340.
    localRotationDegrees_ = worldDegrees - (p ? p->rotation() : 0.0f);
    ++version_;
    notePlacementChange();
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) return localScale_;
    const Vec3 ps = p->lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

}  // namespace engine

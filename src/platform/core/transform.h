#pragma once
#include <cstdint>

#include "platform/core/math.h"

namespace engine {

class GameObject;

/// Placement of a GameObject: local position, rotation about the view axis (degrees,
/// counter-clockwise) and scale, relative to the parent. World values are derived on read.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++version_;
        notePlacementChange();
    }
    float localRotation() const { return localRotationDegrees_; }
    void setLocalRotation(float degrees) {
        localRotationDegrees_ = degrees;
        ++version_;
        notePlacementChange();
    }
    /// Rotates a vector by the local rotation (cached sine and cosine: world placements are
    /// read many times a frame, rotations change far less often).
    Vec2 rotateByLocal(Vec2 v, bool inverse = false) const;
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        ++version_;
        ++scaleVersion_;
        noteScaleChange();
    }

    Vec3 position() const;
    /// The world position's x and y, exactly as position() gives them, without the walk that
    /// adds up the depth.
    Vec2 position2D() const;
    void setPosition(Vec3 worldPosition);
    /// World rotation about the view axis in degrees (not normalised).
    float rotation() const;
    void setRotation(float worldDegrees);
    /// Product of the scales up the chain (rotation is ignored, as in a 2D scene graph).
    Vec3 lossyScale() const;

    /// World point of a local point, and back.
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;
    /// World points of count local points, in place (one walk up the chain for all of them;
    /// each comes out exactly as transformPoint gives it). points must hold count values.
    void transformPoints(Vec2* points, int count) const;

    /// Counts the changes to the local values (every setter, and a change of parent); equal
    /// counts mean the same local placement. scaleVersion counts the changes to the scale only.
    uint32_t version() const { return version_; }
    uint32_t scaleVersion() const { return scaleVersion_; }
    /// A change the local values do not show (a new parent whose placement is taken as it is).
    void markChanged() {
        ++version_, ++scaleVersion_;
        noteScaleChange();
    }

    /// Watching for changes, so that a watcher (a collider's shape) need not walk up the chain
    /// every frame to learn that nothing moved. A watcher marks the transforms it depends on in
    /// the current watch round: for every change (watchPlacement) or for changes of scale alone
    /// (watchScale, which a change of parent also counts as). A change to a marked transform then
    /// counts one watched change on it and on every transform below it marked for that kind of
    /// change, down to the watchers' own. The watcher compares its own transform's count.
    /// A new round forgets every mark at once (the watchers mark their chains again).
    uint32_t watchedChanges() const { return watchedChanges_; }
    void watchPlacement() const { placementWatch_ = scaleWatch_ = watchRound_; }
    void watchScale() const { scaleWatch_ = watchRound_; }
    static uint32_t watchRound() { return watchRound_; }
    /// Watched changes counted on every transform so far: while it stays the same, no watcher
    /// need look at its own.
    static uint64_t watchedChangesEverywhere() { return watchedChangesEverywhere_; }
    static void startWatchRound() { ++watchRound_; }

private:
    void notePlacementChange() {
        if (placementWatch_ == watchRound_) countWatchedChange(/*placement=*/true);
    }
    void noteScaleChange() {
        if (scaleWatch_ == watchRound_) countWatchedChange(/*placement=*/false);
    }
    void countWatchedChange(bool placement);
    /// World depth: the local depths summed from the root down.
    float worldZ() const;

    GameObject* owner_;
    Vec3 localPosition_{};
    float localRotationDegrees_ = 0;
    Vec3 localScale_{1, 1, 1};
    uint32_t version_ = 0;
    uint32_t scaleVersion_ = 0;
    uint32_t watchedChanges_ = 0;
    // The rounds in which a watcher last marked this transform (0: never). Marks are not part of
    // the placement, so marking a const transform is fine.
    mutable uint32_t placementWatch_ = 0;
    mutable uint32_t scaleWatch_ = 0;
    // One engine at a time, on the main thread; round 0 is no round, so a new transform is unmarked.
    static inline uint32_t watchRound_ = 1;
    static inline uint64_t watchedChangesEverywhere_ = 0;
    mutable float cachedRotationDegrees_ = 0;
    mutable float cachedCos_ = 1, cachedSin_ = 0;
};

}  // namespace engine

#include "autoplay/autoplay_forecast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "gameplay/knife.h"
#include "gameplay/pickups.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "foundation/collision_tags.h"

namespace {

/// A candidate start whose foretold angle misses the seen one by more than this (degrees)
/// beyond the best candidate's miss is dropped; the tween's float arithmetic stays far below it.
constexpr float kMatchDegrees = 0.02f;
/// A turn whose start fell between two frames: its start is tried at this many instants, so
/// that the nearest lies within 1/128 of a frame of the truth.
constexpr int kBetweenFrameCandidates = 64;
/// The tweens' tolerance on instants, seconds: a turn ending this close to a frame ends in it.
constexpr double kSameInstantSeconds = 1e-7;
/// A ring first seen in mid-turn: its turn's start is tried every quarter frame, at most this
/// many times over the turn.
constexpr double kFirstSightCandidatesPerFrame = 4;
constexpr double kMaxFirstSightCandidates = 2000;
/// When even the best candidate misses by more than this, none describes the ring (degrees).
constexpr float kNothingFitsDegrees = 0.15f;

float angleDifference(float a, float b) { return std::remainder(a - b, 360.0f); }

engine::Vec2 rotate(engine::Vec2 v, float cosA, float sinA) { return {v.x * cosA - v.y * sinA, v.x * sinA + v.y * cosA}; }

/// Cosine and sine of a turn of radians: a short series for the small turns of a ring between two
/// looks within a step (exact to float precision below a quarter radian), the library beyond.
void smallTurn(float radians, float& cosA, float& sinA) {
    if (std::fabs(radians) >= 0.25f) {
        cosA = std::cos(radians);
        sinA = std::sin(radians);
        return;
    }
    const float x2 = radians * radians;
    cosA = 1 - x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30));
    sinA = radians * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42)));
}

/// The knife's top after n more steps of its flight, integrated as the physics step does
/// (velocity first, then position), units.
double topAfterSteps(double top, double velocity, double g, double stepSeconds, int n) {
    return top + stepSeconds * (double(n) * velocity + g * stepSeconds * double(n) * double(n + 1) / 2);
}

/// The x-extent of a convex quadrilateral within the horizontal slab [lo, hi]; false when it misses.
bool polygonSlab(const engine::Vec2* points, float lo, float hi, float& xMin, float& xMax) {
    xMin = 1e30f;
    xMax = -1e30f;
    constexpr size_t n = 4;
    for (size_t i = 0; i < n; ++i) {
        const engine::Vec2 a = points[i], b = points[(i + 1) % n];
        if (a.y >= lo && a.y <= hi) {
            xMin = std::min(xMin, a.x);
            xMax = std::max(xMax, a.x);
        }
        for (float y : {lo, hi}) {
            if ((a.y - y) * (b.y - y) >= 0 || a.y == b.y) continue;
            const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
        }
    }
    return xMin <= xMax;
}

bool circleSlab(engine::Vec2 centre, float radius, float lo, float hi, float& xMin, float& xMax) {
    const float dy = std::max({0.0f, lo - centre.y, centre.y - hi});
    if (dy > radius) return false;
    const float half = std::sqrt(radius * radius - dy * dy);
    xMin = centre.x - half;
    xMax = centre.x + half;
    return true;
}

bool isDescendantOf(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

}  // namespace

// ---- RingForecast ----

void RingForecast::observe(const RandomProtectRotation* ring, double now, double stepSeconds) {
    if (now == lastSeen_ && ring == ring_.get()) return;
    const bool sameRing = ring && ring == ring_.get();
    lastSeen_ = now;
    step_ = stepSeconds;
    if (!sameRing) {
        ring_ = const_cast<RandomProtectRotation*>(ring);
        durations_.clear();
        turns_.clear();
        candidates_.clear();
        index_ = -1;
        standing_ = false;
        verified_ = false;
        if (!ring) return;
        for (const RotationVariation& v : ring->RandomRotation) {
            durations_.push_back(std::max(v.time, 0.0f));
            turns_.push_back(engine::tween::shortestTurnDegrees(v.z));
        }
    }
    observed_ = ring->transform().localRotation();
    const bool turning = engine::tween::isTweening(ring->gameObject()) && !durations_.empty();
    const int index = ring->currentRotationIndex;
    if (!turning) {
        standing_ = true;
        candidates_.clear();
        index_ = index;
        return;
    }
    if (!sameRing || standing_ || index != index_) {
        const Start start = !sameRing                                   ? Start::FirstSight
                            : standing_                                 ? Start::FromStanding
                            : !candidates_.empty() && index == next(index_) ? Start::Chained
                                                                            : Start::BetweenFrames;
        // A chained turn is as sure as the one before; any other start needs a second look.
        if (start != Start::Chained) verified_ = false;
        startTurn(index, now, start);
        standing_ = false;
        return;  // the value seen now is the previous turn's end, or the new turn's start
    }
    // The angle seen now is what the tweens wrote one frame ago.
    const double seenAt = now - stepSeconds;
    float best = 1e9f;
    for (const Candidate& c : candidates_) best = std::min(best, std::fabs(angleDifference(angleOf(c, seenAt), observed_)));
    std::erase_if(candidates_, [&](const Candidate& c) {
        return std::fabs(angleDifference(angleOf(c, seenAt), observed_)) > best + kMatchDegrees;
    });
    if (best > kNothingFitsDegrees) {
        candidates_.clear();  // nothing fits (a ring first seen in mid-turn): wait for a new turn
        verified_ = false;
        return;
    }
    verified_ = true;
    // A pattern of one turn never changes its index: move each start up to the turn in progress,
    // so that the walk in angleOf stays short.
    if (durations_.size() == 1 && durations_[0] > 0) {
        for (Candidate& c : candidates_) {
            for (TurnEnd end = turnEnd(c.startSeconds, durations_[0]); end.completionFrameSeconds < seenAt - kSameInstantSeconds;
                 end = turnEnd(c.startSeconds, durations_[0])) {
                c.startSeconds = end.nextStart;
                c.startDegrees += turns_[0];
            }
        }
    }
}

int RingForecast::next(int index) const { return (index + 1) % int(durations_.size()); }

void RingForecast::startTurn(int index, double now, Start start) {
    std::vector<Candidate> next;
    switch (start) {
        case Start::Chained: {
            // The new turn began exactly when the last one ended, from where it ended.
            const size_t last = size_t(index_);
            for (const Candidate& c : candidates_)
                next.push_back({turnEnd(c.startSeconds, durations_[last]).nextStart, c.startDegrees + turns_[last]});
            break;
        }
        case Start::FirstSight: {
            // A ring turning when first seen may have begun this frame, before the tweens ran
            // (its start-up), or at any moment of its turn before: every start is tried, from
            // the angle it would then have started at, and the next looks weed them out.
            next.push_back({now, observed_});
            const double duration = durations_[size_t(index) % durations_.size()];
            const double spacing = std::max(step_ / kFirstSightCandidatesPerFrame, duration / kMaxFirstSightCandidates);
            const engine::AnimationCurve& curve = ring_->RandomRotation[size_t(index)].curve;
            for (double elapsed = 0; elapsed <= duration; elapsed += spacing) {
                const double fraction = duration > 0 ? elapsed / duration : 1.0;
                const float turned = turns_[size_t(index)] * curve.evaluate(float(fraction));
                next.push_back({now - step_ - elapsed, observed_ - turned});
            }
            break;
        }
        case Start::FromStanding:
            // Started this frame before the tweens, or in the last frame after the per-frame
            // hooks (a scheduled restart): either way from the angle it stood at.
            next.push_back({now, observed_});
            next.push_back({now - step_, observed_});
            break;
        case Start::BetweenFrames:
            // The last turn ended during the previous frame's tweens, at an instant not known.
            for (int i = 0; i < kBetweenFrameCandidates; ++i)
                next.push_back({now - step_ - step_ * double(i) / kBetweenFrameCandidates, observed_});
            break;
    }
    candidates_ = std::move(next);
    index_ = index;
}

RingForecast::TurnEnd RingForecast::turnEnd(double start, double duration) const {
    // The turn completes in the first frame whose time reaches its end, give or take the tweens'
    // tolerance; that frame shows its end and the next turn shows from the frame after. The next
    // turn counts from the end, or from the completing frame when that came a hair early
    // (nothing is carried over then).
    const double frame = std::ceil((start + duration - kSameInstantSeconds) / step_ - 1e-6);
    const double completion = frame * step_;
    return {completion, std::min(start + duration, completion)};
}

float RingForecast::angleOf(const Candidate& c, double t) const {
    constexpr double kSameInstant = kSameInstantSeconds;
    const size_t count = durations_.size();
    size_t index = size_t(std::max(index_, 0)) % count;
    double start = c.startSeconds;
    float degrees = c.startDegrees;
    const RandomProtectRotation* ring = ring_.get();
    // Walk forward through the pattern as the tweens play it (a pattern of zero-length turns is
    // cut short).
    for (size_t guard = 0; guard < 4096; ++guard) {
        const double duration = durations_[index];
        const engine::AnimationCurve* curve = ring ? &ring->RandomRotation[index].curve : nullptr;
        const TurnEnd end = turnEnd(start, duration);
        const double completion = end.completionFrameSeconds;
        if (t < completion - kSameInstant) {
            const double fraction = duration > 0 ? std::clamp((t - start) / duration, 0.0, 1.0) : 1.0;
            return degrees + turns_[index] * (curve ? curve->evaluate(float(fraction)) : float(fraction));
        }
        if (t < completion + kSameInstant) return degrees + turns_[index] * (curve ? curve->evaluate(1) : 1);
        degrees += turns_[index];
        start = end.nextStart;
        index = (index + 1) % count;
    }
    return degrees;
}

float RingForecast::angleAt(double t) const {
    if (standing_ || candidates_.empty()) return observed_;
    return angleOf(candidates_.front(), t);
}

float RingForecast::spreadAt(double t) const {
    if (standing_ || candidates_.size() < 2) return 0.0f;
    const float first = angleOf(candidates_.front(), t);
    float spread = 0;
    for (const Candidate& c : candidates_) spread = std::max(spread, std::fabs(angleDifference(angleOf(c, t), first)));
    return spread;
}

// ---- ThrowForecaster ----

void ThrowForecaster::observe(Target* target, double now, double stepSeconds) {
    target_ = target;
    now_ = now;
    step_ = stepSeconds;
    ring_.observe(target ? target->protectRotation.get() : nullptr, now, stepSeconds);
}

void ThrowForecaster::relist(Target& target) {
    const RandomProtectRotation* rotation = target.protectRotation.get();
    listed_.clear();
    listedTarget_ = &target;
    listedRotation_ = rotation;
    listedHierarchy_ = target.gameObject().scene().hierarchyVersion();
    listedColliders_ = engine::Engine::current().system<engine::PhysicsSystem>().colliderVersion();
    std::vector<engine::Collider2D*> colliders;
    target.gameObject().getComponentsInChildren(colliders);
    for (engine::Collider2D* collider : colliders) {
        // Whether it is on, about to go, or (for a coin) collectable is asked again every frame.
        const engine::GameObject& object = collider->gameObject();
        const std::string& tag = object.tag();
        Listed listed;
        listed.collider = collider;
        if (collider->isTrigger()) {
            Coin* coin = object.getComponent<Coin>();
            if (tag != CollisionTag::Coin || !coin) continue;
            listed.role = Role::Coin;
            listed.coin = coin;
        } else if (tag == CollisionTag::Mask) {
            listed.role = Role::Face;
        } else if (tag == CollisionTag::Protector) {
            listed.role = Role::Segment;
        } else if (tag == CollisionTag::Marble) {
            listed.role = Role::Marble;
        } else if (tag == CollisionTag::Knife || tag == CollisionTag::ProtectorKnife) {
            listed.role = Role::Knife;
        } else {
            continue;
        }
        if (dynamic_cast<engine::BoxCollider2D*>(collider))
            listed.box = true;
        else if (!dynamic_cast<engine::CircleCollider2D*>(collider))
            continue;
        listed.onRing = rotation && isDescendantOf(object, rotation->gameObject());
        if (listed.onRing) {
            listed.levelCount = 0;
            for (const engine::Transform* level = &object.transform(); level != &rotation->transform();
                 level = level->parent()) {
                if (listed.levelCount == Listed::kKeptLevels) {
                    listed.levelCount = -1;
                    break;
                }
                listed.levels[listed.levelCount++] = level;
            }
        }
        listed_.push_back(std::move(listed));
    }
}

bool ThrowForecaster::Shape::goingAway() {
    if (destroyQueued < 0) destroyQueued = object->isDestroyQueued();
    return destroyQueued != 0;
}

ThrowForecaster::Placement ThrowForecaster::Placement::turned(float cosA, float sinA) const {
    return {rotate(ex, cosA, sinA), rotate(ey, cosA, sinA), origin};
}

ThrowForecaster::Placement ThrowForecaster::placementOf(const engine::Transform& t, engine::Vec2& lossyScale) {
    Placement placement;
    lossyScale = {1, 1};
    for (const engine::Transform* level = &t; level; level = level->parent()) {
        const engine::Vec3 scale = level->localScale();
        placement.ex = level->rotateByLocal({placement.ex.x * scale.x, placement.ex.y * scale.y});
        placement.ey = level->rotateByLocal({placement.ey.x * scale.x, placement.ey.y * scale.y});
        placement.origin =
            level->rotateByLocal({placement.origin.x * scale.x, placement.origin.y * scale.y}) + level->localPosition().xy();
        lossyScale = {lossyScale.x * scale.x, lossyScale.y * scale.y};
    }
    return placement;
}

void ThrowForecaster::placeInRing(Listed& listed, const engine::Transform& collider, const engine::Transform& rotation) {
    const engine::Collider2D* shape = listed.collider.get();
    engine::Vec2 offset, half;
    if (listed.box) {
        const auto* box = static_cast<const engine::BoxCollider2D*>(shape);
        offset = box->offset();
        half = box->size() * 0.5f;
    } else {
        offset = static_cast<const engine::CircleCollider2D*>(shape)->offset();
    }
    // The levels below the rotation object stand still while it turns: while none of them and
    // nothing of the collider's shape has changed, the kept placement holds.
    bool kept = listed.localKnown && listed.levelCount >= 0 && offset == listed.placedOffset && half == listed.placedHalf;
    for (int i = 0; kept && i < listed.levelCount; ++i) kept = listed.levels[i]->version() == listed.levelVersions[i];
    if (kept) return;
    const int count = listed.box ? 4 : 1;
    if (listed.box) {
        listed.local[0] = offset + engine::Vec2{-half.x, -half.y};
        listed.local[1] = offset + engine::Vec2{-half.x, half.y};
        listed.local[2] = offset + engine::Vec2{half.x, half.y};
        listed.local[3] = offset + engine::Vec2{half.x, -half.y};
    } else {
        listed.local[0] = offset;
    }
    listed.scaleBelow = {1, 1};
    for (const engine::Transform* level = &collider; level && level != &rotation; level = level->parent()) {
        const engine::Vec3 scale = level->localScale();
        const engine::Vec2 move = level->localPosition().xy();
        for (int i = 0; i < count; ++i)
            listed.local[i] = level->rotateByLocal({listed.local[i].x * scale.x, listed.local[i].y * scale.y}) + move;
        listed.scaleBelow = {listed.scaleBelow.x * scale.x, listed.scaleBelow.y * scale.y};
    }
    if (listed.box) {
        listed.localCentre = (listed.local[0] + listed.local[2]) * 0.5f;
        const engine::Vec2 d0 = listed.local[0] - listed.localCentre, d1 = listed.local[1] - listed.localCentre;
        listed.localReach = std::sqrt(std::max(d0.x * d0.x + d0.y * d0.y, d1.x * d1.x + d1.y * d1.y));
    } else {
        listed.localCentre = listed.local[0];
    }
    listed.localSwing = listed.localCentre.length();
    for (int i = 0; i < listed.levelCount; ++i) listed.levelVersions[i] = listed.levels[i]->version();
    listed.placedOffset = offset;
    listed.placedHalf = half;
    listed.localKnown = true;
}

void ThrowForecaster::collect(Target& target) {
    const RandomProtectRotation* rotation = target.protectRotation.get();
    ringScale_ = {1, 1};
    ringPlacement_ = rotation ? placementOf(rotation->transform(), ringScale_) : Placement{};
    {
        // The largest singular value of the placement's linear part, a hair over (a rotation with a
        // uniform scale s gives s): lengths kept in the rotation object's space times this bound
        // the world ones.
        const engine::Vec2 ex = ringPlacement_.ex, ey = ringPlacement_.ey;
        const double squares = double(ex.x) * ex.x + double(ex.y) * ex.y + double(ey.x) * ey.x + double(ey.y) * ey.y;
        const double determinant = double(ex.x) * ey.y - double(ex.y) * ey.x;
        const double largest = squares / 2 + std::sqrt(std::max(0.0, squares * squares / 4 - determinant * determinant));
        ringStretch_ = float(std::sqrt(largest) * (1 + 1e-6));
    }
    // Tags are set when an object is made and never change; every other thing the walk decides
    // on moves one of these counts.
    const bool current = listedTarget_ == &target && listedRotation_ == rotation &&
                         listedHierarchy_ == target.gameObject().scene().hierarchyVersion() &&
                         listedColliders_ == engine::Engine::current().system<engine::PhysicsSystem>().colliderVersion();
    if (!current) relist(target);
    for (Listed& listed : listed_) {
        engine::Collider2D* collider = listed.collider.get();
        if (!collider) {  // gone without a count moving (it cannot): walk again
            relist(target);
            shapeCount_ = 0;
            collect(target);
            return;
        }
        if (!collider->isActiveAndEnabled()) continue;
        if (listed.role == Role::Coin && (!listed.coin || !listed.coin->KnifeHitApply())) continue;
        // The shapes are kept from frame to frame, so a frame allocates nothing.
        if (shapeCount_ == shapes_.size()) shapes_.emplace_back();
        Shape& shape = shapes_[shapeCount_++];
        shape.role = listed.role;
        shape.onRing = listed.onRing && rotation;
        shape.circle = !listed.box;
        shape.swing = 0;
        shape.object = &collider->gameObject();
        shape.destroyQueued = -1;
        const engine::Transform& t = collider->gameObject().transform();
        if (shape.onRing) {
            // Kept in the rotation object's own space: only its placement is new each frame.
            placeInRing(listed, t, rotation->transform());
            shape.ringLocal = listed.localCentre;
            shape.swing = listed.localSwing * ringStretch_;
            if (listed.box) {
                shape.ringCorners = listed.local;
                shape.radius = listed.localReach * ringStretch_;
            } else {
                const auto* circle = static_cast<const engine::CircleCollider2D*>(collider);
                shape.radius = circle->radius() * std::max(std::fabs(listed.scaleBelow.x * ringScale_.x),
                                                           std::fabs(listed.scaleBelow.y * ringScale_.y));
            }
        } else if (listed.box) {
            const auto* box = static_cast<const engine::BoxCollider2D*>(collider);
            const engine::Vec2 o = box->offset(), h = box->size() * 0.5f;
            shape.corners[0] = o + engine::Vec2{-h.x, -h.y};
            shape.corners[1] = o + engine::Vec2{-h.x, h.y};
            shape.corners[2] = o + engine::Vec2{h.x, h.y};
            shape.corners[3] = o + engine::Vec2{h.x, -h.y};
            t.transformPoints(shape.corners, 4);
            shape.centre = (shape.corners[0] + shape.corners[2]) * 0.5f;
            const engine::Vec2 d0 = shape.corners[0] - shape.centre, d1 = shape.corners[1] - shape.centre;
            shape.radius = std::sqrt(std::max(d0.x * d0.x + d0.y * d0.y, d1.x * d1.x + d1.y * d1.y));
        } else {
            const auto* circle = static_cast<const engine::CircleCollider2D*>(collider);
            const engine::Vec3 s = t.lossyScale();
            shape.centre = t.transformPoint(circle->offset());
            shape.radius = circle->radius() * std::max(std::fabs(s.x), std::fabs(s.y));
        }
    }
}

ThrowForecast ThrowForecaster::forecast(const Knife& knife, float gravityY) {
    return forecast(knife, gravityY, [this](double t) { return ring_.angleAt(t); });
}

ThrowForecast ThrowForecaster::forecast(const Knife& knife, float gravityY,
                                        const std::function<float(double)>& ringAngleAt) {
    ThrowForecast result;
    shapeCount_ = 0;
    if (Target* target = target_.get()) collect(*target);
    const engine::BoxCollider2D* box = knife.Collider.get();
    const engine::Rigidbody2D* body = knife.rb.get();
    if (!box || !body) return result;
    const engine::Transform& t = knife.transform();
    const engine::Vec2 o = box->offset(), h = box->size() * 0.5f;
    const engine::Vec2 low = t.transformPoint(o - h), high = t.transformPoint(o + h);
    const float xl = std::min(low.x, high.x) - kContactSkin, xr = std::max(low.x, high.x) + kContactSkin;
    const float length = std::fabs(high.y - low.y);
    float top = std::max(low.y, high.y);
    float reach = 0;
    if (const engine::BoxCollider2D* pickup = knife.pickupReach.get()) {
        const engine::Vec2 po = pickup->offset(), ph = pickup->size() * 0.5f;
        reach = std::max(pickup->transform().transformPoint(po + ph).y - top, 0.0f);
    }

    double velocity = Knife::kThrowImpulsePerSpeed * knife.speed / body->mass();
    const double g = double(gravityY) * body->gravityScale();
    const engine::Vec2 pivot = ringPlacement_.origin;
    // Room around the knife within which a shape is worth a closer look: its own size, the knife's
    // and the widest gap that matters to the bot.
    constexpr float kLookCloser = 1.0f;
    const float middle = (xl + xr) / 2, halfWidth = (xr - xl) / 2 + kLookCloser;
    // ring: the rotation object's placement turned as far as the moment looked at.
    auto slabOf = [&](const Reach& r, const Placement& ring, float lo, float hi, float& a, float& b) {
        const Shape& s = *r.shape;
        const engine::Vec2 centre = s.onRing ? ring.apply(s.ringLocal) : s.centre;
        if (std::fabs(centre.x - middle) > s.radius + r.room || centre.y + s.radius < lo || centre.y - s.radius > hi)
            return false;
        if (s.circle) return circleSlab(centre, s.radius, lo, hi, a, b);
        if (!s.onRing) return polygonSlab(s.corners, lo, hi, a, b);
        const engine::Vec2 moved[4] = {ring.apply(s.ringCorners[0]), ring.apply(s.ringCorners[1]),
                                       ring.apply(s.ringCorners[2]), ring.apply(s.ringCorners[3])};
        return polygonSlab(moved, lo, hi, a, b);
    };

    // Where each shape can be at any angle of the ring: a shape that can never come near the
    // knife's column is left out, and within a step only those whose heights the knife's sweep
    // can reach are looked at. The bounds are widened by far more than the rounding of the
    // rotation, so that nothing left out could have passed slabOf's own first test.
    std::vector<Reach>& reachable = reachable_;
    reachable.clear();
    float lowestReach = 1e30f, highestReach = -1e30f;
    for (size_t i = 0; i < shapeCount_; ++i) {
        Shape& s = shapes_[i];
        const float swing = s.swing;
        const engine::Vec2 middleOfSwing = s.onRing ? pivot : s.centre;
        const float margin = 1e-3f + 1e-5f * (std::fabs(middleOfSwing.x) + std::fabs(middleOfSwing.y) + swing + s.radius);
        // Only a knife's clearance is told: anything else matters only where it overlaps the knife.
        const float room = s.role == Role::Knife ? halfWidth : (xr - xl) / 2 + margin;
        if (std::fabs(middleOfSwing.x - middle) - swing > s.radius + room + margin) continue;
        reachable.push_back({&s, middleOfSwing.y - swing - s.radius - margin, middleOfSwing.y + swing + s.radius + margin,
                             swing, margin, room});
        lowestReach = std::min(lowestReach, reachable.back().yLow);
        highestReach = std::max(highestReach, reachable.back().yHigh);
    }
    std::vector<const Reach*>& nearStep = nearStep_;
    const float aboveTop = std::max(kContactSkin, reach);
    // Far more than the rounding of the flight's heights in closed form against step by step.
    constexpr float kPassedMargin = 0.05f;

    const float seen = ring_.observedAngle();
    float turnBefore = 0;  // the ring's turn from now at the end of the previous step
    float cosBefore = 1, sinBefore = 0;
    for (int step = 1; step <= kMaxSteps; ++step) {
        // Past the highest shape it can reach, and above it for the rest of the flight (its height
        // over the steps is concave under a downward pull, so its lowest is now or at the end):
        // nothing more can be met.
        const double bottomAtEnd = topAfterSteps(top, velocity, g, step_, kMaxSteps - step + 1) - length;
        if (top - length > highestReach + kPassedMargin &&
            (g > 0 ? velocity >= 0 : bottomAtEnd > double(highestReach) + kPassedMargin))
            break;
        velocity += g * step_;
        const float before = top;
        top = float(top + velocity * step_);
        const float sweepMargin = 1e-3f + 1e-5f * (std::fabs(before) + std::fabs(top) + length);
        const float sweepLow = std::min(before, top) - length - sweepMargin;
        const float sweepHigh = std::max(before, top) + aboveTop + sweepMargin;
        const float turnAfter = angleDifference(ringAngleAt(now_ + double(step - 1) * step_), seen);
        // A shape on the ring turns through [turnBefore, turnAfter] within the step, so its centre
        // stays within the arc swing × that span of where turnAfter puts it: one that cannot pass
        // slabOf's first test at any moment of the step is left out of the step.
        const float spanRadians = std::fabs(turnAfter - turnBefore) * engine::kDegToRad;
        const float cosAfter = std::cos(turnAfter * engine::kDegToRad), sinAfter = std::sin(turnAfter * engine::kDegToRad);
        const Placement ringAfter = ringPlacement_.turned(cosAfter, sinAfter);
        nearStep.clear();
        for (const Reach& r : reachable) {
            if (sweepHigh < lowestReach) break;  // below everything in reach
            if (r.yHigh < sweepLow || r.yLow > sweepHigh) continue;
            const Shape& s = *r.shape;
            if (s.onRing) {
                const engine::Vec2 at = ringAfter.apply(s.ringLocal);
                const float slack = r.swing * spanRadians + r.margin + s.radius;
                if (std::fabs(at.x - middle) - slack > r.room || at.y + slack < sweepLow || at.y - slack > sweepHigh)
                    continue;
            }
            if (r.shape->goingAway()) continue;
            nearStep.push_back(&r);
        }
        if (nearStep.empty()) {
            turnBefore = turnAfter;
            cosBefore = cosAfter;
            sinBefore = sinAfter;
            continue;
        }
        // Within a step both the knife and the ring sweep linearly from where they were to where
        // the step leaves them; the first moment they touch is the contact. The ring turns by the
        // same small angle from one moment to the next.
        float cosSub, sinSub;
        smallTurn((turnAfter - turnBefore) * engine::kDegToRad / kSubSteps, cosSub, sinSub);
        float c = cosBefore, sn = sinBefore;
        for (int sub = 1; sub <= kSubSteps; ++sub) {
            const float f = float(sub) / kSubSteps;
            const float knifeTop = before + (top - before) * f;
            const float lo = knifeTop - length, hi = knifeTop + kContactSkin;
            if (sub == kSubSteps) {
                c = cosAfter;
                sn = sinAfter;
            } else {
                const float turnedCos = c * cosSub - sn * sinSub;
                sn = sn * cosSub + c * sinSub;
                c = turnedCos;
            }
            const Placement ring = sub == kSubSteps ? ringAfter : ringPlacement_.turned(c, sn);
            bool hitFace = false, hitSegment = false, hitMarble = false, hitKnife = false;
            for (const Reach* near : nearStep) {
                const Shape& s = *near->shape;
                float a, b;
                if (s.role == Role::Coin) {
                    if (sub == kSubSteps && !result.collectsCoin &&
                        slabOf(*near, ring, knifeTop - length, knifeTop + reach, a, b) && a <= xr && b >= xl)
                        result.collectsCoin = true;
                    continue;
                }
                if (!slabOf(*near, ring, lo, hi, a, b)) continue;
                const float gap = std::max(a - xr, xl - b);
                if (s.role == Role::Knife) result.clearance = std::min(result.clearance, gap + kContactSkin);
                if (gap >= 0) continue;
                switch (s.role) {
                    case Role::Face: hitFace = true; break;
                    case Role::Segment: hitSegment = true; break;
                    case Role::Marble: hitMarble = true; break;
                    case Role::Knife: hitKnife = true; break;
                    case Role::Coin: break;
                }
            }
            if (hitKnife || hitMarble || hitSegment || hitFace) {
                result.steps = step;
                // The outermost thing in the way is met first: knives hang below the ring,
                // marbles stand out of its rim, and the ring covers the face.
                result.outcome = hitKnife     ? ThrowForecast::Outcome::Knife
                                 : hitMarble  ? ThrowForecast::Outcome::Marble
                                 : hitSegment ? ThrowForecast::Outcome::Segment
                                              : ThrowForecast::Outcome::Face;
                return result;
            }
        }
        turnBefore = turnAfter;
        cosBefore = cosAfter;
        sinBefore = sinAfter;
    }
    return result;
}

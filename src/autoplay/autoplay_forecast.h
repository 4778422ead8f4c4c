#pragma once
// What the autoplay bot foresees: where a turning ring will be in a moment, and what a knife
// thrown now would meet on its way up.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class RandomProtectRotation;
class Knife;
class Target;
class Coin;

namespace engine {
class Collider2D;
}

/// Follows a ring's rotation object frame by frame and foretells its angle from its pattern.
///
/// A turn of the pattern is played by a tween whose clock starts at an exact instant: a turn
/// started by the previous one's end starts when that one ended, any other when the frame that
/// made it began. Seen from the start of its first turn, every later turn chains exactly, so the
/// angle at any later instant is known. The possible start instants of a turn whose beginning
/// was seen (this frame or the last one) are kept as candidates and checked against the angles
/// that follow. Call observe() once a frame from a per-frame hook (before the frame's tweens).
class RingForecast {
public:
    /// Records the ring's angle as it stands now (its rotation object's local rotation,
    /// degrees); now is the engine time of this frame, stepSeconds its fixed step.
    void observe(const RandomProtectRotation* ring, double now, double stepSeconds);

    /// The angle is foreseeable: the ring stands still, or its turn's start is known and has
    /// been borne out by a later look.
    bool known() const { return standing_ || (!candidates_.empty() && verified_) || !ring_; }
    /// Foretold local angle (degrees, not normalised) after the tween phase of the frame at
    /// game time t (t at or after the last observed frame's time); the current angle when the
    /// ring stands still or nothing is known.
    float angleAt(double t) const;
    /// How far the candidates still in play disagree at t, degrees (0 with one candidate).
    float spreadAt(double t) const;
    /// The angle seen at the last observe().
    float observedAngle() const { return observed_; }

private:
    struct Candidate {
        double startSeconds = 0;  // when the tween of the turn began counting
        float startDegrees = 0;   // the angle it started from
    };
    /// How a turn was seen to begin.
    enum class Start { FirstSight, FromStanding, Chained, BetweenFrames };
    struct TurnEnd {
        double completionFrameSeconds;  // time of the frame that shows the turn's end
        double nextStart;               // when the next turn's tween begins counting
    };
    TurnEnd turnEnd(double start, double duration) const;
    float angleOf(const Candidate& c, double t) const;
    void startTurn(int index, double now, Start start);
    int next(int index) const;

    engine::Ref<RandomProtectRotation> ring_;
    std::vector<float> durations_;  // the pattern's turn lengths, seconds
    std::vector<float> turns_;      // performed degrees of each entry (the shortest way)
    int index_ = -1;                // the turn the candidates describe
    std::vector<Candidate> candidates_;
    bool standing_ = false;         // not turning at the last look
    bool verified_ = false;         // the candidates have matched at least one later look
    float observed_ = 0;
    double lastSeen_ = -1;
    double step_ = 1.0 / 60.0;
};

/// What a knife thrown now meets first, and how close it passes the knives on its way.
struct ThrowForecast {
    enum class Outcome { Nothing, Face, Segment, Marble, Knife };
    Outcome outcome = Outcome::Nothing;
    /// Physics steps until the contact (1: in the frame of the throw).
    int steps = 0;
    /// Narrowest horizontal gap between the knife's collider and any knife's collider at the
    /// heights they share, up to and including the contact step, world units (negative: they
    /// overlap; very large when no knife is near the path).
    float clearance = 1e9f;
    /// A coin that can be collected lies in the way before the contact.
    bool collectsCoin = false;
};

/// Foretells a throw of the readied knife at a target: the knife's flight as the physics step
/// integrates it (gravity, then position, once a frame), and every collider of the target moved
/// with the ring's foretold angle, checked at the start and the end of each step.
class ThrowForecaster {
public:
    /// Steps foretold at most (the flight to the face takes about 10).
    static constexpr int kMaxSteps = 40;
    /// Moments looked at within each step: the knife moves about 0.07 units between two.
    static constexpr int kSubSteps = 8;
    /// Shapes this close count as touching (the solver's contact skin), world units.
    static constexpr float kContactSkin = 0.01f;

    /// Call once a frame with the live target (or nullptr): follows its ring.
    void observe(Target* target, double now, double stepSeconds);
    /// The ring's forecast (for tests and the bot's caution).
    const RingForecast& ring() const { return ring_; }
    /// A throw of knife (readied, not yet thrown) in this frame, at the target last observed.
    /// The knife's collider, speed, mass and gravity scale are read from the knife; the
    /// target's colliders as they stand now.
    ThrowForecast forecast(const Knife& knife, float gravityY);
    /// The same with the ring's angle at game time t (degrees, as RingForecast::angleAt) told by
    /// the caller: a player who judges the ring by eye instead of by its pattern.
    ThrowForecast forecast(const Knife& knife, float gravityY, const std::function<float(double)>& ringAngleAt);

private:
    enum class Role { Face, Segment, Marble, Knife, Coin };
    /// Where an object's own space lies in the world: a point p lands at ex·p.x + ey·p.y + origin.
    struct Placement {
        engine::Vec2 ex{1, 0}, ey{0, 1}, origin;
        engine::Vec2 apply(engine::Vec2 p) const { return ex * p.x + ey * p.y + origin; }
        /// The same placement turned about its origin (cosine and sine of the turn).
        Placement turned(float cosA, float sinA) const;
    };
    struct Shape {
        Role role = Role::Segment;
        bool onRing = false;  // turns with the ring's rotation object
        bool circle = false;
        engine::Vec2 corners[4];            // a box off the ring: its corners, world, as placed now
        const engine::Vec2* ringCorners{};  // a box on the ring: its corners in the rotation object's own space
        engine::Vec2 centre;                // off the ring: world, as placed now (boxes: their middle)
        engine::Vec2 ringLocal;             // on the ring: its centre in the rotation object's own space
        float radius = 0;  // circle radius (boxes: at least the reach of a corner from the middle), world units
        float swing = 0;   // on the ring: at least its centre's distance from the pivot, world units
        // Whether it (or an ancestor) is to be destroyed at the end of the frame, asked only of a
        // shape that comes near the knife: -1 not asked yet.
        const engine::GameObject* object = nullptr;
        int8_t destroyQueued = -1;
        bool goingAway();
    };
    /// A collider of the target the knife may meet, as found by the last walk over the target.
    struct Listed {
        engine::Ref<engine::Collider2D> collider;
        engine::Ref<Coin> coin;  // a coin's pickup, for a Role::Coin trigger
        Role role = Role::Segment;
        bool onRing = false;
        bool box = false;  // else a circle
        // A collider on the ring in the rotation object's own space, placed by the transforms below
        // it (which stand still while the ring turns), and what that placement came from: the
        // collider's offset and size, and the versions of those transforms (found by the walk; a
        // chain deeper than kKeptLevels is placed anew each time).
        static constexpr int kKeptLevels = 4;
        bool localKnown = false;
        int levelCount = -1;
        const engine::Transform* levels[kKeptLevels] = {};
        uint32_t levelVersions[kKeptLevels] = {};
        engine::Vec2 placedOffset, placedHalf;
        engine::Vec2 local[4];          // box corners, or the circle's centre first
        engine::Vec2 localCentre;       // the box's middle, or the circle's centre
        float localReach = 0;           // a box: the reach of a corner from its middle
        float localSwing = 0;           // the centre's distance from the rotation object's origin
        engine::Vec2 scaleBelow{1, 1};  // the scales of the levels below the rotation object multiplied
    };
    /// Places the target's colliders as they stand now into shapes_; walks the target only when
    /// its tree or its colliders changed since the last walk.
    void collect(Target& target);
    void relist(Target& target);
    /// Brings listed's placement in the rotation object's own space up to date.
    static void placeInRing(Listed& listed, const engine::Transform& collider, const engine::Transform& rotation);
    /// The world placement of t's own space, one walk up its chain.
    static Placement placementOf(const engine::Transform& t, engine::Vec2& lossyScale);

    engine::Ref<Target> target_;
    RingForecast ring_;
    std::vector<Shape> shapes_;  // the first shapeCount_ are this forecast's
    size_t shapeCount_ = 0;
    /// Where the shapes can be at any angle of the ring.
    struct Reach {
        Shape* shape;
        float yLow, yHigh;  // world heights the shape's centre ± radius can span
        float swing;        // its centre's distance from the pivot (0 off the ring)
        float margin;       // more than the rounding of where the rotation puts its centre
        float room;         // how far beside the knife's middle it is worth a closer look
    };
    // Working lists of forecast(), kept so that a forecast allocates nothing once warm.
    std::vector<Reach> reachable_;
    std::vector<const Reach*> nearStep_;
    // The walk's result, and what it was taken from: the target, its rotation object, the
    // scene's tree version and the physics world's collider version.
    std::vector<Listed> listed_;
    const Target* listedTarget_ = nullptr;
    const RandomProtectRotation* listedRotation_ = nullptr;
    uint64_t listedHierarchy_ = 0;
    uint64_t listedColliders_ = 0;
    Placement ringPlacement_;  // the rotation object's own space in the world, as it stands now
    float ringStretch_ = 1;    // at least the longest that placement makes a unit length
    engine::Vec2 ringScale_{1, 1};  // the rotation object's lossy scale
    double now_ = 0;
    double step_ = 1.0 / 60.0;
};

#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/random.h"
#include "platform/render/render_components.h"

namespace engine {

/// A closed range of floats; a particle draws a uniform value from it.
struct FloatRange {
    float min = 0, max = 0;
};

/// A colour at a point of a particle's life (0 born, 1 gone).
struct ColorKey {
    float lifeFraction = 0;
    Color color = Color::white();
};

/// Bursts of simple particles (dots, shards, sparks) with velocity, gravity, spin, a lifetime
/// and a colour over that life, fading out. Simulated in update() at the engine's fixed step
/// from its own seeded random source, so a run repeats exactly. When nothing more will be
/// emitted and the last particle is gone, it carries out stopAction.
class ParticleEmitter : public Renderer {
public:
    enum class ParticleShape { Circle, Shard, Spark };
    enum class StopAction { None, Disable, DestroyObject };
    /// count particles emitted timeSeconds after play().
    struct Burst {
        double timeSeconds = 0;
        int count = 10;
    };
    /// One live particle. Position and velocity are in world units when worldSpace, else local.
    struct Particle {
        Vec2 position{}, velocity{};
        float rotationDegrees = 0, spinDegreesPerSecond = 0;
        float size = 0;
        float ageSeconds = 0, lifetimeSeconds = 1;
        float variant = 1;  ///< per-particle shape variation (shard proportions), 0.5..1
    };

    ParticleShape shape = ParticleShape::Circle;
    std::vector<Burst> bursts{{0, 20}};
    /// Continuous emission over the duration, particles per second (0 for bursts only).
    float ratePerSecond = 0;
    /// Length of one emission cycle; bursts at or after it never fire.
    double durationSeconds = 1;
    /// Start a new cycle at the end of each one (never stops by itself).
    bool loop = false;
    bool playOnStart = true;
    uint64_t seed = 1;

    FloatRange lifetimeSeconds{0.6f, 1.0f};
    FloatRange speed{2, 5};  ///< units per second
    /// Direction of travel in degrees from +x, counter-clockwise, relative to the emitter's rotation.
    FloatRange directionDegrees{0, 360};
    FloatRange size{0.08f, 0.16f};  ///< diameter (circle), length (shard, spark minimum), units
    FloatRange spinDegreesPerSecond{-360, 360};
    FloatRange startRotationDegrees{0, 360};
    /// Particles start this far from the origin at most, in a random direction (units).
    float spawnRadius = 0;
    Vec2 gravity{0, -9.8f};  ///< units per second squared
    /// Fraction of speed lost per second (air drag).
    float drag = 0;
    /// Size multiplier reached at the end of life (linear).
    float endSizeScale = 1;
    /// Colour over life, keys in increasing lifeFraction; empty means white.
    std::vector<ColorKey> colorOverLife{{0, Color::white()}, {1, Color::white()}};
    /// Alpha also falls linearly to zero over the life.
    bool fadeOut = true;
    /// A spark is a line along its velocity this many seconds of travel long (at least its size).
    float sparkStretchSeconds = 0.04f;
    /// Particles keep their world place when the emitter moves (units are world units then).
    bool worldSpace = true;
    StopAction stopAction = StopAction::DestroyObject;

    /// Restarts the cycle from time 0 with the random source reseeded; the bursts at time 0
    /// come out on the next update, like every later burst, at their spawn point.
    void play();
    /// Stops emitting; live particles finish unless clearParticles.
    void stop(bool clearParticles = false);
    /// Emits count particles now (also when not playing).
    void emit(int count);
    bool isEmitting() const { return emitting_; }
    /// Emitting, or particles still alive.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// The colour (before the renderer's own colour) of a particle at a life fraction.
    Color colorAt(float lifeFraction) const;

    void onStarted() override;
    void update() override;
    void draw(ShapeCanvas& canvas) override;

private:
    void advance(float dtSeconds);
    void finish();

    std::vector<Particle> particles_;
    Random random_{1};
    double elapsedSeconds_ = 0;
    double emissionCarry_ = 0;  // fractional particles owed by ratePerSecond
    bool emitting_ = false;
    bool cycleStarting_ = false;  // the next update is the first of a cycle
    std::vector<Vec2> shardScratch_;
};

}  // namespace engine

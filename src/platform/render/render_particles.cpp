/*
 * Simulates and draws short-lived particles. play() reseeds the random source and arms a cycle,
 * then each update() passes the frame time to advance(), which ages and moves the live particles,
 * drops the expired ones and only then emits new ones. When an update leaves nothing emitting and
 * nothing alive, finish() applies the stop action. draw() changes no particle; it derives colour,
 * size and shape from the age and velocity that advance() left.
 */
#include "platform/render/render_particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine {
namespace {
// Burst times are compared with a sum of fixed steps (30 × 1/60 is not exactly 0.5).
constexpr double kTimeEpsilon = 1e-9;

// An equal min and max takes no draw from the random source, so widening a fixed range shifts
// every later value of a seeded run.
float pick(Random& random, FloatRange r) { return r.min == r.max ? r.min : random.range(r.min, r.max); }
}  // namespace

void ParticleEmitter::onStarted() {
    if (playOnStart) play();
}

void ParticleEmitter::play() {
    random_.reseed(seed);
    particles_.clear();
    elapsedSeconds_ = 0;
    emissionCarry_ = 0;
    emitting_ = true;
    cycleStarting_ = true;
}

void ParticleEmitter::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleEmitter::emit(int count) {
    const Vec3 origin = transform().position();
    const float baseDegrees = worldSpace ? transform().rotation() : 0.0f;
    for (int i = 0; i < count; ++i) {
        Particle p;
        const float spawnAngle = random_.range(0.0f, 2 * kPi);
        // The square root spreads particles evenly over the disc's area: a draw of 0.25 gives half
        // the radius, and the inner half holds a quarter of the area.
        const float spawnDistance = spawnRadius * std::sqrt(random_.range(0.0f, 1.0f));
        const Vec2 offset{std::cos(spawnAngle) * spawnDistance, std::sin(spawnAngle) * spawnDistance};
        p.position = worldSpace ? origin.xy() + offset : offset;
        const float dir = (pick(random_, directionDegrees) + baseDegrees) * kDegToRad;
        const float v = pick(random_, speed);
        p.velocity = {std::cos(dir) * v, std::sin(dir) * v};
        // The floor keeps the lifetime positive, since draw() divides by it.
        p.lifetimeSeconds = std::max(1e-3f, pick(random_, lifetimeSeconds));
        p.size = pick(random_, size);
        p.rotationDegrees = pick(random_, startRotationDegrees);
        p.spinDegreesPerSecond = pick(random_, spinDegreesPerSecond);
        p.variant = random_.range(0.5f, 1.0f);
        particles_.push_back(p);
    }
}

Color ParticleEmitter::colorAt(float lifeFraction) const {
    if (colorOverLife.empty()) return Color::white();
    if (lifeFraction <= colorOverLife.front().lifeFraction) return colorOverLife.front().color;
    // With two keys at 0.5, exactly 0.5 takes the first one's colour and anything later blends
    // from the second, which makes a hard step.
    for (size_t i = 1; i < colorOverLife.size(); ++i) {
        const ColorKey& a = colorOverLife[i - 1];
        const ColorKey& b = colorOverLife[i];
        if (lifeFraction <= b.lifeFraction) {
            const float span = b.lifeFraction - a.lifeFraction;
            return lerpColor(a.color, b.color, span > 0 ? (lifeFraction - a.lifeFraction) / span : 1.0f);
        }
    }
    return colorOverLife.back().color;
}

void ParticleEmitter::update() {
    // An emitter that is already idle leaves here, so finish() runs once per ending and not on
    // every later update.
    if (!isAlive()) return;
    advance(float(Engine::current().deltaTime()));
    if (!isAlive()) finish();
}

void ParticleEmitter::advance(float dt) {
    // Clamped at zero so that strong drag stops a particle instead of reversing it: drag 6 over a
    // 0.25 s step would give -0.5.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.ageSeconds += dt;
        p.velocity = p.velocity * keep + gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotationDegrees += p.spinDegreesPerSecond * dt;
    }
    // Stable removal keeps the drawing order of the survivors.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.ageSeconds >= p.lifetimeSeconds; }),
                     particles_.end());
    // Comes after the movement above, so particles already alive play out once emission has
    // stopped.
    if (!emitting_) return;

    // Bursts due in (before, elapsed]; the first step of a cycle also takes those at time 0.
    const double before = cycleStarting_ ? -1.0 : elapsedSeconds_;
    cycleStarting_ = false;
    elapsedSeconds_ += dt;
    // The tolerance shifts both ends of the window alike, so a burst on a step boundary fires in
    // one step and not again in the next.
    for (const Burst& b : bursts)
        if (b.timeSeconds > before + kTimeEpsilon && b.timeSeconds <= elapsedSeconds_ + kTimeEpsilon &&
            b.timeSeconds < durationSeconds)
            emit(b.count);
    if (ratePerSecond > 0) {
        // The fraction is carried between steps: 10 per second at 0.25 s owes 2.5, emits 2 and
        // keeps 0.5, so the next step emits 3.
        emissionCarry_ += double(ratePerSecond) * dt;
        const int due = int(std::floor(emissionCarry_));
        emissionCarry_ -= due;
        emit(due);
    }
    if (elapsedSeconds_ + kTimeEpsilon >= durationSeconds) {
        // A zero duration ends here even when looping.
        if (loop && durationSeconds > 0) {
            elapsedSeconds_ = 0;
            cycleStarting_ = true;
        } else {
            emitting_ = false;
        }
    }
}

void ParticleEmitter::finish() {
    switch (stopAction) {
        case StopAction::None: break;
        case StopAction::Disable: setEnabled(false); break;
        case StopAction::DestroyObject: destroy(&gameObject()); break;
    }
}

void ParticleEmitter::draw(ShapeCanvas& canvas) {
    // Leaves before the transform is pushed, so push and pop stay paired.
    if (particles_.empty()) return;
    // World-space particles: undo the emitter's own transform so positions read as world units.
    if (worldSpace) canvas.pushTransform(worldMatrix(transform()).inverse());
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.ageSeconds / p.lifetimeSeconds, 0.0f, 1.0f);
        Color c = colorAt(t);
        if (fadeOut) c.a *= 1 - t;
        if (c.a <= 0) continue;
        const float s = p.size * lerp(1, endSizeScale, t);
        const Paint paint = Paint::solid(c);
        switch (shape) {
            case ParticleShape::Circle: canvas.circle(p.position, s * 0.5f, paint); break;
            case ParticleShape::Shard: {
                // A lopsided kite, longer one way than the other, like a chip of wood or stone.
                const float v = p.variant;
                // With s = 1 and v = 0.5 the tips lie at 0.5 and -0.25 along the length, and 0.1
                // and -0.12 across it.
                const Vec2 kite[4] = {{s * 0.5f, 0}, {0, s * 0.2f * v}, {-s * 0.5f * v, 0}, {0, -s * 0.12f}};
                shardScratch_.clear();
                for (const Vec2& k : kite) shardScratch_.push_back(p.position + rotateDegrees(k, p.rotationDegrees));
                canvas.fillPolygon(shardScratch_, paint);
                break;
            }
            case ParticleShape::Spark: {
                const float speedNow = p.velocity.length();
                // A motionless spark has no direction to normalise, so its rotation supplies one.
                const Vec2 dir = speedNow > 0 ? p.velocity * (1 / speedNow) : rotateDegrees({1, 0}, p.rotationDegrees);
                const float length = std::max(s, speedNow * sparkStretchSeconds);
                canvas.line(p.position - dir * length, p.position, s * 0.25f, paint);
                break;
            }
        }
    }
    if (worldSpace) canvas.popTransform();
}

}  // namespace engine

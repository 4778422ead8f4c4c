#pragma once
// The classic target: a wooden log that turns by a rotation pattern, starts with some knives
// and apples on its rim, takes knives that stick in it, and bursts after a set number of strikes,
// throwing everything on it off under gravity before the next stage.
#include <vector>

#include "foundation/game_object_template.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/render_texture.h"
#include "platform/time/sequence.h"
#include "targets/random_protect_rotation.h"

namespace engine {
class SpriteRenderer;
class CircleCollider2D;
class Transform;
}  // namespace engine
class Knife;

/// One layout of pre-placed apples and knives. Rim angles are degrees clockwise from the log's
/// right-hand side: angle θ sits in the direction (cos θ, −sin θ) from the centre.
struct LevelVariation {
    float applePosibility = 0.5f;  // chance (0 … 1) that the apples are placed
    std::vector<float> AppleAngles;
    std::vector<float> KnifeAngles;
};

/// The component on the log object. Reads the game-scene controller's templates (apple, knife),
/// knifeScale and spawn point, and asks it for the next stage when it has burst. The log's local
/// position is its rest place within its parent (the bump moves it up and back).
class Circle : public engine::Component {
public:
    /// Gap between the rim and an apple's centre, and the turn of apples and knives on the rim.
    static constexpr float kAppleGap = 0.28f;
    static constexpr float kAppleAngleOffset = -90;
    static constexpr float kKnifeAngleOffset = 90;
    /// The bump of a strike: up by kBumpHeight in kBumpSeconds and back.
    static constexpr float kBumpHeight = 0.1f;
    static constexpr double kBumpSeconds = 0.05;
    /// The burst: a short pause, then everything falls for kFallSeconds before the next stage.
    static constexpr double kBurstPauseSeconds = 0.02;
    static constexpr double kFallSeconds = 1.5;
    static constexpr float kFallGravityScale = 2.5f;
    /// Spin of a falling piece: a random factor in ±kSpinFactor times kSpinDegreesPerFactor.
    static constexpr float kSpinFactor = 20;
    static constexpr float kSpinDegreesPerFactor = 35;

    int totalKnife = 5;
    std::vector<RotationVariation> RandomRotation;
    std::vector<LevelVariation> RandomLevels;
    GameObjectTemplate hitParticle;
    GameObjectTemplate splashParticle;
    bool isBoss = false;
    engine::Texture woodSprite;
    engine::Texture blueWoodSprite;
    GameObjectTemplate WoodSplatParticle;
    GameObjectTemplate BlueWoodSplatParticle;
    std::vector<engine::Ref<Knife>> hitedKnife;
    int currentRoationIndex = 0;
    int currentLevelndex = 0;
    float circleScale = 1;
    /// The log's look and rim (found on the object when unset).
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::CircleCollider2D> circleCollider;

    void onCreated() override;
    void onStarted() override;

    void ApplyRotation();
    void SpawnApple();
    void SpawnKnife();
    /// Puts obj on circle's rim: angle degrees clockwise from its right, gap units beyond the
    /// radius of circle's circle collider, turned by objAngelOffset − angle degrees.
    static void SetPosInCircle(engine::Transform& circle, engine::Transform& obj, float angle,
                               float spaceBetweenCircleAndObject, float objAngelOffset);
    /// A knife struck the log.
    void OnKnifeHit(Knife* k);
    /// Clones the template at a world position and plays it; the clone, or nullptr.
    static engine::GameObject* PlayParticle(engine::Vec3 pos, const GameObjectTemplate& _particle);
    /// The burst sequence.
    void RelaseAllKnife();
    void DestroyMeAndAllKnives();

    /// The burst has begun (knives no longer count; the stage is ending).
    bool IsBursting() const { return bursting_; }
    /// The log looks blue on this stage (a normal log on stages 5–9, 15–19, …).
    static bool IsBlueStage(int stage) { return stage % 10 >= 5; }

private:
    engine::Sequence BurstSequence();
    const LevelVariation* Layout() const;
    bool bursting_ = false;
};

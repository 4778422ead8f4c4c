#pragma once
// Small targets built in code: a root with its face, and on request a turning ring of segments
// and marbles, run headless at a fixed step of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/knife.h"
#include "gameplay/pickups.h"
#include "platform/core/engine.h"
#include "platform/animation/skeleton_animation.h"
#include "targets/marble.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace targets_test {

/// Runs fn in the per-frame hook of one frame (before that frame's sequences, tweens, animation
/// and physics), as the game's own callers do.
struct AtFrame : engine::Component {
    int64_t frame = 0;
    std::function<void()> fn;
    void update() override {
        if (fn && engine::Engine::current().frameCount() == frame) fn();
    }
};

/// Animation lengths of the test face, seconds.
inline constexpr double kIdleSeconds = 1.0;
inline constexpr double kHitSeconds = 0.5;
inline constexpr double kBreakSeconds = 0.5;
inline constexpr double kShardSeconds = 0.25;

inline std::shared_ptr<const engine::SkeletonData> faceData() {
    static const auto data = engine::SkeletonDataBuilder("Face")
                                 .animation("Idle", kIdleSeconds)
                                 .animation("HitLeft", kHitSeconds)
                                 .animation("HitRight", kHitSeconds)
                                 .animation("Break", kBreakSeconds)
                                 .build();
    return data;
}

inline std::shared_ptr<const engine::SkeletonData> shardData() {
    static const auto data = engine::SkeletonDataBuilder("Shards")
                                 .slot("shard", "ShardA", engine::Color::white())
                                 .animation("Burst", kShardSeconds)
                                 .build();
    return data;
}

/// The parts of a target built by TargetFixture.
struct TargetParts {
    engine::GameObject* root = nullptr;
    Target* target = nullptr;
    TargetMask* face = nullptr;
    engine::SkeletonAnimation* faceSkeleton = nullptr;
    engine::SkeletonAnimation* shards = nullptr;
    engine::GameObject* rotationObject = nullptr;
    RandomProtectRotation* rotation = nullptr;
    engine::GameObject* ringObject = nullptr;
    Protector* ring = nullptr;
};

class TargetFixture : public ::testing::Test {
protected:
    engine::Engine engine_{1.0 / 60.0};

    /// Steps until the frame numbered `frame` has run.
    void runThrough(int64_t frame) {
        while (engine_.frameCount() <= frame) engine_.step();
    }
    /// Runs fn in the per-frame hook of frame `frame` (which must lie ahead).
    void atFrame(int64_t frame, std::function<void()> fn) {
        auto& hook = engine::createObject("Hook" + std::to_string(frame)).addComponent<AtFrame>();
        hook.frame = frame;
        hook.fn = std::move(fn);
    }

    /// A target root with its face; no ring.
    TargetParts makeTarget() {
        TargetParts parts;
        parts.root = &engine::createObject("Target");
        parts.target = &parts.root->addComponent<Target>();
        engine::GameObject& faceObject = engine::createObject("Mask", parts.root);
        faceObject.setTag("Mask");
        parts.faceSkeleton = &faceObject.addComponent<engine::SkeletonAnimation>(faceData());
        engine::GameObject& shardObject = engine::createObject("BrokenHit", &faceObject);
        parts.shards = &shardObject.addComponent<engine::SkeletonAnimation>(shardData());
        parts.face = &faceObject.addComponent<TargetMask>();
        TargetMask& face = *parts.face;
        face.MaskSkeletonAnimation = parts.faceSkeleton;
        face.MaskBrokenHitAnimation = parts.shards;
        face.IdleAniName = "Idle";
        face.LeftHitAniName = "HitLeft";
        face.RightHitAniName = "HitRight";
        face.DestroyAniName = "Break";
        face.MaskBrokenHitAnimationName = "Burst";
        face.Owner = parts.target;
        parts.target->mask = parts.face;
        return parts;
    }

    /// Adds a rotation object with pattern under the root, and an empty ring under it.
    void addRing(TargetParts& parts, std::vector<RotationVariation> pattern) {
        parts.rotationObject = &engine::createObject("Rotation", parts.root);
        parts.rotation = &parts.rotationObject->addComponent<RandomProtectRotation>();
        parts.rotation->RandomRotation = std::move(pattern);
        parts.ringObject = &engine::createObject("Protector", parts.rotationObject);
        parts.ring = &parts.ringObject->addComponent<Protector>();
        parts.target->protector = parts.ring;
        parts.target->protectRotation = parts.rotation;
    }

    /// A segment of ring at local position, with its end point three times as far out.
    ProtectorNode& addNode(engine::GameObject& ring, engine::Vec2 at,
                           ProtectorNode::NodeType type = ProtectorNode::NodeType::Node,
                           ProtectorNode::AttachType attach = ProtectorNode::AttachType::None) {
        engine::GameObject& object = engine::createObject("Node", &ring);
        object.setTag("Protector");
        object.transform().setLocalPosition({at.x, at.y, 0});
        engine::GameObject& end = engine::createObject("EndPoint", &ring);
        end.transform().setLocalPosition({3 * at.x, 3 * at.y, 0});
        auto& node = object.addComponent<ProtectorNode>();
        node.OrgNodeType = type;
        node.OrgAttachType = attach;
        node.EndPoint = &end;
        engine::GameObject& coin = engine::createObject("Coin", &object);
        coin.setTag("Coin");
        coin.addComponent<::Coin>();
        node.Coin = &coin;
        engine::GameObject& builtIn = engine::createObject("BuiltInKnife", &object);
        builtIn.setTag("ProtectorKnife");
        node.Knife = &builtIn;
        return node;
    }

    /// A marble of ring, switched on by its own start-up.
    Marble& addMarble(engine::GameObject& ring, engine::Vec2 at) {
        engine::GameObject& object = engine::createObject("Marble", &ring);
        object.setTag("Marble");
        object.transform().setLocalPosition({at.x, at.y, 0});
        auto& marble = object.addComponent<Marble>();
        marble.On = &engine::createObject("On", &object);
        marble.Off = &engine::createObject("Off", &object);
        return marble;
    }

    /// A thrown knife stuck in holder (what the knife does when it strikes a segment or marble).
    Knife& stickKnife(engine::GameObject& holder) {
        engine::GameObject& object = engine::createObject("ThrownKnife", &holder);
        object.setTag("Knife");
        auto& knife = object.addComponent<Knife>();
        knife.isHitted = true;
        return knife;
    }
};

/// A straight turn of z degrees in `time` seconds.
inline RotationVariation turn(float z, float time) {
    RotationVariation v;
    v.z = z;
    v.time = time;
    v.curve = engine::AnimationCurve::linear();
    return v;
}

}  // namespace targets_test

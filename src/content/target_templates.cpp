#include "content/target_templates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/art/art.h"
#include "gameplay/pickups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render_world_text.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "targets/marble.h"
#include "targets/protector.h"
#include "targets/protector_node.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"
#include "foundation/collision_tags.h"

namespace content {
namespace {

/// Keeps an object a fixed screen offset from its parent however the parent turns.
class ScreenOffsetFromParent : public engine::Component {
public:
    engine::Vec3 offset{};
    void lateUpdate() override {
        if (const engine::GameObject* parent = gameObject().parent())
            gameObject().transform().setPosition(parent->transform().position() + offset);
    }
};
using tables::RingDesign;
using tables::SlotKind;

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

/// "Node_03": names numbered for the hierarchy dumps.
std::string numbered(const char* stem, int number, int width = 2) {
    char text[48];
    std::snprintf(text, sizeof text, "%s_%0*d", stem, width, number);
    return text;
}

/// A point of the ring frame at a radius and an angle.
engine::Vec3 ringPoint(float radius, float degrees) {
    const float a = degrees * kDegreesToRadians;
    return {radius * std::cos(a), radius * std::sin(a), 0};
}

// ---- faces ---------------------------------------------------------------------------------

/// The face parts shared by both families. artOffsetY lifts the look (and collider) off the
/// face object's origin.
engine::GameObject& buildFace(engine::GameObject* parent, const tables::FaceDesign& design, bool boss, float artOffsetY) {
    engine::GameObject& face = engine::createObject(boss ? "BossMask" : "Mask", parent);
    face.setTag(CollisionTag::Mask);
    engine::GameObject* artObject = &face;
    if (artOffsetY != 0) {
        artObject = &engine::createObject("Art", &face);
        artObject->transform().setLocalPosition({0, artOffsetY, 0});
    }
    const art::FaceArt look = art::attachFaceArt(*artObject, design.art, boss);

    engine::GameObject& shards = engine::createObject("BrokenHit", &face);
    shards.transform().setLocalPosition({0, artOffsetY, 0});
    const art::EffectArt shardLook = art::attachShardOverlay(shards);

    auto& collider = face.addComponent<engine::CircleCollider2D>(art::kFaceRadius);
    collider.setOffset({0, artOffsetY});

    auto& mask = face.addComponent<TargetMask>();
    mask.MaskSkeletonAnimation = look.skeleton;
    mask.Name = design.Name.empty() ? look.Name : design.Name;
    mask.IdleAniName = look.IdleAniName;
    mask.LeftHitAniName = look.LeftHitAniName;
    mask.RightHitAniName = look.RightHitAniName;
    mask.DestroyAniName = look.DestroyAniName;
    mask.MaskBrokenHitAnimation = dynamic_cast<engine::SkeletonAnimation*>(shardLook.skeleton);
    mask.MaskBrokenHitAnimationName = shardLook.animationName;
    if (!mask.MaskBrokenHitAnimation) engine::DebugLog::error("Face " + mask.Name + ": the shard overlay is not a world skeleton");
    return face;
}

// ---- ring parts ----------------------------------------------------------------------------

/// Width of one collider strip of a segment at distance x from its middle line: narrow where
/// the rim slopes (so that a box's top stays within kRimTolerance of the rim) and where the
/// strip meets the segment's side (so that the side is a fine staircase), wide elsewhere.
float stripWidthAt(float x, float sideStartsAtX) {
    constexpr float kRimTolerance = 0.03f;
    constexpr float kSideStripWidth = 0.07f;
    constexpr float kMinStripWidth = 0.04f, kMaxStripWidth = 0.35f;
    if (x >= sideStartsAtX) return kSideStripWidth;
    const float rimSlope = x / std::sqrt(ring::kOuterRadius * ring::kOuterRadius - x * x);
    return std::clamp(rimSlope > 0 ? kRimTolerance / rimSlope : kMaxStripWidth, kMinStripWidth, kMaxStripWidth);
}

/// Box colliders filling a segment's band. The segment object sits on the band's middle at the
/// slot centre with +y pointing away from the ring's centre, so the ring's centre is at
/// (0, -kMidRadius) in its frame. Boxes cannot turn on their own, so the band is cut into
/// upright strips: the rim is followed within a few hundredths of a unit and nothing reaches
/// out of the rim or into a neighbouring gap.
/// (One object holds them all, because a knife sticks in the object it touches.)
/// A segment between two segments is sealed: its boxes fill the whole slot, seam included, and
/// reach down to the side at the strip's inner edge, so that no crack a knife could slip through
/// is left between it and its neighbours (a boss ring is sealed all round).
void addSegmentColliders(engine::GameObject& segment, float sweepDegrees, bool sealed) {
    const float halfSweep = sweepDegrees / 2 * kDegreesToRadians;
    const float inner2 = ring::kInnerRadius * ring::kInnerRadius, outer2 = ring::kOuterRadius * ring::kOuterRadius;
    const float tipX = ring::kOuterRadius * std::sin(halfSweep);
    const float sideStartsAtX = ring::kInnerRadius * std::sin(halfSweep);
    // Slivers thinner than this at the segment's tip are left out (they would have no area).
    constexpr float kThinnestBox = 0.02f;
    for (float x0 = 0; x0 < tipX - 1e-4f;) {
        float x1 = std::min(x0 + stripWidthAt(x0, sideStartsAtX), tipX);
        if (tipX - x1 < kThinnestBox) x1 = tipX;
        // Heights above the ring's centre: the top is the lowest the rim reaches over the strip,
        // so that no box stands out of the rim; the bottom is the lowest the inner edge reaches
        // (a box may dip a hair towards the face, where nothing comes from) but never below the
        // segment's side, so that no box reaches into the neighbouring slot.
        const float top = std::sqrt(outer2 - x1 * x1);
        const float innerEdge = x1 < ring::kInnerRadius ? std::sqrt(inner2 - x1 * x1) : 0.0f;
        const float bottom = std::max(innerEdge, (sealed ? x0 : x1) / std::tan(halfSweep));
        if (top - bottom >= kThinnestBox)
            for (float side : {-1.0f, 1.0f}) {
                auto& box = segment.addComponent<engine::BoxCollider2D>(engine::Vec2{x1 - x0, top - bottom});
                box.setOffset({side * (x0 + x1) / 2, (top + bottom) / 2 - ring::kMidRadius});
            }
        x0 = x1;
    }
    // One kinematic body for all the boxes: it follows the ring's turns and the segment's flights.
    segment.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::Kinematic);
}

/// The coin a coin slot may carry, on the rim in the middle of the segment.
engine::GameObject& addCoin(engine::GameObject& segment) {
    engine::GameObject& coin = engine::createObject("Coin", &segment);
    coin.setTag(CollisionTag::Coin);
    coin.transform().setLocalPosition({0, ring::kCoinCentreRadius - ring::kMidRadius, 0});
    art::attachCoinArt(coin);
    auto& trigger = coin.addComponent<engine::CircleCollider2D>(ring::kCoinTriggerRadius);
    trigger.setTrigger(true);
    coin.addComponent<Coin>();
    return coin;
}

/// A knife stuck in the segment from the start: point in, handle out, like a thrown one.
engine::GameObject& addBuiltInKnife(engine::GameObject& segment, int knifeLook) {
    engine::GameObject& knife = engine::createObject("BuiltInKnife", &segment);
    knife.setTag(CollisionTag::ProtectorKnife);
    const float centreAboveRim = ring::kBuiltInKnifeHeight / 2 - ring::kBuiltInKnifeEmbed;
    knife.transform().setLocalPosition({0, ring::kOuterRadius - ring::kMidRadius + centreAboveRim, 0});
    knife.transform().setLocalRotation(180);
    const float scale = ring::kBuiltInKnifeHeight / art::knifeArtHeight();
    knife.transform().setLocalScale({scale, scale, 1});
    art::attachBuiltInKnifeArt(knife, knifeLook);
    knife.addComponent<engine::BoxCollider2D>(engine::Vec2{art::knifeBladeWidth(), art::knifeArtHeight()});
    return knife;
}

engine::GameObject& addEndPoint(engine::GameObject& endPoints, int slot, float centreDegrees) {
    engine::GameObject& end = engine::createObject(numbered("EndPoint", slot), &endPoints);
    end.transform().setLocalPosition(ringPoint(ring::kEndPointRadius, centreDegrees));
    return end;
}

void addSlot(engine::GameObject& ringObject, engine::GameObject& endPoints, const RingDesign& design, int slot) {
    const float slotDegrees = 360.0f / float(design.slotCount());
    const float centreDegrees = slotCentreDegrees(slot, design.slotCount());
    const float sweepDegrees = slotDegrees - ring::kSeamDegrees;
    const SlotKind kind = design.slot(slot);

    engine::GameObject& segment = engine::createObject(numbered("Node", slot), &ringObject);
    segment.setTag(CollisionTag::Protector);
    segment.transform().setLocalPosition(ringPoint(ring::kMidRadius, centreDegrees));
    segment.transform().setLocalRotation(centreDegrees - 90);
    const engine::Vec2 ringCentre{0, -ring::kMidRadius};
    const float artStart = 90 - sweepDegrees / 2;

    auto& node = segment.addComponent<ProtectorNode>();
    node.EndPoint = &addEndPoint(endPoints, slot, centreDegrees);
    node.OrgNodeType = kind == SlotKind::Empty ? ProtectorNode::NodeType::None : ProtectorNode::NodeType::Node;
    node.OrgAttachType = ProtectorNode::AttachType::None;
    if (kind == SlotKind::Empty) {
        // No collider: the slot is hidden before its first frame and knives pass through it.
        art::attachEmptySlotArt(segment, ring::kInnerRadius, ring::kOuterRadius, artStart, sweepDegrees, ringCentre);
        return;
    }
    art::attachSegmentArt(segment, design.material, ring::kInnerRadius, ring::kOuterRadius, artStart, sweepDegrees,
                          ringCentre);
    const int n = design.slotCount();
    const bool sealed = design.slot((slot + 1) % n) != SlotKind::Empty && design.slot((slot + n - 1) % n) != SlotKind::Empty;
    addSegmentColliders(segment, sealed ? slotDegrees : sweepDegrees, sealed);
    if (kind == SlotKind::Coin) {
        node.OrgAttachType = ProtectorNode::AttachType::Coin;
        node.Coin = &addCoin(segment);
    } else if (kind == SlotKind::BuiltInKnife) {
        node.OrgAttachType = ProtectorNode::AttachType::Knife;
        node.Knife = &addBuiltInKnife(segment, design.knifeLook);
    }
}

void addMarble(engine::GameObject& ringObject, const RingDesign& design, int index) {
    const float centreDegrees = slotCentreDegrees(design.marbleSlots[size_t(index)], design.slotCount());
    engine::GameObject& object = engine::createObject(numbered("Marble", index, 1), &ringObject);
    object.setTag(CollisionTag::Marble);
    object.transform().setLocalPosition(ringPoint(ring::kMarbleCentreRadius, centreDegrees));
    object.transform().setLocalRotation(centreDegrees - 90);
    object.addComponent<engine::CircleCollider2D>(art::kMarbleRadius);

    engine::GameObject& on = engine::createObject("On", &object);
    engine::GameObject& off = engine::createObject("Off", &object);
    art::attachMarbleArt(on, off);
    off.setActive(false);

    engine::GameObject& hint = engine::createObject("HitSignal", &object);
    hint.transform().setLocalPosition({0, ring::kHitSignalOffset, 0});
    // A world label: its sizes are world units (0.37 is 44 canvas units under the game camera).
    auto& rect = hint.addComponent<engine::RectTransform>();
    rect.sizeDelta = {1.4f, 0.5f};
    auto& label = hint.addComponent<engine::Text>();
    label.text = "HIT!";
    label.fontSize = 0.37f;
    label.bold = true;
    label.color = {1.0f, 0.93f, 0.45f, 1.0f};
    label.outlineWidth = 0.025f;
    // Over the ring and the knives stuck in it.
    auto& sort = hint.addComponent<engine::WorldTextSort>();
    sort.sortingLayer = art::layer::kKnife;
    sort.orderInLayer = 100;
    // The hint stays readable while the ring turns under it.
    hint.addComponent<FixRotation>().rotation = 0;
    hint.addComponent<ScreenOffsetFromParent>().offset = {0, ring::kHitSignalOffset, 0};
    hint.setActive(false);

    auto& marble = object.addComponent<Marble>();
    marble.On = &on;
    marble.Off = &off;
    marble.HitSignal = &label;
    marble.FadeSteps = uint8_t(ring::kHitSignalFadeSteps);
}
}  // namespace

float slotCentreDegrees(int slot, int slotCount) {
    return 270.0f + float(slot) * 360.0f / float(std::max(slotCount, 1));
}

GameObjectTemplate targetBaseTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& root = engine::createObject("Target", parent);
        root.addComponent<Target>();
        return root;
    };
}

GameObjectTemplate normalFaceTemplate(const tables::FaceDesign& face) {
    return [face](engine::GameObject* parent) -> engine::GameObject& { return buildFace(parent, face, false, 0); };
}

GameObjectTemplate bossFaceTemplate(const tables::FaceDesign& face) {
    return [face](engine::GameObject* parent) -> engine::GameObject& {
        return buildFace(parent, face, true, kBossFaceLift);
    };
}

GameObjectTemplate protectorTemplate(const RingDesign& design, bool boss) {
    return [design, boss](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& ringObject =
            engine::createObject(numbered(boss ? "BossProtector" : "Protector", design.No), parent);
        // Segments and marbles first: the ring collects its direct children in order.
        engine::GameObject& ends = engine::createObject("EndPoints", &ringObject);
        for (int slot = 0; slot < design.slotCount(); ++slot) addSlot(ringObject, ends, design, slot);
        for (int m = 0; m < int(design.marbleSlots.size()); ++m) addMarble(ringObject, design, m);
        ends.setSiblingIndex(int(ringObject.children().size()) - 1);
        ringObject.addComponent<Protector>().No = design.No;
        return ringObject;
    };
}

GameObjectTemplate rotationTemplate(const tables::RotationDesign& design) {
    return [design](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::createObject(numbered("RandomRotation", design.No), parent);
        auto& rotation = object.addComponent<RandomProtectRotation>();
        rotation.RandomRotation = design.turns;
        rotation.No = design.No;
        return object;
    };
}

}  // namespace content

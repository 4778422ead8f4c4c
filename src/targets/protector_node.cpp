/*
 * Shows a ring segment according to its two types and moves it off the ring and back. Each flight
 * is a tween whose completion calls an arrival handler, and that handler does the hiding, clean-up
 * or restoring. Fly(false) stores the pose that ReverseFly and OnReverseFlyArrived read, so it has
 * to come first.
 */
#include "targets/protector_node.h"

#include <vector>

#include "foundation/helper.h"
#include "targets/ring_riders.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "foundation/collision_tags.h"

namespace {
/// A coin shows when a draw of 1 … 99 lands above this.
constexpr int kCoinShowsAbove = 50;
}  // namespace

void ProtectorNode::onStarted() {
    Setup();
    // Must follow Setup, which shows the coin of every coin segment; the other way round, Setup
    // would undo a draw that hid it.
    DecideCoinAttach();
}

void ProtectorNode::Setup() {
    const bool isPiece = OrgNodeType == NodeType::Node;
    gameObject().setActive(isPiece);
    Helper::ActiveGameObject(Coin, isPiece && OrgAttachType == AttachType::Coin);
    Helper::ActiveGameObject(Knife, isPiece && OrgAttachType == AttachType::Knife);
}

void ProtectorNode::DecideCoinAttach() {
    if (OrgNodeType != NodeType::Node || OrgAttachType != AttachType::Coin || !Coin) return;
    const int draw = engine::Random::shared().range(1, 100);
    // A draw of 50 hides the coin and 51 shows it, so 49 of the 99 possible draws show it.
    Helper::ActiveGameObject(Coin, draw > kCoinShowsAbove);
}

void ProtectorNode::SetCoinsCollectable(bool collectable) {
    for (engine::GameObject* child : gameObject().children())
        if (child->tag() == CollisionTag::Coin)
            if (RingPickup* coin = child->getComponent<RingPickup>()) coin->SetKnifeHitApply(collectable);
}

void ProtectorNode::Fly(bool OnEndDestroy) {
    engine::Transform& tf = transform();
    if (!OnEndDestroy) {
        BeforeFlyRotationZ = tf.localRotation();
        BeforeFlyPosition = tf.position();
    }
    SetCoinsCollectable(false);  // a flying coin cannot be collected
    // Stands in when EndPoint is missing: the tween then runs in place, and its completion still
    // hides or removes the segment.
    engine::Vec3 destination = tf.position();
    if (EndPoint)
        destination = EndPoint->transform().position();
    else
        engine::DebugLog::error("ProtectorNode " + gameObject().path() + " has no EndPoint; it flies nowhere");
    engine::tween::move(gameObject(), destination, kFlySeconds)
        .setEase(engine::Ease::Linear)
        .onComplete([self = engine::Ref<ProtectorNode>(this), OnEndDestroy] {
            if (self) self->OnFlyArrived(OnEndDestroy);
        });
}

void ProtectorNode::OnFlyArrived(bool destroyAfter) {
    // Also ends a spin begun by Rotate, which would otherwise start itself again after each half
    // turn.
    engine::tween::killAll(gameObject());
    gameObject().setActive(false);
    // The thrown knives stuck in the segment go; its own built-in knife stays.
    const std::vector<engine::GameObject*> children = gameObject().children();
    // The walk uses a copy because destroyImmediate takes children out of the live list.
    for (engine::GameObject* child : children) {
        if (child->tag() != CollisionTag::Knife) continue;
        if (const StuckKnife* knife = child->getComponent<StuckKnife>(); knife && knife->IsThrownAndStuck())
            engine::destroyImmediate(child);
    }
    if (destroyAfter) engine::destroy(&gameObject());
}

void ProtectorNode::ReverseFly() {
    gameObject().setActive(true);
    engine::tween::move(gameObject(), BeforeFlyPosition, kFlySeconds)
        .setEase(engine::Ease::Linear)
        .onComplete([self = engine::Ref<ProtectorNode>(this)] {
            if (self) self->OnReverseFlyArrived();
        });
}

void ProtectorNode::OnReverseFlyArrived() {
    engine::tween::killAll(gameObject());
    // Set after killAll, so that no leftover spin can turn the segment away from the restored
    // angle.
    transform().setLocalRotation(BeforeFlyRotationZ);
    SetCoinsCollectable(true);
}

void ProtectorNode::Rotate(bool reverse) {
    engine::tween::rotateZBy(gameObject(), reverse ? -180.0f : 180.0f, kHalfTurnSeconds)
        .setEase(engine::Ease::Linear)
        .onComplete([self = engine::Ref<ProtectorNode>(this), reverse] {
            if (self) self->Rotate(reverse);
        });
}

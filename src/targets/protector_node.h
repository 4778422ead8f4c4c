#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

/// One segment of a protector ring: an empty slot or a piece, maybe with a coin or a built-in
/// knife. Thrown knives that strike it become its children and ride with it.
class ProtectorNode : public engine::Component {
public:
    enum class NodeType { None = 0, Node = 1 };
    enum class AttachType { None = 0, Coin = 1, Knife = 2 };

    /// Seconds a segment takes to fly away, or back.
    static constexpr double kFlySeconds = 0.5;
    /// Seconds of one half turn of Rotate.
    static constexpr double kHalfTurnSeconds = 0.25;

    /// Where the segment flies when sent away; its world position is read when it starts flying.
    engine::Ref<engine::GameObject> EndPoint;
    NodeType OrgNodeType = NodeType::Node;
    AttachType OrgAttachType = AttachType::None;  // always None on a slot of type None
    engine::Ref<engine::GameObject> Coin;   // the coin pickup (tagged "Coin"); may be absent
    engine::Ref<engine::GameObject> Knife;  // the built-in knife (tagged "ProtectorKnife"); may be absent
    float BeforeFlyRotationZ = 0;  // local rotation about the view axis when sent away, degrees
    engine::Vec3 BeforeFlyPosition{};  // world position when sent away

    void onStarted() override;

    /// Shows a piece, hides an empty slot, and shows the coin or knife its attach type asks for.
    void Setup();
    /// A coin segment carries its coin one time in two, decided once per target.
    void DecideCoinAttach();
    /// Sends the segment to EndPoint in 0.5 s, linear; there it hides and drops the thrown
    /// knives stuck in it, and is removed too when OnEndDestroy. Otherwise it remembers where it
    /// was, for ReverseFly. Its coins cannot be collected from now on.
    void Fly(bool OnEndDestroy);
    /// Shows the segment and brings it back to where Fly found it in 0.5 s, linear; its coins
    /// can be collected again once it is back.
    void ReverseFly();
    /// A steady spin of two turns per second: counter-clockwise, or clockwise when reverse.
    void Rotate(bool reverse);

private:
    void OnFlyArrived(bool destroyAfter);
    void OnReverseFlyArrived();
    /// Sets KnifeHitApply on every direct child tagged "Coin" that carries a coin pickup.
    void SetCoinsCollectable(bool collectable);
};

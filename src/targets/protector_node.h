#pragma once
#include "platform/object.h"

/// One segment of a protector ring: an empty slot or a piece, maybe with a coin or a built-in knife.
class ProtectorNode : public engine::Component {
public:
    enum class NodeType { None = 0, Node = 1 };
    enum class AttachType { None = 0, Coin = 1, Knife = 2 };

    engine::Ref<engine::GameObject> EndPoint;
    NodeType OrgNodeType = NodeType::Node;
    AttachType OrgAttachType = AttachType::None;
    engine::Ref<engine::GameObject> Coin;
    engine::Ref<engine::GameObject> Knife;
    float BeforeFlyRotationZ = 0;  // local rotation about the view axis, degrees
    engine::Vec3 BeforeFlyPosition{};

    void onStarted() override;

    void Setup();
    /// A coin segment carries its coin one time in two, decided once per target.
    void DecideCoinAttach();
    /// Sends the segment to EndPoint in 0.5 s; removes it there when OnEndDestroy.
    void Fly(bool OnEndDestroy);
    /// Brings the segment back to where it was in 0.5 s.
    void ReverseFly();
    /// A steady spin of two turns per second, one way or the other.
    void Rotate(bool reverse);
};

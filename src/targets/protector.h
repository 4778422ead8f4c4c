#pragma once
#include <vector>

#include "platform/core/object.h"

class ProtectorNode;
class Marble;

/// The ring around a face: its segments and marbles, collected from its direct children.
class Protector : public engine::Component {
public:
    std::vector<engine::Ref<ProtectorNode>> Nodes;
    std::vector<engine::Ref<Marble>> Marbles;
    bool DoHitSign = false;
    int No = 0;

    void onStarted() override;

    /// True when no marble is on (also for a ring without marbles).
    bool AllMarbleOff() const;

    /// The target was cleared: segments fly off and are removed, marbles hide.
    void Destroy();
    /// The boss was beaten: segments and marbles are removed at once.
    void DestroyImmediately();
    /// The face is uncovered: segments fly away, marbles hide and drop their knives.
    void Disappear();
    /// The face is covered again: segments fly back, marbles return switched on.
    void Appear();
};

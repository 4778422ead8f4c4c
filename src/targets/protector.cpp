/*
 * Gathers the ring's segments and marbles from its direct children once at the start, then passes
 * each ring-wide event on to them. The lists are not pruned here, so an entry can outlive its
 * object and is tested before a method is called on it. Disappear and Appear are a pair: the first
 * makes the segments store their place, the second sends them back to it.
 */
#include "targets/protector.h"

#include "foundation/helper.h"
#include "platform/core/engine.h"
#include "targets/marble.h"
#include "targets/protector_node.h"

void Protector::onStarted() {
    // Copy: a marble's start-up must not disturb the walk over the children.
    const std::vector<engine::GameObject*> children = gameObject().children();
    for (engine::GameObject* child : children) {
        if (ProtectorNode* node = child->getComponent<ProtectorNode>()) Nodes.emplace_back(node);
        if (Marble* marble = child->getComponent<Marble>()) {
            // This class reads DoHitSign just here, so it has to be set before the ring starts.
            if (DoHitSign) marble->DoHitSignalOn();
            Marbles.emplace_back(marble);
        }
    }
}

bool Protector::AllMarbleOff() const {
    for (const engine::Ref<Marble>& marble : Marbles)
        if (marble && marble->IsOn()) return false;
    return true;
}

void Protector::Destroy() {
    for (const engine::Ref<ProtectorNode>& node : Nodes)
        if (Helper::IsGameObjectActive(node)) node->Fly(true);
    for (const engine::Ref<Marble>& marble : Marbles) Helper::ActiveGameObject(marble, false);
}

void Protector::DestroyImmediately() {
    for (const engine::Ref<ProtectorNode>& node : Nodes)
        if (Helper::IsGameObjectActive(node)) engine::destroyImmediate(&node->gameObject());
    for (const engine::Ref<Marble>& marble : Marbles)
        if (marble) engine::destroyImmediate(&marble->gameObject());
}

void Protector::Disappear() {
    for (const engine::Ref<ProtectorNode>& node : Nodes)
        if (Helper::IsGameObjectActive(node)) node->Fly(false);
    for (const engine::Ref<Marble>& marble : Marbles) {
        if (!marble) continue;
        Helper::ActiveGameObject(marble, false);
        marble->ReleaseAllKnife();
    }
}

void Protector::Appear() {
    // The test is on the type, not on being active, because OnFlyArrived has hidden the pieces
    // that flew off. Empty slots stay hidden.
    for (const engine::Ref<ProtectorNode>& node : Nodes)
        if (node && node->OrgNodeType == ProtectorNode::NodeType::Node) node->ReverseFly();
    for (const engine::Ref<Marble>& marble : Marbles) {
        if (!marble) continue;
        Helper::ActiveGameObject(marble, true);
        marble->DoOn();
    }
}

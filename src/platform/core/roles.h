#pragma once
// Roles: components found by an interface they implement rather than by their class, so that a
// lower layer can call up into whoever plays the part in the running game.
#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {

/// The components of the current engine that took Role, oldest first. Destroyed ones drop out.
template <class Role>
class RoleRegistry {
public:
    void add(Component& member) {
        prune();
        for (const Ref<Component>& m : members_)
            if (m.get() == &member) return;
        members_.emplace_back(&member);
    }
    std::vector<Role*> members() {
        prune();
        std::vector<Role*> out;
        for (const Ref<Component>& m : members_)
            if (Role* role = dynamic_cast<Role*>(m.get())) out.push_back(role);
        return out;
    }

private:
    void prune() {
        members_.erase(std::remove_if(members_.begin(), members_.end(), [](const Ref<Component>& m) { return !m; }),
                       members_.end());
    }
    std::vector<Ref<Component>> members_;
};

/// Lists a component under Role (an interface it implements) until it is destroyed.
template <class Role>
void takeRole(Component& member) {
    Engine::current().state<RoleRegistry<Role>>().add(member);
}

/// Every live component that took Role; empty without an engine.
template <class Role>
std::vector<Role*> playersOf() {
    if (!Engine::exists()) return {};
    return Engine::current().state<RoleRegistry<Role>>().members();
}

}  // namespace engine

#pragma once
#include <functional>

#include "platform/core/object.h"

/// The scheduler: one-shot delayed calls tied to a scene object.
class Timer {
public:
    /// The action a scheduled call runs.
    using Task = std::function<void()>;

    /// Runs task once, delaySeconds of game time from now, as a timed sequence of owner (kept on
    /// a hidden component added to it on first use). If owner is disabled or destroyed before
    /// then, the task never runs; an inactive owner never runs it. Calls are independent:
    /// several on one owner run side by side. There is no cancel.
    static void Schedule(engine::GameObject& owner, double delaySeconds, Task task);
    /// The same, owned by a component: disabling that component also drops the call.
    static void Schedule(engine::Component& owner, double delaySeconds, Task task);
};

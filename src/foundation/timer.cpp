#include "foundation/timer.h"

#include "platform/core/log.h"

namespace {
/// Owns the scheduled calls of an object that has no component of its own to run them.
class TimerHost final : public engine::Component {};

engine::Sequence runAfter(double delaySeconds, Timer::Task task) {
    co_await engine::seconds(delaySeconds);
    if (task) task();
}
}  // namespace

void Timer::Schedule(engine::GameObject& owner, double delaySeconds, Task task) {
    TimerHost* host = owner.getComponent<TimerHost>();
    if (!host) host = &owner.addComponent<TimerHost>();
    Schedule(*host, delaySeconds, std::move(task));
}

void Timer::Schedule(engine::Component& owner, double delaySeconds, Task task) {
    if (!owner.isActiveAndEnabled()) {
        engine::DebugLog::log("Timer.Schedule: " + owner.gameObject().path() + " is inactive; the task will not run");
        return;
    }
    owner.startSequence(runAfter(delaySeconds, std::move(task)));
}

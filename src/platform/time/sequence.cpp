/*
 * Runs coroutines as cooperative tasks, along with delayed and repeating calls, for owners that
 * may go away in the meantime. Starting a task runs it straight to its first wait; later runTimed
 * resumes those whose wait is over, and runEndOfFrame those waiting for the frame's end. A task is
 * a chain of nested sequences of which the innermost, the leaf, is resumed. Waits reach their task
 * through the current-task record that pump sets. Ended tasks and calls are flagged, and compact
 * erases them after a pass.
 */
#include "platform/time/sequence.h"

#include <algorithm>
#include <cassert>

#include "platform/core/object.h"

namespace engine {
namespace {
// The task being resumed and its scheduler; saved and restored around nested starts.
struct Current {
    Scheduler* scheduler = nullptr;
    void* task = nullptr;
    double now = 0;
    int64_t frame = 0;
};
// Shared by all schedulers and without a lock, so sequences have to be pumped from one thread.
Current gCurrent;
// Allows for rounding in summed times: ten steps of 0.1 add up to just under 1.0, yet a wait due
// at 1.0 ends on that step.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Scheduler::~Scheduler() {
    for (auto& t : tasks_) destroyChain(*t);
}

// Destroys the suspended frames from the leaf up to the root. The parent link lives inside the
// frame, so it is read before destroy. Clearing leaf makes a second call do nothing.
void Scheduler::destroyChain(Task& task) {
    Sequence::Handle h = task.leaf;
    while (h) {
        Sequence::Handle parent = h.promise().parent;
        h.destroy();
        h = parent;
    }
    task.leaf = {};
    task.root = {};
}

// Returns an id only when the task is still waiting; 0 means the sequence was empty or ended
// during this call.
int Scheduler::start(Component& owner, Sequence seq) {
    Sequence::Handle h = seq.release();
    if (!h) return 0;
    auto task = std::make_unique<Task>();
    task->id = nextId_++;
    task->ownerLife = owner.lifeToken();
    task->owner = &owner;
    task->root = task->leaf = h;
    // A task started from inside another takes that task's time: if the parent's wait was due at
    // 1.00 and the frame came at 1.02, the new task starts at 1.00.
    task->virtualTime = gCurrent.scheduler == this && gCurrent.task ? currentTaskTime() : now_;
    Task& ref = *task;
    tasks_.push_back(std::move(task));
    pump(ref);
    return ref.finished || ref.stopped ? 0 : ref.id;
}

// Resumes the leaf until it meets a wait other than Immediate, the chain ends or the task is
// stopped. When a root awaits a child, awaitChild makes the child the leaf and the loop runs it;
// when the child ends, the root is the leaf again.
void Scheduler::pump(Task& task) {
    const Current saved = gCurrent;
    gCurrent = {this, &task, now_, frame_};
    task.inPump = true;
    while (!task.stopped && task.leaf) {
        task.wait = WaitCondition{};
        task.leaf.resume();
        if (task.stopped) break;
        if (task.leaf.done()) {
            Sequence::Handle parent = task.leaf.promise().parent;
            task.leaf.destroy();
            task.leaf = parent;
            if (!parent) {
                task.root = {};
                task.finished = true;
            }
            continue;  // the parent continues at once
        }
        if (task.wait.kind != WaitCondition::Kind::Immediate) break;
    }
    task.inPump = false;
    if (task.stopped) destroyChain(task);
    gCurrent = saved;
}

void Scheduler::suspendCurrent(WaitCondition wait) {
    assert(gCurrent.task && "a timed wait was awaited outside a running sequence");
    static_cast<Task*>(gCurrent.task)->wait = std::move(wait);
}

void Scheduler::awaitChild(Sequence::Handle parent, Sequence::Handle child) {
    assert(gCurrent.task && "a sequence was awaited outside a running sequence");
    Task& task = *static_cast<Task*>(gCurrent.task);
    child.promise().parent = parent;
    task.leaf = child;
    task.wait = WaitCondition{};  // Immediate: the pump resumes the child next
}

// Outside a running task gCurrent holds its defaults, so this gives 0 and not the scheduler's
// clock.
double Scheduler::currentTaskTime() {
    if (!gCurrent.task) return gCurrent.now;
    return static_cast<Task*>(gCurrent.task)->virtualTime;
}

int64_t Scheduler::currentFrame() { return gCurrent.frame; }

bool Scheduler::isReady(Task& task, double now, int64_t frame) {
    switch (task.wait.kind) {
        case WaitCondition::Kind::Immediate: return true;
        case WaitCondition::Kind::Seconds: return now + kTimeEpsilon >= task.wait.wakeTime;
        case WaitCondition::Kind::Frames: return frame >= task.wait.wakeFrame;
        case WaitCondition::Kind::Until: {
            SignalWatch& watch = task.wait.watch;
            // With a watch, the condition is tested only after a new raise, which is marked seen
            // before the test. A condition found false therefore waits for another raise; without
            // a watch it is tested on each pass.
            if (watch) {
                if (!watch.raisedSinceSeen()) return false;
                watch.see();
            }
            ++conditionTests_;
            return task.wait.condition && task.wait.condition();
        }
        case WaitCondition::Kind::EndOfFrame: return false;
    }
    return false;
}

void Scheduler::runTimed(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
    // Tasks started during this pass have already run to their first wait.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Task& task = *tasks_[i];
        if (task.stopped || task.finished) continue;
        if (!task.ownerLife->object) {
            task.stopped = true;
            destroyChain(task);
            continue;
        }
        if (!isReady(task, now, frame)) continue;
        // A timed wait ends at its due time: if one due at 0.10 is served at 0.116, a further 0.10
        // counted from currentTaskTime is due at 0.20, so lateness does not add up.
        task.virtualTime = task.wait.kind == WaitCondition::Kind::Seconds ? task.wait.wakeTime : now;
        pump(task);
    }
    // Counted after the tasks ran, so a call they add with no delay still runs in this pass; calls
    // added by calls wait for the next.
    const size_t callCount = calls_.size();
    for (size_t i = 0; i < callCount; ++i) {
        DelayedCall& call = *calls_[i];
        if (call.cancelled) continue;
        if (!call.ownerLife->object) {
            call.cancelled = true;
            continue;
        }
        if (now + kTimeEpsilon < call.nextTime) continue;
        // The next time counts from the due time: due at 1.0 with period 0.5 and served at 1.7,
        // the call is next due at 1.5 and runs again on the following pass.
        if (call.period > 0)
            call.nextTime += call.period;
        else
            call.cancelled = true;
        auto fn = call.fn;  // the call may cancel itself or add calls
        fn();
    }
    compact();
}

void Scheduler::runEndOfFrame(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Task& task = *tasks_[i];
        if (task.stopped || task.finished || task.wait.kind != WaitCondition::Kind::EndOfFrame) continue;
        if (!task.ownerLife->object) {
            task.stopped = true;
            destroyChain(task);
            continue;
        }
        task.virtualTime = now;
        pump(task);
    }
    compact();
}

void Scheduler::setClock(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
}

void Scheduler::compact() {
    if (gCurrent.scheduler == this) return;  // never while a task of ours is on the stack
    std::erase_if(tasks_, [](const auto& t) { return t->stopped || t->finished; });
    std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
}

void Scheduler::stop(int id) {
    for (auto& t : tasks_)
        if (t->id == id && !t->finished && !t->stopped) {
            t->stopped = true;
            // A sequence that stops itself is unwound by its own pump once it suspends.
            if (!t->inPump) destroyChain(*t);
        }
}

void Scheduler::stopOwnedBy(const Component& owner) {
    for (auto& t : tasks_)
        if (t->owner == &owner && !t->finished && !t->stopped) {
            t->stopped = true;
            if (!t->inPump) destroyChain(*t);
        }
}

size_t Scheduler::conditionWaitCount() const {
    return size_t(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) {
        return !t->stopped && !t->finished && t->wait.kind == WaitCondition::Kind::Until;
    }));
}

bool Scheduler::isRunning(int id) const {
    for (const auto& t : tasks_)
        if (t->id == id) return !t->finished && !t->stopped;
    return false;
}

// The first run is delaySeconds after the scheduler's clock, not the calling task's own time. A
// period of 0 or less means one run. Names may repeat, and cancelling by name ends every match.
int Scheduler::invoke(Component& owner, std::string name, double delaySeconds, double periodSeconds,
                      std::function<void()> fn) {
    auto call = std::make_unique<DelayedCall>();
    call->id = nextId_++;
    call->ownerLife = owner.lifeToken();
    call->owner = &owner;
    call->name = std::move(name);
    call->nextTime = now_ + delaySeconds;
    call->period = periodSeconds;
    call->fn = std::move(fn);
    const int id = call->id;
    calls_.push_back(std::move(call));
    return id;
}

void Scheduler::cancelInvoke(int id) {
    // Flagging instead of erasing keeps runTimed's index loop valid when a call cancels itself or
    // others.
    for (auto& c : calls_)
        if (c->id == id) c->cancelled = true;
}

void Scheduler::cancelInvoke(const Component& owner, const std::string& name) {
    for (auto& c : calls_)
        if (c->owner == &owner && c->name == name) c->cancelled = true;
}

void Scheduler::cancelAllInvokes(const Component& owner) {
    for (auto& c : calls_)
        if (c->owner == &owner) c->cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string& name) const {
    // The owner's life is checked too, because a call whose owner is gone stays unflagged until
    // runTimed next gets to it.
    for (const auto& c : calls_)
        if (c->owner == &owner && c->name == name && !c->cancelled && c->ownerLife->object) return true;
    return false;
}

}  // namespace engine

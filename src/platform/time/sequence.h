#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the engine's scheduler.
//
//     engine::Sequence Blink(Component& self) {
//         co_await engine::seconds(0.1);
//         co_await engine::until([&] { return ready; });
//         co_await engine::until(box.childrenChanged(), [&] { return box.children().empty(); });
//         co_await OtherSequence();   // runs the child to its end, then continues
//     }
//     int id = component.startSequence(Blink(*this));
//
// GCC 12 may destroy a temporary awaiter twice when it owns something with a destructor (the
// std::function inside until()): name such an awaiter first,
//     auto spawnPointEmpty = engine::until([&] { ... });
//     co_await spawnPointEmpty;
//
// A sequence runs synchronously up to its first wait when started. It is stopped (its frames
// destroyed, nothing after the wait runs) when stopped by id, or when its owner is disabled or
// destroyed. No await_suspend returns a handle: a finished child resumes its parent through the
// scheduler's loop, which keeps the web build (clang 14, no tail calls) happy.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/time/coroutine_compat.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"

namespace engine {

class Component;

/// The return type of a timed-sequence coroutine. Owns its frame until started or awaited.
class Sequence {
public:
    struct promise_type {
        Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::abort(); }
        coro::coroutine_handle<promise_type> parent;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        RB_ALWAYS_INLINE void await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    /// Awaiting a sequence runs it to its end inside the awaiting one.
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

private:
    Handle handle_;
};

/// What a suspended sequence waits for.
struct WaitCondition {
    enum class Kind { Immediate, Seconds, Frames, Until, EndOfFrame };
    Kind kind = Kind::Immediate;
    double wakeTime = 0;
    int64_t wakeFrame = 0;
    std::function<bool()> condition;
    /// When set, the condition is asked again only after this signal was raised.
    SignalWatch watch;
};

/// Runs the engine's timed sequences and delayed calls. One per Engine.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;

    /// Starts seq owned by owner; runs it up to its first wait at once. Returns its id (> 0),
    /// or 0 when the sequence finished at once or the owner cannot run sequences.
    int start(Component& owner, Sequence seq);
    void stop(int id);
    void stopOwnedBy(const Component& owner);
    bool isRunning(int id) const;

    /// A delayed call: fn runs once after delaySeconds, or every periodSeconds after that when
    /// periodSeconds > 0. Cancelled when its owner is destroyed.
    int invoke(Component& owner, std::string name, double delaySeconds, double periodSeconds, std::function<void()> fn);
    void cancelInvoke(int id);
    void cancelInvoke(const Component& owner, const std::string& name);
    void cancelAllInvokes(const Component& owner);
    bool isInvoking(const Component& owner, const std::string& name) const;

    /// Sets the game time used by delays that start outside a sequence.
    void setClock(double now, int64_t frame);
    /// Frame phases, called by the engine.
    void runTimed(double now, int64_t frame);
    void runEndOfFrame(double now, int64_t frame);

    size_t runningCount() const { return tasks_.size(); }
    /// Sequences waiting on a condition (every frame, or when their signal was raised).
    size_t conditionWaitCount() const;
    /// Times the timed phase has asked a waiting sequence's condition so far.
    uint64_t conditionTestCount() const { return conditionTests_; }
    /// Delayed and repeating calls still to run (cancelled ones until the next sweep).
    size_t delayedCallCount() const { return calls_.size(); }

    // Used by the awaiters.
    static void suspendCurrent(WaitCondition wait);
    static void awaitChild(Sequence::Handle parent, Sequence::Handle child);
    static double currentTaskTime();
    static int64_t currentFrame();

private:
    struct Task {
        int id = 0;
        std::shared_ptr<LifeToken> ownerLife;
        const Component* owner = nullptr;
        Sequence::Handle root;
        Sequence::Handle leaf;
        WaitCondition wait;
        double virtualTime = 0;  // when the last timed wait ended exactly; waits add to it
        bool stopped = false;
        bool finished = false;
        bool inPump = false;  // resuming now: stopping only marks it
    };
    struct DelayedCall {
        int id = 0;
        std::shared_ptr<LifeToken> ownerLife;
        const Component* owner = nullptr;
        std::string name;
        double nextTime = 0;
        double period = 0;
        std::function<void()> fn;
        bool cancelled = false;
    };

    bool isReady(Task& task, double now, int64_t frame);
    void pump(Task& task);
    static void destroyChain(Task& task);
    void compact();

    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<std::unique_ptr<DelayedCall>> calls_;
    int nextId_ = 1;
    double now_ = 0;
    int64_t frame_ = 0;
    Task* current_ = nullptr;
    uint64_t conditionTests_ = 0;
    int ownedSequenceCount(const Component& owner) const;
};

struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    RB_ALWAYS_INLINE void await_suspend(coro::coroutine_handle<>) const noexcept {
        WaitCondition w;
        w.kind = WaitCondition::Kind::Seconds;
        w.wakeTime = Scheduler::currentTaskTime() + seconds;
        Scheduler::suspendCurrent(std::move(w));
    }
    void await_resume() const noexcept {}
};
struct FramesAwaiter {
    int frames;
    bool await_ready() const noexcept { return false; }
    RB_ALWAYS_INLINE void await_suspend(coro::coroutine_handle<>) const noexcept {
        WaitCondition w;
        w.kind = WaitCondition::Kind::Frames;
        w.wakeFrame = Scheduler::currentFrame() + (frames < 1 ? 1 : frames);
        Scheduler::suspendCurrent(std::move(w));
    }
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> condition;
    SignalWatch watch;
    bool await_ready() {
        watch.see();
        return condition();
    }
    RB_ALWAYS_INLINE void await_suspend(coro::coroutine_handle<>) noexcept {
        WaitCondition w;
        w.kind = WaitCondition::Kind::Until;
        w.condition = std::move(condition);
        w.watch = std::move(watch);
        Scheduler::suspendCurrent(std::move(w));
    }
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    RB_ALWAYS_INLINE void await_suspend(coro::coroutine_handle<>) const noexcept {
        WaitCondition w;
        w.kind = WaitCondition::Kind::EndOfFrame;
        Scheduler::suspendCurrent(std::move(w));
    }
    void await_resume() const noexcept {}
};

/// Waits this many seconds of game time, measured from when the previous timed wait of the
/// same sequence ended exactly (so chained waits never drift by a frame).
inline SecondsAwaiter seconds(double s) { return {s}; }
/// Waits n frames (at least one): resumes in the timed phase n frames later.
inline FramesAwaiter frames(int n) { return {n}; }
inline FramesAwaiter nextFrame() { return {1}; }
/// Continues at once when the condition holds, otherwise checks it once a frame.
inline UntilAwaiter until(std::function<bool()> condition) { return {std::move(condition), {}}; }
/// Continues at once when the condition holds; otherwise asks it again in the timed phase of a
/// frame only when signal was raised since it last asked (at most once a frame, however often it
/// was raised), which is where the every-frame wait above would have seen it change. The
/// condition must depend only on what raises the signal; a source destroyed while waited on
/// raises it, so the condition should check that it is still there.
inline UntilAwaiter until(const Signal& signal, std::function<bool()> condition) {
    return {std::move(condition), signal.watch()};
}
/// Resumes after this frame's after-frame hooks.
inline EndOfFrameAwaiter endOfFrame() { return {}; }

RB_ALWAYS_INLINE void Sequence::ChildAwaiter::await_suspend(Handle parent) noexcept {
    Handle c = child;
    child = {};
    Scheduler::awaitChild(parent, c);
}

}  // namespace engine

#pragma once
// A signal a thing raises whenever something a waiter may ask about could have changed (an
// object's children, for one). A watcher keeps the count of raises it last saw and asks its
// question again only when the count moved. The count outlives the thing: destroying it raises
// the signal one last time, so a watcher is woken to find it gone and never reads freed memory.
#include <cstdint>
#include <memory>

namespace engine {

class Signal;

/// One watcher's view of a signal: whether it was raised since the watcher last looked.
class SignalWatch {
public:
    SignalWatch() = default;
    explicit operator bool() const { return count_ != nullptr; }
    bool raisedSinceSeen() const { return count_ && *count_ != seen_; }
    /// Takes the raises so far as seen (before asking the question, so that a raise while asking counts).
    void see() {
        if (count_) seen_ = *count_;
    }

private:
    friend class Signal;
    explicit SignalWatch(std::shared_ptr<const uint64_t> count) : count_(std::move(count)), seen_(*count_) {}
    std::shared_ptr<const uint64_t> count_;
    uint64_t seen_ = 0;
};

/// Main thread only. Costs nothing until first watched.
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { raise(); }

    void raise() {
        if (count_) ++*count_;
    }
    /// A watch that has seen every raise so far.
    SignalWatch watch() const {
        if (!count_) count_ = std::make_shared<uint64_t>(0);
        return SignalWatch(count_);
    }

private:
    mutable std::shared_ptr<uint64_t> count_;
};

}  // namespace engine

#pragma once
// The context: every piece of process state of the engine and the game (registries, the log,
// the store, the random source, the run state …), one object of each type, made on first use.
// The Engine owns one, so a fresh engine is a fresh game for a test, a benchmark or a host.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Context {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    /// Destroys the state objects newest first.
    ~Context();

    /// The state object of type T (default-constructed on first use).
    template <class T>
    T& get() {
        const size_t id = slotId<T>();
        if (id >= slots_.size()) slots_.resize(id + 1);
        if (!slots_[id]) {
            auto made = std::make_unique<Slot<T>>();
            T& value = made->value;
            slots_[id] = std::move(made);
            creationOrder_.push_back(id);
            return value;
        }
        return static_cast<Slot<T>&>(*slots_[id]).value;
    }
    /// The state object of type T when one was made, else null.
    template <class T>
    T* find() const {
        const size_t id = slotId<T>();
        if (id >= slots_.size() || !slots_[id]) return nullptr;
        return &static_cast<Slot<T>&>(*slots_[id]).value;
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <class T>
    struct Slot final : SlotBase {
        T value{};
    };
    /// A small number for each state type, handed out on first use.
    static size_t newSlotId();
    template <class T>
    static size_t slotId() {
        static const size_t id = newSlotId();
        return id;
    }

    std::vector<std::unique_ptr<SlotBase>> slots_;
    std::vector<size_t> creationOrder_;
};

/// The context of the innermost ContextScope on this thread, else of the running engine, else of
/// this thread's StandAloneContext. Asking with none of them is a programming error, checked in
/// every build (the program stops with a message). Work done off the main thread reaches its
/// engine's context through a ContextScope.
Context& context();

/// While it lives, context() on this thread is the given one: a worker thread that reports back
/// into the state of the engine that started it holds one.
class ContextScope {
public:
    explicit ContextScope(Context& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    Context* previous_;
};

/// A context for code that runs no engine (a unit test of a single class, a tool that exports
/// sounds): while it lives, context() on this thread answers with it whenever no engine exists.
/// An engine made meanwhile still has its own.
class StandAloneContext {
public:
    StandAloneContext();
    ~StandAloneContext();
    StandAloneContext(const StandAloneContext&) = delete;
    StandAloneContext& operator=(const StandAloneContext&) = delete;

    Context& context() { return context_; }

private:
    Context context_;
    StandAloneContext* previous_;
};

}  // namespace engine

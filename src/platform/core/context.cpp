/*
 * Resolves which context a thread works on, a scoped one before the engine's before a stand-alone
 * one, and tears a context's state down.
 */
#include "platform/core/context.h"

#include <atomic>

#include "platform/core/engine.h"

namespace engine {

Context::~Context() {
    // Newest first: a state object may use older ones while it goes.
    while (!creationOrder_.empty()) {
        const size_t id = creationOrder_.back();
        // Popped before the reset, so state made by a destructor still gets its turn in this loop.
        creationOrder_.pop_back();
        slots_[id].reset();
    }
}

size_t Context::newSlotId() {
    static std::atomic<size_t> next{0};
    return next++;
}

namespace {
thread_local Context* tScopedContext = nullptr;
}  // namespace

ContextScope::ContextScope(Context& context) : previous_(tScopedContext) { tScopedContext = &context; }
ContextScope::~ContextScope() { tScopedContext = previous_; }

Context& context() {
    if (tScopedContext) return *tScopedContext;
    if (Engine::exists()) return Engine::current().context();
    static Context standAlone;
    return standAlone;
}

}  // namespace engine

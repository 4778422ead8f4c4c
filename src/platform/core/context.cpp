#include "platform/core/context.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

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
thread_local StandAloneContext* tStandAlone = nullptr;
}  // namespace

ContextScope::ContextScope(Context& context) : previous_(tScopedContext) { tScopedContext = &context; }
ContextScope::~ContextScope() { tScopedContext = previous_; }

StandAloneContext::StandAloneContext() : previous_(tStandAlone) { tStandAlone = this; }
StandAloneContext::~StandAloneContext() { tStandAlone = previous_; }

Context& context() {
    if (tScopedContext) return *tScopedContext;
    if (!Engine::exists()) {
        if (tStandAlone) return tStandAlone->context();
        // Checked in every build: state made here would outlive the game it belongs to.
        std::fputs("engine::context(): no engine, no ContextScope and no StandAloneContext on this thread\n", stderr);
        std::abort();
    }
    return Engine::current().context();
}

}  // namespace engine

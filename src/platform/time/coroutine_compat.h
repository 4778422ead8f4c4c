#pragma once
// One place decides where the coroutine machinery comes from: the standard header on current
// compilers, the experimental one on the clang 14 / libc++ that the web build uses.
#if defined(__has_include)
#if __has_include(<coroutine>) && !defined(RINGBLADE_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace coro = std;
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace coro = std::experimental;
#else
#error "no coroutine header available"
#endif
#else
#include <coroutine>
namespace coro = std;
#endif

// clang 14 turns a non-inlined await_suspend into a wasm tail call that fails to build at -Os.
#if defined(__clang__) || defined(__GNUC__)
#define RB_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define RB_ALWAYS_INLINE inline
#endif

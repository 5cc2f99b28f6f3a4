// ResetHooks: process-wide objects (singletons, class-level caches, the
// device and settings stand-ins) say once how to return to their first state.
// Test fixtures run every registered hook between tests (testsupport's
// SharedStateGuard), so no fixture lists the singletons it touched by hand and
// a new singleton cannot carry state from one test into the next.
//
// A file registers its object's hook at namespace scope:
//
//   RUXI_RESET_HOOK(QVPostItemFactory, 0) { QVPostItemFactory::getInstance()->reset(); }
//
// The hook exists in every program that links the file (a program that never
// links the object has nothing of it to reset). Hooks run on the main thread
// in rank order (lower first; settings and device facts that others read on
// reset come late), then in name order, so a run is the same on every build.
// Hooks must be idempotent and must not need the run loop to settle.
//
// A process-wide object that carries nothing from one test into the next (a
// table of constants built once, a pool of worker threads, entries that die
// with their owners) is marked instead, with the reason, so the conventions
// check (ctest `conventions`) knows it was thought about:
//
//   RUXI_STATELESS(FontFaces, "the font files found once, the same for every test");
#pragma once

#include <string>
#include <vector>

namespace fnd {

using ResetHook = void (*)();

// Registers a hook under a name (one hook per name: a second registration of a
// name replaces the first). Answers true, for static initialisers.
bool registerResetHook(const char* name, int rank, ResetHook hook);

// Runs every registered hook, in rank order then name order.
void runResetHooks();

// The registered names, in the order they run.
std::vector<std::string> resetHookNames();

}  // namespace fnd

#define RUXI_RESET_HOOK_CAT2(a, b) a##b
#define RUXI_RESET_HOOK_CAT(a, b) RUXI_RESET_HOOK_CAT2(a, b)
// Defines and registers the reset hook of `Name` (an identifier) with its rank;
// the braces that follow are the hook's body.
#define RUXI_RESET_HOOK(Name, Rank)                                                        \
  static void RUXI_RESET_HOOK_CAT(ruxiResetHook_, Name)();                                 \
  [[maybe_unused]] static const bool RUXI_RESET_HOOK_CAT(ruxiResetHookRegistered_, Name) = \
      ::fnd::registerResetHook(#Name, Rank, &RUXI_RESET_HOOK_CAT(ruxiResetHook_, Name));   \
  static void RUXI_RESET_HOOK_CAT(ruxiResetHook_, Name)()

// Marks the file's process-wide object `Name` as needing no reset hook; `Why`
// (a string literal) says why.
#define RUXI_STATELESS(Name, Why) \
  static_assert(sizeof(Why) > 1, "RUXI_STATELESS(" #Name "): say why the object needs no reset")

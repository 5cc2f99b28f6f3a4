// Thread affinity checks. Objects that belong to the main thread (views, the
// statistics centre, item factories and identity maps, request-model results)
// call fnd::assertMainThread() at their entries, so a call from another thread
// stops the program at once, naming the function, instead of racing.
//
// The main thread is the one that runs RunLoop::main() (the thread that loaded
// the program). The check is active in debug builds and in sanitizer builds
// (Platform_Foundation built without NDEBUG, or with RUXI_SANITIZE); elsewhere
// it is a call that returns at once.
#pragma once

namespace fnd {

// True when calls off the main thread abort (debug and sanitizer builds).
bool checksMainThread();

// Aborts with "<function> must be called on the main thread ..." when called
// on another thread while checks are active.
void checkMainThread(const char* function, const char* file, unsigned line);

// The caller's name and place come from the compiler builtins that gcc and
// clang both provide (clang 14 with this standard library has no
// std::source_location).
inline void assertMainThread(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                             unsigned line = __builtin_LINE()) {
  checkMainThread(function, file, line);
}

}  // namespace fnd

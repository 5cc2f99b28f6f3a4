/*
 * Stops the program with a message on stderr when a checked call comes from another thread;
 * without active checks, or on the main thread, it returns at once.
 */
#include "Platform/Foundation/MainThread.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Foundation/RunLoop.h"

namespace fnd {

bool checksMainThread() {
#if !defined(NDEBUG) || defined(RUXI_SANITIZE)
  return true;
#else
  return false;
#endif
}

void checkMainThread(const char* function, const char* file, unsigned line) {
  if (!checksMainThread() || RunLoop::isMainThread()) return;
  std::fprintf(stderr, "%s must be called on the main thread only (called from another thread at %s:%u)\n", function,
               file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace fnd

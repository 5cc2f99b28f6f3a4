/*
 * Holds one process-wide URL handler behind a mutex and delivers answers to it through the main
 * queue. Installing a new handler replaces the old one, and an empty one removes it.
 */
#include "Platform/Kits/KitReturnPath.h"

#include <mutex>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/ResetHooks.h"

namespace kits {

namespace {

std::mutex& returnHandlerMutex() {
  static std::mutex m;
  return m;
}

ReturnURLHandler& returnHandler() {
  static ReturnURLHandler handler;
  return handler;
}

}  // namespace

void setReturnURLHandler(ReturnURLHandler handler) {
  std::lock_guard hold(returnHandlerMutex());
  returnHandler() = std::move(handler);
}

bool hasReturnURLHandler() {
  std::lock_guard hold(returnHandlerMutex());
  return static_cast<bool>(returnHandler());
}

void returnToProgram(const std::string& url, const std::string& sourceApplication) {
  fnd::dispatchMain([url, sourceApplication] {
    ReturnURLHandler handler;
    {
      std::lock_guard hold(returnHandlerMutex());
      // Looked up at delivery, so a handler installed after the post still gets the URL. The copy
      // lets it run unlocked and call setReturnURLHandler itself without deadlock.
      handler = returnHandler();
    }
    if (handler) handler(url, sourceApplication);
  });
}

}  // namespace kits

RUXI_RESET_HOOK(KitReturnPath, 0) { kits::setReturnURLHandler(nullptr); }

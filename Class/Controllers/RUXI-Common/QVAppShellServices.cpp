/*
 * Routes calls from lower screens to functions the app shell has installed in one process-wide set
 * of slots. Each static call tests its slot before invoking it, because calling an empty
 * std::function would throw std::bad_function_call.
 */
#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Window.h"

namespace {
// Built on the first call, so slots can be filled from static initialisers in other source files
// whatever order those run in.
QVAppShellServices& appShellServicesSlot() {
  static QVAppShellServices services;
  return services;
}
}  // namespace

RUXI_STATELESS(QVAppShellServices, "the app shell's entry points, filled once as the program loads");

QVAppShellServices& QVAppShellServices::shared() { return appShellServicesSlot(); }

std::shared_ptr<ui::Window> QVAppShellServices::applicationWindow() {
  auto& slot = shared().window;
  return slot ? slot() : nullptr;
}

std::shared_ptr<QVRXBaseViewController> QVAppShellServices::topBaseViewController() {
  auto& slot = shared().lastBaseViewController;
  return slot ? slot() : nullptr;
}

bool QVAppShellServices::handleOpenURL(const std::string& url, bool revert, bool animated) {
  auto& slot = shared().openURL;
  return slot ? slot(url, revert, animated) : false;
}

void QVAppShellServices::handlePushInfo(const fnd::Value& payload, bool revert, bool animated) {
  auto& slot = shared().openPushInfo;
  if (slot) slot(payload, revert, animated);
}

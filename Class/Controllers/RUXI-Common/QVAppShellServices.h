// QVAppShellServices: what the parts below the app shell ask of it without a
// way up to it: the application's window, its top base screen, the opening of
// the program's own links (QVURLHandler) and of a notification's navigation
// target (QVPushHandler's open table). The app shell fills the slots as the
// program loads (AppDelegate.cpp), so a screen made without a launch, as in
// tests, reaches the same shell; an empty slot answers nil or NO and opens
// nothing.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/Value.h"

class QVRXBaseViewController;
namespace ui {
class Window;
}

// The scheme of the program's own links, "ruxizezazed://<host>?<query>".
inline constexpr const char* kQVURLScheme = "ruxizezazed";

struct QVAppShellServices {
  // The application delegate's window (nil before the launch made it).
  std::function<std::shared_ptr<ui::Window>()> window;
  // The root navigation controller's visible screen when it is a base screen.
  std::function<std::shared_ptr<QVRXBaseViewController>()> lastBaseViewController;
  // Opens one of the program's own links (see QVURLHandler::handleOpenURL).
  std::function<bool(const std::string& url, bool revert, bool animated)> openURL;
  // Opens what a notification's payload names (see QVPushHandler::handlePushInfo).
  std::function<void(const fnd::Value& payload, bool revert, bool animated)> openPushInfo;

  static QVAppShellServices& shared();

  // The slots' calls.
  static std::shared_ptr<ui::Window> applicationWindow();
  static std::shared_ptr<QVRXBaseViewController> topBaseViewController();
  static bool handleOpenURL(const std::string& url, bool revert, bool animated);
  static void handlePushInfo(const fnd::Value& payload, bool revert, bool animated);
};

// MainTabsInWindow: the running client's screens in a test's window, as the
// program shows them once the splash has handed over: the application
// delegate's navigation controller holding the main tabs, which the delegate
// also records as its main tab screen. The suites that walk the client from
// its tabs against the local service or the loopback API share it.
//
//   testsupport::MainTabsInWindow client;
//   testsupport::nameSignedInPerson("小明");  // the signed-in account's own person
//   client.show(host.window());               // fresh main tabs; host.settle() next
//   client.tabs->swichTabIndexPageIndexAnimation(0, 1, false);
//   client.hide(host.window());               // in TearDown
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

class AppDelegate;
class QVMainTabViewController;
namespace ui {
class NavigationController;
class Window;
}  // namespace ui

namespace testsupport {

struct MainTabsInWindow {
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;

  // The shared delegate, the tabs given (nil: made afresh) as its first screen
  // and main tab screen, its navigation controller as the window's root.
  void show(ui::Window& window, std::shared_ptr<QVMainTabViewController> mainTabs = nullptr);
  std::shared_ptr<ui::NavigationController> navigationController() const;
  // The window without a root (the delegate keeps its screens until its reset hook).
  static void hide(ui::Window& window);
};

// The signed-in account's own person: the account's user id, with the name given.
void nameSignedInPerson(const std::string& name);

}  // namespace testsupport

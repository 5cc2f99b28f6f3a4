// The navigation stack's guard against a second push or pop while one runs, the
// application's root navigation, and safe pushing.
#pragma once

#include <memory>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

namespace UINavigationControllerTools {

// The push-or-pop flag (NO until set).
bool pushingOrPoping(const ui::NavigationController& nc);
// Stores the flag and, whatever its value, resets it to NO on the main queue
// one second later (the controller is kept alive until then). Each call
// schedules its own reset.
void setPushingOrPoping(ui::NavigationController& nc, bool flag);
// The application window's root view controller (the container that holds the
// root navigation in front).
std::shared_ptr<ui::ViewController> appNavigationController();
// Pushes the controller; nil does nothing.
void safePushViewControllerAnimated(ui::NavigationController& nc, const std::shared_ptr<ui::ViewController>& vc,
                                    bool animated);
// Asks the visible and the top controller of the root navigation, then the root
// itself, to dismiss what they present. When the root is not a navigation
// controller, only the root is asked.
void dismissAllViewControllerAnimated(bool animated);

}  // namespace UINavigationControllerTools

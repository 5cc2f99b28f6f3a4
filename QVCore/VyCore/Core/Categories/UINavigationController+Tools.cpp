/*
 * Guards navigation: it marks a controller as pushing or popping for a limited time, ignores
 * pushes of a null controller, and dismisses what is presented over the application's root. The
 * flag lives on the controller and is cleared later on the main queue.
 */
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"

namespace UINavigationControllerTools {

namespace {
constexpr double kPushPopResetDelay = 1.0;
}

bool pushingOrPoping(const ui::NavigationController& nc) { return nc.pushingOrPoping(); }

// The flag changes at once, and the delayed reset to false is queued even when false was passed.
void setPushingOrPoping(ui::NavigationController& nc, bool flag) {
  nc.setPushingOrPopingFlag(flag);
  // The reset keeps the controller alive until it has run. (A controller not
  // held by a shared pointer cannot be kept, and is not touched later.)
  auto keep = std::static_pointer_cast<ui::NavigationController>(nc.weak_from_this().lock());
  if (!keep) return;
  fnd::dispatchAfter(kPushPopResetDelay, fnd::mainQueue(), [keep] { keep->setPushingOrPopingFlag(false); });
}

// The root may be a plain view controller, so callers wanting navigation have to cast it.
std::shared_ptr<ui::ViewController> appNavigationController() {
  auto window = UIApplicationTools::delegateWindow();
  return window ? window->rootViewController() : nullptr;
}

void safePushViewControllerAnimated(ui::NavigationController& nc, const std::shared_ptr<ui::ViewController>& vc,
                                    bool animated) {
  if (!vc) return;
  nc.pushViewController(vc, animated);
}

void dismissAllViewControllerAnimated(bool animated) {
  auto root = appNavigationController();
  if (!root) return;
  if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
    // The visible and top controllers are asked before the root, and each may be absent.
    if (auto visible = nav->visibleViewController()) visible->dismissViewController(animated, [] {});
    if (auto top = nav->topViewController()) top->dismissViewController(animated, [] {});
  }
  root->dismissViewController(animated, [] {});
}

}  // namespace UINavigationControllerTools

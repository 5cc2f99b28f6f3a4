#include "Platform/UI/NavigationController.h"

#include <algorithm>

#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"

namespace ui {

NavigationController::NavigationController() = default;

NavigationController::NavigationController(ViewControllerRef rootViewController) {
  if (rootViewController) stack_.push_back(std::move(rootViewController));
}

void NavigationController::loadView() {
  auto container = std::make_shared<View>(Screen::main().bounds());
  setView(container);
  // Controllers given before the view existed become children now.
  for (auto& vc : stack_) adopt(vc);
  showTop(nullptr, false);
}

void NavigationController::adopt(const ViewControllerRef& vc) {
  if (vc->parentViewController().get() == this) return;
  addChildViewController(vc);
  vc->didMoveToParentViewController(this);
}

ViewControllerRef NavigationController::topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }

ViewControllerRef NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (top && top->presentedViewController()) return top->presentedViewController();
  return top;
}

void NavigationController::showTop(const ViewControllerRef& previous, bool animated) {
  if (!isViewLoaded()) return;
  auto container = view();
  if (previous && previous->isViewLoaded() && previous->view()->superviewPtr() == container.get())
    previous->view()->removeFromSuperview();
  auto top = topViewController();
  if (!top) return;
  auto v = top->view();
  if (v->superviewPtr() != container.get()) {
    v->setFrame(container->bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    container->addSubview(v);
  }
  if (animated) View::animate(kTransitionDuration, [] {});
}

void NavigationController::setViewControllers(std::vector<ViewControllerRef> controllers, bool animated) {
  controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
  auto previous = topViewController();
  for (auto& vc : stack_)
    if (std::find(controllers.begin(), controllers.end(), vc) == controllers.end()) vc->removeFromParentViewController();
  stack_ = std::move(controllers);
  for (auto& vc : stack_) adopt(vc);
  if (previous != topViewController()) showTop(previous, animated);
}

void NavigationController::pushViewController(const ViewControllerRef& vc, bool animated) {
  if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
  auto previous = topViewController();
  stack_.push_back(vc);
  adopt(vc);
  showTop(previous, animated);
}

ViewControllerRef NavigationController::popViewController(bool animated) {
  if (stack_.size() < 2) return nullptr;
  auto gone = stack_.back();
  stack_.pop_back();
  showTop(gone, animated);
  gone->removeFromParentViewController();
  return gone;
}

std::vector<ViewControllerRef> NavigationController::popToViewController(const ViewControllerRef& vc, bool animated) {
  std::vector<ViewControllerRef> popped;
  auto it = std::find(stack_.begin(), stack_.end(), vc);
  if (!vc || it == stack_.end()) return popped;
  auto previous = topViewController();
  while (stack_.back() != vc) {
    popped.push_back(stack_.back());
    stack_.pop_back();
  }
  showTop(previous, animated);
  for (auto& p : popped) p->removeFromParentViewController();
  return popped;
}

std::vector<ViewControllerRef> NavigationController::popToRootViewController(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated);
}

}  // namespace ui

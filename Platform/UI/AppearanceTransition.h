// AppearanceTransition: the appearance calls of one container transition.
//
// A container that moves controllers' views in or out of a window-attached
// hierarchy over time (push, pop, present, dismiss, a tab switch, the
// interactive pop) brackets the move with one of these: begin() calls
// will-disappear on every outgoing controller and then will-appear on every
// incoming one; end() calls did-disappear on the outgoing and did-appear on the
// incoming, in the same order. While the bracket is open, window membership
// changes of those controllers' views make no calls of their own, so each
// controller hears each callback exactly once per transition.
//
// "Every controller" means each controller whose root view is in the moved view
// tree (a navigation controller's current child, a presented container's
// children, ...), parents before children. A transition whose container is not
// in a window makes no calls at all.
//
// reverse() turns a begun transition around (a cancelled interactive pop): the
// outgoing controllers hear will-appear, the incoming ones will-disappear; end()
// then completes the reversed roles.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/ViewController.h"

namespace ui {

class View;

class AppearanceTransition {
 public:
  AppearanceTransition(std::vector<ViewControllerRef> outgoing, std::vector<ViewControllerRef> incoming, bool animated);
  ~AppearanceTransition();
  AppearanceTransition(const AppearanceTransition&) = delete;
  AppearanceTransition& operator=(const AppearanceTransition&) = delete;

  void begin();
  void reverse();
  // Idempotent; the destructor ends an open transition.
  void end();
  bool isOpen() const { return open_; }

  // The controller of root and the controllers of every root view below it,
  // depth first, parents before children.
  static std::vector<ViewControllerRef> controllersIn(const ViewControllerRef& root);

 private:
  std::vector<ViewControllerRef> outgoing_;
  std::vector<ViewControllerRef> incoming_;
  bool animated_;
  bool open_ = false;
};

}  // namespace ui

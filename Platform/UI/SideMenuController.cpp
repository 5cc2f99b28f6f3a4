/*
 * Slides a front controller's view sideways to uncover one of two panels, the rear on the left or
 * the right one on the right. The toggles, the tap handler and the removal of an open right panel
 * all go through moveFront(), which updates the position, brackets the slide with appearance calls
 * and inserts or removes panel views. position_ changes as soon as a move starts, not when its
 * animation ends. moves_ and moving_ let a new move take over from one still running. Two free
 * functions find the container or its front from outside.
 */
#include "Platform/UI/SideMenuController.h"

#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/AppearanceTransition.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace ui {

SideMenuController::SideMenuController(ViewControllerRef rear, ViewControllerRef front)
    : rear_(std::move(rear)), front_(std::move(front)) {}

void SideMenuController::adopt(const ViewControllerRef& child) {
  // Children that already belong here are skipped, so loadView() can adopt the right panel again
  // after setRightViewController() has done so.
  if (!child || child->parentViewController().get() == this) return;
  addChildViewController(child);
  child->didMoveToParentViewController(this);
}

void SideMenuController::setRightViewController(ViewControllerRef right) {
  if (right == right_) return;
  if (right_) {
    if (right_->isViewLoaded() && right_->view()->superviewPtr()) right_->view()->removeFromSuperview();
    right_->removeFromParentViewController();
  }
  right_ = std::move(right);
  if (!right_) {
    // right_ is already empty and its view gone, so this move finds no closing panel and only
    // brings the front back.
    if (position_ == FrontPosition::LeftSide) moveFront(FrontPosition::Center, false);
    return;
  }
  adopt(right_);
  // With the strip already uncovered no move will follow to place the new panel, so its view goes
  // in here, under the front.
  if (position_ == FrontPosition::LeftSide && isViewLoaded()) {
    auto v = right_->view();
    v->setFrame(panelFrame(FrontPosition::LeftSide));
    view()->insertSubviewBelow(v, front_ ? front_->view() : nullptr);
  }
}

double SideMenuController::rightViewRevealWidth() const {
  return (isViewLoaded() ? const_cast<SideMenuController*>(this)->view()->bounds().width()
                         : Screen::main().bounds().width()) /
         2;
}

Rect SideMenuController::panelFrame(FrontPosition side) const {
  // Both branches work without forcing the view to load. In a container 320 wide the strip is 160:
  // LeftSide gives x from 160 to 320, any other side x from 0 to 160.
  Rect b = isViewLoaded() ? const_cast<SideMenuController*>(this)->view()->bounds() : Screen::main().bounds();
  double w = rightViewRevealWidth();
  return side == FrontPosition::LeftSide ? Rect{b.width() - w, 0, w, b.height()} : Rect{0, 0, w, b.height()};
}

void SideMenuController::loadView() {
  auto container = std::make_shared<View>(Screen::main().bounds());
  setView(container);
  adopt(rear_);
  adopt(front_);
  adopt(right_);
  if (front_) {
    auto v = front_->view();
    v->setFrame(container->bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    container->addSubview(v);
  }
}

void SideMenuController::rightRevealToggleAnimated(bool animated) {
  fnd::assertMainThread();
  if (!right_) return;
  // Toggling while the rear panel is open goes straight to LeftSide: one move closes the rear and
  // opens the right.
  moveFront(position_ == FrontPosition::LeftSide ? FrontPosition::Center : FrontPosition::LeftSide, animated);
}

void SideMenuController::revealToggleAnimated(bool animated) {
  fnd::assertMainThread();
  if (!rear_) return;
  moveFront(position_ == FrontPosition::RightSide ? FrontPosition::Center : FrontPosition::RightSide, animated);
}

void SideMenuController::tapGestureRecognizerHandler(const GestureRecognizer*) {
  if (position_ != FrontPosition::Center) moveFront(FrontPosition::Center, true);
}

// The panel that opens goes in beside the front before the front moves; the one
// that closes leaves when the front is back. Each hears its appearance calls
// once, around the move.
void SideMenuController::moveFront(FrontPosition to, bool animated) {
  if (to == position_) return;
  const FrontPosition from = position_;
  position_ = to;
  // The number identifies this move to its own finish step. If move 2 starts while move 1 is
  // animating, the finish of move 1 sees moves_ == 2 and leaves the views and moving_ alone.
  const unsigned move = ++moves_;
  // A move still under way is over as far as appearance goes.
  if (auto earlier = std::move(moving_)) earlier->end();
  if (!isViewLoaded()) return;
  auto container = view();
  auto panelOf = [this](FrontPosition side) -> ViewControllerRef {
    return side == FrontPosition::LeftSide ? right_ : side == FrontPosition::RightSide ? rear_ : nullptr;
  };
  ViewControllerRef closing = panelOf(from), opening = panelOf(to);
  std::vector<ViewControllerRef> outgoing, incoming;
  // Only a panel whose view really sits in this container is told that it disappears.
  if (closing && closing->isViewLoaded() && closing->view()->superviewPtr() == container.get())
    outgoing = AppearanceTransition::controllersIn(closing);
  if (opening) {
    // Loads the panel's view before its controllers are collected and before the appearance calls
    // begin.
    opening->view();
    incoming = AppearanceTransition::controllersIn(opening);
  }
  auto appearance = std::make_shared<AppearanceTransition>(outgoing, incoming, animated);
  appearance->begin();
  // Kept so that the next moveFront() can end this transition early.
  moving_ = appearance;
  if (opening) {
    auto v = opening->view();
    v->setFrame(panelFrame(to));
    v->setAutoresizingMask(Autoresizing::FlexibleHeight);
    if (v->superviewPtr() != container.get()) container->insertSubviewBelow(v, front_ ? front_->view() : nullptr);
  }
  // The front moves opposite to the panel's side: in a container 320 wide, -160 uncovers the right
  // strip, 160 the left one, and 0 covers both.
  const double shift = to == FrontPosition::LeftSide    ? -rightViewRevealWidth()
                       : to == FrontPosition::RightSide ? rearViewRevealWidth()
                                                        : 0;
  // A weak reference, so a pending animation does not keep the container alive. shared_from_this()
  // requires the container to be owned by a shared_ptr.
  std::weak_ptr<SideMenuController> weak = std::static_pointer_cast<SideMenuController>(shared_from_this());
  auto finish = [weak, closing, appearance, move] {
    auto self = weak.lock();
    if (self && self->moves_ == move) {
      if (closing && closing->isViewLoaded() && closing->view()->superviewPtr() == self->view().get())
        closing->view()->removeFromSuperview();
      self->moving_.reset();
    }
    // Runs even when the container is gone or the move was superseded. In the latter case the
    // transition gets end() twice, first from the newer move.
    appearance->end();
  };
  auto place = [this, shift] {
    if (!front_) return;
    auto v = front_->view();
    Rect f = v->frame();
    f.origin.x = shift;
    v->setFrame(f);
  };
  if (animated) {
    // The completion flag is ignored, so an interrupted animation cleans up like a finished one.
    View::animate(kToggleAnimationDuration, place, [finish](bool) { finish(); });
  } else {
    place();
    finish();
  }
}

ViewControllerRef contentRootViewController(const Window& window) {
  ViewControllerRef root = window.rootViewController();
  if (auto menu = std::dynamic_pointer_cast<SideMenuController>(root)) return menu->frontViewController();
  return root;
}

std::shared_ptr<SideMenuController> sideMenuController(const ViewController& vc) {
  auto c =
      std::const_pointer_cast<ViewController>(std::static_pointer_cast<const ViewController>(vc.shared_from_this()));
  while (c) {
    if (auto menu = std::dynamic_pointer_cast<SideMenuController>(c)) return menu;
    auto up = c->parentViewController();
    // The parent comes first and the presenter only when there is none, so a controller presented
    // modally from inside the front still finds the menu.
    c = up ? up : c->presentingViewController();
  }
  return nullptr;
}

}  // namespace ui

/*
 * Hosts a root controller's view and routes each touch to gesture recognizers and the view it
 * landed on. On touch-down sendTouch picks the view and collects the recognizers; later phases
 * reuse that choice. Recognizers hear a phase before the view does, and one that takes over cuts
 * the view off for the rest of the touch. Inside a delaying scroll view the touch-down is held
 * back until a timer or the touch's end delivers it. The state for this lives on the Touch, not
 * the window.
 */
#include "Platform/UI/Window.h"

#include "Platform/UI/Application.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/ViewController.h"

namespace ui {

Window::Window() : Window(Screen::main().bounds()) {}

// A window is its own window, so window() on it returns itself rather than null.
Window::Window(const Rect& frame) : View(frame) { window_ = this; }

Window::~Window() {
  // isViewLoaded is checked first because view() would otherwise load a view just to remove it. A
  // view since moved elsewhere is left alone.
  if (rootViewController_ && rootViewController_->isViewLoaded()) {
    auto v = rootViewController_->view();
    if (v->superviewPtr() == this) v->removeFromSuperview();
  }
}

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
  // Setting the same controller again must not take its view out and put it back, which would
  // trigger appearance callbacks.
  if (vc == rootViewController_) return;
  if (rootViewController_ && rootViewController_->isViewLoaded()) {
    auto old = rootViewController_->view();
    if (old->superviewPtr() == this) old->removeFromSuperview();
  }
  rootViewController_ = std::move(vc);
  if (rootViewController_) {
    auto v = rootViewController_->view();
    // Sized before it is added, so the view enters the window at its final size. A null controller
    // just leaves the window empty.
    v->setFrame(bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(v);
  }
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

// Needs the window to be owned by a shared_ptr. It is registered with the application before
// becoming key, and layout runs last.
void Window::makeKeyWindow() {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  Application::shared().registerWindow(self);
  Application::shared().setKeyWindow(self);
  layoutIfNeeded();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

Responder* Window::firstResponder() const {
  Responder* fr = Responder::currentFirstResponder();
  // Only views are matched to a window here; a first responder that is not a view gives null.
  if (auto* v = dynamic_cast<View*>(fr); v && v->window() == this) return fr;
  return nullptr;
}

bool Window::endEditing(bool force) {
  Responder* fr = Responder::currentFirstResponder();
  auto* v = dynamic_cast<View*>(fr);
  // Nothing in this window is being edited, so there is nothing to end and that counts as success.
  if (!v || !v->isDescendantOfView(this)) return true;
  // With force the view's refusal to resign is ignored and the answer is true; otherwise the
  // view's own answer is returned.
  if (force) {
    v->resignFirstResponder();
    return true;
  }
  return v->resignFirstResponder();
}

Responder* Window::nextResponder() const { return &Application::shared(); }

void Window::deliverDelayedTouchBegan(const std::shared_ptr<Touch>& touch) {
  if (!touch->beganDelayed) return;
  // Cleared before the view is called, so the timer and the touch's end cannot both deliver the
  // same touch-down.
  touch->beganDelayed = false;
  auto v = touch->view();
  if (!v) return;
  Event event;
  event.setTimestamp(touch->timestamp());
  event.setTouches({touch});
  // The view must see a Began phase although the touch may have moved on. If it is Moved when the
  // timer fires, it reads Began during the call and Moved again afterwards.
  TouchPhase phase = touch->phase();
  touch->setPhase(TouchPhase::Began);
  v->touchesBegan({touch}, &event);
  touch->setPhase(phase);
}

void Window::sendTouch(const std::shared_ptr<Touch>& touch) {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  Event event;
  event.setTimestamp(touch->timestamp());
  event.setTouches({touch});
  std::vector<std::shared_ptr<Touch>> touches{touch};
  // After the recognizers saw a phase: a recognizer that has begun (or
  // recognized) and cancels touches in its view takes the touch from the view.
  auto takenOver = [&] {
    // Once taken over, a touch stays so; returning early keeps touchesCancelled from being sent
    // again on later phases.
    if (touch->viewCancelled) return true;
    for (auto& g : touch->gestureRecognizers)
      if (g->isEnabled() && g->hasBegun() && g->cancelsTouchesInView()) {
        touch->viewCancelled = true;
        // A view that never heard the touch begin hears no cancel either.
        if (auto v = touch->view(); v && !touch->beganDelayed) v->touchesCancelled(touches, &event);
        touch->beganDelayed = false;
        return true;
      }
    return false;
  };
  // A held-back touch-down is delivered before the touch's end.
  auto deliverDelayedBegan = [&] { deliverDelayedTouchBegan(touch); };
  auto finishRecognizers = [&](bool cancelled) {
    // Walks a copy, because a recognizer's action may change the touch's list during the loop.
    for (auto& g : std::vector<std::shared_ptr<GestureRecognizer>>(touch->gestureRecognizers)) {
      if (g->isEnabled()) {
        if (cancelled)
          g->touchesCancelled(*touch);
        else
          g->touchesEnded(*touch);
      }
    }
    // Takeover is asked after the recognizers heard the end, since that may be when one
    // recognizes, and before they are reset. On a cancel no new takeover is looked for.
    bool taken = cancelled ? touch->viewCancelled : takenOver();
    for (auto& g : touch->gestureRecognizers)
      if (g->leaveTouch(*touch)) g->reset();
    return taken;
  };
  if (touch->phase() == TouchPhase::Began) {
    touch->setWindow(self);
    touch->viewCancelled = false;
    // Ignored touches stop before hit testing, so no view or recognizer hears them begin.
    if (Application::shared().isIgnoringInteractionEvents()) return;
    View* hit = hitTest(touch->windowLocation(), &event);
    if (!hit) {
      touch->setView(nullptr);
      return;
    }
    auto hitRef = std::static_pointer_cast<View>(hit->shared_from_this());
    touch->setView(hitRef);
    // Recognizers along the chain; a control keeps its taps to itself, so only
    // the control's own tap recognizers see touches that land on it.
    touch->gestureRecognizers.clear();
    bool onControl = dynamic_cast<Control*>(hit) != nullptr;
    // Goes from the hit view outward, so inner views' recognizers come first in the list and hear
    // the touch first.
    for (View* v = hit; v; v = v->superviewPtr())
      for (auto& g : v->gestureRecognizers()) {
        if (!g->isEnabled()) continue;
        if (onControl && v != hit && dynamic_cast<TapGestureRecognizer*>(g.get())) continue;
        // A delegate can keep its recognizer out of this touch altogether; it then hears no later
        // phase either.
        if (auto d = g->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*g, *touch)) continue;
        touch->gestureRecognizers.push_back(g);
      }
    // All recognizers join before any hears touchesBegan, so each one already has the full list of
    // those sharing the touch.
    for (auto& g : touch->gestureRecognizers) g->joinTouch(touch, touch->gestureRecognizers);
    for (auto& g : std::vector<std::shared_ptr<GestureRecognizer>>(touch->gestureRecognizers)) g->touchesBegan(*touch);
    if (takenOver()) return;
    // Inside a scroll view that delays content touches, the content hears the
    // touch begin only after kContentTouchDelay (or when it ends sooner), so a
    // drag that scrolls never reaches it.
    touch->beganDelayed = false;
    // Starts at the superview: a touch landing on the scroll view itself, rather than on its
    // content, is not delayed by that scroll view.
    for (View* v = hit->superviewPtr(); v; v = v->superviewPtr())
      if (auto* sv = dynamic_cast<ScrollView*>(v); sv && sv->delaysContentTouches() && sv->isScrollEnabled()) {
        touch->beganDelayed = true;
        break;
      }
    if (!touch->beganDelayed) {
      hit->touchesBegan(touches, &event);
      return;
    }
    // Weak references let the touch or window go away before the timer fires, in which case it
    // does nothing.
    std::weak_ptr<Touch> weakTouch = touch;
    std::weak_ptr<Window> weakWindow = self;
    fnd::RunLoop::main().scheduleTimer(ScrollView::kContentTouchDelay, false, [weakTouch, weakWindow](fnd::Timer&) {
      auto t = weakTouch.lock();
      auto w = weakWindow.lock();
      if (!t || !w || !t->beganDelayed || t->viewCancelled) return;
      // A finished touch has already been dealt with by the Ended or Cancelled case below.
      if (t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled) return;
      w->deliverDelayedTouchBegan(t);
    });
    return;
  }
  // This reference keeps the view alive even if a recognizer's action removes it while the phase
  // is handled.
  auto view = touch->view();
  switch (touch->phase()) {
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      for (auto& g : std::vector<std::shared_ptr<GestureRecognizer>>(touch->gestureRecognizers))
        if (g->isEnabled()) g->touchesMoved(*touch);
      // While the touch-down is held back the view hears no moves, since they would arrive before
      // the begin.
      if (!takenOver() && view && !touch->beganDelayed) view->touchesMoved(touches, &event);
      break;
    case TouchPhase::Ended: {
      bool taken = finishRecognizers(false);
      // For a tap shorter than the delay, the view gets touchesBegan here and touchesEnded right
      // after, so a quick tap still reaches content inside a scroll view.
      if (!taken) deliverDelayedBegan();
      if (view && !taken) view->touchesEnded(touches, &event);
      touch->gestureRecognizers.clear();
      break;
    }
    case TouchPhase::Cancelled: {
      bool taken = finishRecognizers(true);
      // A view still waiting for its touch-down, or already cancelled by a takeover, gets no
      // cancel.
      if (view && !taken && !touch->beganDelayed) view->touchesCancelled(touches, &event);
      // Drops the held touch-down, so the timer cannot deliver it after the cancel.
      touch->beganDelayed = false;
      touch->gestureRecognizers.clear();
      break;
    }
    default: break;
  }
}

}  // namespace ui

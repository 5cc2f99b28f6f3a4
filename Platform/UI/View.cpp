/*
 * Keeps a tree of rectangles with their geometry, parent links, window membership, lazy layout and
 * hit testing. Setters of animatable properties call the Animator before changing the model while
 * it is capturing, and again afterwards if an animation is showing on the view. Layout marks wait
 * for one zero-delay timer that walks the windows' trees, unless layoutIfNeeded() comes first.
 * Joining and leaving a parent run through insertSubview() and detachFromSuperview(), which keep
 * the raw parent pointers right and let setWindowRecursive() carry the subtree's window change and
 * its callbacks.
 */
#include "Platform/UI/View.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
uint64_t gChangeCount = 1;

// The end-of-turn layout pass: one zero-delay timer at a time.
std::weak_ptr<fnd::Timer> gLayoutTimer;

// Many marks in one turn share a single timer. Once that timer is gone or invalid, the next mark
// schedules a new one.
void scheduleLayoutPass() {
  auto t = gLayoutTimer.lock();
  if (t && t->isValid()) return;
  gLayoutTimer = fnd::RunLoop::main().scheduleTimer(0, false, [](fnd::Timer&) { View::layoutPendingViews(); });
}
}  // namespace

View::View() = default;

View::View(const Rect& frame) {
  // Frame (10, 20, 100, 40) gives bounds (0, 0, 100, 40) and centre (60, 40). This agrees with
  // frame() while the layer's anchor point is (0.5, 0.5).
  bounds_ = {0, 0, frame.size.width, frame.size.height};
  center_ = {frame.origin.x + frame.size.width * 0.5, frame.origin.y + frame.size.height * 0.5};
}

View::~View() {
  if (Responder::currentFirstResponder() == this) resignFirstResponder();
  for (auto& g : gestures_) g->view_ = nullptr;
  // Subviews that someone else also holds outlive this view, so their raw parent pointers must be
  // cleared here.
  for (auto& s : subviews_) {
    s->superview_ = nullptr;
    // A window is its own window, so one nested here as a subview must not lose itself.
    if (s->window_ && s->window_ != s.get()) s->setWindowRecursive(nullptr);
  }
}

// ---- Geometry --------------------------------------------------------------

Point View::anchorOffset() const {
  Point a = layer_.anchorPoint();
  return {a.x * bounds_.size.width, a.y * bounds_.size.height};
}

Rect View::frame() const {
  Point off = anchorOffset();
  // The rectangle is laid around the anchor at (0, 0), so the transform acts about the anchor
  // before the move to the centre. Bounds 100 by 40 with a middle anchor, scale 2 and centre (60,
  // 40) become (-100, -40, 200, 80), then the frame (-40, 0, 200, 80).
  Rect local{-off.x, -off.y, bounds_.size.width, bounds_.size.height};
  if (transform_.isIdentity()) return local.offsetBy(center_.x, center_.y);
  return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& f) {
  fnd::assertMainThread();
  // Comes before any field changes, while the old values can still be read.
  if (Animator::capturing()) Animator::willChange(*this, kPresentsCenter | kPresentsBounds);
  Size oldSize = bounds_.size;
  noteChange();
  if (transform_.isIdentity()) {
    // Only the size is replaced: the bounds origin, and so a scrolled position, survives a new
    // frame.
    bounds_.size = f.size;
    Point off = anchorOffset();
    center_ = {f.origin.x + off.x, f.origin.y + off.y};
  } else if (transform_.b == 0 && transform_.c == 0 && transform_.a != 0 && transform_.d != 0) {
    // A scale: the bounds take the unscaled size, the frame lands where asked.
    bounds_.size = {f.size.width / std::abs(transform_.a), f.size.height / std::abs(transform_.d)};
    // The new size is measured at the old centre, then the centre moves by the error. Asking for
    // (0, 0, 200, 80) at scale 2 and centre (60, 40) gives bounds 100 by 40 and a frame at (-40,
    // 0), so the centre becomes (100, 40).
    Rect now = frame();
    center_ = {center_.x + f.origin.x - now.origin.x, center_.y + f.origin.y - now.origin.y};
  } else {
    // With rotation, shear or a zero scale the bounds size stays as it is. Only the requested
    // origin is honoured.
    Rect now = frame();
    center_ = {center_.x + f.origin.x - now.origin.x, center_.y + f.origin.y - now.origin.y};
  }
  // A pure move needs neither layout nor redrawing of the view's own content. The change count
  // bumped above is enough to get a new frame.
  if (!(oldSize == bounds_.size)) {
    setNeedsLayout();
    setNeedsDisplay();
    if (autoresizesSubviews_) resizeSubviewsWithOldSize(oldSize);
  }
  if (isPresentingAnimation()) Animator::modelChanged(*this, kPresentsCenter | kPresentsBounds);
}

void View::setBounds(const Rect& b) {
  fnd::assertMainThread();
  if (Animator::capturing()) Animator::willChange(*this, kPresentsBounds);
  Size oldSize = bounds_.size;
  bounds_ = b;
  noteChange();
  // Changing only the origin, as scrolling does, marks nothing and leaves the subviews' frames
  // alone.
  if (!(oldSize == b.size)) {
    setNeedsLayout();
    setNeedsDisplay();
    if (autoresizesSubviews_) resizeSubviewsWithOldSize(oldSize);
  }
  if (isPresentingAnimation()) Animator::modelChanged(*this, kPresentsBounds);
}

void View::setCenter(Point c) {
  if (Animator::capturing()) Animator::willChange(*this, kPresentsCenter);
  center_ = c;
  noteChange();
  if (isPresentingAnimation()) Animator::modelChanged(*this, kPresentsCenter);
}

void View::setTransform(const AffineTransform& t) {
  if (Animator::capturing()) Animator::willChange(*this, kPresentsTransform);
  transform_ = t;
  noteChange();
  if (isPresentingAnimation()) Animator::modelChanged(*this, kPresentsTransform);
}

void View::setAlpha(double a) {
  if (Animator::capturing()) Animator::willChange(*this, kPresentsAlpha);
  // The subtree is composited at the view's alpha: all of it is drawn again.
  if (a != alpha_) setNeedsDisplay();
  alpha_ = a;
  if (isPresentingAnimation()) Animator::modelChanged(*this, kPresentsAlpha);
}

void View::setNeedsDisplay() {
  needsDisplay_ = true;
  ++displayGeneration_;
  noteChange();
}

uint64_t View::changeCount() { return gChangeCount; }

void View::noteChange() { ++gChangeCount; }

// Walks the subtree with its own stack and looks below unpainted views too. Clearing painted_
// keeps an old box from being reported twice.
void View::forgetPaintedBoxes(std::vector<Rect>& into) {
  std::vector<View*> stack{this};
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    if (v->painted_ && v->paintedBox_.width() > 0) into.push_back(v->paintedBox_);
    v->painted_ = false;
    for (auto& s : v->subviews_) stack.push_back(s.get());
  }
  noteChange();
}

void View::setHidden(bool h) {
  if (h && !hidden_) {
    // A hidden view cannot keep the keyboard.
    if (auto* fr = Responder::currentFirstResponder()) {
      // The cast skips responders that are not views. A view counts as its own descendant, so this
      // also covers the hidden view itself.
      if (auto* v = dynamic_cast<View*>(fr); v && v->isDescendantOfView(this)) fr->resignFirstResponder();
    }
  }
  if (h != hidden_) noteChange();
  hidden_ = h;
}

void View::setBackgroundColor(ColorRef c) {
  if (Animator::capturing()) Animator::willChange(*this, kPresentsBackground);
  backgroundColor_ = std::move(c);
  setNeedsDisplay();
  if (isPresentingAnimation()) Animator::modelChanged(*this, kPresentsBackground);
}

ColorRef View::tintColor() const {
  for (const View* v = this; v; v = v->superview_)
    if (v->tintColor_) return v->tintColor_;
  return nullptr;
}

void View::setTintColor(ColorRef c) {
  tintColor_ = std::move(c);
  setNeedsDisplay();
}

// ---- Autoresizing --------------------------------------------------------------

void View::resizeSubviewsWithOldSize(Size oldSize) {
  // Iterates over a copy, because setFrame() is virtual and an override may change the subview
  // list.
  for (auto& s : std::vector<ViewRef>(subviews_)) s->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(Size oldSize) {
  if (!superview_ || autoresizingMask_ == Autoresizing::None) return;
  Size newSize = superview_->bounds_.size;
  Rect f = frame();
  // Handles one axis as leading margin, size and trailing margin. Growing from 100 to 190 with
  // margins 10 and 30 around a width of 60, where width and right margin are flexible, shares 90
  // as 60 and 30: the width becomes 120 and the left margin stays 10.
  auto distribute = [](double oldTotal, double newTotal, double& a, double& size, double& b, bool flexA, bool flexSize,
                       bool flexB) {
    double delta = newTotal - oldTotal;
    if (delta == 0) return;
    double flexible = (flexA ? a : 0) + (flexSize ? size : 0) + (flexB ? b : 0);
    int count = (flexA ? 1 : 0) + (flexSize ? 1 : 0) + (flexB ? 1 : 0);
    if (count == 0) return;
    // Flexible parts share the change in proportion to their sizes (equally when all are zero).
    auto share = [&](bool flex, double part) {
      if (!flex) return 0.0;
      return flexible > 0 ? delta * part / flexible : delta / count;
    };
    double da = share(flexA, a), ds = share(flexSize, size), db = share(flexB, b);
    a += da;
    size += ds;
    b += db;
  };
  unsigned m = autoresizingMask_;
  // The trailing margin is measured against the old superview size, since the frame has not been
  // adjusted yet.
  double left = f.origin.x, width = f.size.width, right = oldSize.width - f.maxX();
  distribute(oldSize.width, newSize.width, left, width, right, m & Autoresizing::FlexibleLeftMargin,
             m & Autoresizing::FlexibleWidth, m & Autoresizing::FlexibleRightMargin);
  double top = f.origin.y, height = f.size.height, bottom = oldSize.height - f.maxY();
  distribute(oldSize.height, newSize.height, top, height, bottom, m & Autoresizing::FlexibleTopMargin,
             m & Autoresizing::FlexibleHeight, m & Autoresizing::FlexibleBottomMargin);
  // Shrinking can push a size below zero: a width of 90 beside a fixed margin of 10 becomes -10
  // when the superview goes from 100 to 0, and is clamped to 0.
  setFrame({left, top, std::max(0.0, width), std::max(0.0, height)});
}

// ---- Hierarchy ---------------------------------------------------------------------

ViewRef View::superview() const {
  if (!superview_) return nullptr;
  // Goes through the weak reference, so a parent that no shared_ptr owns, or one already being
  // destroyed, yields nullptr.
  return std::static_pointer_cast<View>(superview_->weak_from_this().lock());
}

std::shared_ptr<Window> View::windowRef() const {
  if (!window_) return nullptr;
  return std::static_pointer_cast<Window>(static_cast<View*>(window_)->weak_from_this().lock());
}

// Works in phases over a list fixed at the start: all will-move callbacks, then the window
// pointers, then all did-move callbacks. A did-move callback therefore finds the listed views
// already switched.
void View::setWindowRecursive(Window* newWindow) {
  std::vector<View*> order;
  std::vector<View*> stack{this};
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    // Skips the whole branch below a view that is already in the target window, so it gets no
    // second round of callbacks.
    if (v->window_ == newWindow) continue;
    order.push_back(v);
    // Pushed in reverse so that subviews are popped in list order, each parent before its
    // children.
    for (auto it = v->subviews_.rbegin(); it != v->subviews_.rend(); ++it) stack.push_back(it->get());
  }
  if (order.empty()) return;
  // Keep the subtree alive while callbacks run.
  std::vector<std::shared_ptr<fnd::Object>> keep;
  for (View* v : order)
    if (auto s = v->weak_from_this().lock()) keep.push_back(s);
  // The first responder resigns while its window pointer is still the old one.
  if (!newWindow) {
    if (auto* fr = Responder::currentFirstResponder()) {
      for (View* v : order)
        if (fr == v) fr->resignFirstResponder();
    }
  }
  for (View* v : order) {
    v->willMoveToWindow(newWindow);
    if (v->viewDelegate_) v->viewDelegate_->rootViewWillMoveToWindow(newWindow);
  }
  for (View* v : order) v->window_ = newWindow;
  for (View* v : order) {
    v->didMoveToWindow();
    if (v->viewDelegate_) v->viewDelegate_->rootViewDidMoveToWindow(newWindow);
    // Marks made outside a window schedule nothing, so the pass is requested on joining.
    if (newWindow && v->needsLayout_) scheduleLayoutPass();
  }
  // Subviews added by a will-move callback (a container showing its first child
  // as it appears) joined a view that was not yet in the window: they move now,
  // with their own callbacks.
  std::vector<std::shared_ptr<View>> late;
  for (View* v : order) {
    // A callback may have moved this view on to another window; its subviews are then not ours to
    // move.
    if (v->window_ != newWindow) continue;
    for (const auto& sub : v->subviews_)
      if (sub->window_ != newWindow) late.push_back(sub);
  }
  // The parent is checked again because callbacks for an earlier entry may have removed this one.
  for (const auto& sub : late)
    if (sub->superview_ && sub->superview_->window_ == newWindow) sub->setWindowRecursive(newWindow);
}

void View::detachFromSuperview(bool notify) {
  fnd::assertMainThread();
  View* parent = superview_;
  if (!parent) return;
  // The parent's list may hold the last other reference; this one keeps the view alive to the end
  // of the method.
  auto self = std::static_pointer_cast<View>(shared_from_this());
  if (notify) {
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
  }
  // Must run while window_ is still set, since the boxes go to the window being left so that it
  // can repaint those areas.
  if (window_) forgetPaintedBoxes(window_->lostBoxes_);
  auto& subs = parent->subviews_;
  subs.erase(std::remove(subs.begin(), subs.end(), self), subs.end());
  // Cleared before the window callbacks, which therefore see a view without a parent.
  superview_ = nullptr;
  if (window_ && window_ != this) setWindowRecursive(nullptr);
  if (notify) didMoveToSuperview();
}

void View::insertSubview(const ViewRef& view, size_t index) {
  fnd::assertMainThread();
  if (!view || view.get() == this) return;
  if (isDescendantOfView(view.get())) return;  // would make a cycle
  // A view already here is only reordered, with no move callbacks and no layout mark. The index
  // counts positions in the list without the view, and one past the end means the front.
  if (view->superview_ == this) {
    auto& subs = subviews_;
    subs.erase(std::remove(subs.begin(), subs.end(), view), subs.end());
    subs.insert(subs.begin() + static_cast<long>(std::min(index, subs.size())), view);
    view->setNeedsDisplay();
    return;
  }
  // Detaching drops the old parent's reference, so another is held meanwhile.
  ViewRef keep = view;
  if (view->superview_) view->detachFromSuperview(true);
  view->willMoveToSuperview(this);
  subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
  // The parent link is set before the window moves, so window callbacks can already walk up the
  // tree.
  view->superview_ = this;
  view->noteChange();
  Window* w = window_;
  if (view->window_ != w) view->setWindowRecursive(w);
  view->didMoveToSuperview();
  didAddSubview(view.get());
  setNeedsLayout();
}

void View::addSubview(const ViewRef& view) { insertSubview(view, subviews_.size()); }

// A sibling that is not a subview here sends the view to the front.
void View::insertSubviewBelow(const ViewRef& view, const ViewRef& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  size_t idx = static_cast<size_t>(it - subviews_.begin());
  if (view && view->superview_ == this) {
    auto cur = std::find(subviews_.begin(), subviews_.end(), view);
    // insertSubview() takes the view out first, which shifts later siblings down by one. In [A, B,
    // C], moving A below C turns index 2 into 1 and gives [B, A, C].
    if (cur - subviews_.begin() < static_cast<long>(idx)) --idx;
  }
  insertSubview(view, idx);
}

void View::insertSubviewAbove(const ViewRef& view, const ViewRef& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  size_t idx = static_cast<size_t>(it - subviews_.begin()) + 1;
  if (view && view->superview_ == this) {
    auto cur = std::find(subviews_.begin(), subviews_.end(), view);
    // The same shift applies: in [A, B, C], moving A above B turns index 2 into 1 and gives [B, A,
    // C].
    if (cur - subviews_.begin() < static_cast<long>(idx)) --idx;
  }
  insertSubview(view, idx);
}

void View::removeFromSuperview() { detachFromSuperview(true); }

void View::bringSubviewToFront(const ViewRef& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  // Holds the view while it is out of the list.
  ViewRef keep = *it;
  subviews_.erase(it);
  subviews_.push_back(keep);
  keep->setNeedsDisplay();
}

void View::sendSubviewToBack(const ViewRef& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  ViewRef keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), keep);
  keep->setNeedsDisplay();
}

void View::exchangeSubviews(size_t a, size_t b) {
  if (a < subviews_.size() && b < subviews_.size()) {
    std::swap(subviews_[a], subviews_[b]);
    subviews_[a]->setNeedsDisplay();
    subviews_[b]->setNeedsDisplay();
  }
}

bool View::isDescendantOfView(const View* view) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == view) return true;
  return false;
}

ViewRef View::viewWithTag(long t) {
  // Tags start at 0, so searching for 0 answers this view itself unless it was given another tag.
  if (tag_ == t) return std::static_pointer_cast<View>(shared_from_this());
  for (auto& s : subviews_)
    if (auto found = s->viewWithTag(t)) return found;
  return nullptr;
}

// ---- Layout --------------------------------------------------------------------------

void View::setNeedsLayout() {
  fnd::assertMainThread();
  needsLayout_ = true;
  noteChange();
  if (window_) scheduleLayoutPass();
}

void View::layoutSubtree() {
  fnd::assertMainThread();
  if (needsLayout_) {
    // Cleared before the callbacks run, so a mark made during layout survives for a later pass.
    needsLayout_ = false;
    auto keep = weak_from_this().lock();
    if (viewDelegate_) viewDelegate_->viewWillLayoutSubviews();
    layoutSubviews();
    if (viewDelegate_) viewDelegate_->viewDidLayoutSubviews();
  }
  // Descends even when this view was not marked, since a mark does not travel up to the parents.
  // The copy lets a layout add or remove subviews.
  for (auto& s : std::vector<ViewRef>(subviews_)) s->layoutSubtree();
}

void View::layoutIfNeeded() { layoutSubtree(); }

void View::layoutPendingViews() {
  fnd::assertMainThread();
  // A pass may mark views again (a layout that changes frames); bounded repeats.
  for (int pass = 0; pass < 4; ++pass) {
    bool any = false;
    for (auto& w : Application::shared().windows()) {
      w->layoutSubtree();
      any = true;
    }
    if (!any) break;
    bool pending = false;
    // Looks for marks set on views the walk had already passed. Without one the repeats end early;
    // after the fourth pass any left stay set.
    for (auto& w : Application::shared().windows()) {
      std::vector<View*> stack{w.get()};
      while (!stack.empty() && !pending) {
        View* v = stack.back();
        stack.pop_back();
        if (v->needsLayout_) pending = true;
        for (auto& s : v->subviews_) stack.push_back(s.get());
      }
    }
    if (!pending) break;
  }
}

Size View::sizeThatFits(Size) const { return bounds_.size; }

void View::sizeToFit() {
  Size s = sizeThatFits(bounds_.size);
  Rect f = frame();
  setFrame({f.origin.x, f.origin.y, s.width, s.height});
}

// ---- Coordinates --------------------------------------------------------------------------

namespace {
// From a view's bounds coordinates to its superview's.
Point toSuper(const View& v, Point p, Point anchorOff) {
  // Undoes the bounds origin, centres on the anchor, transforms, then adds the centre. With bounds
  // (0, 50, 100, 40), a middle anchor and centre (60, 40), the point (10, 60) becomes (-40, -10)
  // and then (20, 30).
  Point q{p.x - v.bounds().origin.x - anchorOff.x, p.y - v.bounds().origin.y - anchorOff.y};
  if (!v.transform().isIdentity()) q = v.transform().apply(q);
  return {q.x + v.center().x, q.y + v.center().y};
}
Point fromSuper(const View& v, Point p, Point anchorOff) {
  // Applies the steps of toSuper() inverted and in the opposite order.
  Point q{p.x - v.center().x, p.y - v.center().y};
  if (!v.transform().isIdentity()) q = v.transform().inverted().apply(q);
  return {q.x + anchorOff.x + v.bounds().origin.x, q.y + anchorOff.y + v.bounds().origin.y};
}
}  // namespace

Point View::convertPointToView(Point p, const View* view) const {
  // Up to the root of this tree.
  const View* v = this;
  // Stops at the root without applying the root's own centre or transform, so the result is in the
  // root's bounds coordinates.
  while (v->superview_) {
    p = toSuper(*v, p, v->anchorOffset());
    v = v->superview_;
  }
  if (!view) return p;
  // The point is handed over in root coordinates, which is meaningful only when both views share a
  // root or their roots share a space.
  return view->convertPointFromView(p, nullptr);
}

Point View::convertPointFromView(Point p, const View* view) const {
  if (view) p = view->convertPointToView(p, nullptr);
  // Down from the root: collect the chain, then apply from the top.
  std::vector<const View*> chain;
  // The root is left out of the chain, to match the upward walk.
  for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = fromSuper(**it, p, (*it)->anchorOffset());
  return p;
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
  // Converts the corners and takes their bounding box, so a rotated rectangle comes back larger
  // than the original.
  return boundingBoxOfCorners(r, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
  return boundingBoxOfCorners(r, [&](Point p) { return convertPointFromView(p, view); });
}

// ---- Hit testing ---------------------------------------------------------------------------

bool View::pointInside(Point p, Event*) { return bounds_.contains(p); }

View* View::hitTest(Point p, Event* event) {
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
  // Tested before the subviews, so one that sticks out of its parent gets no hits there, even when
  // it is drawn unclipped.
  if (!pointInside(p, event)) return nullptr;
  // Later subviews lie in front, so they are asked first.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View* s = it->get();
    Point q = fromSuper(*s, p, s->anchorOffset());
    if (View* hit = s->hitTest(q, event)) return hit;
  }
  return this;
}

// ---- Gestures ---------------------------------------------------------------------------------

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  if (!g) return;
  // A recognizer belongs to one view at a time, and adding it again to the same view leaves a
  // single entry.
  if (g->view_ && g->view_ != this) g->view_->removeGestureRecognizer(g);
  if (std::find(gestures_.begin(), gestures_.end(), g) == gestures_.end()) gestures_.push_back(g);
  g->view_ = this;
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  auto it = std::find(gestures_.begin(), gestures_.end(), g);
  // A recognizer not attached here keeps its view pointer, which may name another view.
  if (it == gestures_.end()) return;
  (*it)->view_ = nullptr;
  gestures_.erase(it);
}

// ---- Responder chain -----------------------------------------------------------------------------

Responder* View::nextResponder() const {
  // A controller's root view passes to the controller first rather than straight to its superview.
  if (viewDelegate_) return viewDelegate_;
  return superview_;
}

std::string View::description() const {
  Rect f = frame();
  char buf[200];
  // Output longer than the buffer, as from a very long class name, is cut off but still
  // terminated.
  std::snprintf(buf, sizeof buf, "<%s: %p; frame = (%g %g; %g %g)>", className().c_str(),
                static_cast<const void*>(this), f.origin.x, f.origin.y, f.size.width, f.size.height);
  return buf;
}

}  // namespace ui

RUXI_STATELESS(ViewChanges,
               "the change counter only grows (readers compare it with their last look); the "
               "layout timer is held weakly by the main loop's turn");

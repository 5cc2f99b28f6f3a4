#include "Platform/UI/ViewController.h"

#include <algorithm>
#include <map>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
std::map<std::string, ViewController::Factory>& registry() {
  static std::map<std::string, ViewController::Factory> r;
  return r;
}
constexpr double kPresentationDuration = 0.3;
}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
  if (view_ && view_->viewDelegate_ == this) view_->viewDelegate_ = nullptr;
  for (auto& c : children_) c->parent_.reset();
}

std::shared_ptr<View> ViewController::view() {
  if (!view_ && !loading_) {
    loading_ = true;
    loadView();
    if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
    loading_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->viewDelegate_ == this) view_->viewDelegate_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->viewDelegate_ = this;
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::main().bounds())); }

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  inTransition_ = true;
  if (isAppearing && appearance_ != Appearance::Appeared && appearance_ != Appearance::Appearing) {
    appearance_ = Appearance::Appearing;
    viewWillAppear(animated);
  } else if (!isAppearing && (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)) {
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
  }
  pendingAnimated_ = animated;
}

void ViewController::endAppearanceTransition() {
  inTransition_ = false;
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(pendingAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(pendingAnimated_);
  }
}

void ViewController::rootViewWillMoveToWindow(Window* newWindow) {
  if (inTransition_) return;
  if (newWindow && appearance_ == Appearance::Disappeared) {
    appearance_ = Appearance::Appearing;
    viewWillAppear(false);
  } else if (!newWindow && appearance_ == Appearance::Appeared) {
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(false);
  }
}

void ViewController::rootViewDidMoveToWindow(Window* window) {
  if (inTransition_) return;
  if (window && appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(false);
  } else if (!window && appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(false);
  }
}

void ViewController::addChildViewController(const ViewControllerRef& child) {
  if (!child || child.get() == this) return;
  if (auto old = child->parent_.lock(); old && old.get() != this) child->removeFromParentViewController();
  if (std::find(children_.begin(), children_.end(), child) != children_.end()) return;
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  auto self = std::static_pointer_cast<ViewController>(shared_from_this());
  auto& siblings = parent->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

void ViewController::presentViewController(const ViewControllerRef& vc, bool animated,
                                           std::function<void()> completion) {
  if (!vc || presented_) return;
  auto self = std::static_pointer_cast<ViewController>(shared_from_this());
  // The presentation covers the whole window: the controller whose view sits
  // directly in the window goes out, the presented one's view comes in.
  ViewController* context = this;
  while (true) {
    if (context->view_ && context->view_->superviewPtr() && dynamic_cast<Window*>(context->view_->superviewPtr())) break;
    auto parent = context->parent_.lock();
    if (!parent) break;
    context = parent.get();
  }
  Window* window = context->view_ ? context->view_->window() : nullptr;
  presented_ = vc;
  vc->presenting_ = self;
  if (window && context->view_->superviewPtr() == window) {
    coveredView_ = context->view_;
    auto windowRef = std::static_pointer_cast<Window>(window->shared_from_this());
    auto v = vc->view();
    v->setFrame(window->bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    coveredView_->removeFromSuperview();
    windowRef->addSubview(v);
    coveredWindow_ = windowRef;
  }
  double wait = animated ? kPresentationDuration : 0;
  fnd::RunLoop::main().scheduleTimer(wait, false, [completion = std::move(completion)](fnd::Timer&) {
    if (completion) completion();
  });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  if (!presented_) {
    if (auto presenter = presenting_.lock()) presenter->dismissViewController(animated, std::move(completion));
    return;
  }
  auto self = std::static_pointer_cast<ViewController>(shared_from_this());
  // Dismiss the whole stack above this controller.
  if (presented_->presented_) presented_->dismissViewController(false, {});
  auto gone = presented_;
  presented_.reset();
  gone->presenting_.reset();
  if (gone->view_ && gone->view_->superviewPtr()) gone->view_->removeFromSuperview();
  auto window = coveredWindow_.lock();
  if (window && coveredView_) window->addSubview(coveredView_);
  coveredView_.reset();
  coveredWindow_.reset();
  double wait = animated ? kPresentationDuration : 0;
  fnd::RunLoop::main().scheduleTimer(wait, false, [gone, completion = std::move(completion)](fnd::Timer&) {
    if (completion) completion();
  });
}

Responder* ViewController::nextResponder() const {
  if (view_ && view_->superviewPtr()) return view_->superviewPtr();
  if (auto p = parent_.lock()) return p.get();
  if (auto p = presenting_.lock()) return p.get();
  return nullptr;
}

void ViewController::registerClass(const std::string& className, Factory factory) {
  if (className.empty() || !factory) return;
  registry()[className] = std::move(factory);
}

ViewControllerRef ViewController::makeWithClassName(const std::string& className) {
  if (className.empty()) return nullptr;
  auto it = registry().find(className);
  if (it == registry().end()) return nullptr;
  return it->second();
}

bool ViewController::isRegistered(const std::string& className) { return registry().count(className) > 0; }

}  // namespace ui

/*
 * Keeps a tab bar and a list of child controllers in step, with one child's view in the container
 * at a time. Taps and the setters end in show(), which takes the previous controller and swaps
 * views. Each caller therefore reads the previous selection before changing selected_, and updates
 * the bar before the swap. Until the container view is loaded only the state changes; loadView
 * then shows the current selection.
 */
#include "Platform/UI/TabBarController.h"

#include <algorithm>

#include "Platform/UI/AppearanceTransition.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TabBar.h"
#include "Platform/UI/View.h"

namespace ui {

TabBarControllerDelegate::~TabBarControllerDelegate() = default;

TabBarController::TabBarController() {
  Rect s = Screen::main().bounds();
  tabBar_ = std::make_shared<TabBar>(Rect{0, s.height() - TabBar::kHeight, s.width(), TabBar::kHeight});
  tabBar_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

void TabBarController::loadView() {
  auto container = std::make_shared<View>(Screen::main().bounds());
  setView(container);
  tabBar_->setFrame({0, container->bounds().height() - TabBar::kHeight, container->bounds().width(), TabBar::kHeight});
  container->addSubview(tabBar_);
  // The controller owns the bar and the bar owns this closure, so a strong reference here would
  // keep both alive for ever.
  std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
  tabBar_->setSelectAction([weak](long index) {
    if (auto self = weak.lock()) self->tabTapped(index);
  });
  show(nullptr);
}

void TabBarController::setViewControllers(std::vector<ViewControllerRef> controllers, bool) {
  // Null entries go first, so the loops below can use each controller unchecked.
  std::erase(controllers, nullptr);
  auto previous = selectedViewController();
  for (auto& vc : controllers_)
    if (std::find(controllers.begin(), controllers.end(), vc) == controllers.end()) {
      // The previous selection is left out here: show() removes its view inside the appearance
      // transition.
      if (vc->isViewLoaded() && vc != previous && vc->view()->superviewPtr()) vc->view()->removeFromSuperview();
    }
  // The old list keeps dropped controllers alive, and still children, until show() has swapped the
  // views.
  std::vector<ViewControllerRef> old = controllers_;
  controllers_ = std::move(controllers);
  std::vector<std::string> titles;
  for (auto& vc : controllers_) {
    if (vc->parentViewController().get() != this) {
      addChildViewController(vc);
      vc->didMoveToParentViewController(this);
    }
    titles.push_back(vc->title());
  }
  tabBar_->setTitles(std::move(titles));
  // The selection is kept by index, not by controller: with index 2 selected, a new list of two
  // falls back to 0, while a list of four stays at 2.
  if (controllers_.empty())
    selected_ = -1;
  else if (selected_ < 0 || selected_ >= static_cast<long>(controllers_.size()))
    selected_ = 0;
  tabBar_->setSelectedIndex(selected_);
  show(previous);
  for (auto& vc : old)
    if (std::find(controllers_.begin(), controllers_.end(), vc) == controllers_.end())
      vc->removeFromParentViewController();
}

ViewControllerRef TabBarController::selectedViewController() const {
  if (selected_ < 0 || selected_ >= static_cast<long>(controllers_.size())) return nullptr;
  return controllers_[static_cast<size_t>(selected_)];
}

void TabBarController::setSelectedIndex(long index) {
  if (index < 0 || index >= static_cast<long>(controllers_.size()) || index == selected_) return;
  auto previous = selectedViewController();
  selected_ = index;
  tabBar_->setSelectedIndex(index);
  show(previous);
}

void TabBarController::setSelectedViewController(const ViewControllerRef& vc) {
  auto it = std::find(controllers_.begin(), controllers_.end(), vc);
  if (it != controllers_.end()) setSelectedIndex(it - controllers_.begin());
}

void TabBarController::show(const ViewControllerRef& from) {
  if (!isViewLoaded()) return;
  auto to = selectedViewController();
  auto container = view();
  // Nothing to swap when the same controller is already in the container, or when there was none
  // and is none.
  if (to == from && (!to || to->view()->superviewPtr() == container.get())) return;
  std::unique_ptr<AppearanceTransition> appearance;
  // Loads the view before the transition begins, so that loading does not fall between its two
  // halves.
  if (to) to->view();
  if (container->window())
    appearance = std::make_unique<AppearanceTransition>(
        from && from->isViewLoaded() && from->view()->superviewPtr() == container.get()
            ? AppearanceTransition::controllersIn(from)
            : std::vector<ViewControllerRef>{},
        to ? AppearanceTransition::controllersIn(to) : std::vector<ViewControllerRef>{}, false);
  if (appearance) appearance->begin();
  if (from && from != to && from->isViewLoaded() && from->view()->superviewPtr() == container.get())
    from->view()->removeFromSuperview();
  if (to) {
    auto v = to->view();
    Rect b = container->bounds();
    // In a container 480 high the view gets 431, which leaves 49 for the bar.
    v->setFrame({0, 0, b.width(), b.height() - TabBar::kHeight});
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    container->insertSubviewBelow(v, tabBar_);
  }
  if (appearance) appearance->end();
}

void TabBarController::tabTapped(long index) {
  if (index < 0 || index >= static_cast<long>(controllers_.size())) return;
  auto vc = controllers_[static_cast<size_t>(index)];
  // The delegate may drop the last reference to this controller; keep holds it, as vc holds the
  // tapped one.
  auto keep = shared_from_this();
  // The delegate is asked even for the tab already selected; setSelectedIndex then does nothing,
  // but didSelect still follows.
  if (auto d = delegate(); d && !d->tabBarControllerShouldSelectViewController(*this, *vc)) return;
  setSelectedIndex(index);
  if (auto d = delegate()) d->tabBarControllerDidSelectViewController(*this, *vc);
}

}  // namespace ui

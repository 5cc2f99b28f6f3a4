/*
 * Sets up bar items from a view, a title or an image and runs their action on request. The title
 * and image constructors store the target through setTargetAction, and sendAction checks that it
 * is still alive before calling the action.
 */
#include "Platform/UI/BarButtonItem.h"

#include "Platform/UI/View.h"

namespace ui {

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, const fnd::ObjectRef& target,
                             std::string actionName, ActionFn action)
    : title_(std::move(title)), style_(style) {
  setTargetAction(target, std::move(actionName), std::move(action));
}

BarButtonItem::BarButtonItem(ImageRef image, BarButtonItemStyle style, const fnd::ObjectRef& target,
                             std::string actionName, ActionFn action)
    : image_(std::move(image)), style_(style) {
  setTargetAction(target, std::move(actionName), std::move(action));
}

void BarButtonItem::setTargetAction(const fnd::ObjectRef& target, std::string actionName, ActionFn action) {
  target_ = target;
  // The weak reference alone can't tell a null target from one that has died; with this flag the
  // first lets the action run and the second stops it.
  hasTarget_ = target != nullptr;
  actionName_ = std::move(actionName);
  action_ = std::move(action);
}

void BarButtonItem::setEnabled(bool e) {
  enabled_ = e;
  if (auto button = drawnButton_.lock()) button->setEnabled(e);
}

bool BarButtonItem::sendAction() {
  if (!enabled_ || !action_) return false;
  // This strong reference also keeps the target alive until the action returns.
  fnd::ObjectRef target = target_.lock();
  if (hasTarget_ && !target) return false;
  // The action may drop the last reference to this item.
  fnd::ObjectRef self = weak_from_this().lock();
  action_(self);
  return true;
}

}  // namespace ui

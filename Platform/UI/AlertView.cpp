#include "Platform/UI/AlertView.h"

#include <algorithm>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/TextField.h"

namespace ui {

namespace {
std::vector<std::shared_ptr<AlertView>>& shown() {
  static std::vector<std::shared_ptr<AlertView>> v;
  return v;
}
std::vector<std::shared_ptr<AlertView>>& visible() {
  static std::vector<std::shared_ptr<AlertView>> v;
  return v;
}
}  // namespace

AlertViewDelegate::~AlertViewDelegate() = default;

AlertView::AlertView(std::string title, std::string message, std::string cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)) {
  if (!cancelButtonTitle.empty()) {
    buttons_.push_back(std::move(cancelButtonTitle));
    cancelIndex_ = 0;
  }
  for (auto& t : otherButtonTitles) buttons_.push_back(std::move(t));
}

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message, std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles) {
  return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(cancelButtonTitle),
                                     std::move(otherButtonTitles));
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<size_t>(index)];
}

int AlertView::addButtonWithTitle(std::string title) {
  buttons_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  if (style == AlertViewStyle::Default) return;
  if (!textField_) textField_ = std::make_shared<TextField>(Rect{0, 0, 260, 30});
  textField_->setSecureTextEntry(style == AlertViewStyle::SecureTextInput);
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
  if (style_ == AlertViewStyle::Default || index != 0) return nullptr;
  return textField_;
}

void AlertView::show() {
  if (visible_) return;
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  auto d = delegate();
  if (d) d->willPresentAlertView(*this);
  visible_ = true;
  // The record is for tests; a long-running program keeps only the latest.
  if (shown().size() >= 100) shown().erase(shown().begin());
  shown().push_back(self);
  visible().push_back(self);
  if (d) d->didPresentAlertView(*this);
}

void AlertView::pressButton(int index) {
  if (!visible_ || index < 0 || index >= numberOfButtons()) return;
  auto self = shared_from_this();
  if (callback_) callback_(*this, index);
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
  if (!visible_) return;
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  auto d = delegate();
  if (d) d->alertViewWillDismissWithButtonIndex(*this, index);
  visible_ = false;
  auto& v = visible();
  v.erase(std::remove(v.begin(), v.end(), self), v.end());
  if (d) d->alertViewDidDismissWithButtonIndex(*this, index);
}

std::vector<std::shared_ptr<AlertView>> AlertView::shownAlerts() { return shown(); }
std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return visible(); }
std::shared_ptr<AlertView> AlertView::topMostAlert() { return visible().empty() ? nullptr : visible().back(); }
void AlertView::resetForTesting() {
  shown().clear();
  visible().clear();
}

}  // namespace ui

// Back to the first state between tests.
RUXI_RESET_HOOK(AlertViews, 0) { ui::AlertView::resetForTesting(); }

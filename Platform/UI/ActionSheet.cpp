/*
 * Shows a sheet of buttons over a window and reports the choice to a delegate. Titles are
 * collected first; showing the sheet builds fresh views from them, lays them out and adds the
 * sheet to a shared on-screen list that keeps it alive. Button taps and taps outside the panel
 * meet in clicked(), which tells the delegate and then dismisses. Dismissal takes the sheet out of
 * both its superview and the list, and the visible flag makes repeated show or dismiss calls do
 * nothing.
 */
#include "Platform/UI/ActionSheet.h"

#include <algorithm>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"

namespace ui {

ActionSheetDelegate::~ActionSheetDelegate() = default;

namespace {
std::vector<std::shared_ptr<ActionSheet>>& actionSheetsOnScreen() {
  static std::vector<std::shared_ptr<ActionSheet>> sheets;
  return sheets;
}
}  // namespace

// The order of adding fixes the indices: destructive "Delete", others "Copy" and "Move", cancel
// "Cancel" become 0, 1, 2 and 3. An empty destructive or cancel title adds no button and leaves
// its index at -1. The frame is provisional, since showInView() replaces it.
ActionSheet::ActionSheet(std::string title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                         std::string cancelButtonTitle, std::string destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : View(Rect{0, 0, 320, 480}), title_(std::move(title)), delegate_(delegate) {
  if (!destructiveButtonTitle.empty()) destructiveIndex_ = addButtonWithTitle(std::move(destructiveButtonTitle));
  for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
  if (!cancelButtonTitle.empty()) cancelIndex_ = addButtonWithTitle(std::move(cancelButtonTitle));
  setBackgroundColor(Color::gray(0, 0.4));
}

long ActionSheet::addButtonWithTitle(std::string title) {
  titles_.push_back(std::move(title));
  return static_cast<long>(titles_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(long index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return titles_[static_cast<size_t>(index)];
}

// An index out of range becomes -1, meaning no cancel button, which also turns off cancelling by a
// tap outside the panel.
void ActionSheet::setCancelButtonIndex(long index) {
  cancelIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
}

void ActionSheet::build() {
  // Loops over a copy because removing a view changes the sheet's own list.
  for (auto& s : std::vector<ViewRef>(subviews())) s->removeFromSuperview();
  buttons_.clear();
  panel_ = std::make_shared<View>(Rect{0, 0, bounds().width(), 0});
  addSubview(panel_);
  bool dark = style_ == ActionSheetStyle::BlackTranslucent || style_ == ActionSheetStyle::BlackOpaque;
  if (!title_.empty()) {
    titleLabel_ = std::make_shared<Label>(Rect{0, 0, bounds().width(), kButtonHeight});
    titleLabel_->setText(title_);
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setTextColor(Color::gray(dark ? 0.8 : 0.45));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setBackgroundColor(dark ? Color::gray(0.15, 0.95) : Color::gray(0.97));
    panel_->addSubview(titleLabel_);
  }
  for (long i = 0; i < numberOfButtons(); ++i) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setTitle(titles_[static_cast<size_t>(i)], ControlState::Normal);
    ColorRef color = i == destructiveIndex_ ? Color::rgb(1, 59 / 255.0, 48 / 255.0)
                                            : (dark ? Color::whiteColor() : Color::rgb(0, 122 / 255.0, 1));
    b->setTitleColor(color, ControlState::Normal);
    b->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFont(20) : Font::systemFont(20));
    b->setBackgroundColor(dark ? Color::gray(0.15, 0.95) : Color::whiteColor());
    b->setTag(i);
    // The sheet owns its buttons, so a strong reference in their action would form a cycle and
    // keep the sheet alive for good.
    std::weak_ptr<fnd::Object> weak = weak_from_this();
    b->addTarget(
        nullptr, "sheetButton",
        [weak, i](const fnd::ObjectRef&) {
          if (auto self = std::static_pointer_cast<ActionSheet>(weak.lock())) self->clicked(i);
        },
        ControlEvent::TouchUpInside);
    buttons_.push_back(b);
    panel_->addSubview(b);
  }
  setNeedsLayout();
  layoutIfNeeded();
}

// Stacks the rows from y = 0 and then places the panel so its lower edge meets the sheet's. With a
// title, two plain buttons and a cancel button at height 480, the buttons start at 44.5 and 89,
// cancel at 133.5 + 8 = 141.5, and the panel is 185.5 high at y = 294.5.
void ActionSheet::layoutSubviews() {
  if (!panel_) return;
  double w = bounds().width();
  double y = 0;
  if (titleLabel_) {
    titleLabel_->setFrame({0, 0, w, kButtonHeight});
    y += kButtonHeight + 0.5;
  }
  for (long i = 0; i < numberOfButtons(); ++i) {
    // Skipped by index, so cancel is drawn last even when buttons were added after it.
    if (i == cancelIndex_) continue;
    buttons_[static_cast<size_t>(i)]->setFrame({0, y, w, kButtonHeight});
    y += kButtonHeight + 0.5;
  }
  if (cancelIndex_ >= 0) {
    y += kCancelGap;
    buttons_[static_cast<size_t>(cancelIndex_)]->setFrame({0, y, w, kButtonHeight});
    y += kButtonHeight;
  }
  panel_->setFrame({0, bounds().height() - y, w, y});
}

void ActionSheet::showInView(View& view) {
  if (visible_) return;
  auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
  View* host = view.window() ? static_cast<View*>(view.window()) : &view;
  // Must come before build(), which takes its widths from the bounds.
  setFrame(host->bounds());
  setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  build();
  auto d = delegate();
  // The buttons exist by now, so the delegate can reach them, but isVisible() is still false.
  if (d) d->willPresentActionSheet(*this);
  host->addSubview(self);
  visible_ = true;
  actionSheetsOnScreen().push_back(self);
  View::animate(kAnimationDuration, [] {});
  if (d) d->didPresentActionSheet(*this);
}

void ActionSheet::clicked(long index) {
  // Holds the sheet through the callback. If the delegate dismisses it there, the call below finds
  // it no longer visible and returns.
  auto self = shared_from_this();
  if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(long index, bool animated) {
  if (!visible_) return;
  // Leaving the superview and the list can drop the last other references, and the sheet is still
  // needed for the final callback.
  auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
  auto d = delegate();
  if (d) d->actionSheetWillDismissWithButtonIndex(*this, index);
  // Cleared before the did-dismiss callback, so the delegate may show the same sheet again from
  // there.
  visible_ = false;
  if (animated) View::animate(kAnimationDuration, [] {});
  removeFromSuperview();
  auto& on = actionSheetsOnScreen();
  on.erase(std::remove(on.begin(), on.end(), self), on.end());
  if (d) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

void ActionSheet::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  // A tap on the dimmed area outside the panel cancels.
  if (touches.empty() || cancelIndex_ < 0 || !panel_) return;
  // The panel is a direct subview, so its frame and this point share the sheet's coordinates.
  Point p = touches.front()->locationInView(this);
  if (!panel_->frame().contains(p)) clicked(cancelIndex_);
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() { return actionSheetsOnScreen(); }

}  // namespace ui

// A sheet left on screen would still answer taps of the next test.
RUXI_RESET_HOOK(ActionSheetsOnScreen, 0) { ui::actionSheetsOnScreen().clear(); }

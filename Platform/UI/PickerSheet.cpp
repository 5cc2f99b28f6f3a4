/*
 * Builds a row picker anchored to the bottom of its host and runs it from showing to closing.
 * Showing rebuilds the subviews, adds the sheet to the host and stores it in a shared list that
 * keeps it alive; closing undoes both. A selection change, whether from a tap, a drag or a caller,
 * goes through selectRow, which clamps the index and refreshes the labels. The two buttons and a
 * tap outside the panel end in done or cancel, which close the sheet first and call the block
 * afterwards.
 */
#include "Platform/UI/PickerSheet.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
// These are owning references, so a sheet lives on while listed even if its creator drops it.
std::vector<std::shared_ptr<PickerSheet>>& pickerSheetsOnScreen() {
  static std::vector<std::shared_ptr<PickerSheet>> sheets;
  return sheets;
}
constexpr double kPickerSheetWheelHeight = PickerSheet::kRowHeight * PickerSheet::kShownRows;
}  // namespace

PickerSheet::PickerSheet(std::string title, std::vector<std::string> rows, long initialSelection, DoneBlock done,
                         CancelBlock cancel)
    : View(Rect{0, 0, 320, 480}),
      title_(std::move(title)),
      rows_(std::move(rows)),
      done_(std::move(done)),
      cancel_(std::move(cancel)) {
  setBackgroundColor(Color::gray(0, 0.4));
  selectRow(initialSelection);
}

// With five rows, 9 becomes 4 and -3 becomes 0. With no rows the selection is 0, which is then no
// valid index, so readers of rows_ must check it. Before build there are no labels and the refresh
// does nothing.
void PickerSheet::selectRow(long index) {
  const long last = static_cast<long>(rows_.size()) - 1;
  selected_ = last < 0 ? 0 : std::clamp(index, 0L, last);
  refreshWheel();
}

void PickerSheet::build() {
  // Walks a copy, because removing a view changes the list of subviews.
  for (auto& s : std::vector<ViewRef>(subviews())) s->removeFromSuperview();
  const double w = bounds().width();
  panel_ = std::make_shared<View>(Rect{0, 0, w, kBarHeight + kPickerSheetWheelHeight});
  panel_->setBackgroundColor(Color::whiteColor());
  addSubview(panel_);
  auto bar = std::make_shared<View>(Rect{0, 0, w, kBarHeight});
  bar->setBackgroundColor(Color::gray(0.96));
  panel_->addSubview(bar);
  titleLabel_ = std::make_shared<Label>(Rect{70, 0, w - 140, kBarHeight});
  titleLabel_->setText(title_);
  titleLabel_->setFont(Font::boldSystemFont(16));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  bar->addSubview(titleLabel_);
  // The sheet owns its buttons and they hold these handlers, so a strong reference here would be a
  // cycle that keeps the sheet alive after closing.
  std::weak_ptr<fnd::Object> weak = weak_from_this();
  auto makeButton = [&](const std::string& text, double x, bool isDone) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({x, 0, 64, kBarHeight});
    b->setTitle(text, ControlState::Normal);
    b->setTitleColor(Color::rgb(0, 122 / 255.0, 1), ControlState::Normal);
    b->titleLabel()->setFont(isDone ? Font::boldSystemFont(16) : Font::systemFont(16));
    b->addTarget(
        nullptr, isDone ? "pickerDone" : "pickerCancel",
        [weak, isDone](const fnd::ObjectRef&) {
          auto self = std::static_pointer_cast<PickerSheet>(weak.lock());
          if (!self) return;
          if (isDone)
            self->done();
          else
            self->cancel();
        },
        ControlEvent::TouchUpInside);
    bar->addSubview(b);
    return b;
  };
  cancelButton_ = makeButton("取消", 6, false);
  doneButton_ = makeButton("完成", w - 70, true);
  wheel_ = std::make_shared<View>(Rect{0, kBarHeight, w, kPickerSheetWheelHeight});
  wheel_->setClipsToBounds(true);
  panel_->addSubview(wheel_);
  // Integer division puts the band at 36 * 2 = 72, the third of the five rows.
  band_ = std::make_shared<View>(Rect{0, kRowHeight * (kShownRows / 2), w, kRowHeight});
  band_->setBackgroundColor(Color::gray(0.92));
  wheel_->addSubview(band_);
  wheelLabels_.clear();
  for (int i = 0; i < kShownRows; ++i) {
    auto label = std::make_shared<Label>(Rect{0, i * kRowHeight, w, kRowHeight});
    label->setTextAlignment(TextAlignment::Center);
    label->setUserInteractionEnabled(false);
    wheel_->addSubview(label);
    wheelLabels_.push_back(label);
  }
  refreshWheel();
  setNeedsLayout();
  layoutIfNeeded();
}

void PickerSheet::refreshWheel() {
  for (int i = 0; i < static_cast<int>(wheelLabels_.size()); ++i) {
    // With row 0 selected, labels 0 and 1 map to rows -2 and -1 and stay blank, while label 2
    // shows row 0.
    const long row = selected_ + i - kShownRows / 2;
    const bool shown = row >= 0 && row < static_cast<long>(rows_.size());
    const auto& label = wheelLabels_[static_cast<size_t>(i)];
    label->setText(shown ? rows_[static_cast<size_t>(row)] : std::string());
    const bool middle = i == kShownRows / 2;
    label->setFont(middle ? Font::boldSystemFont(21) : Font::systemFont(18));
    label->setTextColor(middle ? Color::blackColor() : Color::gray(0.6));
  }
}

// The panel is 44 + 5 * 36 = 224 high, so in bounds 480 high its top is at 256. Nothing can be
// placed until build has made the panel.
void PickerSheet::layoutSubviews() {
  if (!panel_) return;
  const double h = kBarHeight + kPickerSheetWheelHeight;
  panel_->setFrame({0, bounds().height() - h, bounds().width(), h});
}

void PickerSheet::showInView(View& view) {
  if (visible_) return;
  auto self = std::static_pointer_cast<PickerSheet>(shared_from_this());
  View* host = view.window() ? static_cast<View*>(view.window()) : &view;
  // The frame must be set before build, which takes the widths of the panel and its contents from
  // the bounds.
  setFrame(host->bounds());
  setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  build();
  host->addSubview(self);
  visible_ = true;
  pickerSheetsOnScreen().push_back(self);
  View::animate(kAnimationDuration, [] {});
}

void PickerSheet::close() {
  if (!visible_) return;
  // Keeps the sheet alive while the host and the list both let go of it.
  auto self = std::static_pointer_cast<PickerSheet>(shared_from_this());
  visible_ = false;
  View::animate(kAnimationDuration, [] {});
  removeFromSuperview();
  auto& sheets = pickerSheetsOnScreen();
  sheets.erase(std::remove(sheets.begin(), sheets.end(), self), sheets.end());
}

// The local reference keeps the members valid until the block returns, since close may drop the
// last other one. A sheet without rows closes without calling either block.
void PickerSheet::done() {
  if (!visible_) return;
  auto self = shared_from_this();
  close();
  const std::string value = selected_ < static_cast<long>(rows_.size()) ? rows_[static_cast<size_t>(selected_)] : "";
  if (done_ && !rows_.empty()) done_(selected_, value);
}

void PickerSheet::cancel() {
  if (!visible_) return;
  auto self = shared_from_this();
  close();
  if (cancel_) cancel_();
}

void PickerSheet::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  if (touches.empty() || !wheel_) return;
  Point p = touches.front()->locationInView(wheel_.get());
  tracking_ = wheel_->bounds().contains(p);
  dragged_ = false;
  trackStartY_ = p.y;
  trackStartSelection_ = selected_;
}

void PickerSheet::touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  if (!tracking_ || touches.empty()) return;
  const double dy = touches.front()->locationInView(wheel_.get()).y - trackStartY_;
  // Stays set for the rest of the touch, so a drag that returns to its start is not taken for a
  // tap on lifting.
  if (std::fabs(dy) >= kRowHeight / 2) dragged_ = true;
  // Dragging the wheel down brings earlier rows into the band.
  selectRow(trackStartSelection_ - static_cast<long>(std::lround(dy / kRowHeight)));
}

// A touch that began on the wheel never cancels, wherever it lifts. For a tap, y = 150 gives
// floor(150 / 36) = 4, and 4 - 2 moves the selection two rows on; a tap in the band moves it by 0.
void PickerSheet::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  if (touches.empty()) return;
  if (tracking_) {
    tracking_ = false;
    if (!dragged_) {
      const double y = touches.front()->locationInView(wheel_.get()).y;
      selectRow(selected_ + static_cast<long>(std::floor(y / kRowHeight)) - kShownRows / 2);
    }
    return;
  }
  // A tap on the dimmed area above the panel.
  if (panel_ && !panel_->frame().contains(touches.front()->locationInView(this))) cancel();
}

// Returns a copy, so a caller can close sheets while walking it.
std::vector<std::shared_ptr<PickerSheet>> PickerSheet::visibleSheets() { return pickerSheetsOnScreen(); }

}  // namespace ui

// A sheet left on screen would still answer taps of the next test.
RUXI_RESET_HOOK(PickerSheetsOnScreen, 0) { ui::pickerSheetsOnScreen().clear(); }

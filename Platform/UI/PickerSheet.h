// PickerSheet: a one-column picker that rises from the bottom of a window over
// a dimmed screen, with a bar holding "取消" (left), the title and "完成"
// (right) above the wheel. The wheel shows the selected row in its middle band
// and two rows above and below; a tap on a shown row selects it, a drag up or
// down moves the selection by one row per 36 points. "完成" hands the selected
// row and its text to the done block, "取消" (and a tap on the dimmed area)
// calls the cancel block; either way the sheet leaves the window at once (an
// animated 0.25 s view animation is recorded).
//
// The sheet stays alive while it shows (visibleSheets() holds it).
//
// Threading: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/View.h"

namespace ui {

class Button;
class Label;

class PickerSheet : public View {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kRowHeight = 36;
  static constexpr int kShownRows = 5;
  static constexpr double kAnimationDuration = 0.25;

  using DoneBlock = std::function<void(long selectedIndex, const std::string& selectedValue)>;
  using CancelBlock = std::function<void()>;

  PickerSheet(std::string title, std::vector<std::string> rows, long initialSelection, DoneBlock done,
              CancelBlock cancel);

  const std::string& title() const { return title_; }
  const std::vector<std::string>& rows() const { return rows_; }
  long selectedIndex() const { return selected_; }
  // Moves the wheel to the row (clamped to the rows).
  void selectRow(long index);
  bool isVisible() const { return visible_; }

  // Shows the sheet over the window of `view` (over `view` itself when it is
  // in no window).
  void showInView(View& view);
  // The bar's buttons.
  void done();
  void cancel();

  const std::shared_ptr<View>& panel() const { return panel_; }
  const std::shared_ptr<Button>& doneButton() const { return doneButton_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
  // The wheel's row labels, top to bottom (kShownRows of them).
  const std::vector<std::shared_ptr<Label>>& wheelLabels() const { return wheelLabels_; }

  void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void layoutSubviews() override;
  std::string className() const override { return "PickerSheet"; }

  // Sheets on screen now, oldest first.
  static std::vector<std::shared_ptr<PickerSheet>> visibleSheets();

 private:
  void build();
  void refreshWheel();
  void close();
  std::string title_;
  std::vector<std::string> rows_;
  long selected_ = 0;
  DoneBlock done_;
  CancelBlock cancel_;
  std::shared_ptr<View> panel_;
  std::shared_ptr<View> wheel_;
  std::shared_ptr<View> band_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> doneButton_;
  std::shared_ptr<Button> cancelButton_;
  std::vector<std::shared_ptr<Label>> wheelLabels_;
  bool visible_ = false;
  // A touch that began on the wheel: where, and the selection then.
  bool tracking_ = false;
  bool dragged_ = false;
  double trackStartY_ = 0;
  long trackStartSelection_ = 0;
};

}  // namespace ui

// QVRXSwipeCell: a themed row whose content slides in a container wider than
// the row: a leading edit button hides off the left edge (container x -40),
// the menu off the right. The cell decides nothing: swipes, the edit button
// and taps are reported to the table as cell actions (a plain report with the
// direction as user info, then one with the list screen's selector), and the
// list screen toggles the row (swipeAnimated...). In an editing table the
// container stands at x 0 and the edit button opens the menu like a delete
// confirmation; a tap puts the row back.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Platform/UI/GestureRecognizer.h"

namespace ui {
class Button;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

class QVRXSwipeCell : public QVDefaultCell, public ui::GestureRecognizerDelegate {
 public:
  static constexpr int64_t kUnrecorded = std::numeric_limits<int64_t>::max();
  static constexpr double kSwipeDuration = 0.2;
  static constexpr const char* kLeftSwipeSelector = "swipeCellLeftSwipeGestureWithInfo:";
  static constexpr const char* kRightSwipeSelector = "swipeCellRightSwipeGestureWithInfo:";
  static constexpr const char* kDidCloseSelector = "swipeCellDidCloseWithInfo:";

  QVRXSwipeCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVRXSwipeCell() override;
  RUXI_CLASS(QVRXSwipeCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  // One toggle in a 0.2 s animation (0 s when not animated), then the completion.
  void swipeAnimatedCompletion(bool animated, std::function<void()> completion);
  // The same, then the did-close report.
  void swipeAnimated(bool animated);
  // One toggle without animation.
  void swipe();
  void setEditing(bool editing, bool animated) override;
  void editingAnimaton(bool animated);

  void editCellAction();
  void showEditCellAction();
  // The swipe recognizers' actions: each reports the swipe to the table. A row
  // without a swipe menu overrides them to do nothing.
  virtual void rightSwipeGesture(const fnd::ObjectRef& sender);
  virtual void leftSwipeGesture(const fnd::ObjectRef& sender);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& g, ui::Touch& touch) override;

  // Hooks, empty here.
  virtual void doCustomSwipAction() {}
  virtual void doCustomEditingAnimationWithEditing(bool editing) {}

  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  // Adds to the container the menu's "删除" button at the frame, in the delete
  // look of the comment rows; a tap calls `pressed`.
  std::shared_ptr<ui::Button> addMenuDeleteButton(const ui::Rect& frame, std::function<void()> pressed);
  double swipeLength() const { return swipeLength_; }
  void setSwipeLength(double l) { swipeLength_ = l; }
  const std::shared_ptr<ui::Button>& editCellButton() const { return editCellButton_; }
  int64_t editingModelOffset() const { return editingModelOffset_; }
  void setEditingModelOffset(int64_t o) { editingModelOffset_ = o; }
  bool editingHiddenMoveControl() const { return editingHiddenMoveControl_; }
  void setEditingHiddenMoveControl(bool e) { editingHiddenMoveControl_ = e; }
  int64_t originalSeparatorLineLeft() const { return originalSeparatorLineLeft_; }
  const std::shared_ptr<ui::TapGestureRecognizer>& tapGestureRecognizer() const { return tapGestureRecognizer_; }
  const std::shared_ptr<ui::SwipeGestureRecognizer>& rightSwipeGestureRecognizer() const { return rightSwipeGesture_; }
  const std::shared_ptr<ui::SwipeGestureRecognizer>& leftSwipeGestureRecognizer() const { return leftSwipeGesture_; }

 private:
  // The container's right edge, in the cell's coordinates.
  double containerRight() const;
  void report(const fnd::ObjectRef& plainControl, bool direction, const std::string& selector);
  std::shared_ptr<ui::View> containerView_;
  double swipeLength_ = 0;
  std::shared_ptr<ui::Button> editCellButton_;
  int64_t editingModelOffset_ = -40;
  bool editingHiddenMoveControl_ = false;
  int64_t originalSeparatorLineLeft_ = kUnrecorded;
  std::shared_ptr<ui::TapGestureRecognizer> tapGestureRecognizer_;
  std::shared_ptr<ui::SwipeGestureRecognizer> rightSwipeGesture_;
  std::shared_ptr<ui::SwipeGestureRecognizer> leftSwipeGesture_;
  bool recognizerDelegatesSet_ = false;
};

// QVSwipeCell: the swipe row of the second list family. The content view
// slides left over an operation container that lies behind it (subclasses put
// their menu buttons in the container and may widen it). The row is open while
// the content view's x is below 0.
//
// Swipes left or right toggle the row (not while editing); a tap on the open
// row's content closes it. On opening the row tells its QVTableView, which
// closes every other visible swipe row. Every fill closes the row without
// animation and attaches the swipe recognisers only for a swipable item; the
// container is hidden for other items.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

namespace ui {
class SwipeGestureRecognizer;
class TapGestureRecognizer;
class View;
}  // namespace ui

class QVSwipeCell : public QVHJBaseCell {
 public:
  static constexpr double kSwipeDuration = 0.2;
  static constexpr double kOperationContainerWidth = 50;

  QVSwipeCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~QVSwipeCell() override;
  RUXI_CLASS(QVSwipeCell, QVHJBaseCell)

  const std::shared_ptr<ui::View>& operationContainerView() const { return operationContainerView_; }
  const std::shared_ptr<ui::SwipeGestureRecognizer>& rightSwipeGesture() const { return rightSwipeGesture_; }
  const std::shared_ptr<ui::SwipeGestureRecognizer>& leftSwipeGesture() const { return leftSwipeGesture_; }
  const std::shared_ptr<ui::TapGestureRecognizer>& tapGestureRecognizer() const { return tapGestureRecognizer_; }
  bool isCurrentOperationOpen() const;

  // Opens a closed row (content x exactly 0), else closes it.
  void swipeAnimated(bool animated, std::function<void()> completion);
  // Closes an open row; nothing (and no completion) for a closed one.
  void closeAnimated(bool animated, std::function<void()> completion);

  void rightSwipeGestureAction(const fnd::ObjectRef& sender);
  void leftSwipeGestureAction(const fnd::ObjectRef& sender);
  void tapGestureAction(const fnd::ObjectRef& sender);

  void firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  void layoutSubviews() override;

 private:
  void slideTo(double contentX, bool animated, std::function<void()> done);
  void followContent();
  void attach(const std::shared_ptr<ui::TapGestureRecognizer>& g, bool on);

  std::shared_ptr<ui::View> operationContainerView_;
  std::shared_ptr<ui::SwipeGestureRecognizer> rightSwipeGesture_;
  std::shared_ptr<ui::SwipeGestureRecognizer> leftSwipeGesture_;
  std::shared_ptr<ui::TapGestureRecognizer> tapGestureRecognizer_;
};

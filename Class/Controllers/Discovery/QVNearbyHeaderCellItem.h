// QVNearbyHeaderCellItem / QVNearbyHeaderCell: the first row of both nearby
// pages, 50 points high, with the posts button (tag 100) and the people button
// (tag 101) meeting at the middle of the row. The item's currentIndex (0 posts,
// 1 people) decides which one is drawn selected when the row is filled; a tap
// reports "operationButtonTappedWithInfo:" with the tapped button's page index
// (its tag less 100) as the user info, also for the selected button, and does
// not change the buttons' look itself.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

namespace ui {
class Button;
}

class QVNearbyHeaderCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 50;
  QVNearbyHeaderCellItem();
  RUXI_CLASS(QVNearbyHeaderCellItem, QVDefaultCellItem)

  long currentIndex() const { return currentIndex_; }
  void setCurrentIndex(long index) { currentIndex_ = index; }

 private:
  long currentIndex_ = 0;
};

class QVNearbyHeaderCell : public QVDefaultCell {
 public:
  static constexpr const char* kOperationTapped = "operationButtonTappedWithInfo:";
  static constexpr int kLeftTag = 100;
  static constexpr int kRightTag = 101;

  QVNearbyHeaderCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVNearbyHeaderCell, QVDefaultCell)

  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  int currentTag() const { return currentTag_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void updateButtonType();
  void operationButtonClick(const std::shared_ptr<ui::Button>& button);

 private:
  std::shared_ptr<ui::Button> leftButton_;
  std::shared_ptr<ui::Button> rightButton_;
  int currentTag_ = kLeftTag;
  bool wired_ = false;
};

// QVRSSLoadCell: draws a QVRSSLoadCellItem: the "点击加载更多" button, whose tap
// goes to the list as "rssLoadCellLoadButtonPressedWithInfo:".
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVFlatButton;

class QVRSSLoadCell : public QVDefaultCell {
 public:
  static constexpr const char* kLoadButtonPressed = "rssLoadCellLoadButtonPressedWithInfo:";
  static constexpr const char* kLoadTitle = "点击加载更多";

  QVRSSLoadCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVRSSLoadCell, QVDefaultCell)

  const std::shared_ptr<QVFlatButton>& loadButton() const { return loadButton_; }
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void loadButtonPressed();

 private:
  std::shared_ptr<QVFlatButton> loadButton_;
  bool wired_ = false;
};

// QVRSSUserDetailCellItem: the header row of one person (its raw object a
// QVPersonItem), not selectable, no accessory; its cell is QVRSSUserDetailCell.
// A person sets the name's height (the name in "|Root|RSS|UserNameLabel"
// within 260 points), the counts line's (the line of the
// "|Root|Operation|PlainButton" font) and the row's: name + 110 + 15 + counts + 30.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPersonItem;

class QVRSSUserDetailCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kNameWidth = 260;
  QVRSSUserDetailCellItem();
  RUXI_CLASS(QVRSSUserDetailCellItem, QVDefaultCellItem)
  void setRawObject(const fnd::Value& raw) override;
  std::shared_ptr<QVPersonItem> personItem() const;
  double authorNameHeight() const { return authorNameHeight_; }
  double charactersViewHeight() const { return charactersViewHeight_; }

 private:
  double authorNameHeight_ = 0;
  double charactersViewHeight_ = 0;
};

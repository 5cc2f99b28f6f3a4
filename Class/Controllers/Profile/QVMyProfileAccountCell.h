// QVMyProfileAccountCell: the binding row as drawn: four 15-point icons at its
// right end, right to left WeChat (tag 10), QQ (11), microblog (12) and phone
// (13), each lit or grey by the user settings' bindings.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVMyProfileAccountCell : public QVDefaultCell {
 public:
  QVMyProfileAccountCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVMyProfileAccountCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
};

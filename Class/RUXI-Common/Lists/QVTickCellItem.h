// QVTickCellItem: a 65-point row with a title and a tick box (the sharing
// screens' recipient rows); its cell belongs to the sharing screens.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTickCellItem : public QVDefaultCellItem {
 public:
  QVTickCellItem(std::optional<std::string> title, bool ticked);
  RUXI_CLASS(QVTickCellItem, QVDefaultCellItem)
  bool ticked() const { return ticked_; }
  void setTicked(bool t) { ticked_ = t; }

 private:
  bool ticked_ = false;
};

// QVMyProfileSettingCellItem: an 85-point row with the signed-in user's avatar
// and name (its raw object is the signed-in person, none while nobody is
// signed in). No screen shows it yet.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPersonItem;

class QVMyProfileSettingCellItem : public QVDefaultCellItem {
 public:
  QVMyProfileSettingCellItem();
  RUXI_CLASS(QVMyProfileSettingCellItem, QVDefaultCellItem)
  std::shared_ptr<QVPersonItem> personItem() const { return as<QVPersonItem>(); }
};

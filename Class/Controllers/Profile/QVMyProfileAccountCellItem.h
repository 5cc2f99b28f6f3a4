// QVMyProfileAccountCellItem: the settings row "绑定社交平台" with one icon per
// sign-in source, lit when the account is bound to it. The settings screen
// sets its action.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVMyProfileAccountCellItem : public QVDefaultCellItem {
 public:
  QVMyProfileAccountCellItem();
  RUXI_CLASS(QVMyProfileAccountCellItem, QVDefaultCellItem)
};

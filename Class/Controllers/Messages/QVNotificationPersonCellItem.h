// QVNotificationPersonCellItem: a person row whose cell marks the row unread
// with a dot at the avatar's top left corner (new followers, friends who just
// joined). Made and filled as the person row is.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Profile/QVPersonCellItem.h"

class QVNotificationPersonCellItem : public QVPersonCellItem {
 public:
  QVNotificationPersonCellItem();
  RUXI_CLASS(QVNotificationPersonCellItem, QVPersonCellItem)
};

// QVPostLikeAvatarCellItem: a row of seven of a post's likers (the post is the
// raw object), 60 points high, not selectable.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPostLikeAvatarCellItem : public QVDefaultCellItem {
 public:
  QVPostLikeAvatarCellItem();
  RUXI_CLASS(QVPostLikeAvatarCellItem, QVDefaultCellItem)
};

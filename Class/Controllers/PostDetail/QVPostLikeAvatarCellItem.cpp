/*
 * Ties the likers row to its cell class and fixes its height and styles on construction.
 */
#include "Class/Controllers/PostDetail/QVPostLikeAvatarCellItem.h"

#include "Class/Controllers/PostDetail/QVPostLikeAvatarCell.h"

QVPostLikeAvatarCellItem::QVPostLikeAvatarCellItem() {
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setCellClass<QVPostLikeAvatarCell>();
  setCellHeight(60);
}

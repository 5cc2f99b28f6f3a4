// QVLikeFeedCellItem: the row of a like activity (its raw object a
// QVLikeFeedItem): a person liked posts (like type 1, shown by QVLikePostCell
// with up to six photo tiles in two rows of three), liked albums (2) or made
// albums (3), both shown by the albums' row QVLikeAlbumCell. The row is not
// selectable; its height follows the tiles: with T = (screen width - 10) / 3
// and the pitch P = T + 2.5, R rows of posts (at most 2) give R x P + 70, an
// album activity P + 70.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Feeds/QVFeedCellItem.h"

class QVLikeFeedItem;

class QVLikeFeedCellItem : public QVFeedCellItem {
 public:
  QVLikeFeedCellItem();
  RUXI_CLASS(QVLikeFeedCellItem, QVFeedCellItem)

  // The tile side and pitch for the screen width.
  static double tileSide();
  static double tilePitch();

  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVLikeFeedItem> likeFeedItem() const;
};

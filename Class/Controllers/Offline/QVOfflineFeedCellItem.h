// QVOfflineFeedCellItem: the item of a cached post's row: a 100-point swipe
// row whose raw object is the post's QVOfflineFeedItem; its left swipe reveals
// "删除". noAuthorName marks the rows of one author's list.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"

class QVOfflineFeedItem;

class QVOfflineFeedCellItem : public QVRXSwipeCellItem {
 public:
  static constexpr double kRowHeight = 100;
  static constexpr double kMenuWidth = 130;

  explicit QVOfflineFeedCellItem(const std::shared_ptr<QVOfflineFeedItem>& item);
  RUXI_CLASS(QVOfflineFeedCellItem, QVRXSwipeCellItem)

  std::shared_ptr<QVOfflineFeedItem> offlineFeedItem() const;
  bool noAuthorName() const { return noAuthorName_; }
  void setNoAuthorName(bool v) { noAuthorName_ = v; }

 private:
  bool noAuthorName_ = false;
};

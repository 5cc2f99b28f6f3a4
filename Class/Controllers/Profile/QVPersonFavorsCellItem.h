// QVPersonFavorsCellItem: a 60-point row with a post's like button and the
// avatars of the people who liked it. Its raw object holds posts (a like
// activity or an album); the first of them is the post shown. No screen shows
// it yet.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPostItem;

class QVPersonFavorsCellItem : public QVDefaultCellItem {
 public:
  QVPersonFavorsCellItem();
  RUXI_CLASS(QVPersonFavorsCellItem, QVDefaultCellItem)
  // The first post of the raw object's posts, nil when there is none.
  std::shared_ptr<QVPostItem> postItem() const;
};

// QVAlbumDecoratorItem: the signed-in user's local state of one album: the post
// played last, the album's oldest post and the order of its post list
// ("albumPostOrderAscend"), all stored.
#pragma once

#include "Class/RUXI-Common/Items/QVPostListDecoratorItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVAlbumDecoratorItem : public QVPostListDecoratorItem {
 public:
  QVAlbumDecoratorItem() : QVPostListDecoratorItem("albumPostOrderAscend", true) {}
  RUXI_CLASS(QVAlbumDecoratorItem, QVPostListDecoratorItem)

  bool albumPostOrderAscend() const { return postOrderAscend(); }
  void setAlbumPostOrderAscend(bool v) { setPostOrderAscend(v); }
};

// QVPersonDecoratorItem: the signed-in user's local state of one person: the
// person's post played last and the order of the person's profile post list
// ("profilePostOrderAscend"). earlistPostId is set by the profile post list
// whenever it loads and is not stored.
#pragma once

#include "Class/RUXI-Common/Items/QVPostListDecoratorItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonDecoratorItem : public QVPostListDecoratorItem {
 public:
  QVPersonDecoratorItem() : QVPostListDecoratorItem("profilePostOrderAscend", false) {}
  RUXI_CLASS(QVPersonDecoratorItem, QVPostListDecoratorItem)

  bool profilePostOrderAscend() const { return postOrderAscend(); }
  void setProfilePostOrderAscend(bool v) { setPostOrderAscend(v); }
};

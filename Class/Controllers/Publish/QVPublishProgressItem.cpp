/*
 * Wraps a post for the progress queue; a null post gives an item with neither id nor post.
 */
#include "Class/Controllers/Publish/QVPublishProgressItem.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"

std::shared_ptr<QVPublishProgressItem> QVPublishProgressItem::itemWithPostItem(
    const std::shared_ptr<QVPostItem>& post) {
  auto item = std::make_shared<QVPublishProgressItem>();
  item->setQvId(post ? post->qvId() : std::nullopt);
  item->setPostItem(post);
  return item;
}

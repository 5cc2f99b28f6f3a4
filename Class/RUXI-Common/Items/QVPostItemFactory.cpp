#include "Class/RUXI-Common/Items/QVPostItemFactory.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemWrapper.h"

std::shared_ptr<QVPostItemFactory> QVPostItemFactory::getInstance() {
  // Kept for the life of the process: posts may be freed while statics die.
  static auto* instance = new std::shared_ptr<QVPostItemFactory>(std::make_shared<QVPostItemFactory>());
  return *instance;
}

std::shared_ptr<QVPostItem> QVPostItemFactory::registerItem(const std::shared_ptr<QVPostItem>& item, bool merge) {
  const auto& id = item->qvId();
  if (!id) return item;
  auto it = postItemWrappersDict_.find(*id);
  if (it == postItemWrappersDict_.end()) {
    postItemWrappersDict_.emplace(*id, std::make_shared<QVPostItemWrapper>(item));
    return item;
  }
  if (auto live = it->second->weakPostItem()) {
    if (merge) live->copyValuesFromItem(*item);
    return live;
  }
  it->second->setWeakPostItem(item);
  return item;
}

std::shared_ptr<QVPostItem> QVPostItemFactory::postItemWithInfo(const fnd::Value& info) {
  if (!info.isDict()) return nullptr;
  return registerItem(QVRawItem::createWithDict<QVPostItem>(info), true);
}

std::shared_ptr<QVPostItem> QVPostItemFactory::postItemWithPostId(const std::optional<std::string>& postId) {
  if (!postId) return nullptr;
  auto it = postItemWrappersDict_.find(*postId);
  if (it != postItemWrappersDict_.end()) {
    if (auto live = it->second->weakPostItem()) return live;
  }
  auto post = std::make_shared<QVPostItem>();
  post->setQvId(postId);
  return registerItem(post, false);
}

void QVPostItemFactory::reset() { postItemWrappersDict_.clear(); }

void QVPostItemFactory::postItemDidFree(const std::string& postId) {
  auto it = postItemWrappersDict_.find(postId);
  if (it != postItemWrappersDict_.end() && it->second->isEmpty()) postItemWrappersDict_.erase(it);
}

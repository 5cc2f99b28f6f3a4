// QVRelationItem: an entry of a people list (followers, following, likers,
// recommendations, found friends): the one live person of the entry and the
// facts of this relation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class QVRelationItem : public QVRawItem {
 public:
  RUXI_CLASS(QVRelationItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;
  // A fake relation holding a new fake person (not in the identity map).
  void initFakeItem() override;

  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> v) { personItem_ = std::move(v); }
  bool watched() const { return watched_; }
  void setWatched(bool v) { watched_ = v; }
  bool unread() const { return unread_; }
  void setUnread(bool v) { unread_ = v; }
  int64_t distance() const { return distance_; }
  void setDistance(int64_t v) { distance_ = v; }
  // "qqconnect", "weibo" or "mobile".
  const std::optional<std::string>& connectType() const { return connectType_; }
  void setConnectType(std::optional<std::string> v) { connectType_ = std::move(v); }

 private:
  std::shared_ptr<QVPersonItem> personItem_;
  bool watched_ = false;
  bool unread_ = false;
  int64_t distance_ = 0;
  std::optional<std::string> connectType_;
};

namespace QVRelationItemList {
// The list with a new fake relation of the person first, any earlier entry of
// the same person removed (a like shown at once, before the server answers).
QVRawItem::List<QVRelationItem> withFakeRelationFirst(const QVRawItem::List<QVRelationItem>& list,
                                                      const std::shared_ptr<QVPersonItem>& person);
// The list without the person's entry; the list itself when the person is not
// in it (or is nil).
QVRawItem::List<QVRelationItem> withoutPerson(const QVRawItem::List<QVRelationItem>& list,
                                              const std::shared_ptr<QVPersonItem>& person);
}  // namespace QVRelationItemList

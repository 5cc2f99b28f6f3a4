// QVChannelItem: a channel entry of the channel lists: its name, how many posts
// and unread posts it has, a few preview posts and where a tap goes. Anything
// but a dictionary leaves every field empty or 0.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVGotoPageItem;
class QVPostItem;
class QVTagItem;

class QVChannelItem : public QVRawItem {
 public:
  RUXI_CLASS(QVChannelItem, QVRawItem)
  // "tag" (a tag name, or a tag dictionary, through the tag factory),
  // "postCount" and "unreadCount" (32-bit, missing or null gives 0), "posts"
  // (a new post item per element; no list when "posts" is no array) and
  // "gotoPage" (none when it is no dictionary).
  void initWithDict(const fnd::Value& dict) override;
  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  int64_t postCount() const { return postCount_; }
  int64_t unreadCount() const { return unreadCount_; }
  // The preview posts; nil (not an empty list) for an entry without "posts".
  const QVRawItem::List<QVPostItem>& postItems() const { return postItems_; }
  void setPostItems(QVRawItem::List<QVPostItem> v) { postItems_ = std::move(v); }
  // The channel's name ("tag", or the name of its tag dictionary); set by
  // hand on a channel made on the phone (a fake item).
  const std::optional<std::string>& tagName() const { return tagName_; }
  void setTagName(std::optional<std::string> v) { tagName_ = std::move(v); }
  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }

 private:
  std::shared_ptr<QVTagItem> tagItem_;
  int64_t postCount_ = 0;
  int64_t unreadCount_ = 0;
  QVRawItem::List<QVPostItem> postItems_;
  std::optional<std::string> tagName_;
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
};

// QVChannelItem: a channel entry of the hot lists: its tag, how many posts and
// unread posts it has, a few preview posts and where a tap goes.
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
  // "tag" (a tag dictionary or a tag name, through the tag factory),
  // "postCount", "unreadCount", "posts" (through the post identity map) and
  // "gotoPage".
  void initWithDict(const fnd::Value& dict) override;
  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  int64_t postCount() const { return postCount_; }
  int64_t unreadCount() const { return unreadCount_; }
  const std::vector<std::shared_ptr<QVPostItem>>& postItems() const { return postItems_; }
  void setPostItems(std::vector<std::shared_ptr<QVPostItem>> v) { postItems_ = std::move(v); }
  // The channel's name ("tag", or the name of its tag dictionary); set by
  // hand on a channel made on the phone (a fake item).
  const std::optional<std::string>& tagName() const { return tagName_; }
  void setTagName(std::optional<std::string> v) { tagName_ = std::move(v); }
  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }

 private:
  std::shared_ptr<QVTagItem> tagItem_;
  int64_t postCount_ = 0;
  int64_t unreadCount_ = 0;
  std::vector<std::shared_ptr<QVPostItem>> postItems_;
  std::optional<std::string> tagName_;
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
};

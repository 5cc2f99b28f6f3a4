// QVRSSFeedItem: an entry of the subscription timeline ("rssFeeds"): a plain
// notice (QVRSSFeedPlainItem, type 1) or the news that a followed person
// published new posts (QVRSSFeedUserPostsUpdateItem, type 2).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;
class QVPostItem;
class QVGotoPageItem;

class QVRSSFeedItem : public QVRawItem {
 public:
  RUXI_CLASS(QVRSSFeedItem, QVRawItem)

  // The entry of the kind named by "type" ("plain", "userpostsupdate", compared
  // without case); nil for any other type and for anything but a dictionary.
  static std::shared_ptr<QVRSSFeedItem> itemWithInfo(const fnd::Value& info);

  // "unreadCount", "gotoPage", "post", "lastUpdateTime".
  void initWithDict(const fnd::Value& dict) override;

  uint64_t type() const { return type_; }
  void setType(uint64_t v) { type_ = v; }
  virtual std::optional<std::string> title() const { return title_; }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  virtual std::optional<std::string> subTitle() const { return subTitle_; }
  void setSubTitle(std::optional<std::string> v) { subTitle_ = std::move(v); }
  virtual std::optional<std::string> imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> v) { imageUrl_ = std::move(v); }
  int64_t unreadCount() const { return unreadCount_; }
  void setUnreadCount(int64_t v) { unreadCount_ = v; }
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> v) { personItem_ = std::move(v); }
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  void setPostItem(std::shared_ptr<QVPostItem> v) { postItem_ = std::move(v); }
  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }
  void setGotoPageItem(std::shared_ptr<QVGotoPageItem> v) { gotoPageItem_ = std::move(v); }
  const std::optional<double>& lastUpdateTime() const { return lastUpdateTime_; }
  void setLastUpdateTime(std::optional<double> v) { lastUpdateTime_ = v; }
  // lastUpdateTime as whole milliseconds since 1970 ("%.0f").
  std::string lastUpdateTimeForServer() const;

 private:
  uint64_t type_ = 0;
  std::optional<std::string> title_;
  std::optional<std::string> subTitle_;
  std::optional<std::string> imageUrl_;
  int64_t unreadCount_ = 0;
  std::shared_ptr<QVPersonItem> personItem_;
  std::shared_ptr<QVPostItem> postItem_;
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
  std::optional<double> lastUpdateTime_;
};

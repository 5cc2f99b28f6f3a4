// QVPostFeedItem: a timeline entry that is a post, with its unread and pinned
// marks and a summary line. The post is the live one of the identity map.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVFeedItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostItem;

class QVPostFeedItem : public QVFeedItem {
 public:
  RUXI_CLASS(QVPostFeedItem, QVFeedItem)
  ~QVPostFeedItem() override;

  void initWithDict(const fnd::Value& dict) override;
  // The base's fake entry holding a new fake post.
  void initFakeItem() override;

  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  void setPostItem(std::shared_ptr<QVPostItem> v) { postItem_ = std::move(v); }
  bool unread() const { return unread_; }
  void setUnread(bool v) { unread_ = v; }
  // YES for any "top" value that is not null (false included).
  bool toped() const { return toped_; }
  void setToped(bool v) { toped_ = v; }
  // The post's title when not blank; else the stored text when not blank; else
  // the name of the post's author.
  std::optional<std::string> describeText() const;
  void setDescribeText(std::optional<std::string> v) { describeText_ = std::move(v); }
  const std::optional<std::string>& summary() const { return summary_; }
  void setSummary(std::optional<std::string> v) { summary_ = std::move(v); }

 private:
  std::shared_ptr<QVPostItem> postItem_;
  bool unread_ = false;
  bool toped_ = false;
  std::optional<std::string> describeText_;
  std::optional<std::string> summary_;
};

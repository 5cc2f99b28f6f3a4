// QVPersonDecoratorItem: the signed-in user's local state of one person: the
// person's post played last and the order of the person's profile post list.
// earlistPostId is set by the profile post list whenever it loads and is not
// stored.
#pragma once

#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonDecoratorItem : public QVDecoratorItem {
 public:
  RUXI_CLASS(QVPersonDecoratorItem, QVDecoratorItem)

  void initWithDict(const fnd::Dictionary& dict) override;
  fnd::Dictionary itemDictInfo() const override;

  const std::optional<std::string>& lastPlayedPostId() const { return lastPlayedPostId_; }
  void setLastPlayedPostId(std::optional<std::string> v);
  const std::optional<std::string>& earlistPostId() const { return earlistPostId_; }
  void setEarlistPostId(std::optional<std::string> v) { earlistPostId_ = std::move(v); }
  bool profilePostOrderAscend() const { return profilePostOrderAscend_; }
  void setProfilePostOrderAscend(bool v);

 private:
  std::optional<std::string> lastPlayedPostId_;
  std::optional<std::string> earlistPostId_;
  bool profilePostOrderAscend_ = false;
};

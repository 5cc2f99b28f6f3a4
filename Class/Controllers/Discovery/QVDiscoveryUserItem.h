// QVDiscoveryUserItem: a discovery entry of one person (the live person of the
// identity map); image and summary fall back to the person's 130-point avatar
// and name. A content entry (QVDiscoveryContentUserItem) is one too, with
// the 70-point avatar.
#pragma once

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class QVDiscoveryUserItem : public QVDiscoveryItem {
 public:
  RUXI_CLASS(QVDiscoveryUserItem, QVDiscoveryItem)
  void initWithDict(const fnd::Value& dict) override;
  fnd::ObjectRef baseItem() const override;
  std::optional<std::string> imageUrl() const override;
  std::optional<std::string> summary() const override;

  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> v) { personItem_ = std::move(v); }

 private:
  std::shared_ptr<QVPersonItem> personItem_;
};

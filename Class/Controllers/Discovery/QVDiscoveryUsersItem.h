// QVDiscoveryUsersItem: a discovery entry of several persons ("users", each a
// new person item).
#pragma once

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class QVDiscoveryUsersItem : public QVDiscoveryItem {
 public:
  RUXI_CLASS(QVDiscoveryUsersItem, QVDiscoveryItem)
  void initWithDict(const fnd::Value& dict) override;
  std::vector<fnd::ObjectRef> baseItems() const override;

  const List<QVPersonItem>& personItems() const { return personItems_; }
  void setPersonItems(List<QVPersonItem> v) { personItems_ = std::move(v); }

 private:
  List<QVPersonItem> personItems_;
};

// QVDiscoveryUsersItem: a discovery entry of several persons ("users", each a
// new person item).
#pragma once

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"

class QVPersonItem;

class QVDiscoveryUsersItem : public QVDiscoveryItem {
 public:
  std::string className() const override { return "QVDiscoveryUsersItem"; }
  void initWithDict(const fnd::Value& dict) override;
  std::vector<fnd::ObjectRef> baseItems() const override;

  const List<QVPersonItem>& personItems() const { return personItems_; }
  void setPersonItems(List<QVPersonItem> v) { personItems_ = std::move(v); }

 private:
  List<QVPersonItem> personItems_;
};

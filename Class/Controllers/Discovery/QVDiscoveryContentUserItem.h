// QVDiscoveryContentUserItem: a discovery entry of a person's content: the
// person's entry (QVDiscoveryUserItem: the live person of the identity map,
// the name as summary) whose image falls back to the 70-point avatar.
#pragma once

#include "Class/Controllers/Discovery/QVDiscoveryUserItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVDiscoveryContentUserItem : public QVDiscoveryUserItem {
 public:
  RUXI_CLASS(QVDiscoveryContentUserItem, QVDiscoveryUserItem)
  std::optional<std::string> imageUrl() const override;
};

// QVDiscoveryActivityItem: a discovery entry of an activity; its title is the
// stored title when not empty, else the localized text "活 动".
#pragma once

#include <cstdint>

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVDiscoveryActivityItem : public QVDiscoveryItem {
 public:
  RUXI_CLASS(QVDiscoveryActivityItem, QVDiscoveryItem)
  std::optional<std::string> title() const override;

  double count() const { return count_; }
  void setCount(double v) { count_ = v; }
  uint64_t countType() const { return countType_; }
  void setCountType(uint64_t v) { countType_ = v; }

 private:
  double count_ = 0;
  uint64_t countType_ = 0;
};

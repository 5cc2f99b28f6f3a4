// QVDiscoverySubchannelItem: the name of a discovery sub-channel.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

// Holds a single optional string on top of QVRawItem. It is empty until a dictionary is read or
// setName() is called, so callers must check it before use.
class QVDiscoverySubchannelItem : public QVRawItem {
 public:
  RUXI_CLASS(QVDiscoverySubchannelItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;

  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }

 private:
  std::optional<std::string> name_;
};

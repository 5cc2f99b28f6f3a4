// QVChannelMenuItem: a channel of the channel menu: its name, icon, where a tap
// goes and its sub-channels.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVDiscoverySubchannelItem;
class QVGotoPageItem;

class QVChannelMenuItem : public QVRawItem {
 public:
  RUXI_CLASS(QVChannelMenuItem, QVRawItem)
  // "name", "icon" (an image URL) and "gotoPage".
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& name() const { return name_; }
  const std::optional<std::string>& icon() const { return icon_; }
  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }
  const std::vector<std::shared_ptr<QVDiscoverySubchannelItem>>& subChannels() const { return subChannels_; }
  void setSubChannels(std::vector<std::shared_ptr<QVDiscoverySubchannelItem>> v) { subChannels_ = std::move(v); }

 private:
  std::optional<std::string> name_;
  std::optional<std::string> icon_;
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
  std::vector<std::shared_ptr<QVDiscoverySubchannelItem>> subChannels_;
};

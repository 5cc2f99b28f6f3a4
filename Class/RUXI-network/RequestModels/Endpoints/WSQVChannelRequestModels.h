// Channels: the hot lists of channel entries, a channel's hot posts, who
// listens in a channel now and the listening heartbeat, the onboarding
// recommendations, the recommendation banners, the channel menu and one
// channel's sub-channels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/RequestModels/Endpoints/QVTrackRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVBannerItem;
class QVChannelItem;
class QVChannelMenuItem;
class QVDiscoverySubchannelItem;
class QVPersonsGroupItem;
class QVPostItem;
class QVTagItem;
class QVTagOnlineItem;

// A list of channel entries under "channels" (no page size), each a new entry.
class WSQVChannelsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVChannelsRequestModel, WSQVBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVChannelItem>>& channelItems() const { return channelItems_; }

 private:
  std::vector<std::shared_ptr<QVChannelItem>> channelItems_;
};
class WSQVHotTagsRequestModel : public WSQVChannelsRequestModel {
 public:
  WSQV_MODEL(WSQVHotTagsRequestModel, WSQVChannelsRequestModel)
};
class WSQVTagHotRecommendTagRequestModel : public WSQVChannelsRequestModel {
 public:
  WSQV_MODEL(WSQVTagHotRecommendTagRequestModel, WSQVChannelsRequestModel)
};

// A channel's hot posts, each built anew, and the picture heading them.
class WSQVTagHotListRequestModel : public WSQVTrackBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTagHotListRequestModel, WSQVTrackBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::vector<std::shared_ptr<QVPostItem>>& postItems() const { return postItems_; }
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }

 private:
  std::vector<std::shared_ptr<QVPostItem>> postItems_;
  std::optional<std::string> imageUrl_;
};

// Who listens in a channel now: "tag" and "channelname" carry the same name.
class QVTagOnlineListRequestModel : public WSQVTrackBaseRequestModel {
 public:
  WSQV_MODEL(QVTagOnlineListRequestModel, WSQVTrackBaseRequestModel)
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  // Kept for the caller; not sent.
  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  void setTagItem(std::shared_ptr<QVTagItem> v) { tagItem_ = std::move(v); }
  const std::vector<std::shared_ptr<QVTagOnlineItem>>& tagOnlineItems() const { return tagOnlineItems_; }
  uint64_t onlineCount() const { return onlineCount_; }

 private:
  std::shared_ptr<QVTagItem> tagItem_;
  std::vector<std::shared_ptr<QVTagOnlineItem>> tagOnlineItems_;
  uint64_t onlineCount_ = 0;
};

// The listening heartbeat of an open channel.
class WSQVChannelBeatRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVChannelBeatRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(channelname, setChannelname)
};

// Onboarding recommendations: one category per entry, in one group.
class WSQVRecommendTagRegisterRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendTagRegisterRequestModel, WSQVBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::shared_ptr<QVPersonsGroupItem>& personsGroupItem() const { return personsGroupItem_; }

 private:
  std::shared_ptr<QVPersonsGroupItem> personsGroupItem_;
};

class WSQVRecommendGeneralBannersRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendGeneralBannersRequestModel, WSQVBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVBannerItem>>& bannerItems() const { return bannerItems_; }

 private:
  std::vector<std::shared_ptr<QVBannerItem>> bannerItems_;
};

// The channel menu: one dictionary per group with "name", and "channels"
// (menu items with their sub-channels) and "tags" (tag items) when the group
// has them.
class WSQVMenuDiscoveryRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMenuDiscoveryRequestModel, WSQVBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  void loadLocalData() override;
  const fnd::Array& menuItems() const { return menuItems_; }

 private:
  fnd::Array menuItems_;
};

// One channel of the menu and its sub-channels.
class WSQVSubchannelRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVSubchannelRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(channelId, setChannelId)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVChannelMenuItem>& menuItem() const { return menuItem_; }
  const std::optional<std::vector<std::shared_ptr<QVDiscoverySubchannelItem>>>& subChannels() const {
    return subChannels_;
  }

 private:
  std::shared_ptr<QVChannelMenuItem> menuItem_;
  std::optional<std::vector<std::shared_ptr<QVDiscoverySubchannelItem>>> subChannels_;
};

/*
 * Turns the channel replies into item objects that the getters hand out. An endpoint entry gives a
 * model its path, list key and flags; listWillHandleWithInfoArray then receives the entries of
 * that list, and readResponse picks up the values standing beside it. Lists are built in a local
 * container and moved into the field, so a new reply replaces the old content. The channel menu
 * differs: it appends while further pages load, and it seeds the cache before loading local data.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"

#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Channels/QVChannelMenuItem.h"
#include "Class/Controllers/Channels/QVTagOnlineItem.h"
#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-Common/Items/QVDiscoverySubchannelItem.h"
#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+CompatibleMethods.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

// ---- Channel entries ----

WSQV_ENDPOINT(WSQVChannelsRequestModel, {.listKeyword = "channels", .flags = kMain})
WSQV_ENDPOINT(WSQVHotTagsRequestModel,
              {.path = "v2/tag/hot1", .listKeyword = "tags", .flags = kNoLogin | kSilent | kMain})
WSQV_ENDPOINT(WSQVTagHotRecommendTagRequestModel,
              {.path = "v2/tag/hot/recommendTag", .listKeyword = "tags", .flags = kNoLogin | kSilent | kMain})

void WSQVChannelsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // The two hot-tag models inherit this reader and differ only in their endpoint, which takes the
  // list from "tags". An empty array leaves an empty list, not the previous entries.
  std::vector<std::shared_ptr<QVChannelItem>> list;
  list.reserve(infoArray.size());
  for (const auto& entry : infoArray) list.push_back(QVRawItem::createWithDict<QVChannelItem>(entry));
  channelItems_ = std::move(list);
}

// ---- A channel's hot posts and listeners ----

WSQV_ENDPOINT(WSQVTagHotListRequestModel, track("v2/channel/hotlist", "GET", kNoLogin | kMain, 0, "posts"))

void WSQVTagHotListRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVPostItem>> list;
  list.reserve(infoArray.size());
  for (const auto& entry : infoArray) list.push_back(QVRawItem::createWithDict<QVPostItem>(entry));
  postItems_ = std::move(list);
}

fnd::ErrorRef WSQVTagHotListRequestModel::readResponse(const fnd::Value& response) {
  // The picture stands beside "posts" in the reply, so the list handler never sees it. It is
  // reassigned with each reply: one without "image" drops the earlier picture.
  imageUrl_ = items::stringOf(objectForWSKey(response, "image"));
  return nullptr;
}

WSQV_ENDPOINT(QVTagOnlineListRequestModel, track("v2/channelol/list", "GET", kMain, 20, "online"))

void QVTagOnlineListRequestModel::fullFillRequestSettings() {
  // The base fills in its own settings first and the channel name is added on top. An unset tag
  // leaves the key out instead of sending an empty value.
  WSQVTrackBaseRequestModel::fullFillRequestSettings();
  if (tag_) urlParameters().set("channelname", fnd::Value(*tag_));
}

void QVTagOnlineListRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVTagOnlineItem>> list;
  for (const auto& entry : infoArray) {
    // Entries that are not dictionaries are dropped, so the list can be shorter than the array:
    // three entries, one of them a string, give two items.
    if (entry.isDict()) list.push_back(QVRawItem::createWithDict<QVTagOnlineItem>(entry));
  }
  tagOnlineItems_ = std::move(list);
}

fnd::ErrorRef QVTagOnlineListRequestModel::readResponse(const fnd::Value& response) {
  // The total is the server's own figure, not the size of the list: a reply may bring 3 items and
  // a count of 57.
  onlineCount_ = static_cast<uint64_t>(items::integerOf(objectForWSKey(response, "online_count")));
  return nullptr;
}

// The name travels in the form body of the POST. The model has no reader of its own, so it stores
// nothing from the reply.
WSQV_ENDPOINT(WSQVChannelBeatRequestModel, {.path = "v2/channelol/beat",
                                            .method = "POST",
                                            .flags = kNoLogin | kSilent,
                                            .inputs = {WSQV_IN(channelname, "channelname", kForm | kRequired)}})

// ---- Recommendations and banners ----

WSQV_ENDPOINT(WSQVRecommendTagRegisterRequestModel, {.path = "v2/tag/recommend/register", .listKeyword = "recommends"})

void WSQVRecommendTagRegisterRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<fnd::ObjectRef> groups;
  for (const auto& entry : infoArray) {
    // An entry that yields no item is skipped, so no null reaches the group.
    if (auto group = QVRecommendPersonsGroupItem::itemWithDict(entry)) groups.push_back(group);
  }
  // All categories go into one newly made group item, which replaces the one from an earlier
  // reply.
  personsGroupItem_ = QVPersonsGroupItem::itemWithGroupItems(std::move(groups));
}

WSQV_ENDPOINT(WSQVRecommendGeneralBannersRequestModel,
              {.path = "v2/tag/recommend/general/banners", .listKeyword = "banners", .flags = kNoLogin})

void WSQVRecommendGeneralBannersRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVBannerItem>> list;
  // Each entry yields exactly one banner, so the final size is known up front and the reply's
  // order is kept.
  list.reserve(infoArray.size());
  for (const auto& entry : infoArray) list.push_back(QVRawItem::createWithDict<QVBannerItem>(entry));
  bannerItems_ = std::move(list);
}

// ---- The channel menu ----

WSQV_ENDPOINT(WSQVMenuDiscoveryRequestModel,
              {.path = "v2/channel/top2", .listKeyword = "channels", .flags = kNoLogin | kMain})

void WSQVMenuDiscoveryRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Following pages add their groups; page one starts the menu anew.
  if (!isLoadingMore()) menuItems_.clear();
  // Tag items are obtained from the shared factory by name, while channel items are built anew
  // from the reply.
  auto tags = QVTagItemFactory::getInstance();
  for (const auto& entry : infoArray) {
    const fnd::Dictionary* group = entry.dictPtr();
    if (!group) continue;
    fnd::Dictionary menu;
    // A group without a name keeps no "name" key.
    if (auto name = items::stringForKey(*group, "name")) menu.set("name", fnd::Value(*name));
    // The key is set only when the group carries an array. An empty array still gives an empty
    // "channels", so readers can tell absent from empty.
    if (const fnd::Array* channels = items::arrayForKey(*group, "channels")) {
      fnd::Array out;
      for (const auto& element : *channels) {
        // The channel's own data lies under "channel" and its sub-channels beside it, outside the
        // dictionary the item is built from. They are therefore attached separately, and only when
        // "subChannels" is an array.
        auto item = QVRawItem::createWithDict<QVChannelMenuItem>(objectForWSKey(element, "channel"));
        if (const fnd::Array* subs = objectForWSKey(element, "subChannels").arrayPtr()) {
          std::vector<std::shared_ptr<QVDiscoverySubchannelItem>> list;
          for (const auto& sub : *subs) list.push_back(QVRawItem::createWithDict<QVDiscoverySubchannelItem>(sub));
          item->setSubChannels(std::move(list));
        }
        out.emplace_back(item);
      }
      menu.set("channels", fnd::Value(std::move(out)));
    }
    if (const fnd::Array* names = items::arrayForKey(*group, "tags")) {
      fnd::Array out;
      for (const auto& name : *names) {
        // A name for which the factory returns nothing is left out, so "tags" may be shorter than
        // in the reply.
        if (auto tag = tags->tagItemWithTag(items::stringOf(name))) out.emplace_back(tag);
      }
      menu.set("tags", fnd::Value(std::move(out)));
    }
    // Groups keep the reply's order. With two groups held, a following page of three makes five,
    // while a fresh first page of three leaves three.
    menuItems_.emplace_back(std::move(menu));
  }
}

void WSQVMenuDiscoveryRequestModel::loadLocalData() {
  // The copy must come before the base call, which does the loading, or the seeded files would
  // arrive too late for it. Without a shared cache only the copy is skipped.
  if (auto cache = NQDownloadCache::sharedCache()) {
    NQDownloadCacheCompatibleMethods::copyFakeChannelFilesWithRequestModel(*cache, *this);
  }
  WSQVBaseRequestModel::loadLocalData();
}

WSQV_ENDPOINT(WSQVSubchannelRequestModel, {.path = "v2/channel",
                                           .response = Shape::Dictionary,
                                           .inputs = {WSQV_IN(channelId, "channel", kQuery | kRequired)}})

fnd::ErrorRef WSQVSubchannelRequestModel::readResponse(const fnd::Value& response) {
  menuItem_ = QVRawItem::createWithDict<QVChannelMenuItem>(objectForWSKey(response, "channel"));
  fnd::Value subs = objectForWSKey(response, "subChannels");
  // Any other shape ends in a format error, and subChannels_ keeps its earlier value.
  if (!subs.isDict()) return formatError();
  // Here the entries sit one level deeper, under "list" inside "subChannels"; in the menu reply
  // "subChannels" is itself the array.
  subChannels_ = QVRawItem::tempArrayFromInfo<QVDiscoverySubchannelItem>(subs, "list");
  return nullptr;
}

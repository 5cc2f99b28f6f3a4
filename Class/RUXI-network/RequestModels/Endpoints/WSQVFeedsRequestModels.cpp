/*
 * Endpoint tables give each request its path, flags and inputs, and the overrides below them shape
 * the request and turn the reply into items. fullFillRequestSettings sets the page size, wait and
 * cursor of a request, listWillHandleWithInfoArray builds the item list from the reply, and
 * readResponse uses values or items once they are parsed. Each parse fills a local vector and then
 * moves it into the member, so a new reply replaces the old list instead of adding to it. Where an
 * override also calls its base, the order of the two matters, mostly because the feeds base resets
 * the count after using it.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"

#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

// ---- Feeds base and its plain leaves ----

Endpoint WSQVFeedsRequestModel::feeds(const char* path, uint32_t flags, std::vector<Input> inputs) {
  // kMain is always joined to the caller's flags, so a leaf passes only what it needs on top of
  // it, such as kSignedInUser or kNoLogin.
  return Endpoint{
      .path = path, .count = 20, .listKeyword = "feeds", .flags = kMain | flags, .inputs = std::move(inputs)};
}

// The base has no path of its own and passes null; the leaves below share its count and list
// keyword and differ in path, flags and inputs.
WSQV_ENDPOINT(WSQVFeedsRequestModel, feeds(nullptr))
WSQV_ENDPOINT(WSQVTimelineRequestModel, feeds("v2/timeline", kSignedInUser))
WSQV_ENDPOINT(WSQVTimelinePostRequestModel, feeds("v2/timeline/post", kSignedInUser))
WSQV_ENDPOINT(WSQVHotFeedsRequestModel, feeds("v2/timeline/recommend"))
WSQV_ENDPOINT(WSQVTopFavedFeedsRequestModel, feeds("v2/timeline/topfaved"))
WSQV_ENDPOINT(WSQVRecommendRandomFeedsRequestModel, feeds("v2/timeline/recommend/random"))
WSQV_ENDPOINT(WSQVTimelineLikeRequestModel, feeds("v2/timeline/activity", kSignedInUser))
WSQV_ENDPOINT(WSQVFavorPostFeedsRequestModel, feeds("v2/favor/post", kSignedInUser))
WSQV_ENDPOINT(WSQVProfileTimelineRequestModel,
              feeds("v2/timeline/profile", 0, {WSQV_IN(userId, "user", kQuery | kRequired)}))
WSQV_ENDPOINT(WSQVProfilePostFeedsRequestModel,
              feeds("v2/timeline/profile/post", kNoLogin,
                    {WSQV_IN(userId, "user", kQuery | kRequired), WSQV_IN(orderPostsIsAscending, "asc", kQuery)}))
WSQV_ENDPOINT(WSQVProfilePostAndLikeRequestModel,
              feeds("v2/timeline/profile/postandlike", kNoLogin,
                    {WSQV_IN(userId, "user", kQuery | kRequired), WSQV_IN(orderPostsIsAscending, "asc", kQuery)}))
WSQV_ENDPOINT(WSQVProfileLikeFeedsRequestModel,
              feeds("v2/timeline/profile/fav", kNoLogin, {WSQV_IN(userId, "user", kQuery | kRequired)}))
WSQV_ENDPOINT(WSQVFriendTagFeedsRequestModel,
              feeds("v2/timeline/tag/friend", 0, {WSQV_IN(tag, "tag", kQuery | kRequired)}))
WSQV_ENDPOINT(WSQVChannelPlayFeedsReqeusetModel,
              feeds("v2/tag/channlplay", kNoLogin, {WSQV_IN(tag, "tag", kQuery | kRequired)}))
WSQV_ENDPOINT(WSQVNearbyFeedsRequestModel,
              feeds("v2/timeline/nearby", kCustomHandle,
                    {WSQV_IN(latitude, "latitude", kQuery), WSQV_IN(longitude, "longitude", kQuery)}))

void WSQVFeedsRequestModel::fullFillRequestSettings() {
  // The base call must come before the reset because it uses the current count. With a count of 50
  // this request asks for 50 and the next one for 20; resetting first would lose the 50.
  WSQVBaseRequestModel::fullFillRequestSettings();
  // A size a caller set goes out once; every later request asks for 20 again, except a size of 2.
  if (count() != 2) setCount(20);
}

void WSQVFeedsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Starting from an empty vector means that a reply without usable entries leaves an empty list,
  // not the entries of the page before.
  std::vector<std::shared_ptr<QVFeedItem>> items;
  for (const auto& entry : infoArray) {
    fnd::Value type = objectForWSKey(entry, "type");
    const std::string* word = type.stringPtr();
    // A missing "type", or one that is not a string, gives no pointer here, so the entry is
    // skipped before the comparisons dereference it.
    if (!word) continue;
    if (*word == "Post") {
      items.push_back(QVRawItem::createWithDict<QVPostFeedItem>(entry));
    } else if (*word == "Likes") {
      // Only "Likes" entries take the flag from shouldSetAllToFaver, which subclasses override;
      // the two album kinds are told apart by the numbers 2 and 3 and carry no such flag.
      items.push_back(QVLikeFeedItem::itemWithDictLikeTypeShouldResetFavor(entry, 1, shouldSetAllToFaver()));
    } else if (*word == "AlbumLikes") {
      items.push_back(QVLikeFeedItem::itemWithDictLikeType(entry, 2));
    } else if (*word == "AlbumCreate") {
      items.push_back(QVLikeFeedItem::itemWithDictLikeType(entry, 3));
    }
  }
  feedItems_ = std::move(items);
}

void WSQVProfileLikeFeedsRequestModel::fullFillRequestSettings() {
  WSQVFeedsRequestModel::fullFillRequestSettings();
  // Both ids must be present and equal. Without an account id or a userId the flag becomes false,
  // so two missing ids never count as the same person. It is taken again for each request, so a
  // change of account shows from the next request on.
  const auto uid = WSQVAccountItem::getInstance()->uid();
  listsMyself_ = uid && userId() && *uid == *userId();
}

void WSQVProfileLikeFeedsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // The base parse must run first, as it creates the items marked below. It also reads
  // listsMyself_ through shouldSetAllToFaver for "Likes" entries, so the loop only has to reach
  // the plain post entries.
  WSQVFeedsRequestModel::listWillHandleWithInfoArray(infoArray);
  if (!listsMyself_) return;
  for (const auto& item : feedItems())
    if (auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(item))
      if (const auto& post = entry->postItem()) post->setFavored(true);
}

void WSQVTimelinePostRequestModel::fullFillRequestSettings() {
  WSQVFeedsRequestModel::fullFillRequestSettings();
  // The wait is set again for each request, so one model can hold back its first page and still
  // report the following pages at once.
  setMinTimeSpent(isLoadingMore() ? 0 : 0.5);
}

// ---- Random wall ----

void WSQVRecommendRandomFeedsRequestModel::fullFillRequestSettings() {
  // A screen count of 0 would make the product below 0 and ask for no entries, so it falls back to
  // 3.
  if (screensCount_ == 0) screensCount_ = 3;
  // The count has to be set before the base call, which sends it and then puts 20 back. With the
  // defaults 14 * 3 = 42 entries are asked for, and count() reads 20 afterwards.
  setCount(postPerScreenCount_ * static_cast<int64_t>(screensCount_));
  WSQVFeedsRequestModel::fullFillRequestSettings();
}

std::optional<std::vector<std::shared_ptr<QVFeedItem>>> WSQVRecommendRandomFeedsRequestModel::currentPostItems() {
  // Nil means that there are no entries at all and leaves the index alone; an empty vector means
  // that this screen lies past the end of the entries.
  if (feedItems_.empty()) return std::nullopt;
  std::vector<std::shared_ptr<QVFeedItem>> out;
  // With 14 per screen and 30 entries, index 0 gives entries 0 to 13, index 1 gives 14 to 27, and
  // index 2 starts at 28 and gives the last two.
  int64_t start = currentIndex_ * postPerScreenCount_;
  int64_t total = static_cast<int64_t>(feedItems_.size());
  // The bounds are checked on every step, so a short last screen is cut off, and a screen size of
  // 0 or less gives an empty vector instead of a bad index.
  for (int64_t i = start; i >= 0 && i < total && i < start + postPerScreenCount_; ++i) out.push_back(feedItems_[i]);
  // The index moves on even when the screen was empty. With 3 screens it runs 0, 1, 2 and back to
  // 0, which is the value needRefresh looks for; the test for 0 below avoids a division by zero.
  ++currentIndex_;
  if (screensCount_ != 0) currentIndex_ %= static_cast<int64_t>(screensCount_);
  return out;
}

// ---- A person's posts ----

void WSQVProfilePostFeedsRequestModel::fullFillRequestSettings() {
  WSQVFeedsRequestModel::fullFillRequestSettings();
  // The first page starts at the pinned post; next pages follow the reply's cursor.
  if (!isLoadingMore() && pinPostId_) urlParameters().set("cursor", fnd::Value("_" + *pinPostId_));
}

fnd::ErrorRef WSQVProfilePostFeedsRequestModel::readResponse(const fnd::Value& response) {
  // A cached reply changes no play state, since its unread flags may be older than what the shared
  // post state already holds.
  if (!httpRequest_ || httpRequest_->didUseCachedResponse()) return nullptr;
  std::shared_ptr<QVPostItem> lastPost;
  for (const auto& item : feedItems_) {
    auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(item);
    // Overwritten on every pass, so after the loop it holds the post of the final entry, or null
    // if that entry is no post entry or has no post.
    lastPost = entry ? entry->postItem() : nullptr;
    if (!lastPost) continue;
    auto state = lastPost->decoratorItemAs<QVPostDecoratorItem>();
    if (!state) continue;
    // An unread entry sets state 1 whatever was there before. A read entry sets 3 but leaves a
    // state of 2 as it is.
    if (entry->unread()) {
      state->setPlayState(1);
    } else if (state->playState() != 2) {
      state->setPlayState(3);
    }
  }
  // Only the page with nothing after it may name this post; on an earlier page the last entry is
  // just where that page ends. An empty list leaves lastPost null and stores nothing.
  if (!hasMoreData() && lastPost && lastPost->author()) {
    if (auto person = lastPost->author()->decoratorItemAs<QVPersonDecoratorItem>()) {
      person->setEarlistPostId(lastPost->qvId());
    }
  }
  return nullptr;
}

// ---- Nearby ----

void WSQVNearbyFeedsRequestModel::loadLocalData() {
  // Set before the file is read, so didUseLocalCache is true even when no stored page was found.
  didUseLocalCache_ = true;
  auto bytes = QVUserLogFiles::dataReadFromCachesLogFile("bath");
  if (!bytes) return;
  fnd::ErrorRef parseError;
  fnd::Value reply = NSDataWebService::jsonDictionaryWithError(*bytes, &parseError);
  // A file that does not parse to a dictionary ends here without telling the delegate, just like a
  // missing file.
  if (parseError || !reply.isDict()) return;
  rawDataDictionary_ = std::move(reply);
  setIsLoadingMore(false);
  // The call names the base class on purpose: this class's own override would clear
  // didUseLocalCache_, and the stored page would then pass for a network reply.
  if (auto error = WSQVFeedsRequestModel::handleRawDataDictionary()) {
    tellDelegateOfFailure(error);
  } else {
    tellDelegateOfSuccess();
  }
}

fnd::ErrorRef WSQVNearbyFeedsRequestModel::handleRawDataDictionary() {
  // Replies that come in through this override are not from loadLocalData, which bypasses it, so
  // the flag is cleared before the parse.
  didUseLocalCache_ = false;
  return WSQVFeedsRequestModel::handleRawDataDictionary();
}

void WSQVNearbyFeedsRequestModel::requestDidSuccess() {
  // Only a first page fresh from the network is stored. A later page would replace the start of
  // the list in the file, and a locally loaded or cached reply has nothing new to write.
  if (!didUseLocalCache_ && !isLoadingMore() && httpRequest_ && !httpRequest_->didUseCachedResponse()) {
    if (auto body = httpRequest_->responseData())
      QVUserLogFiles::writeDataToCachesLogFile(fnd::Value::data(*body), "bath");
  }
  WSQVFeedsRequestModel::requestDidSuccess();
}

// ---- Channel lists ----

Endpoint WSQVTagFeedsRequestModel::tagFeeds(const char* path) {
  // Unlike the plain feeds leaves, these lists read "discoveries" and cannot be asked for without
  // a tag.
  return Endpoint{.path = path,
                  .count = 20,
                  .listKeyword = "discoveries",
                  .flags = kMain | kNoLogin,
                  .inputs = {WSQV_IN(tag, "tag", kQuery | kRequired)}};
}

WSQV_ENDPOINT(WSQVTagFeedsRequestModel, tagFeeds(nullptr))
WSQV_ENDPOINT(WSQVHotTagFeedsRequestModel, tagFeeds("v2/timeline/tag/hot"))
WSQV_ENDPOINT(WSQVNewTagFeedsRequestModel, tagFeeds("v2/timeline/tag/new_new"))
WSQV_ENDPOINT(WSQVFeatureTagFeedsRequestModel, tagFeeds("v2/timeline/tag/hot_new"))

void WSQVTagFeedsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // The feeds parse is replaced, not extended, so like entries of any kind are left out here even
  // though feedItems_ is the same member.
  std::vector<std::shared_ptr<QVFeedItem>> items;
  for (const auto& entry : infoArray) {
    fnd::Value type = objectForWSKey(entry, "type");
    if (type.isString() && type.string() == "Post") items.push_back(QVRawItem::createWithDict<QVPostFeedItem>(entry));
  }
  feedItems_ = std::move(items);
}

// ---- Pinned post, subscriptions, cards, discovery, news ----

WSQV_ENDPOINT(WSQVProfilePostTopCheckRequestModel, {.path = "v2/timeline/profile/post/top",
                                                    .listKeyword = "feeds",
                                                    .flags = kNoLogin | kSilent,
                                                    .inputs = {WSQV_IN(userId, "user", kQuery | kRequired)}})
WSQV_ENDPOINT(WSQVTimelineRSSRequestModel,
              {.path = "v2/timeline/rss", .listKeyword = "rssFeeds", .flags = kMain | kSignedInUser})
WSQV_ENDPOINT(WSQVFeedCardsRequestModel, {.path = "v2/feedcard", .listKeyword = "feedCards", .flags = kSilent})
WSQV_ENDPOINT(WSQVDiscoveryRequestModel, {.path = "v2/timeline/channel",
                                          .listKeyword = "discoveries",
                                          .flags = kNoLogin | kMain,
                                          .inputs = {WSQV_IN(channelId, "channel", kQuery)}})
WSQV_ENDPOINT(WSQVTimelineNeededRequestModel,
              {.path = "v1/timeline/needed", .flags = kSilent, .response = Shape::Dictionary})

fnd::ErrorRef WSQVProfilePostTopCheckRequestModel::handleRawDataDictionary() {
  // Without a "feeds" dictionary there is no pinned post to read: a success that changes nothing.
  fnd::Value feeds = objectForWSKey(objectForWSKey(rawDataDictionary_, "response"), "feeds");
  // Checked before the base parse so that a person without a pinned post does not end in an error.
  // postFeedItem_ then keeps whatever an earlier request stored.
  if (!feeds.isDict()) return nullptr;
  if (auto error = WSQVBaseRequestModel::handleRawDataDictionary()) return error;
  if (const fnd::Array* list = objectForWSKey(feeds, "list").arrayPtr()) {
    for (const auto& element : *list) {
      // The list holds bare posts, while a post feed item is built from an entry with the post
      // under "post", so each one is wrapped first. With two elements the second one stays; with
      // none the earlier item stays.
      postFeedItem_ = QVRawItem::createWithDict<QVPostFeedItem>(fnd::Value::dict({{"post", element}}));
    }
  }
  return nullptr;
}

void WSQVTimelineRSSRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // Same rule as the posts-only timeline, repeated because this model does not derive from the
  // feeds base.
  setMinTimeSpent(isLoadingMore() ? 0 : 0.5);
}

void WSQVTimelineRSSRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVRSSFeedItem>> items;
  for (const auto& entry : infoArray) {
    if (!entry.isDict()) continue;
    // Entries that are not dictionaries, and those for which itemWithInfo returns null, are left
    // out, so items() can be shorter than the reply's list and holds no null.
    if (auto item = QVRSSFeedItem::itemWithInfo(entry)) items.push_back(std::move(item));
  }
  items_ = std::move(items);
}

void WSQVFeedCardsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVFeedCardItem>> items;
  // Cards are not filtered: each entry gives one element in the order of the reply.
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVFeedCardItem>(entry));
  feedCardItems_ = std::move(items);
}

void WSQVDiscoveryRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVDiscoveryItem>> items;
  for (const auto& entry : infoArray) {
    auto item = QVDiscoveryItem::itemWithDict(entry);
    // An entry is dropped when no item could be made or when its type is 0, so users of the list
    // need not handle either case.
    if (item && item->type() != 0) items.push_back(std::move(item));
  }
  discoveryItems_ = std::move(items);
}

fnd::ErrorRef WSQVTimelineNeededRequestModel::readResponse(const fnd::Value& response) {
  // The reply is read as a dictionary with no list in it, so the answer is taken here and replaces
  // the one from the request before.
  needed_ = objectForWSKey(response, "needed").boolValue();
  return nullptr;
}

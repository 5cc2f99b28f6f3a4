/*
 * Describes the requests about tags and turns their responses into items. An endpoint record gives
 * a model its path, method, flags and inputs; hooks do the rest: fullFillRequestSettings prepares
 * a request, listWillHandleWithInfoArray converts the array of a page, and readResponse takes the
 * values that stand beside a list or replace it. Pages of tag entries add a further hook, through
 * which a subclass puts its own counters on each tag. Tags and persons come from factory
 * singletons, while the track flag and the editor's tags are stored in singletons and not in the
 * model. The general recommendations also keep a position from one response for the next request.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"

#include "Class/App/QVAdTimelineItem.h"
#include "Class/Controllers/Channels/QVTrackManager.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Format.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

// ---- Pages of tags ----

Endpoint WSQVTagsRequestModel::tags(const char* path, const char* listKeyword, uint32_t flags) {
  // The path may be null: a base model uses that and leaves the real path to its subclasses. A
  // null listKeyword is used by the ad model, which reads its own dictionary.
  return Endpoint{.path = path, .count = 20, .listKeyword = listKeyword, .flags = flags};
}
WSQV_ENDPOINT(WSQVTagsRequestModel, tags(nullptr))
WSQV_ENDPOINT(WSQVTagsRecommendRequestModel, tags("v2/tag/recommend", "recommends"))

void WSQVTagsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Collected in a local list and assigned at the end, so the new items replace the old ones and
  // are not appended to them.
  std::vector<std::shared_ptr<QVTagItem>> list;
  auto factory = QVTagItemFactory::getInstance();
  for (const auto& entry : infoArray) {
    // Entries for which the factory gives no tag are dropped, so the result can be shorter than
    // the array: 20 entries with 2 unusable ones give 18 tags.
    if (auto tag = factory->tagItemWithInfo(entry)) list.push_back(tag);
  }
  tagItems_ = std::move(list);
}

// Built in a lambda called on the spot, because the keyword input has to be added to the record
// that tags() returns. The suggest model repeats this with its own path and inherits the clearing
// of items and the reading of "totalHits" from the search model.
WSQV_ENDPOINT(WSQVSearchTagsRequestModel, [] {
  Endpoint e = tags("v2/search/tag", "tags", kNoLogin);
  e.inputs = {WSQV_IN(keyword, "keyword", kQuery | kRequired)};
  return e;
}())
WSQV_ENDPOINT(WSQVSuggestTagsRequestModel, [] {
  Endpoint e = tags("v2/search/tag/suggest", "tags", kNoLogin);
  e.inputs = {WSQV_IN(keyword, "keyword", kQuery | kRequired)};
  return e;
}())

void WSQVSearchTagsRequestModel::fullFillRequestSettings() {
  // A running search never shows the items of the previous one.
  tagItems_.reset();
  WSQVTagsRequestModel::fullFillRequestSettings();
}

fnd::ErrorRef WSQVSearchTagsRequestModel::readResponse(const fnd::Value& response) {
  // The total is the server's figure for the search, not the number of items in the page.
  // Returning null reports no error.
  totalCount_ = items::integerOf(objectForWSKey(response, "totalHits"));
  return nullptr;
}

// ---- Pages of tag entries ----

WSQV_ENDPOINT(WSQVTagListRequestModel, tags(nullptr, "tags", kMain))
WSQV_ENDPOINT(WSQVRecommendGeneralTagListRequestModel,
              tags("v2/tag/recommend/general/find", "recommends", kNoLogin | kMain))
WSQV_ENDPOINT(WSQVSubscribedTagListRequestModel, tags("v2/tag/subscribe/new", "subscribeTags", kMain))

void WSQVTagListRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVTagItem>> list;
  auto factory = QVTagItemFactory::getInstance();
  for (const auto& entry : infoArray) {
    // An entry has to be a dictionary, since d is dereferenced below; anything else is skipped
    // without failing the page.
    const fnd::Dictionary* d = entry.dictPtr();
    if (!d) continue;
    // The tag is requested by name alone, so the image, post and counters of the entry must be put
    // on it here.
    auto tag = factory->tagItemWithTag(items::stringOf(objectForWSKey(entry, "tag")));
    if (!tag) continue;
    // Tested by key, so an entry without "image" leaves the tag's present picture and recommended
    // URL untouched. When it is there, both are set from the same image item and stay in step.
    if (d->contains("image")) {
      auto image = QVRawItem::createWithDict<QVImageItem>(d->get("image"));
      tag->setImageItem(image);
      tag->setImageUrlRecommend(image->imageUrlWithSide(56));
    }
    if (d->contains("post")) tag->setPostItem(QVRawItem::createWithDict<QVPostItem>(d->get("post")));
    // The hook runs after the image and post are set, so a subclass can rely on them or override
    // them. It must also come before the push_back, which moves the pointer out of tag.
    tagItemWillBeAddedIntoTagItemsArrayRawInfo(*tag, *d);
    list.push_back(std::move(tag));
  }
  tagItems_ = std::move(list);
}

void WSQVRecommendGeneralTagListRequestModel::fullFillRequestSettings() {
  // The inherited settings come first, then "index" is set or removed on top of them.
  WSQVTagListRequestModel::fullFillRequestSettings();
  // The first page never carries the position; a next page asks where the server left off.
  if (isLoadingMore() && index_ != 0) {
    // Both conditions count. After a response with index 40, loading more sends "index" as "40",
    // while a reload from the start sends none even though index_ is still 40. The cast matches
    // the %ld format.
    urlParameters().set("index", fnd::Value(fnd::format("%ld", static_cast<long>(index_))));
  } else {
    // Removed explicitly, so that a value set for an earlier page cannot stay in the parameters.
    urlParameters().remove("index");
  }
}

void WSQVRecommendGeneralTagListRequestModel::tagItemWillBeAddedIntoTagItemsArrayRawInfo(
    QVTagItem& tagItem, const fnd::Dictionary& rawInfo) {
  // This response spells the key "subscribedCount", whereas the tag information uses
  // "subscribeCount"; both end up in the same field of the tag.
  tagItem.setCount(items::int64ForKey(rawInfo, "postCount"));
  tagItem.setSubscribeCount(items::int64ForKey(rawInfo, "subscribedCount"));
}

fnd::ErrorRef WSQVRecommendGeneralTagListRequestModel::readResponse(const fnd::Value& response) {
  // Overwritten by each response. A 0 here makes the next page go out without a position.
  index_ = items::integerOf(objectForWSKey(response, "index"));
  return nullptr;
}

void WSQVSubscribedTagListRequestModel::tagItemWillBeAddedIntoTagItemsArrayRawInfo(QVTagItem& tagItem,
                                                                                   const fnd::Dictionary& rawInfo) {
  tagItem.setUnreadCount(items::int32ForKey(rawInfo, "unreadCount"));
}

// ---- One tag ----

WSQV_ENDPOINT(WSQVTagInfoRequestModel, {.path = "v2/tag/info",
                                        .flags = kNoLogin,
                                        .response = Shape::Dictionary,
                                        .inputs = {WSQV_IN(tag, "tag", kQuery | kRequired)}})

fnd::ErrorRef WSQVTagInfoRequestModel::readResponse(const fnd::Value& response) {
  // Needs a dictionary, as the pointer is dereferenced at once; the endpoint declares
  // Shape::Dictionary for this response.
  const fnd::Dictionary& d = *response.dictPtr();
  auto factory = QVTagItemFactory::getInstance();
  // The full "stag" record is preferred; without it the tag is looked up by the name that was
  // requested.
  tagItem_ = d.contains("stag") ? factory->tagItemWithInfo(d.get("stag")) : factory->tagItemWithTag(tag_);
  // Stored under the requested name and before the null check below, so the flag is recorded even
  // when no tag item could be made.
  QVTrackManager::getInstance()->setIsTrackForTag(tag_.value_or(""), items::boolForKey(d, "isTrack"));
  // Having no item is not treated as an error: the request succeeds and tagItem() is null.
  if (!tagItem_) return nullptr;
  tagItem_->setSubscribed(items::boolForKey(d, "subscribed"));
  tagItem_->setTop(items::boolForKey(d, "top"));
  tagItem_->setCount(items::int64ForKey(d, "postCount"));
  tagItem_->setSubscribeCount(items::int64ForKey(d, "subscribeCount"));
  tagItem_->setOnlineCount(items::int64ForKey(d, "online_count"));
  const fnd::Array* editors = items::arrayForKey(d, "editor");
  // A missing or empty "editor" array leaves the editors already on the item. A non-empty one
  // replaces them, even with an empty list if no entry yields a person.
  if (editors && !editors->empty()) {
    std::vector<std::shared_ptr<QVPersonItem>> persons;
    for (const auto& entry : *editors) {
      if (auto person = QVPersonItemFactory::getInstance()->personItemWithInfo(entry)) persons.push_back(person);
    }
    tagItem_->setEditorPersonItems(std::move(persons));
  }
  return nullptr;
}

WSQV_ENDPOINT(WSQVTagSubscribeCountRequestModel, {.path = "v2/tag/subscribeCount",
                                                  .flags = kNoLogin,
                                                  .response = Shape::Dictionary,
                                                  .inputs = {WSQV_IN(tag, "tag", kQuery | kRequired)}})

fnd::ErrorRef WSQVTagSubscribeCountRequestModel::readResponse(const fnd::Value& response) {
  fnd::Value count = objectForWSKey(response, "subscribeCount");
  // Without the key the former value stays: after a response with 12, one lacking "subscribeCount"
  // still reports 12. Before any response it is 0.
  if (!count.isNil()) subscribeCount_ = items::integerOf(count);
  return nullptr;
}

// ---- Actions on tags ----

namespace {

// The caller passes the finished input, so one helper serves all the tag action models, whatever
// class their tags belong to.
Endpoint tagsActionOf(const char* path, Input tags) {
  return Endpoint{.path = path, .method = "POST", .inputs = {tags}};
}

// Shared by the three models that hold a tag list, after the base class check, whose error takes
// precedence. Unsubscribe, top and untop inherit it through WSQVTagSubscribeBaseRequestModel.
fnd::ErrorRef tagsActionCheck(const std::optional<std::vector<std::string>>& tags) {
  if (!tags || tags->empty()) return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  return nullptr;
}

}  // namespace

WSQV_ENDPOINT(WSQVTagSubscribeRequestModel, tagsActionOf("v1/tag/subscribe", WSQV_IN(tags, "tag", kForm | kRequired)))
WSQV_ENDPOINT(WSQVTagSubscribeEnhanceRequestModel,
              tagsActionOf("v1/tag/subscribe/enhance", WSQV_IN(tags, "tag", kForm | kRequired)))
WSQV_ENDPOINT(WSQVTagSubscribeBaseRequestModel, tagsActionOf(nullptr, WSQV_IN(tags, "tag", kForm | kRequired)))
WSQV_ENDPOINT(WSQVTagUnsubscribeRequestModel,
              tagsActionOf("v1/tag/unsubscribe", WSQV_IN(tags, "tag", kForm | kRequired)))
WSQV_ENDPOINT(WSQVTagSubscribeTopRequestModel,
              tagsActionOf("v1/tag/subscribe/top", WSQV_IN(tags, "tag", kForm | kRequired)))
WSQV_ENDPOINT(WSQVTagSubscribeUntopRequestModel,
              tagsActionOf("v1/tag/subscribe/untop", WSQV_IN(tags, "tag", kForm | kRequired)))

#define WSQV_TAGS_ACTION_CHECK(Name)                                                \
  fnd::ErrorRef Name::errorBeforeFetchingData() {                                   \
    if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error; \
    return tagsActionCheck(tags_);                                                  \
  }
WSQV_TAGS_ACTION_CHECK(WSQVTagSubscribeRequestModel)
WSQV_TAGS_ACTION_CHECK(WSQVTagSubscribeEnhanceRequestModel)
WSQV_TAGS_ACTION_CHECK(WSQVTagSubscribeBaseRequestModel)
#undef WSQV_TAGS_ACTION_CHECK

// ---- Editors ----

WSQV_ENDPOINT(WSQVEditorApplyRequestModel, {.path = "v2/editor/apply",
                                            .method = "POST",
                                            .flags = kSilent,
                                            .inputs = {WSQV_IN(tag, "tag", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVEditorInfoRequestModel,
              {.path = "v2/editor/info_v2", .flags = kSilent, .blockPath = "v2/editor/info"})

fnd::ErrorRef WSQVEditorInfoRequestModel::readResponse(const fnd::Value& response) {
  // The entries lie two levels down, under "tags" and then "list".
  fnd::Value list = objectForWSKey(objectForWSKey(response, "tags"), "list");
  fnd::Array names;
  if (const fnd::Array* entries = list.arrayPtr()) {
    for (const auto& entry : *entries) {
      // Entries without a name are left out of the names only, so positions in names need not
      // match those in the raw list.
      fnd::Value name = objectForWSKey(entry, "name");
      if (!name.isNil()) names.push_back(name);
    }
  }
  auto account = WSQVAccountItem::getInstance();
  // Both values are written on each response. If "list" is not an array, the stored tag names
  // become an empty array, so earlier names do not linger.
  account->setEditorInfoArray(list);
  account->setEditorTags(fnd::Value(std::move(names)));
  return nullptr;
}

// ---- Posts inside a tag ----

WSQV_ENDPOINT(WSQVTagUserPostTopRequestModel,
              {.path = "v2/tag/user/post/top",
               .method = "POST",
               .inputs = {WSQV_IN(tag, "tag", kForm | kRequired), WSQV_IN(postId, "post", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVTagUserPostUnTopRequestModel,
              {.path = "v2/tag/user/post/untop",
               .method = "POST",
               .inputs = {WSQV_IN(tag, "tag", kForm | kRequired), WSQV_IN(postId, "post", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVPostHotRequestModel, [] {
  Endpoint e = postAction("v2/tag/user/post/hot");
  // Not marked kRequired, unlike the tag and post inputs of the pin requests above: a hot post may
  // go without a summary.
  e.inputs.push_back(WSQV_IN(summary, "summary", kForm));
  return e;
}())
WSQV_ENDPOINT(WSQVPostUnHotRequestModel, postAction("v2/tag/user/post/unhot"))
WSQV_ENDPOINT(WSQVPostBlockRequestModel, postAction("v2/tag/user/post/block"))

WSQV_ENDPOINT(WSQVUpdateTagRequestModel, {.method = "POST",
                                          .inputs = {WSQV_IN(post, "post", kForm), WSQV_IN(addedTag, "addedTag", kForm),
                                                     WSQV_IN(deletedTag, "deletedTag", kForm)},
                                          .blockPath = "v1/post/tag/update"})

// ---- Timeline ads ----

WSQV_ENDPOINT(WSQVAdTimelineRequestModel, [] {
  // Reuses the tag page record with no list keyword and a dictionary shape, so the ads are picked
  // out in readResponse.
  Endpoint e = tags("v2/ad/timeline", nullptr, kSilent);
  e.response = Shape::Dictionary;
  return e;
}())

fnd::ErrorRef WSQVAdTimelineRequestModel::readResponse(const fnd::Value& response) {
  fnd::Value ads = objectForWSKey(response, "timelineAds");
  // Both levels must have the right type before the ads are replaced; otherwise the earlier ads
  // remain.
  if (const fnd::Array* list = objectForWSKey(ads, "list").arrayPtr(); list && ads.isDict()) {
    std::vector<std::shared_ptr<QVAdTimelineItem>> parsed;
    parsed.reserve(list->size());
    // One item is made per entry, in the server's order and without filtering.
    for (const auto& entry : *list) parsed.push_back(QVRawItem::createWithDict<QVAdTimelineItem>(entry));
    timelineAds_ = std::move(parsed);
  }
  // Read outside the condition, so the close flag is updated even when the response brings no ad
  // list.
  timelineShowClose_ = items::boolOf(objectForWSKey(response, "timelineShowClose"));
  return nullptr;
}

WSQV_ENDPOINT(WSQVAdTimelineCloseRequestModel, {.path = "v2/ad/timeline/close",
                                                .method = "POST",
                                                .flags = kSilent,
                                                .inputs = {WSQV_IN(advertID, "id", kForm)}})

/*
 * Covers the requests about people: person lists, the profile and its update, follow and block
 * actions, reports, recommendations, and pin and read marks. Many are just an Endpoint, often
 * built by relations, personAction or rssCount; the others override how a request is filled, read
 * or finished. Some results reach beyond the model: the user's own profile and changes to the
 * followings go to WSQVAccountItem, and installProfileFetch connects the profile request to
 * QVPersonItemFactory. Overrides that fill a request call the base first, while those that finish
 * one update their state first and call the base last, so that reports see the new state.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"

#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"
#include "Class/Controllers/Messages/QVInternalUnreadItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

// ---- Person lists ----

WSQV_ENDPOINT(WSQVProfileFollowersRequestModel, relations("v2/relation/follower", kMain | kNoLogin, {}, true))
WSQV_ENDPOINT(WSQVProfileFollowingsRequestModel, relations("v2/relation/following", kMain | kNoLogin, {}, true))
WSQV_ENDPOINT(WSQVWatchedFollowingsRequestModel, [] {
  // Only the count is changed on the Endpoint that relations returns; the rest of the shared
  // description stays. The lambda is called on the spot, so the macro receives an Endpoint and not
  // a function.
  Endpoint e = relations("v2/relation/following/watched");
  e.count = 5000;
  return e;
}())
WSQV_ENDPOINT(WSQVFriendsRequestModel, [] {
  Endpoint e = relations("v2/relation/friend", kMain);
  e.count = 5000;
  return e;
}())
WSQV_ENDPOINT(WSQVBlacklistRequestModel, relations("v2/blacklist", kMain))
WSQV_ENDPOINT(WSQVHotPlayersRequestModel, relations("v2/user/hotplayer"))
WSQV_ENDPOINT(WSQVRecommendInternalRequestModel, [] {
  Endpoint e = relations("v2/recommend/internal");
  e.count = 5000;
  return e;
}())

void WSQVProfileFollowersRequestModel::fullFillRequestSettings() {
  WSQVRelationsRequestModel::fullFillRequestSettings();
  // A first page takes at least 0.5 s and further pages have no minimum. Writing 0 explicitly
  // keeps a reused model from holding on to the first page's delay.
  setMinTimeSpent(isLoadingMore() ? 0 : 0.5);
}

void WSQVProfileFollowingsRequestModel::fullFillRequestSettings() {
  WSQVRelationsRequestModel::fullFillRequestSettings();
  setMinTimeSpent(isLoadingMore() ? 0 : 0.5);
}

// ---- Profile ----

// "user" is declared for the required check only: fullFillRequestSettings
// leaves it out for the signed-in user's own id.
WSQV_ENDPOINT(WSQVPersonInfoRequestModel, {.path = "v2/profile",
                                           .flags = kNoLogin | kSilent,
                                           .response = Shape::Dictionary,
                                           .inputs = {WSQV_IN(userId, "user", kRequired)}})

void WSQVPersonInfoRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // The input has neither kQuery nor kForm, so the parameter is sent from here. With "12" signed
  // in, "34" sends user=34, while "12" passes the required check but sends no "user".
  if (userId_ && !WSQVAccountItem::isMyselfPersonId(userId_)) urlParameters().set("user", fnd::Value(*userId_));
}

fnd::ErrorRef WSQVPersonInfoRequestModel::readResponse(const fnd::Value& response) {
  // The person sits under "user", while the counts and the watched mark are its neighbours at the
  // top level of the answer. The Dictionary shape in the description is what makes the dereference
  // of dictPtr() below valid.
  personItem_ = QVRawItem::createWithDict<QVPersonItem>(objectForWSKey(response, "user"));
  const fnd::Dictionary& d = *response.dictPtr();
  receivedGiftCount_ = items::int64ForKey(d, "receivedGiftCount");
  // The post count comes beside the person, so it has to be copied onto the item. This happens
  // before the item may be handed to the account below.
  personItem_->setPostCount(items::int64ForKey(d, "postCount"));
  watched_ = items::boolForKey(d, "watched");
  favCount_ = items::int64ForKey(d, "favCount");
  albumCount_ = items::int64ForKey(d, "albumCount");
  // The signed-in user's own profile also refreshes the account. The new item is set first, so
  // that the database update that follows works from it and not from the old one.
  if (personItem_->isMyself()) {
    auto account = WSQVAccountItem::getInstance();
    account->setMyselfPersonItem(personItem_);
    account->updateMyselfInfo2DB();
  }
  return nullptr;
}

// Gives the factory a way to start a profile request for a person id. The starter returns the
// running model for the factory to keep, or null when nothing is running, and both outcomes are
// reported back with the model itself, which identifies the fetch.
void WSQVPersonInfoRequestModel::installProfileFetch() {
  QVPersonItemFactory::getInstance()->setProfileRequestStarter([](const std::string& personId) -> fnd::ObjectRef {
    auto model = std::make_shared<WSQVPersonInfoRequestModel>();
    // The blocks capture this weak pointer: with a strong one the model would own blocks that own
    // the model, and it would never be freed.
    std::weak_ptr<WSQVPersonInfoRequestModel> weak = model;
    // The model holds its reporter; each report keeps the model alive while
    // the map drops it from its pool.
    model->initWithSuccessBlockFailureBlock(
        [weak, personId] {
          if (auto held = weak.lock()) {
            QVPersonItemFactory::getInstance()->webServiceCallerDidGetResults(held, personId, held->personItem());
          }
        },
        [weak] {
          if (auto held = weak.lock())
            QVPersonItemFactory::getInstance()->webServiceCallerDidFailGetResultsWithError(held);
        });
    // The blocks and the id must be in place before the load starts, because a load can end, and
    // report, before the call returns.
    model->setUserId(personId);
    model->loadLocalData();
    // A load that ended at once (no network, a bad id) leaves nothing to keep.
    return model->inProgress() ? model : nullptr;
  });
}

// None of the four inputs is required, so an update can carry just the fields that were set, such
// as a new signature alone.
WSQV_ENDPOINT(WSQVUpdateProfileRequestModel,
              {.path = "v1/update",
               .method = "POST",
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(name, "name", kForm), WSQV_IN(signature, "signature", kForm),
                          WSQV_IN(avatarId, "avatar", kForm), WSQV_IN(backgroundId, "background", kForm)}})

fnd::ErrorRef WSQVUpdateProfileRequestModel::readResponse(const fnd::Value& response) {
  // Here the answer itself is the person, not a dictionary with a "user" entry as in the profile
  // request.
  personItem_ = QVRawItem::createWithDict<QVPersonItem>(response);
  return nullptr;
}

// ---- Follow, unfollow and the other person actions ----

WSQV_ENDPOINT(WSQVFollowPersonRequestModel,
              {.path = "v1/relation", .method = "POST", .inputs = {WSQV_IN(personId, "user", kForm)}})

fnd::ErrorRef WSQVFollowPersonRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // The persons can be named by personId_, by personItems_ or by both. That is why "user" is not
  // marked required in the description and the check is made here: it fails only when both are
  // missing.
  if (!personId_ && personItems_.empty()) return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  return nullptr;
}

void WSQVFollowPersonRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  auto form = formDataRequest();
  if (!form) return;
  // Values are added under the same key, not replaced. With personId_ "5" and items "7" and "8",
  // the form holds "user" three times, the base having supplied the "5".
  for (const auto& person : personItems_) {
    // A person without an id adds nothing, as a nil value would.
    if (person && person->qvId()) form->addPostValueForKey(fnd::Value(*person->qvId()), "user");
  }
}

fnd::ErrorRef WSQVFollowPersonRequestModel::readResponse(const fnd::Value& response) {
  responseId_ = items::textOrNumberOf(response);
  return nullptr;
}

void WSQVFollowPersonRequestModel::requestDidSuccess() {
  // A cancelled request changes neither the persons nor the account, but the base still gets its
  // call. A follow by personId_ alone marks no item, yet the account is told that the followings
  // changed.
  if (!isCancel()) {
    for (const auto& person : personItems_) {
      if (person) person->setFollowed(true);
    }
    WSQVAccountItem::getInstance()->noteFollowingsChanged();
  }
  // Called last, so that whoever is told of the success already finds the persons marked as
  // followed.
  WSQVBaseRequestModel::requestDidSuccess();
}

Endpoint WSQVPersonActionRequestModel::personAction(const char* path, uint32_t flags) {
  // The leaves below differ in their path, and the ignore request also in being silent. Declaring
  // "user" as required here makes each of them refuse to start without a person.
  return Endpoint{
      .path = path, .method = "POST", .flags = flags, .inputs = {WSQV_IN(personId, "user", kForm | kRequired)}};
}
// The base has no path of its own; it serves as the common parent of the actions that follow.
WSQV_ENDPOINT(WSQVPersonActionRequestModel, personAction(nullptr))
WSQV_ENDPOINT(WSQVUnFollowPersonRequestModel, personAction("v1/relation/delete"))
WSQV_ENDPOINT(WSQVAddBlacklistRequestModel, personAction("v1/blacklist/add"))
WSQV_ENDPOINT(WSQVDeleteBlacklistRequestModel, personAction("v1/blacklist/delete"))
WSQV_ENDPOINT(WSQVFriendPostPushWatchedRequestModel, personAction("v1/relation/friendPostPush/watch"))
WSQV_ENDPOINT(WSQVFriendPostPushUnWatchedRequestModel, personAction("v1/relation/friendPostPush/unwatch"))
WSQV_ENDPOINT(WSQVRecommendIgnoreRequestModel, personAction("v1/recommend/ignore", kSilent))

fnd::ErrorRef WSQVUnFollowPersonRequestModel::readResponse(const fnd::Value& response) {
  responseId_ = items::textOrNumberOf(response);
  return nullptr;
}

void WSQVUnFollowPersonRequestModel::requestDidSuccess() {
  // Unlike a follow, this sets no followed mark on a person item; only the account is notified,
  // and not after a cancel.
  if (!isCancel()) WSQVAccountItem::getInstance()->noteFollowingsChanged();
  WSQVPersonActionRequestModel::requestDidSuccess();
}

// The three reports send their target under the same key "id"; the path alone tells the server
// whether it is a post, a comment or a user.
WSQV_ENDPOINT(WSQVReportPostRequestModel,
              {.path = "v1/report/post",
               .method = "POST",
               .inputs = {WSQV_IN(postId, "id", kForm | kRequired), WSQV_IN(type, "type", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVReportCommentRequestModel,
              {.path = "v1/report/comment",
               .method = "POST",
               .inputs = {WSQV_IN(commendId, "id", kForm | kRequired), WSQV_IN(type, "type", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVReportUserRequestModel,
              {.path = "v1/report/user",
               .method = "POST",
               .inputs = {WSQV_IN(personId, "id", kForm | kRequired), WSQV_IN(type, "type", kForm | kRequired)}})

// ---- Recommendations ----

WSQV_ENDPOINT(WSQVRecommendUserRegRequestModel,
              {.path = "v2/recommend/user/reg", .listKeyword = "recommends", .flags = kMain})
WSQV_ENDPOINT(WSQVRecommendUserReg51RequestModel,
              {.path = "v2/recommend/user/reg51", .listKeyword = "recommends", .flags = kMain})

namespace {

std::shared_ptr<QVPersonsGroupItem> recommendedCategoriesOf(const fnd::Array& infoArray) {
  std::vector<fnd::ObjectRef> groups;
  for (const auto& entry : infoArray) {
    // An entry that yields no group is skipped. Without any usable entry an empty list is still
    // passed on to itemWithGroupItems.
    if (auto group = QVRecommendPersonsGroupItem::itemWithDict(entry)) groups.push_back(group);
  }
  return QVPersonsGroupItem::itemWithGroupItems(std::move(groups));
}

}  // namespace

void WSQVRecommendUserRegRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  personsGroupItem_ = recommendedCategoriesOf(infoArray);
}

void WSQVRecommendUserReg51RequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  personsGroupItem_ = recommendedCategoriesOf(infoArray);
}

WSQV_ENDPOINT(WSQVRecommendInternalUnreadRequestModel,
              {.path = "v2/recommend/internal/unread", .listKeywords = {"mobile", "weibo", "qqconnect"}})

void WSQVRecommendInternalUnreadRequestModel::listWillHandleWithInfoArrayKeywork(const fnd::Array& infoArray,
                                                                                 const std::string& keyword) {
  // This answer holds three lists, and the keyword tells which one is being delivered: "weibo"
  // replaces weiboUnreadItems_ and leaves the other two alone. A keyword added to the description
  // needs a branch here too, or its entries are ignored.
  Items* target = keyword == "mobile"      ? &mobileUnreadItems_
                  : keyword == "weibo"     ? &weiboUnreadItems_
                  : keyword == "qqconnect" ? &qqConnectUnreadItems_
                                           : nullptr;
  if (!target) return;
  std::vector<std::shared_ptr<QVInternalUnreadItem>> list;
  list.reserve(infoArray.size());
  for (const auto& entry : infoArray) list.push_back(QVRawItem::createWithDict<QVInternalUnreadItem>(entry));
  *target = std::move(list);
}

void WSQVRecommendInternalUnreadRequestModel::requestDidSuccess() {
  // Set before the base reports, so that the success handling already sees it.
  unreadItemsAlreadyGot_ = true;
  WSQVBaseRequestModel::requestDidSuccess();
}

void WSQVRecommendInternalUnreadRequestModel::requestDidFail(const fnd::ErrorRef& error) {
  // A failure sets the flag as well: it says that the request has ended, not that items arrived.
  // The lists are left as they are here.
  unreadItemsAlreadyGot_ = true;
  WSQVBaseRequestModel::requestDidFail(error);
}

// ---- Pinned posts, subscription marks ----

WSQV_ENDPOINT(WSQVTopPostReqeustModel,
              {.path = "v2/profile/post/top", .method = "POST", .inputs = {WSQV_IN(postId, "post", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVUnTopPostRequestModel, {.path = "v2/profile/post/untop",
                                          .method = "POST",
                                          .inputs = {WSQV_IN(postId, "post", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVUserRSSReadRequestModel, rssCount("v2/user/read", "POST"))
WSQV_ENDPOINT(WSQVUserRSSUnReadRequestModel, rssCount("v2/user/unread", "POST"))

fnd::ErrorRef WSQVUserRSSReadRequestModel::readResponse(const fnd::Value& response) {
  // The base reads its part first, then the unread count is taken from the same answer.
  WSQVUserRSSCountRequestModel::readResponse(response);
  unreadCount_ = items::integerOf(NSDictionaryWSTools::objectForWSKey(response, "unreadCount"));
  return nullptr;
}

fnd::ErrorRef WSQVUserRSSUnReadRequestModel::readResponse(const fnd::Value& response) {
  WSQVUserRSSCountRequestModel::readResponse(response);
  // Uses the same key as marking read, so a change to that key has to be made in both methods.
  unreadCount_ = items::integerOf(NSDictionaryWSTools::objectForWSKey(response, "unreadCount"));
  return nullptr;
}

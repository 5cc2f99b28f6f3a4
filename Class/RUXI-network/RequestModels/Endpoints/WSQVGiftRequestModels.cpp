/*
 * Lists gifts and givers for a post or a person, sends a gift and handles store items and charges.
 * A gift target is either a post or a person: setGiftTarget keeps the two apart, addGiftTarget
 * puts the one that is set into the URL, and errorBeforeFetchingData stops a request that lacks a
 * target it needs. The received-gift and giver models have no fixed path; a target setter or
 * setRequestOptions chooses it, so one of them must be called before the request starts. Lists go
 * through listWillHandleWithInfoArray and the totals beside them through readResponse.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

namespace {

// One error serves both a missing target and a missing path, so callers see the same code for
// either.
fnd::ErrorRef giftParamError() { return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError); }

// Stores a copy when it differs; a value that is not nil clears the other target.
void setGiftTarget(std::optional<std::string>& mine, std::optional<std::string>& other, std::optional<std::string> v) {
  // An equal value changes nothing, and nil clears only its own side. With post "5" set, setting
  // person to nil keeps the post, while setting person "9" drops it, so the setters never leave
  // both targets set.
  if (mine == v) return;
  bool clears = v.has_value();
  mine = std::move(v);
  if (clears) other.reset();
}

// "post" when set, else "user" when set.
void addGiftTarget(fnd::Dictionary& params, const std::optional<std::string>& postId,
                   const std::optional<std::string>& personId) {
  // The post is tested first, but after setGiftTarget at most one of the two holds a value. With
  // neither set, no parameter is added, and the checks before fetching decide whether that is
  // allowed.
  if (postId) {
    params.set("post", fnd::Value(*postId));
  } else if (personId) {
    params.set("user", fnd::Value(*personId));
  }
}

uint64_t giftUnsignedOf(const fnd::Value& response, const char* key) {
  return static_cast<uint64_t>(items::integerOf(objectForWSKey(response, key)));
}

}  // namespace

// Each class that holds a postId_ and personId_ pair gets its setters from this macro, so the rule
// of one target is the same in all of them. Subclasses that choose a path override the setters and
// call these first.
#define WSQV_GIFT_TARGET_SETTERS(Name)                                                                    \
  void Name::setPostId(std::optional<std::string> v) { setGiftTarget(postId_, personId_, std::move(v)); } \
  void Name::setPersonId(std::optional<std::string> v) { setGiftTarget(personId_, postId_, std::move(v)); }

// The inputs have neither kQuery nor kForm because addGiftTarget sends the target. They name the
// setters, not the fields, so a value given this way also clears the other target.
#define WSQV_GIFT_TARGET_INPUTS WSQV_IN_SET(postId, setPostId, "post", 0), WSQV_IN_SET(personId, setPersonId, "user", 0)

// ---- The gifts on offer ----

WSQV_GIFT_TARGET_SETTERS(WSQVGiftListRequestModel)
WSQV_ENDPOINT(WSQVGiftListRequestModel, {.path = "v2/gift/list",
                                         .listKeyword = "gifts",
                                         .flags = kNoLogin | kMain,
                                         .inputs = {WSQV_GIFT_TARGET_INPUTS}})

fnd::ErrorRef WSQVGiftListRequestModel::errorBeforeFetchingData() {
  // The base check goes first, so its error wins over the missing target.
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  if (!postId_ && !personId_) return giftParamError();
  return nullptr;
}

void WSQVGiftListRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  addGiftTarget(urlParameters(), postId_, personId_);
}

void WSQVGiftListRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Gifts are taken one for one in the order of the reply, and the finished vector replaces the
  // previous one.
  std::vector<std::shared_ptr<QVGiftItem>> items;
  items.reserve(infoArray.size());
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVGiftItem>(entry));
  giftItems_ = std::move(items);
}

// ---- Received gifts ----

WSQV_GIFT_TARGET_SETTERS(WSQVGiftIndexBaseRequestModel)
Endpoint WSQVGiftIndexBaseRequestModel::giftIndexes() {
  // There is no path here because it depends on the target and is set later through setModelName.
  // The reply is taken as a dictionary since totals stand beside the list.
  return Endpoint{.count = 20,
                  .listKeyword = "giftIndexes",
                  .flags = kNoLogin | kMain,
                  .response = Shape::Dictionary,
                  .inputs = {WSQV_GIFT_TARGET_INPUTS}};
}
WSQV_ENDPOINT(WSQVGiftIndexBaseRequestModel, giftIndexes())

fnd::ErrorRef WSQVGiftIndexBaseRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // No path yet (no target setter called, no ranking options): nothing to ask.
  if (modelName().empty()) return giftParamError();
  // The target setters of the subclass turn targetRequired_ on even for nil. After setPostId(nil)
  // alone there is a path but no target, and the request stops here.
  if (targetRequired_ && !postId_ && !personId_) return giftParamError();
  return nullptr;
}

void WSQVGiftIndexBaseRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // Added after the base has filled in its own settings, and again for each request, so later
  // pages name the same target as the first.
  addGiftTarget(urlParameters(), postId_, personId_);
}

void WSQVGiftIndexBaseRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVGiftIndexItem>> items;
  items.reserve(infoArray.size());
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVGiftIndexItem>(entry));
  giftIndexItems_ = std::move(items);
}

fnd::ErrorRef WSQVGiftIndexBaseRequestModel::readResponse(const fnd::Value& response) {
  // The totals come from the reply and not from counting items, because one page may hold only
  // part of the gifts.
  giftPrice_ = giftUnsignedOf(response, "giftPrice");
  giftCount_ = giftUnsignedOf(response, "giftCount");
  return nullptr;
}

WSQV_ENDPOINT(WSQVGiftGiftCountRequestModel, giftIndexes())

void WSQVGiftGiftCountRequestModel::setPostId(std::optional<std::string> v) {
  // The base setter stores the id and clears the other target; the lines after it choose the path
  // that fits a post. The setter called last decides the path, even with nil, so call only the one
  // for the target in use.
  WSQVGiftIndexBaseRequestModel::setPostId(std::move(v));
  targetRequired_ = true;
  setModelName("v2/gift/post/giftcount");
}

void WSQVGiftGiftCountRequestModel::setPersonId(std::optional<std::string> v) {
  WSQVGiftIndexBaseRequestModel::setPersonId(std::move(v));
  targetRequired_ = true;
  setModelName("v2/gift/user/giftcount");
}

fnd::ErrorRef WSQVGiftGiftCountRequestModel::readResponse(const fnd::Value& response) {
  // The base must run first: it writes the overall giftPrice, which the rank's own price may
  // replace below.
  if (auto error = WSQVGiftIndexBaseRequestModel::readResponse(response)) return error;
  fnd::Value rank = objectForWSKey(response, "userRank");
  // With giftPrice 500 and a userRank of price 80 and rank 3, giftPrice_ ends at 80 and userRank_
  // at 3, while giftCount_ keeps the overall count. Without userRank the 500 stays and userRank_
  // is not touched.
  if (!rank.isNil()) {
    giftPrice_ = giftUnsignedOf(rank, "price");
    userRank_ = items::integerOf(objectForWSKey(rank, "rank"));
  }
  return nullptr;
}

// ---- Givers ----

WSQV_GIFT_TARGET_SETTERS(WSQVGiftUserIndexBaseRequestModel)
Endpoint WSQVGiftUserIndexBaseRequestModel::giftUsers(std::vector<Input> inputs) {
  Endpoint e{.count = 20,
             .listKeyword = "giftIndexes",
             .flags = kNoLogin | kMain,
             .response = Shape::Dictionary,
             .inputs = {WSQV_GIFT_TARGET_INPUTS}};
  // Extra inputs, such as the gift id of the user count request, are added after the two target
  // inputs, so a leaf cannot drop the target by mistake.
  for (auto& in : inputs) e.inputs.push_back(in);
  return e;
}
WSQV_ENDPOINT(WSQVGiftUserIndexBaseRequestModel, giftUsers())

fnd::ErrorRef WSQVGiftUserIndexBaseRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // No path yet (no target setter called, no ranking options): nothing to ask.
  if (modelName().empty()) return giftParamError();
  // Rankings turn targetRequired_ off and pass without a target; the leaves with target setters
  // turn it on.
  if (targetRequired_ && !postId_ && !personId_) return giftParamError();
  return nullptr;
}

void WSQVGiftUserIndexBaseRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // For rankings sendsTarget_ is false, so even a target that is set stays out of the URL.
  if (sendsTarget_) addGiftTarget(urlParameters(), postId_, personId_);
}

void WSQVGiftUserIndexBaseRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVGiftUserIndexItem>> items;
  for (const auto& entry : infoArray) {
    auto item = QVRawItem::createWithDict<QVGiftUserIndexItem>(entry);
    // A giver without a person cannot be shown as one, so it is dropped and the list can be
    // shorter than the page.
    if (item->personItem()) items.push_back(std::move(item));
  }
  userIndexItems_ = std::move(items);
}

fnd::ErrorRef WSQVGiftUserIndexBaseRequestModel::readResponse(const fnd::Value& response) {
  fnd::Value visitor = objectForWSKey(response, "visiterRank");
  // The key has to be spelled as the reply spells it. A reply without it clears the item of an
  // earlier request, so an old rank is not shown beside new givers.
  visitorRankIndexItem_ = visitor.isNil() ? nullptr : QVRawItem::createWithDict<QVGiftUserIndexItem>(visitor);
  giftCount_ = giftUnsignedOf(response, "giftCount");
  userCount_ = giftUnsignedOf(response, "userCount");
  return nullptr;
}

WSQV_ENDPOINT(WSQVGiftUserPriceRequestModel, giftUsers())

void WSQVGiftUserPriceRequestModel::setPostId(std::optional<std::string> v) {
  // Works as in the gift count model: store the target, require one from now on, and pick the path
  // for its kind.
  WSQVGiftUserIndexBaseRequestModel::setPostId(std::move(v));
  targetRequired_ = true;
  setModelName("v2/gift/post/userprice");
}

void WSQVGiftUserPriceRequestModel::setPersonId(std::optional<std::string> v) {
  WSQVGiftUserIndexBaseRequestModel::setPersonId(std::move(v));
  targetRequired_ = true;
  setModelName("v2/gift/user/userprice");
}

// Besides the target this request needs one gift, whose id goes out as "gift"; without it the
// required input is missing.
WSQV_ENDPOINT(WSQVGiftUserCountRequestModel, giftUsers({WSQV_IN(giftId, "gift", kQuery | kRequired)}))

void WSQVGiftUserCountRequestModel::setPostId(std::optional<std::string> v) {
  WSQVGiftUserIndexBaseRequestModel::setPostId(std::move(v));
  targetRequired_ = true;
  // The extra "gift" part of the path sets this request, about the givers of one gift, apart from
  // the user price request.
  setModelName("v2/gift/post/gift/usercount");
}

void WSQVGiftUserCountRequestModel::setPersonId(std::optional<std::string> v) {
  WSQVGiftUserIndexBaseRequestModel::setPersonId(std::move(v));
  targetRequired_ = true;
  setModelName("v2/gift/user/gift/usercount");
}

WSQV_ENDPOINT(WSQVGiftUserRankRequestModel, giftUsers())

void WSQVGiftUserRankRequestModel::setRequestOptions(uint64_t v) {
  requestOptions_ = v;
  // The rankings are site-wide: no target goes out, and a model without options has no path.
  sendsTarget_ = false;
  targetRequired_ = false;
  const char* period = nullptr;
  // The bits above the low 16 choose the period and bit 2 the direction. 0x10002 leaves 0x10000
  // after the mask, which is "daily", and has bit 2 set, so the path ends in "rank/send/daily"; 0
  // gives "rank/receive/weekly".
  switch (v & ~static_cast<uint64_t>(0xFFFF)) {
    case 0: period = "weekly"; break;
    case 0x10000: period = "daily"; break;
    case 0x20000: period = "monthly"; break;
    case 0x30000: period = "alltime"; break;
    // An unknown period leaves the path as it was. On a new model that is an empty path, which
    // errorBeforeFetchingData turns into a parameter error.
    default: return;
  }
  setModelName(std::string((v & 2) ? "v2/gift/user/rank/send/" : "v2/gift/user/rank/receive/") + period);
}

// ---- Giving ----

WSQV_ENDPOINT(WSQVGiftSendRequestModel,
              {.path = "v2/gift/send",
               .method = "POST",
               .flags = kSilent,
               .inputs = {WSQV_IN(giftId, "gift", kForm | kRequired), WSQV_IN(giftCount, "count", kForm | kRequired),
                          WSQV_IN(personId, "user", 0), WSQV_IN(postId, "post", 0)}})

fnd::ErrorRef WSQVGiftSendRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // "user" and "post" are not marked as required in the table because either one will do, so the
  // rule is checked here.
  if (!postId_ && !personId_) return giftParamError();
  return nullptr;
}

void WSQVGiftSendRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();  // "gift", "count"
  auto form = formDataRequest();
  // Without a form request there is nowhere to put the target, so the step is left out.
  if (!form) return;
  // A gift names one target: the person when both are set.
  if (personId_) {
    form->addPostValueForKey(fnd::Value(*personId_), "user");
  } else if (postId_) {
    form->addPostValueForKey(fnd::Value(*postId_), "post");
  }
}

// ---- The store ----

WSQV_ENDPOINT(WSQVStoreItemsRequestModel, {.path = "v2/iap/items", .listKeyword = "chargeItems", .flags = kSilent})

void WSQVStoreItemsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Store items are taken one for one, without a filter, and replace the earlier list.
  std::vector<std::shared_ptr<QVStoreProductItem>> items;
  items.reserve(infoArray.size());
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVStoreProductItem>(entry));
  items_ = std::move(items);
}

WSQV_ENDPOINT(WSQVStoreIAPChargeRequestModel, {.path = "v2/iap/charge",
                                               .method = "POST",
                                               .flags = kSilent,
                                               .inputs = {WSQV_IN(receipt, "receipt", kForm | kRequired)}})

fnd::ErrorRef WSQVStoreIAPChargeRequestModel::readResponse(const fnd::Value& response) {
  // A reply that is not a dictionary has no result to read and fails in the same way as a refused
  // purchase.
  if (!response.isDict()) return formatError();
  fnd::Value result = objectForWSKey(response, "result");
  // Only a JSON true or a number other than 0 says the purchase is good.
  bool good = result.isBool() ? result.boolValue() : (result.isNumber() && result.doubleValue() != 0);
  // A result of true or 1 gives success; false, 0, the string "1" or no result at all gives the
  // format error, so the caller does not take an unclear answer for a completed charge.
  return good ? nullptr : formatError();
}

WSQV_ENDPOINT(WSQVMessagesGiftRequestModel, messages("v2/message/gift"))

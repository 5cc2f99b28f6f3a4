/*
 * Builds the requests that share posts and albums to other networks, invite people, fetch lists of
 * people and upload phone numbers. For shares and platform invitations, the caller's platform code
 * becomes a path during initialisation and is kept as the model name; an unknown code leaves that
 * name empty. Initialisation reports nothing about it: errorBeforeFetchingData is where such a
 * request is refused. The fullFill overrides run their base version first, then add or replace
 * parameters, form values or the body. The address book goes out either as a multipart body
 * assembled by hand or as JSON handed to a form request.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"

#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Format.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

using namespace wsqv;

namespace {

fnd::ErrorRef shareParamError() { return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError); }

// The path word of a share code; nullptr for a code the share proxy does not know.
const char* sharePathWord(int64_t platform) {
  switch (platform) {
    case 16: return "qqspace";
    case 8: return "qqweibo";
    case 2: return "sina";
    default: return nullptr;
  }
}

// Invitations number the networks differently from shares: "qqweibo" is 4 here but 8 in
// sharePathWord, and 16 has no word. A share code must not be passed on unchanged; 8 would give
// nullptr here and the invitation would be refused.
const char* invitePathWord(int64_t platform) {
  switch (platform) {
    case 4: return "qqweibo";
    case 2: return "sina";
    default: return nullptr;
  }
}

// "prefix" + word + "suffix", or no path at all.
std::string sharePath(const char* prefix, const char* word, const char* suffix) {
  // With "v1/proxy/", "sina" and "/share" this gives "v1/proxy/sina/share". The null test has to
  // come first, because appending a null char pointer to a std::string is undefined. The empty
  // result is the signal the errorBeforeFetchingData checks look for.
  return word ? std::string(prefix) + word + suffix : std::string();
}

// Leaves the endpoint's path unset, since these models learn their path from the platform code at
// initialisation and set it with setModelName.
Endpoint shareOf(std::vector<Input> inputs) { return Endpoint{.inputs = std::move(inputs)}; }

}  // namespace

// ---- The share proxy ----

WSQV_ENDPOINT(WSQVShareBaseRequestModel,
              shareOf({WSQV_IN(message, "message", kForm | kRequired), WSQV_IN(itemId, "itemId", kRequired)}))

std::shared_ptr<WSQVShareBaseRequestModel> WSQVShareBaseRequestModel::shareRequestModelWithPlatform(
    int64_t platform, std::string_view itemClass, std::optional<std::string> itemId, std::optional<std::string> message,
    Block success, Block failure) {
  // The class name must match exactly; for another one the caller gets nullptr and neither block
  // is called, so the result has to be tested. An unknown platform is not caught here: the model
  // is returned and fails later, in errorBeforeFetchingData.
  std::shared_ptr<WSQVShareBaseRequestModel> model;
  if (itemClass == "QVPostItem") {
    model = std::make_shared<WSQVSharePostRequestModel>();
  } else if (itemClass == "QVAlbumItem") {
    model = std::make_shared<WSQVShareAlbumRequestModel>();
  } else {
    return nullptr;
  }
  // The path depends on this call reaching the subclass's version, as the base version ignores the
  // platform.
  model->initWithPlatformItemIdMessage(platform, std::move(itemId), std::move(message), std::move(success),
                                       std::move(failure));
  return model;
}

// The platform is left unnamed because the base only stores the message and item id. A subclass
// must set the model name afterwards, or the request is refused for want of a path.
void WSQVShareBaseRequestModel::initWithPlatformItemIdMessage(int64_t, std::optional<std::string> itemId,
                                                              std::optional<std::string> message, Block success,
                                                              Block failure) {
  initWithSuccessBlockFailureBlock(std::move(success), std::move(failure));
  setMethodName("POST");
  message_ = std::move(message);
  itemId_ = std::move(itemId);
}

// The base check goes first, so its error wins over the missing path. Returning nullptr means no
// objection.
fnd::ErrorRef WSQVShareBaseRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // No path (an unknown network, or not made for a network): never sent to the API root.
  if (modelName().empty()) return shareParamError();
  return nullptr;
}

// The id kept in itemId_ is posted as the form field "post" here and as "album" by the album
// model, so the two tables must stay different although the member is the same.
WSQV_ENDPOINT(WSQVSharePostRequestModel,
              shareOf({WSQV_IN(message, "message", kForm | kRequired), WSQV_IN(itemId, "post", kForm | kRequired)}))

void WSQVSharePostRequestModel::initWithPlatformItemIdMessage(int64_t platform, std::optional<std::string> itemId,
                                                              std::optional<std::string> message, Block success,
                                                              Block failure) {
  // The id, message and blocks are moved into the base call and must not be read after it; the
  // platform is a plain number and is still good for the path below.
  WSQVShareBaseRequestModel::initWithPlatformItemIdMessage(platform, std::move(itemId), std::move(message),
                                                           std::move(success), std::move(failure));
  // Platform 8 gives "v1/proxy/qqweibo/share"; platform 4 has no share word, so the name becomes
  // empty and the request is refused.
  setModelName(sharePath("v1/proxy/", sharePathWord(platform), "/share"));
}

WSQV_ENDPOINT(WSQVShareAlbumRequestModel,
              shareOf({WSQV_IN(message, "message", kForm | kRequired), WSQV_IN(itemId, "album", kForm | kRequired)}))

void WSQVShareAlbumRequestModel::initWithPlatformItemIdMessage(int64_t platform, std::optional<std::string> itemId,
                                                               std::optional<std::string> message, Block success,
                                                               Block failure) {
  WSQVShareBaseRequestModel::initWithPlatformItemIdMessage(platform, std::move(itemId), std::move(message),
                                                           std::move(success), std::move(failure));
  // Albums have their own branch of the proxy: platform 16 gives "v1/proxy/album/qqspace/share".
  setModelName(sharePath("v1/proxy/album/", sharePathWord(platform), "/share"));
}

WSQV_ENDPOINT(WSQVShareCommonRequestModel,
              shareOf({WSQV_IN(text, "text", kForm | kRequired), WSQV_IN(imageUrl, "imageUrl", kForm | kRequired)}))

void WSQVShareCommonRequestModel::initWithPlatformImageUrlContentString(int64_t platform,
                                                                        std::optional<std::string> imageUrl,
                                                                        std::optional<std::string> contentString,
                                                                        Block success, Block failure) {
  // Takes a picture address and a text instead of an item id, and sets up its members itself
  // rather than through the share base's initialiser.
  initWithSuccessBlockFailureBlock(std::move(success), std::move(failure));
  setMethodName("POST");
  imageUrl_ = std::move(imageUrl);
  text_ = std::move(contentString);
  setModelName(sharePath("v1/proxy/", sharePathWord(platform), "/common"));
}

// Repeats the empty path test because it calls WSQVBaseRequestModel directly, so the same test in
// WSQVShareBaseRequestModel does not run for this model.
fnd::ErrorRef WSQVShareCommonRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  if (modelName().empty()) return shareParamError();
  return nullptr;
}

WSQV_ENDPOINT(WSQVUpdateSendWeiboRequestModel,
              {.path = "v1/proxy/common", .method = "POST", .flags = kSilent | kForbidIfNotLogin})

void WSQVUpdateSendWeiboRequestModel::fullFillRequestSettings() {
  // The endpoint declares no inputs; the values below are read from the user settings each time
  // the request is filled, so a changed connection or template shows up in the next one.
  WSQVBaseRequestModel::fullFillRequestSettings();
  auto settings = WSQVUserSettings::getInstance();
  fnd::Dictionary& params = urlParameters();
  // Templates are optional, and so are the image and text inside them. A missing one just leaves
  // its parameter out and does not stop the request.
  if (auto templates = settings->templates()) {
    if (auto image = templates->updateTemplateImageUrl()) params.set("imageUrl", fnd::Value(*image));
    if (auto text = templates->updateTemplateStr()) params.set("text", fnd::Value(*text));
  }
  fnd::Array networks;
  // One Tencent connection stands for two networks. With Tencent and Sina connected the list is
  // "QZone", "QQWeibo", "Sina". The names go out exactly as spelled here, including the lower case
  // "weixin".
  if (settings->connectedToTencent()) {
    networks.emplace_back("QZone");
    networks.emplace_back("QQWeibo");
  }
  if (settings->connectedToSina()) networks.emplace_back("Sina");
  if (settings->connectedToWechat()) networks.emplace_back("weixin");
  // One "connectType" pair per network, in this order; none when nothing is connected.
  if (!networks.empty()) params.set("connectType", fnd::Value(std::move(networks)));
}

// ---- Invitations ----

WSQV_ENDPOINT(WSQVInviteRequestModel,
              shareOf({WSQV_IN(content, "message", kForm | kRequired), WSQV_IN(userIds, "userId", kForm | kRequired)}))

void WSQVInviteRequestModel::initWithPlatformContentUserIds(int64_t platform, std::optional<std::string> content,
                                                            std::optional<std::vector<std::string>> userIds,
                                                            Block success, Block failure) {
  initWithSuccessBlockFailureBlock(std::move(success), std::move(failure));
  setMethodName("POST");
  content_ = std::move(content);
  userIds_ = std::move(userIds);
  // Uses the invitation codes, not the share codes: 4 gives "v1/proxy/qqweibo/invite".
  setModelName(sharePath("v1/proxy/", invitePathWord(platform), "/invite"));
}

fnd::ErrorRef WSQVInviteRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // A list that was never set and a list with no ids are refused alike, as is an unknown platform.
  // The null test must stay first, since the next one dereferences the optional.
  if (!userIds_ || userIds_->empty() || modelName().empty()) return shareParamError();
  return nullptr;
}

WSQV_ENDPOINT(WSQVRecommendInviteSinaFriendsRequestModel,
              {.path = "v1/proxy/sina/reg-invite",
               .method = "POST",
               .inputs = {WSQV_IN(inviteWeiboFriends, "isInviteFriends", 0)}})

void WSQVRecommendInviteSinaFriendsRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // Writes the same key the input table declares, this time with the text stringForWSBool makes of
  // the flag. It has to follow the base call so that this form of the value is the one that stays.
  urlParameters().set("isInviteFriends", fnd::Value(NSStringHJWebService::stringForWSBool(inviteWeiboFriends_)));
}

WSQV_ENDPOINT(WSQVInviteABFriendRequestModel, {.path = "v1/invite/create",
                                               .method = "POST",
                                               .flags = kSilent,
                                               .inputs = {WSQV_IN(invitee, "invitee", kForm | kRequired)}})

void WSQVInviteABFriendRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();  // one "invitee" per number
  // "type" is a constant rather than a member, so it is added by hand instead of through the input
  // table. Without a form request nothing is added.
  if (auto form = formDataRequest()) form->addPostValueForKey(fnd::Value("mobile"), "type");
}

WSQV_ENDPOINT(WSQVBaseInviteMobileRequestModel, {.path = "v2/invite/mobile", .listKeyword = "mobiles"})

void WSQVBaseInviteMobileRequestModel::initWithSuccessBlockFailureBlock(WSQVRequestModelHandler::Block success,
                                                                        WSQVRequestModelHandler::Block failure) {
  // Error display is switched off as part of this initialiser, so models deriving from this one
  // get it when they are set up through it.
  WSQVBaseRequestModel::initWithSuccessBlockFailureBlock(std::move(success), std::move(failure));
  setDisplayErrorInfo(false);
}

// Keeps the entries as they came, unchecked and unconverted, so readers of mobileNumbers_ must not
// assume their type. The previous list is replaced, not extended.
void WSQVBaseInviteMobileRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  mobileNumbers_ = infoArray;
}

// ---- People ----

namespace {

// Works on its own copy of the endpoint, so it can wrap the result of relations() and override
// just the count.
Endpoint withPageSize(Endpoint e, int64_t count) {
  e.count = count;
  return e;
}

}  // namespace

// The inviters and the three internal friend models below use a count of 5000; the recommendation
// on the next line keeps whatever count relations() gives.
WSQV_ENDPOINT(WSQVRecommendInvitersRequestModel, withPageSize(relations("v2/invite/inviters", kMain), 5000))
WSQV_ENDPOINT(WSQVRecommendTamselRequestModel, relations("v2/recommend/tamsel", kMain | kNoLogin))

#define WSQV_INTERNAL_FRIENDS_ENDPOINT(Name, path)                                                                  \
  WSQV_ENDPOINT(Name, withPageSize(relations(path, kMain, {WSQV_IN(includeAlreadyFollowed, "included", 0)}), 5000)) \
  void Name::fullFillRequestSettings() {                                                                            \
    WSQVRelationsRequestModel::fullFillRequestSettings();                                                           \
    urlParameters().set("included", fnd::Value(NSStringHJWebService::stringForWSBool(includeAlreadyFollowed_)));    \
  }
WSQV_INTERNAL_FRIENDS_ENDPOINT(WSQVRecommendSinaInternalRequestModel, "v2/recommend/sina/internal")
WSQV_INTERNAL_FRIENDS_ENDPOINT(WSQVRecommendQQWeiboInternalRequestModel, "v2/recommend/qqweibo/internal")
WSQV_INTERNAL_FRIENDS_ENDPOINT(WSQVRecommendMobileInternalRequestModel, "v2/recommend/mobile/internal")

Endpoint WSQVExternalPersonsRequestModel::externalPersons(const char* path) {
  // The external person models share this count and list key and differ only in path, so a change
  // here reaches them all.
  return Endpoint{.path = path, .count = 20, .listKeyword = "eusers"};
}
// The base has no path of its own; it carries the shared list handling, and the models below
// supply the addresses.
WSQV_ENDPOINT(WSQVExternalPersonsRequestModel, externalPersons(nullptr))
WSQV_ENDPOINT(WSQVRecommendSinaExternalRequestModel, externalPersons("v2/recommend/sina/external"))
WSQV_ENDPOINT(WSQVRecommendSinaExternalFriendRequestModel, externalPersons("v2/recommend/sina/friend"))
WSQV_ENDPOINT(WSQVRecommendQQWeiboExternalRequestModel, externalPersons("v2/recommend/qqweibo/external"))

void WSQVExternalPersonsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Entries of type 0 are dropped and the rest keep their order: types 2, 0, 8 leave two items.
  // The new list is built aside and moved in at the end, so the member never holds a half-filled
  // list.
  std::vector<std::shared_ptr<QVExternalPersonItem>> items;
  for (const auto& entry : infoArray) {
    auto item = QVRawItem::createWithDict<QVExternalPersonItem>(entry);
    if (item->type() != 0) items.push_back(std::move(item));
  }
  externalPersonItems_ = std::move(items);
}

// ---- The address book over the URL connection ----

WSQVHTTPSAddressBookUploadBase::WSQVHTTPSAddressBookUploadBase() {
  // Neither constructor delegates to the other, so both repeat these two settings; a new default
  // has to be added in both.
  setMethodName("POST");
  setDisplayErrorInfo(false);
}

WSQVHTTPSAddressBookUploadBase::WSQVHTTPSAddressBookUploadBase(Block success, Block failure)
    : WSHTTPSBaseRequestModel(std::move(success), std::move(failure)) {
  setMethodName("POST");
  setDisplayErrorInfo(false);
}

void WSQVHTTPSAddressBookUploadBase::load() {
  // An upload must reach the server, so a locally cached answer is not accepted.
  loadWithCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
}

void WSQVHTTPSAddressBookUploadBase::fullFillRequestSettings() {
  WSHTTPSBaseRequestModel::fullFillRequestSettings();
  // The name must be set before the address is put together, because the next line reads it back
  // through modelName().
  setModelName(path());
  setAbsoluteUrlString(kWS_URLString_Scheme() + "://" + kWS_URLString_Host() + "/api/" + modelName());
  fnd::Dictionary& params = urlParameters();
  // Drops whatever parameters the base filled in, so that just the ones set below remain. Moving
  // this line further down would lose them too.
  params.clear();
  params.set("Device-Id", fnd::Value(UIDeviceFWAdditions::advertisingIdentifier()));
  params.set("Accept-Language", fnd::Value(NSStringRUXI::stringWithRUXILocaleIdentifier()));
  // Without an access token the key is left out altogether rather than sent empty.
  if (auto token = WSQVAccountItem::getInstance()->accessToken()) params.set("access_token", fnd::Value(*token));
}

// Adds one file part whose content is a JSON array, for example ["1","2"] for two numbers. The
// line break before the delimiter ends the previous part, so parts can be appended one after
// another. The caller still has to write the closing delimiter.
void WSQVHTTPSAddressBookUploadBase::appendPart(std::string& body, std::string_view boundary, std::string_view name,
                                                const std::vector<std::string>& numbers) {
  fnd::Array list(numbers.begin(), numbers.end());
  body += fnd::format("\r\n--%@\r\n", std::string(boundary));
  body += fnd::format("Content-Disposition: form-data; name=\"%@\"; filename=\"file\"\r\n", std::string(name));
  body += "Content-Type: application/octet-stream\r\n\r\n";
  // If the list cannot be turned into JSON the part holds an empty array, which keeps the body
  // well formed.
  body += NSArrayQVJSONWareSerializing::QVJSONString(list).value_or("[]");
}

// The header names the boundary without the two dashes that the delimiter lines put before it. It
// must be the same boundary that appendPart gets, or the server cannot split the body.
void WSQVHTTPSAddressBookUploadBase::setMultipartHeaders(std::string_view boundary) {
  httpsRequest().setValueForHTTPHeaderField("gzip,deflate", "Accept-Encoding");
  httpsRequest().setValueForHTTPHeaderField(fnd::format("multipart/form-data; boundary=%@", std::string(boundary)),
                                            "Content-Type");
}

fnd::ErrorRef WSQVHTTPSUploadAddressBookRequestModel::errorBeforeFetchingData() {
  if (auto error = WSHTTPSBaseRequestModel::errorBeforeFetchingData()) return error;
  if (!phoneNumbers_ || phoneNumbers_->empty()) return shareParamError();
  return nullptr;
}

void WSQVHTTPSUploadAddressBookRequestModel::fullFillPostRequestSettings() {
  WSHTTPSBaseRequestModel::fullFillPostRequestSettings();
  // Guards the dereference below, independently of the check in errorBeforeFetchingData; with no
  // numbers neither headers nor body are set.
  if (!phoneNumbers_ || phoneNumbers_->empty()) return;
  setMultipartHeaders(kBoundary);
  std::string body;
  appendPart(body, kBoundary, "contact", *phoneNumbers_);
  // The two dashes after the boundary mark the end of the whole body, so this must come after the
  // last part.
  body += fnd::format("\r\n--%@--\r\n", std::string(kBoundary));
  httpsRequest().setHTTPBody(fnd::Bytes(body.begin(), body.end()));
}

fnd::ErrorRef WSQVHTTPSUploadAddressBookDiffRequestModel::errorBeforeFetchingData() {
  if (auto error = WSHTTPSBaseRequestModel::errorBeforeFetchingData()) return error;
  // One non-empty list is enough. Three numbers added and none deleted is a valid request; it is
  // refused only when both lists are absent or empty.
  bool added = addPhoneNumbers_ && !addPhoneNumbers_->empty();
  bool deleted = deletePhoneNumbers_ && !deletePhoneNumbers_->empty();
  if (!added && !deleted) return shareParamError();
  return nullptr;
}

void WSQVHTTPSUploadAddressBookDiffRequestModel::fullFillPostRequestSettings() {
  WSHTTPSBaseRequestModel::fullFillPostRequestSettings();
  setMultipartHeaders(kBoundary);
  std::string body;
  // An empty list gets no part at all, instead of a part holding []. The server tells additions
  // from removals by the part names "addContact" and "removeContact".
  if (addPhoneNumbers_ && !addPhoneNumbers_->empty()) appendPart(body, kBoundary, "addContact", *addPhoneNumbers_);
  if (deletePhoneNumbers_ && !deletePhoneNumbers_->empty()) {
    appendPart(body, kBoundary, "removeContact", *deletePhoneNumbers_);
  }
  body += fnd::format("\r\n--%@--\r\n", std::string(kBoundary));
  httpsRequest().setHTTPBody(fnd::Bytes(body.begin(), body.end()));
}

// ---- The address book over the first family ----

WSQV_ENDPOINT(WSQVUploadAddressBookRequestModel, {.path = "v1/mobile/contact",
                                                  .method = "POST",
                                                  .flags = kSilent,
                                                  .inputs = {WSQV_IN(phoneNumbers, "contact", kRequired)}})

fnd::ErrorRef WSQVUploadAddressBookRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // Checks the content as well as the presence: a list that is set but empty is refused too.
  if (!phoneNumbers_ || phoneNumbers_->empty()) return shareParamError();
  return nullptr;
}

void WSQVUploadAddressBookRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  auto form = formDataRequest();
  if (!form || !phoneNumbers_ || phoneNumbers_->empty()) return;
  form->addRequestHeaderValue("Accept-Encoding", "gzip,deflate");
  fnd::Dictionary contact;
  // Here the numbers are wrapped in an object, {"contact":["1","2"]}, whereas the multipart
  // uploads above send the bare array. The key appears twice, inside the JSON and as the name of
  // the form part.
  contact.set("contact", fnd::Value(fnd::Array(phoneNumbers_->begin(), phoneNumbers_->end())));
  auto data = QVJSONWare::JSONDataFromObject(fnd::Value(std::move(contact)));
  if (!data) return;
  form->setDataForKey(*data, "contact");
  // The timeout is worked out from the size of the JSON in bytes, so it can only be set once the
  // data exists.
  form->setTimeOutSeconds(uploadTimeout(data->size()));
}

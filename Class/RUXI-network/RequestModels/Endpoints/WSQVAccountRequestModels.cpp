#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

// ---- The signed-in account ----

// Only the plain initialiser holds the load back without a token.
WSQV_ENDPOINT(WSQVMyProfileRequsetModel,
              {.path = "v1/user", .flags = kSilent | kForbidIfNotLoginUnlessBlocks, .response = Shape::Dictionary})

void WSQVMyProfileRequsetModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  if (auto token = WSQVAccountItem::getInstance()->accessToken())
    urlParameters().set("access_token", fnd::Value(*token));
}

fnd::ErrorRef WSQVMyProfileRequsetModel::readResponse(const fnd::Value& response) {
  const fnd::Dictionary& d = *response.dictPtr();
  auto account = WSQVAccountItem::getInstance();
  account->setMyselfPersonItem(QVPersonItemFactory::getInstance()->personItemWithInfo(d.get("user")));
  account->setPostCount(items::int64ForKey(d, "postCount"));
  account->setLikeCount(items::int64ForKey(d, "favCount"));
  account->setPhotoTemplateCount(items::int64ForKey(d, "templateCount"));
  account->setReceivedGiftCount(items::int64ForKey(d, "receivedGiftCount"));
  // A stored reply never overwrites the coin balance.
  if (!(httpRequest() && httpRequest()->didUseCachedResponse())) account->setBalance(items::int64ForKey(d, "balance"));
  account->setFollowerMessageCount(items::int64ForKey(d, "followerMessageCount"));
  account->setAlbumFavorCount(items::int64ForKey(d, "albumFavorCount"));
  account->setAlbumCount(items::int64ForKey(d, "albumCount"));
  QVUnreadCounters::setSuggestCount(items::int64ForKey(d, "suggestMessageCount"));

  readBindBlocks(objectForWSKey(response, "bind"));

  auto settings = WSQVUserSettings::getInstance();
  settings->setSinaUsername(sinaName());
  settings->setQqUsername(tencentName());
  settings->setWechatUsername(wechatName());
  settings->setMobileLoginNumber(mobileName());
  settings->setConnectedToSina(sinaBindState() == 2);
  settings->setConnectedToWechat(wechatBindState() == 2);
  settings->setConnectedToTencent(tencentBindState() == 2);
  settings->setConnectedToMobile(mobileBindState() == 2);
  return nullptr;
}

// ---- Registration ----

Endpoint WSQVRegisterRequestModel::registration(const char* path) {
  return Endpoint{
      .path = path,
      .method = "POST",
      .flags = kNoLogin,
      .inputs = {WSQV_IN(accessTokenFrom3thParty, "accesstoken", kForm), WSQV_IN(accessToken, "access_token", kForm),
                 WSQV_IN(refreshToken, "refreshtoken", kForm), WSQV_IN(name, "name", kForm),
                 WSQV_IN(signature, "signature", kForm), WSQV_IN(avatarId, "avatar", kForm),
                 WSQV_IN(openId, "openid", kForm), WSQV_IN(mobileNumber, "mobile", kForm),
                 WSQV_IN(mobilePassword, "password", kForm), WSQV_IN(mobileVerifyCode, "mobileVerifyCode", kForm)}};
}
WSQV_ENDPOINT(WSQVRegisterRequestModel, registration(nullptr))
WSQV_ENDPOINT(WSQVRegisterWithSinaWeiboRequestModel, registration("v1/register/sina"))
WSQV_ENDPOINT(WSQVRegisterWithWechatRequestModel, registration("v1/register/weixin"))
WSQV_ENDPOINT(WSQVRegisterWithQQWeiboRequestModel, registration("v1/register/qqconnect"))
WSQV_ENDPOINT(WSQVRegisterWithMobileRequestModel, registration("v1/register/mobile"))

fnd::ErrorRef WSQVRegisterRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // A phone registration needs no name; one through an outside network does.
  if (mobileNumber_ && mobilePassword_) return nullptr;
  if (accessTokenFrom3thParty_ && name_) return nullptr;
  return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
}

fnd::ErrorRef WSQVRegisterRequestModel::readResponse(const fnd::Value& response) {
  responseAccessToken_ = items::textOrNumberOf(response);
  return nullptr;
}

// ---- Phone numbers and passwords ----

WSQV_ENDPOINT(WSQVMoblieStatusRequestModel, {.path = "v1/mobile/status",
                                             .flags = kNoLogin,
                                             .inputs = {WSQV_IN(mobileNumber, "mobile", kQuery | kRequired)}})
WSQV_ENDPOINT(WSQVMobileVerifyRequestModel, {.path = "v1/mobile/verify",
                                             .method = "POST",
                                             .flags = kNoLogin,
                                             .inputs = {WSQV_IN(mobileNumber, "mobile", kForm)}})
WSQV_ENDPOINT(WSQVMobileVerifyCodeRequestModel,
              {.method = "POST",
               .flags = kNoLogin,
               .inputs = {WSQV_IN(verifyCode, "code", kForm | kRequired), WSQV_IN(mobileNumber, "mobile", kForm),
                          WSQV_IN(mobileNumberPassword, "password", kForm)},
               .blockPath = "v1/mobile/verify/code"})
WSQV_ENDPOINT(WSQVChangePasswordRequestModel, {.method = "POST",
                                               .inputs = {WSQV_IN(password, "password", kForm | kRequired)},
                                               .blockPath = "v1/password/mobile"})

fnd::ErrorRef WSQVMobileVerifyCodeRequestModel::readResponse(const fnd::Value& response) {
  success_ = items::boolOf(response);
  return nullptr;
}

// ---- Binding ----

WSQV_ENDPOINT(WSQVBindSourceRequestModel, {.method = "POST", .response = Shape::Dictionary})
WSQV_ENDPOINT(WSQVBindSinaRequestModel,
              {.method = "POST",
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(sinaAccessToken, "accesstoken", 0), WSQV_IN(userID, "uid", 0)},
               .blockPath = "v1/bind/sina"})
WSQV_ENDPOINT(WSQVBindWechatRequestModel,
              {.method = "POST",
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(wechatAccessToken, "accesstoken", kForm), WSQV_IN(openID, "openid", kForm)},
               .blockPath = "v1/bind/weixin"})
WSQV_ENDPOINT(WSQVBindQQRequestModel,
              {.method = "POST",
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(qqAccessToken, "accesstoken", kForm), WSQV_IN(openId, "openid", kForm)},
               .blockPath = "v1/bind/qqconnect"})

fnd::ErrorRef WSQVBindSourceRequestModel::readResponse(const fnd::Value& response) {
  firstTimeBind_ = items::boolOf(objectForWSKey(response, "neverBinded"));
  return nullptr;
}

void WSQVBindSinaRequestModel::fullFillPostRequestSettings() {
  WSQVBindSourceRequestModel::fullFillPostRequestSettings();
  auto form = formDataRequest();
  if (!form || !sinaAccessToken_) return;
  form->addPostValueForKey(fnd::Value(*sinaAccessToken_), "accesstoken");
  if (userID_) form->addPostValueForKey(fnd::Value(*userID_), "uid");
}

WSQV_ENDPOINT(WSQVMobeilBindRequestModel, {.method = "POST",
                                           .inputs = {WSQV_IN(verifyCode, "code", kForm | kRequired),
                                                      WSQV_IN(mobileNumber, "mobile", kForm | kRequired)},
                                           .blockPath = "v1/bind/mobile"})
WSQV_ENDPOINT(WSQVUnBindSinaRequestModel, {.method = "POST", .blockPath = "v1/bind/sina/delete"})
WSQV_ENDPOINT(WSQVUnBindWechatRequestModel, {.method = "POST", .blockPath = "v1/bind/weixin/delete"})
WSQV_ENDPOINT(WSQVUnBindQQRequestModel, {.method = "POST", .blockPath = "v1/bind/qqconnect/delete"})
WSQV_ENDPOINT(WSQVUnBindMobileRequestModel, {.method = "POST", .blockPath = "v1/bind/mobile/delete"})

// ---- Leaving ----

WSQV_ENDPOINT(WSQVLogoutRequestModel, {.path = "v1/logout", .flags = kNoLogin | kSilent})
WSQV_ENDPOINT(WSQVDeleteAccountRequestModel,
              {.inputs = {WSQV_IN(accessToken, "access_token", kQuery)}, .blockPath = "v1/delete"})

/*
 * Declares the endpoints of the app's background services and reads their replies: time stamp,
 * constants, user settings, counters, push binding, ads, web ticket and share texts. The readers
 * mostly copy values by key into the model's fields, while the share texts go through a table that
 * pairs reply keys with setters. The settings writer and the counters also fill URL parameters
 * themselves after the base has done its part. The tracker at the end works in two steps: it pings
 * an outside address, then reports that ping through WSQVThirdStatsLogRequestModel.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"

#include <iterator>

#include "Class/App/QVAdItems.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+CompatibleMethods.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "QVCore/VyCore/Core/LOG.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

// Reading and writing the settings share the path v1/config and differ by method. The inputs of
// the settings writer and "feedId" of the counters carry 0 instead of kQuery or kForm; their
// fullFillRequestSettings puts those parameters in by hand.
WSQV_ENDPOINT(WSQVTimeStampRequestModel, {.path = "v1/timestamp", .flags = kSilent, .response = Shape::Dictionary})
WSQV_ENDPOINT(WSQVConstantsRequestModel, {.path = "v1/extra/constants",
                                          .flags = kNoLogin | kSilent,
                                          .response = Shape::Dictionary,
                                          .inputs = {WSQV_IN(lastAppVersion, "lastAppVersion", 0)}})
WSQV_ENDPOINT(WSQVUserConfigReadRequestModel,
              {.path = "v1/config", .flags = kForbidIfNotLogin | kSilent, .response = Shape::Dictionary})
WSQV_ENDPOINT(WSQVUserConfigWriteRequestModel,
              {.path = "v1/config",
               .method = "POST",
               .inputs = {WSQV_IN(configKey, "key", 0), WSQV_IN(newBoolValue, "value", 0),
                          WSQV_IN(newPMState, "pmState", 0)}})
WSQV_ENDPOINT(WSQVCountRequestModel,
              {.path = "v1/countEx",
               .flags = kSilent,
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(feedId, "feedId", 0), WSQV_IN(likeFeedId, "activityFeedId", kQuery),
                          WSQV_IN(rssUpdateTime, "rssLastUpdateTimestamp", kQuery)}})
WSQV_ENDPOINT(WSQVUserRSSCountRequestModel, rssCount(nullptr, "GET"))
WSQV_ENDPOINT(WSQVPushBindRequestModel, {.path = "v1/extra/push/bind",
                                         .flags = kNoLogin | kSilent,
                                         .inputs = {WSQV_IN(accessToken, "token", kQuery)}})
WSQV_ENDPOINT(WSQVPushUnbindRequestModel,
              {.path = "v1/extra/push/unbind", .flags = kSilent, .inputs = {WSQV_IN(accessToken, "token", kQuery)}})
WSQV_ENDPOINT(WSQVUpdateAppRequestModel,
              {.path = "v1/update/app",
               .method = "POST",
               .flags = kSilent,
               .inputs = {WSQV_IN(from, "from", kForm | kRequired), WSQV_IN(to, "to", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVGatherRequestModel, {.path = "v1/extra/gather",
                                       .method = "POST",
                                       .flags = kForbidIfNotLogin | kSilent,
                                       .inputs = {WSQV_IN(gather, "gather", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVSplashAdRequestModel,
              {.path = "v2/ad/start", .flags = kNoLogin | kSilent, .response = Shape::Dictionary})
WSQV_ENDPOINT(WSQVAdRequestModel, {.path = "v2/ad/leftmenu", .listKeyword = "ads", .flags = kSilent})
WSQV_ENDPOINT(WSQVAdCloseRequestModel, {.path = "v2/ad/leftmenu/close",
                                        .method = "POST",
                                        .flags = kSilent,
                                        .inputs = {WSQV_IN(advertID, "id", kForm)}})
WSQV_ENDPOINT(WSQVWebTicketRequestModel,
              {.path = "v1/extra/ticket", .method = "POST", .flags = kSilent, .response = Shape::Dictionary})
WSQV_ENDPOINT(WSQVTemplatesRequestModel, {.path = "v1/template", .flags = kNoLogin | kSilent})
WSQV_ENDPOINT(WSQVThirdStatsLogRequestModel, {.path = "v1/third/stats/log",
                                              .method = "POST",
                                              .flags = kSilent,
                                              .inputs = {WSQV_IN(thirdParturl, "url", kForm)}})
WSQV_ENDPOINT(WSQVRSSOnlyRequestModel, {.path = "v1/extra/rssonly", .flags = kSilent, .response = Shape::Number})

// ---- Time stamp, constants ----

fnd::ErrorRef WSQVTimeStampRequestModel::readResponse(const fnd::Value& response) {
  // The reply counts in milliseconds, the field in seconds. The division is done in double to keep
  // the fraction: 1500 becomes 1.5. If the value is missing or not a number, the date known so far
  // stays.
  fnd::Value millis = objectForWSKey(response, "LastFollowing");
  if (millis.isNumber()) lastFollowingDate_ = static_cast<double>(millis.int64Value()) / 1000.0;
  return nullptr;
}

fnd::ErrorRef WSQVConstantsRequestModel::readResponse(const fnd::Value& response) {
  // The whole reply is kept as it came; whoever needs a constant looks up its key in it.
  constantInfo_ = response;
  return nullptr;
}

// ---- Server-side settings ----

namespace {

// The position in this array is the numeric config key, so 4 is "push_like" and 10 is
// "private_message_setting". New names belong at the end: one put in the middle would shift the
// numbers callers use, and the test for 10 in the settings writer.
const char* const kUserConfigKeys[] = {"unknown",
                                       "push_comment",
                                       "push_at",
                                       "push_gift",
                                       "push_like",
                                       "push_follower",
                                       "push_private_message",
                                       "push_tag",
                                       "push_album_post_add",
                                       "push_event",
                                       "private_message_setting",
                                       "auto_sync_on_fav",
                                       "nearby_invisible",
                                       "push_photo_draft"};

}  // namespace

// Gives a name for 1 to 13. The placeholder at 0 is refused like a number past the end, such as
// 14, so "unknown" is not sent to the server. The returned text is static and needs no freeing.
const char* WSQVUserConfig::keyOfConfig(uint64_t configKey) {
  if (configKey == 0 || configKey >= std::size(kUserConfigKeys)) return nullptr;
  return kUserConfigKeys[configKey];
}

fnd::ErrorRef WSQVUserConfigReadRequestModel::readResponse(const fnd::Value& response) {
  // The keys are spelled out here and do not come from kUserConfigKeys. "deny_friend_post_push" is
  // not in that array, so it can be read here but not changed through the settings writer.
  auto flag = [&](const char* key) { return objectForWSKey(response, key).boolValue(); };
  pushComment_ = flag("push_comment");
  pushAt_ = flag("push_at");
  pushGift_ = flag("push_gift");
  pushLike_ = flag("push_like");
  pushFollower_ = flag("push_follower");
  pushPrivateMessage_ = flag("push_private_message");
  pushAddToAlbum_ = flag("push_album_post_add");
  pushEvent_ = flag("push_event");
  autoSyncFavor_ = flag("auto_sync_on_fav");
  nearbyInvisible_ = flag("nearby_invisible");
  pushPhotoDraft_ = flag("push_photo_draft");
  denyFriendPostPush_ = flag("deny_friend_post_push");
  // Kept as a number because this setting is a state and not a switch; the writer sends it as a
  // number too.
  pmState_ = static_cast<uint64_t>(objectForWSKey(response, "private_message_setting").int64Value());
  return nullptr;
}

fnd::ErrorRef WSQVUserConfigWriteRequestModel::errorBeforeFetchingData() {
  // The base's own checks come first and their error wins.
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // The sign is tested before the cast, since a negative key would turn into a huge unsigned
  // number. Together with keyOfConfig this lets 1 to 13 through and stops the load for the rest.
  if (configKey_ < 0 || !WSQVUserConfig::keyOfConfig(static_cast<uint64_t>(configKey_))) {
    return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  }
  return nullptr;
}

void WSQVUserConfigWriteRequestModel::fullFillRequestSettings() {
  // The base fills the request first, and "key" and "value" are set on top of it. The server gets
  // the setting's name, not its number: key 4 goes out as key=push_like with the new switch state
  // as its value.
  WSQVBaseRequestModel::fullFillRequestSettings();
  const char* key = WSQVUserConfig::keyOfConfig(static_cast<uint64_t>(configKey_));
  // A number without a name leaves both parameters unset, and keeps a null pointer from being made
  // into a value.
  if (!key) return;
  urlParameters().set("key", fnd::Value(key));
  // 10 is the place of "private_message_setting" in kUserConfigKeys and the one case that sends
  // newPMState_, so a state of 2 goes out as "2". The other keys send newBoolValue_ and ignore the
  // state.
  std::string value = configKey_ == 10 ? std::to_string(static_cast<uint64_t>(newPMState_))
                                       : NSStringHJWebService::stringForWSBool(newBoolValue_);
  urlParameters().set("value", fnd::Value(value));
}

// ---- Counters ----

void WSQVCountRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // Sent even when no feed id was set, with "0" standing in, so the server finds the parameter in
  // each request.
  urlParameters().set("feedId", fnd::Value(feedId_.value_or("0")));
}

fnd::ErrorRef WSQVCountRequestModel::readResponse(const fnd::Value& response) {
  // Each reply overwrites all seven counters; nothing is summed up on the client.
  auto count = [&](const char* key) { return static_cast<uint64_t>(objectForWSKey(response, key).int64Value()); };
  followerCount_ = count("follower");
  giftCount_ = count("gift");
  messageCount_ = count("message");
  privateMessageCount_ = count("pm");
  suggestCount_ = count("suggest");
  timelineCount_ = count("timeline");
  activityCount_ = count("activitytimeline");
  return nullptr;
}

// Shared by this base, which has no path, and by subclasses, which pass their own path and method.
// The person is required in each case.
Endpoint WSQVUserRSSCountRequestModel::rssCount(const char* path, const char* method) {
  return Endpoint{.path = path,
                  .method = method,
                  .response = Shape::Dictionary,
                  .inputs = {WSQV_IN(personId, "user", kForm | kRequired)}};
}

fnd::ErrorRef WSQVUserRSSCountRequestModel::readResponse(const fnd::Value& response) {
  // The value is read as a yes or no, so unreadCount_ is 1 or 0: it tells that something is
  // unread, not how much.
  unreadCount_ = objectForWSKey(response, "unreadCount").boolValue() ? 1 : 0;
  // The post comes from the shared factory, not from a direct createWithDict as in the ad models.
  unreadPostItem_ = QVPostItemFactory::getInstance()->postItemWithInfo(objectForWSKey(response, "post"));
  return nullptr;
}

// ---- Ads, ticket ----

fnd::ErrorRef WSQVSplashAdRequestModel::readResponse(const fnd::Value& response) {
  // The reply itself is the ad, with no key around it.
  splashAdItem_ = QVRawItem::createWithDict<QVSplashAdItem>(response);
  return nullptr;
}

void WSQVAdRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Noted before the list is replaced, because readResponse needs to know whether an earlier
  // answer existed. adItems_ is empty as an optional until the first answer; an answer without ads
  // still sets it, to an empty vector, and so counts as a first one.
  hadAdItems_ = adItems_.has_value();
  std::vector<std::shared_ptr<QVAdItem>> items;
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVAdItem>(entry));
  adItems_ = std::move(items);
}

// Needs hadAdItems_ from listWillHandleWithInfoArray, so the list has to be handled first in a
// load. ttl_ is a moment on the clock of fnd::now(), not a length of time: a "ttl" of 30 gives now
// + 1800.
fnd::ErrorRef WSQVAdRequestModel::readResponse(const fnd::Value& response) {
  // The time to live counts only from the second answer on: the first load leaves it 0.
  if (hadAdItems_) ttl_ = fnd::now() + static_cast<double>(objectForWSKey(response, "ttl").int64Value()) * 60.0;
  return nullptr;
}

fnd::ErrorRef WSQVWebTicketRequestModel::readResponse(const fnd::Value& response) {
  // What the model offers as its web token is the reply's "ticket" field.
  webToken_ = items::stringOf(objectForWSKey(response, "ticket"));
  return nullptr;
}

fnd::ErrorRef WSQVRSSOnlyRequestModel::readResponse(const fnd::Value& response) {
  // This endpoint answers with a bare number (Shape::Number), so the reply is read directly and
  // not through a key.
  rssonly_ = response.boolValue();
  return nullptr;
}

// ---- Templates ----

namespace {

using TemplateSetter = void (WSQVTemplates::*)(std::optional<std::string>);
// Ties a reply key to the WSQVTemplates setter that takes its text, so supporting one more
// template means one more row and no new code in readResponse.
struct TemplateKey {
  const char* key;
  TemplateSetter set;
};

// In the "share." rows ".caption" picks the text for a post with a caption and ".noaudio" the one
// for a post without sound; a missing part means the opposite. So "share.sina" is sound without
// caption, and "share.sina.caption.noaudio" caption without sound. "share.mobile" has the caption
// forms only. The last row carries an image address, not a text. The order is free, as each key is
// looked up by itself.
const TemplateKey kTemplateKeys[] = {
    {"album.share.qqweibo", &WSQVTemplates::setShareAlbumToQQWeiboCaptionTemplate},
    {"album.share.qqspace", &WSQVTemplates::setShareAlbumToQQZoneCaptionTemplate},
    {"album.share.sina", &WSQVTemplates::setShareAlbumToSinaCaptionTemplate},
    {"album.share.qq", &WSQVTemplates::setShareAlbumToQQCaptionTemplate},
    {"album.share.wechat", &WSQVTemplates::setShareAlbumToWechatCaptionTemplate},
    {"share.sina.caption", &WSQVTemplates::setShareToSinaAudioCaptionTemplate},
    {"share.qqweibo.caption", &WSQVTemplates::setShareToQQWeiboAudioCaptionTemplate},
    {"share.qqspace.caption", &WSQVTemplates::setShareToQQZoneAudioCaptionTemplate},
    {"share.mobile.caption", &WSQVTemplates::setShareToMobileAudioCaptionTemplate},
    {"share.qq.caption", &WSQVTemplates::setShareToQQAudioCaptionTemplate},
    {"share.wechat.caption", &WSQVTemplates::setShareToWechatAudioCaptionTemplate},
    {"share.sina.caption.noaudio", &WSQVTemplates::setShareToSinaNoAudioCaptionTemplate},
    {"share.qqweibo.caption.noaudio", &WSQVTemplates::setShareToQQWeiboNoAudioCaptionTemplate},
    {"share.qqspace.caption.noaudio", &WSQVTemplates::setShareToQQZoneNoAudioCaptionTemplate},
    {"share.mobile.caption.noaudio", &WSQVTemplates::setShareToMobileNoAudioCaptionTemplate},
    {"share.qq.caption.noaudio", &WSQVTemplates::setShareToQQNoAudioCaptionTemplate},
    {"share.wechat.caption.noaudio", &WSQVTemplates::setShareToWechatNoAudioCaptionTemplate},
    {"share.sina", &WSQVTemplates::setShareToSinaAudioNoCaptionTemplate},
    {"share.qqweibo", &WSQVTemplates::setShareToQQWeiboAudioNoCaptionTemplate},
    {"share.qqspace", &WSQVTemplates::setShareToQQZoneAudioNoCaptionTemplate},
    {"share.qq", &WSQVTemplates::setShareToQQAudioNoCaptionTemplate},
    {"share.wechat", &WSQVTemplates::setShareToWechatAudioNoCaptionTemplate},
    {"share.sina.noaudio", &WSQVTemplates::setShareToSinaNoAudioNoCaptionTemplate},
    {"share.qqweibo.noaudio", &WSQVTemplates::setShareToQQWeiboNoAudioNoCaptionTemplate},
    {"share.qqspace.noaudio", &WSQVTemplates::setShareToQQZoneNoAudioNoCaptionTemplate},
    {"share.qq.noaudio", &WSQVTemplates::setShareToQQNoAudioNoCaptionTemplate},
    {"share.wechat.noaudio", &WSQVTemplates::setShareToWechatNoAudioNoCaptionTemplate},
    {"register.sina", &WSQVTemplates::setRegisterSinaTemplate},
    {"register.qqweibo", &WSQVTemplates::setRegisterQQWeiboTemplate},
    {"register.qqspace", &WSQVTemplates::setRegisterQQZoneTemplate},
    {"invite.sina", &WSQVTemplates::setInviteSinaTemplate},
    {"invite.qqweibo", &WSQVTemplates::setInviteQQWeiboTemplate},
    {"invite.mobile", &WSQVTemplates::setInviteMobileTemplate},
    {"register.qqspace.img", &WSQVTemplates::setRegisterQQZoneImageUrl},
};

}  // namespace

fnd::ErrorRef WSQVTemplatesRequestModel::readResponse(const fnd::Value& response) {
  // The endpoint names no reply shape, so it is checked here, before the templates are touched. An
  // empty reply passes and still leads to a templates object; an array or a plain value is a
  // format error.
  if (!response.isNil() && !response.isDict()) return formatError();
  // Made once and then changed in place, so whoever holds the pointer sees the texts of a later
  // reply.
  if (!templates_) templates_ = std::make_shared<WSQVTemplates>();
  WSQVTemplates& t = *templates_;
  // Every setter is called for every reply, also when its key is missing, with whatever
  // items::stringOf makes of the absent value.
  for (const auto& entry : kTemplateKeys) (t.*entry.set)(items::stringOf(objectForWSKey(response, entry.key)));
  // This version's update announcement: the first three characters of the short version ("5.0.1" -> "5.0").
  std::string version = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey).substr(0, 3);
  // The version follows "update" without a dot: for 5.0.1 the keys are "iphone.update5.0.content"
  // and "iphone.update5.0.img". All 5.0.x versions therefore share one announcement. A version
  // shorter than three characters is used whole.
  t.setUpdateTemplateStr(items::stringOf(objectForWSKey(response, "iphone.update" + version + ".content")));
  t.setUpdateTemplateImageUrl(items::stringOf(objectForWSKey(response, "iphone.update" + version + ".img")));
  return nullptr;
}

void WSQVTemplatesRequestModel::loadLocalData() {
  // The files are copied for the cache first, so they are in place when the base loads the local
  // data. Without a shared cache only the base's step runs.
  if (auto cache = NQDownloadCache::sharedCache()) {
    NQDownloadCacheCompatibleMethods::copyFakeShareTemplateFilesWithRequestModel(*cache, *this);
  }
  WSQVBaseRequestModel::loadLocalData();
}

// ---- The outside-ping tracker ----

const std::shared_ptr<WSQVThirdStatsLogRequestModel>& WSQVAdvertisingStatsRequestModel::thirdStatsLogRequestModel() {
  // Made on first use and kept, so later pings report through the same model. The returned
  // reference points at the member and is good only while the tracker lives.
  if (!thirdStatsLogRequestModel_) thirdStatsLogRequestModel_ = std::make_shared<WSQVThirdStatsLogRequestModel>();
  return thirdStatsLogRequestModel_;
}

void WSQVAdvertisingStatsRequestModel::loadWithUrl(const std::string& url) {
  // Text that does not parse, or a scheme other than http and https, ends here: no ping goes out
  // and nothing is reported to the product API.
  auto parsed = fnd::URL::parse(url);
  if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) {
    LOG::info("Stats", "tracking ping skipped, not a web address");
    return;
  }
  // A plain GET; any HTTP reply, an error status too, counts as delivered and is
  // logged with the product API. A network failure is dropped.
  auto ping = NQHTTPRequest::requestWithURL(*parsed);
  // The reply arrives after this method has returned, so the address is captured by value, and the
  // tracker is reached through the guard instead of a bare this.
  ping->setCompletionBlock(fnd::guard(this, [url](WSQVAdvertisingStatsRequestModel& self) {
    auto log = self.thirdStatsLogRequestModel();
    // Reports the address as the caller gave it, not the parsed form.
    log->setThirdParturl(url);
    log->load();
  }));
  // Started last, once the completion block is in place, so that no reply can arrive before there
  // is something to take it.
  ping->startAsynchronous();
}

// Requests that serve the application rather than a screen: time stamps,
// server constants, server-side user settings, unread counters, push binding,
// upgrade reports, the statistics upload, ads, the web ticket, text templates,
// the tracking-ping log and two flags.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVPostItem;
class QVSplashAdItem;
class QVAdItem;
class WSQVTemplates;

class WSQVTimeStampRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTimeStampRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  // Seconds since 1970; nil until a reply named one.
  const std::optional<double>& lastFollowingDate() const { return lastFollowingDate_; }

 private:
  std::optional<double> lastFollowingDate_;
};

class WSQVConstantsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVConstantsRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(lastAppVersion, setLastAppVersion)  // kept for the caller, not sent
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const fnd::Value& constantInfo() const { return constantInfo_; }

 private:
  fnd::Value constantInfo_;
};

// The server-side settings by index: 1 "push_comment" ... 13 "push_photo_draft".
namespace WSQVUserConfig {
// The key of an index; nullptr for 0 ("unknown") and anything above 13.
const char* keyOfConfig(uint64_t configKey);
}  // namespace WSQVUserConfig

class WSQVUserConfigReadRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUserConfigReadRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  bool pushComment() const { return pushComment_; }
  bool pushAt() const { return pushAt_; }
  bool pushLike() const { return pushLike_; }
  bool pushFollower() const { return pushFollower_; }
  bool pushPrivateMessage() const { return pushPrivateMessage_; }
  bool pushAddToAlbum() const { return pushAddToAlbum_; }
  bool pushGift() const { return pushGift_; }
  bool pushEvent() const { return pushEvent_; }
  bool autoSyncFavor() const { return autoSyncFavor_; }
  bool nearbyInvisible() const { return nearbyInvisible_; }
  bool denyFriendPostPush() const { return denyFriendPostPush_; }
  bool pushPhotoDraft() const { return pushPhotoDraft_; }
  uint64_t pmState() const { return pmState_; }

 private:
  bool pushComment_ = false, pushAt_ = false, pushLike_ = false, pushFollower_ = false, pushPrivateMessage_ = false,
       pushAddToAlbum_ = false, pushGift_ = false, pushEvent_ = false, autoSyncFavor_ = false, nearbyInvisible_ = false,
       denyFriendPostPush_ = false, pushPhotoDraft_ = false;
  uint64_t pmState_ = 0;
};

// Writes one setting: query "key" and "value" of a POST (0 or above 13 fail with 802).
class WSQVUserConfigWriteRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUserConfigWriteRequestModel, WSQVBaseRequestModel)
  WSQV_INT(configKey, setConfigKey)
  WSQV_BOOL(newBoolValue, setNewBoolValue)
  WSQV_INT(newPMState, setNewPMState)
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillRequestSettings() override;
};

class WSQVCountRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVCountRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(feedId, setFeedId)
  WSQV_STRING(likeFeedId, setLikeFeedId)
  WSQV_STRING(rssUpdateTime, setRssUpdateTime)
  void fullFillRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  uint64_t followerCount() const { return followerCount_; }
  uint64_t giftCount() const { return giftCount_; }
  uint64_t messageCount() const { return messageCount_; }
  uint64_t privateMessageCount() const { return privateMessageCount_; }
  uint64_t suggestCount() const { return suggestCount_; }
  uint64_t timelineCount() const { return timelineCount_; }
  uint64_t activityCount() const { return activityCount_; }
  uint64_t rssFeedCount() const { return rssFeedCount_; }
  void setRssFeedCount(uint64_t v) { rssFeedCount_ = v; }

 private:
  uint64_t followerCount_ = 0, giftCount_ = 0, messageCount_ = 0, privateMessageCount_ = 0, suggestCount_ = 0,
           timelineCount_ = 0, activityCount_ = 0, rssFeedCount_ = 0;
};

// A person's subscription entry: form "user"; whether it has news and the newest post.
class WSQVUserRSSCountRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUserRSSCountRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(personId, setPersonId)
  static wsqv::Endpoint rssCount(const char* path, const char* method);
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t unreadCount() const { return unreadCount_; }
  const std::shared_ptr<QVPostItem>& unreadPostItem() const { return unreadPostItem_; }

 protected:
  int64_t unreadCount_ = 0;

 private:
  std::shared_ptr<QVPostItem> unreadPostItem_;
};

class WSQVPushBindRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPushBindRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(accessToken, setAccessToken)
};
class WSQVPushUnbindRequestModel : public WSQVPushBindRequestModel {
 public:
  WSQV_MODEL(WSQVPushUnbindRequestModel, WSQVPushBindRequestModel)
};

class WSQVUpdateAppRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUpdateAppRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(from, setFrom)
  WSQV_STRING(to, setTo)
};

// The statistics upload; nothing at all while signed out.
class WSQVGatherRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGatherRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(gather, setGather)
};

class WSQVSplashAdRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVSplashAdRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVSplashAdItem>& splashAdItem() const { return splashAdItem_; }

 private:
  std::shared_ptr<QVSplashAdItem> splashAdItem_;
};

// The side-menu ads. `ttl` (seconds since 1970) is set from the reply's
// minutes only when the model already held ads: a first load leaves it 0.
class WSQVAdRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAdRequestModel, WSQVBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::optional<std::vector<std::shared_ptr<QVAdItem>>>& adItems() const { return adItems_; }
  double ttl() const { return ttl_; }

 private:
  std::optional<std::vector<std::shared_ptr<QVAdItem>>> adItems_;
  bool hadAdItems_ = false;
  double ttl_ = 0;
};

class WSQVAdCloseRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAdCloseRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(advertID, setAdvertID)
};

class WSQVWebTicketRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVWebTicketRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::optional<std::string>& webToken() const { return webToken_; }

 private:
  std::optional<std::string> webToken_;
};

// The text templates. A reply without "response" clears them all; a
// "response" that is no dictionary fails with 805 and leaves them as they were.
class WSQVTemplatesRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTemplatesRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  // Seeds the response cache with the template reply among the resources, then loads from it.
  void loadLocalData() override;
  const std::shared_ptr<WSQVTemplates>& templates() const { return templates_; }

 private:
  std::shared_ptr<WSQVTemplates> templates_;
};

class WSQVThirdStatsLogRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVThirdStatsLogRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(thirdParturl, setThirdParturl)
};

// The outside-ping tracker: a ping URL (http and https only; anything else is
// skipped and logged) is fetched with a plain GET, and a ping that got any
// HTTP reply, an error status too, is logged with the product API through
// thirdStatsLogRequestModel. A network failure is dropped. Main thread only.
class WSQVAdvertisingStatsRequestModel : public fnd::Object {
 public:
  RUXI_CLASS(WSQVAdvertisingStatsRequestModel, fnd::Object)
  void loadWithUrl(const std::string& url);
  // Made on first use.
  const std::shared_ptr<WSQVThirdStatsLogRequestModel>& thirdStatsLogRequestModel();

 private:
  std::shared_ptr<WSQVThirdStatsLogRequestModel> thirdStatsLogRequestModel_;
};

class WSQVRSSOnlyRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVRSSOnlyRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  bool rssonly() const { return rssonly_; }

 private:
  bool rssonly_ = false;
};

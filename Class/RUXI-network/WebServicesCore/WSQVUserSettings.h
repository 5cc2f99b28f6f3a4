// WSQVUserSettings: the persisted settings and flags that are not part of the
// session record: switches, local copies of the server-side user settings,
// intro flags, bound sign-in sources, upgrade-check state, remembered choices,
// the server constants and the stored text templates.
//
// Every setter writes the user defaults and synchronises at once; every getter
// reads anew; writing nil removes the key. A getter answers its table's default
// for an absent key without storing it, except installDate and the YES-default
// server-side switches, which store their default on first read. Four values are
// per user: their key is the base key followed by the signed-in user's id
// ("(null)" while nobody is signed in). Held in memory only: the templates
// object, the constants item, a few process-long flags and the bindings request.
//
// Main thread; the instance is made once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVConstantItem;
class WSQVBindReadRequestModel;
class WSQVTemplates;

#define WSQV_BOOL_SETTING(getter, Setter) \
  bool getter() const;                    \
  void set##Setter(bool v);

class WSQVUserSettings : public fnd::Object {
 public:
  static std::shared_ptr<WSQVUserSettings> getInstance();
  RUXI_CLASS(WSQVUserSettings, fnd::Object)

  using OptString = std::optional<std::string>;
  using OptDate = std::optional<double>;  // seconds since 1970
  struct Coordinate {
    double latitude = 0;
    double longitude = 0;
  };

  // ---- Intro and guide flags (global, default NO) ----
  WSQV_BOOL_SETTING(recorderIntroShown, RecorderIntroShown)
  WSQV_BOOL_SETTING(userGuidlineShown, UserGuidlineShown)
  WSQV_BOOL_SETTING(discoveryMenuGuideShown, DiscoveryMenuGuideShown)
  WSQV_BOOL_SETTING(nearbyIntroShown, NearbyIntroShown)
  WSQV_BOOL_SETTING(channelIntroShown, ChannelIntroShown)
  WSQV_BOOL_SETTING(timelineScrollIntroShown, TimelineScrollIntroShown)
  WSQV_BOOL_SETTING(timelineStyleIntroShown, TimelineStyleIntroShown)
  WSQV_BOOL_SETTING(detailPlaylistIntroShown, DetailPlaylistIntroShown)
  WSQV_BOOL_SETTING(playerPlaylistIntroShown, PlayerPlaylistIntroShown)
  WSQV_BOOL_SETTING(autoSyncFavorIntroShown, AutoSyncFavorIntroShown)
  WSQV_BOOL_SETTING(recommendPersonIntroShown, RecommendPersonIntroShown)
  WSQV_BOOL_SETTING(channelFollowArrowIntroShown, ChannelFollowArrowIntroShown)
  WSQV_BOOL_SETTING(channelPublishArrowIntroShwon, ChannelPublishArrowIntroShwon)
  WSQV_BOOL_SETTING(channelRecommendArrowIntroShwon, ChannelRecommendArrowIntroShwon)
  WSQV_BOOL_SETTING(homeChannelArrowIntroShwon, HomeChannelArrowIntroShwon)
  WSQV_BOOL_SETTING(publishAddMusicIntroShwon, PublishAddMusicIntroShwon)
  WSQV_BOOL_SETTING(publishAddTextTemplateIntroShwon, PublishAddTextTemplateIntroShwon)
  WSQV_BOOL_SETTING(publishTextButtonNewShow, PublishTextButtonNewShow)
  WSQV_BOOL_SETTING(playListswapToPostIntroShown, PlayListswapToPostIntroShown)
  WSQV_BOOL_SETTING(scrollIntroShown, ScrollIntroShown)
  WSQV_BOOL_SETTING(feedShareIntroShown, FeedShareIntroShown)

  // ---- Switches and application state (global) ----
  WSQV_BOOL_SETTING(headphoneModeOn, HeadphoneModeOn)
  // YES when absent (answered, not stored).
  WSQV_BOOL_SETTING(ringOn, RingOn)
  WSQV_BOOL_SETTING(remoteDebug, RemoteDebug)
  WSQV_BOOL_SETTING(innerNet, InnerNet)
  WSQV_BOOL_SETTING(apnBindFailed, ApnBindFailed)
  WSQV_BOOL_SETTING(apnUnBindFailed, ApnUnBindFailed)
  // "1.0.0" when absent.
  std::string appVersion() const;
  void setAppVersion(const OptString& v);
  fnd::Value appUpdateInfo() const;
  void setAppUpdateInfo(const fnd::Value& v);
  // "1.0.0" when absent.
  std::string shouldShowTabAppVersion() const;
  void setShouldShowTabAppVersion(const OptString& v);
  // The setter posts "MessageCountUpdated" on every call.
  WSQV_BOOL_SETTING(shouldShowTabUpdateBadge, ShouldShowTabUpdateBadge)
  WSQV_BOOL_SETTING(shouldShowMainSettingUpdateBadge, ShouldShowMainSettingUpdateBadge)
  OptDate updateNotiLastShowDate() const;
  void setUpdateNotiLastShowDate(const OptDate& v);
  OptDate firstLaunchDate() const;
  void setFirstLaunchDate(const OptDate& v);
  // The first read stores and answers the current date.
  double installDate();
  // Reads the stored rating flag; setNeedAlertRate only sets the in-memory value.
  bool needAlertRate() const;
  void setNeedAlertRate(bool v) { needAlertRate_ = v; }
  void setRatedOnAppStore(bool v);
  int64_t userSource() const;
  void setUserSource(int64_t v);
  void removeUserSource();
  OptString mobileLoginNumber() const;
  void setMobileLoginNumber(const OptString& v);
  int64_t timelineDisplayingType() const;
  void setTimelineDisplayingType(int64_t v);
  int64_t emotionTabIndex() const;
  void setEmotionTabIndex(int64_t v);
  int64_t publishAddTag() const;
  void setPublishAddTag(int64_t v);
  // {"weibo": 0, "qqweibo": 0, "qqzone": 0, "wechat": 0} when absent.
  fnd::Value publishSyncSwitch() const;
  void setPublishSyncSwitch(const fnd::Value& v);
  // Builds without the developer option keep no override: nil, and set does nothing.
  OptString developerOverride() const;
  void setDeveloperOverride(const OptString& v);

  // ---- Local copies of the server-side user settings (global) ----
  WSQV_BOOL_SETTING(configPushComment, ConfigPushComment)
  WSQV_BOOL_SETTING(configPushAt, ConfigPushAt)
  WSQV_BOOL_SETTING(configPushLike, ConfigPushLike)
  WSQV_BOOL_SETTING(configPushFollower, ConfigPushFollower)
  WSQV_BOOL_SETTING(configPushPM, ConfigPushPM)
  WSQV_BOOL_SETTING(configPushGift, ConfigPushGift)
  WSQV_BOOL_SETTING(configPushEvent, ConfigPushEvent)
  WSQV_BOOL_SETTING(configPushAddToAlbum, ConfigPushAddToAlbum)
  WSQV_BOOL_SETTING(configPushPhotoDraft, ConfigPushPhotoDraft)
  WSQV_BOOL_SETTING(configPushTag, ConfigPushTag)
  WSQV_BOOL_SETTING(configAutoSyncFavor, ConfigAutoSyncFavor)
  WSQV_BOOL_SETTING(configNearbyInvisible, ConfigNearbyInvisible)
  WSQV_BOOL_SETTING(configDenyFriendPostPush, ConfigDenyFriendPostPush)

  // ---- Bound sign-in sources (global) ----
  // Each also answers YES for an account registered through that source.
  WSQV_BOOL_SETTING(connectedToSina, ConnectedToSina)
  WSQV_BOOL_SETTING(connectedToTencent, ConnectedToTencent)
  WSQV_BOOL_SETTING(connectedToWechat, ConnectedToWechat)
  WSQV_BOOL_SETTING(connectedToMobile, ConnectedToMobile)
  OptString sinaUsername() const;
  void setSinaUsername(const OptString& v);
  OptString wechatUsername() const;
  void setWechatUsername(const OptString& v);
  OptString qqUsername() const;
  void setQqUsername(const OptString& v);
  OptString sinaLoginUserID() const;
  void setSinaLoginUserID(const OptString& v);
  // By share or sign-in code: 2 microblog, 4/8/16 QQ, 64/128 WeChat app
  // installed, 256 phone, 512 WeChat; NO otherwise.
  bool connectedToPlatform(unsigned code) const;
  // 2 | 28 | 256 for the bound microblog, QQ and phone sources.
  unsigned connectedPlatform() const;
  // Display names of 256, 2 and 8, each when bound.
  std::vector<std::string> connectedPlatformNameArray() const;
  // Asks the server for the bound sources ("v2/bind", while signed in) and
  // stores the four flags from its answer; either block may be empty.
  void refreshBindStateWithSuccessBlockFailureBlock(std::function<void()> success, std::function<void()> failure);

  // ---- Template-check values (global) ----
  uint32_t weatherTemplateCheckFrequency() const;
  void setWeatherTemplateCheckFrequency(uint32_t v);
  uint32_t weatherTemplateCheckDistance() const;
  void setWeatherTemplateCheckDistance(uint32_t v);
  uint32_t activityTemplateCheckFrequency() const;
  void setActivityTemplateCheckFrequency(uint32_t v);
  uint32_t activityTemplateCheckDistance() const;
  void setActivityTemplateCheckDistance(uint32_t v);
  uint32_t textTemplateCheckFrequency() const;
  void setTextTemplateCheckFrequency(uint32_t v);
  uint32_t unionPictureTemplateCheckFrequency() const;
  void setUnionPictureTemplateCheckFrequency(uint32_t v);
  OptDate weatherLastCheckDate() const;
  void setWeatherLastCheckDate(const OptDate& v);
  OptDate weatherLastCheckDatePhoto() const;
  void setWeatherLastCheckDatePhoto(const OptDate& v);
  OptDate activityLastCheckDate() const;
  void setActivityLastCheckDate(const OptDate& v);
  OptDate activityLastCheckDatePhoto() const;
  void setActivityLastCheckDatePhoto(const OptDate& v);
  OptDate textTemplateLastCheckDate() const;
  void setTextTemplateLastCheckDate(const OptDate& v);
  OptDate unionPictureTemplateLastCheckDate() const;
  void setUnionPictureTemplateLastCheckDate(const OptDate& v);
  Coordinate weatherLastCheckLocation() const;
  void setWeatherLastCheckLocation(Coordinate v);
  Coordinate weatherLastCheckLocationPhoto() const;
  void setWeatherLastCheckLocationPhoto(Coordinate v);
  Coordinate activityLastCheckLocation() const;
  void setActivityLastCheckLocation(Coordinate v);
  Coordinate activityLastCheckLocationPhoto() const;
  void setActivityLastCheckLocationPhoto(Coordinate v);

  // ---- Per-user values ----
  std::string userCustomKeyWithName(const std::string& name) const;
  OptString mobileNumber() const;
  void setMobileNumber(const OptString& v);
  OptString mobileVerifyCode() const;
  void setMobileVerifyCode(const OptString& v);
  OptDate lastUploadAddressTime() const;
  void setLastUploadAddressTime(const OptDate& v);
  // The playlist's auto-play mode (0 to 2) as stored for the signed-in user.
  unsigned playlistAutoMode() const;
  void setPlaylistAutoMode(unsigned mode);

  // The stored object, or the fallback (not written) when nothing is stored.
  fnd::Value valueForKeyWithDefaultValue(const std::string& key, const fnd::Value& fallback) const;

  // ---- Server constants ----
  fnd::Value constantInfo() const;
  // Stores the "response" of a constants reply and replaces the held item.
  void setConstantInfo(const fnd::Value& info);
  std::shared_ptr<QVConstantItem> constantItem();
  void setConstantItem(std::shared_ptr<QVConstantItem> item) { constantItem_ = std::move(item); }
  static std::shared_ptr<QVConstantItem> sharedConstantItem() { return getInstance()->constantItem(); }

  // ---- Stored text templates ----
  // The same object for the whole process, built on first read from the stored
  // texts, each falling back to its built-in default.
  std::shared_ptr<WSQVTemplates> templates();
  // Stores the texts of the object (nil removes a text) and rebuilds the held
  // object from them, so readers see the new texts at once.
  void setTemplates(const std::shared_ptr<WSQVTemplates>& templates);
  void setShareToQQWeiboTemplate(const OptString& text);
  void setShareToQQZoneTemplate(const OptString& text);
  // The text stored under "RUXIShareTemplateQZone"; nil when none (no default).
  OptString shareToQQZoneAudioNoCaptionTemplate() const;

  // ---- In memory only ----
  bool cameraIntroShown() const { return cameraIntroShown_; }
  void setCameraIntroShown(bool v) { cameraIntroShown_ = v; }
  bool feedAudioIntroShown() const { return feedAudioIntroShown_; }
  void setFeedAudioIntroShown(bool v) { feedAudioIntroShown_ = v; }
  bool takePhotoIntroShown() const { return takePhotoIntroShown_; }
  void setTakePhotoIntroShown(bool v) { takePhotoIntroShown_ = v; }
  bool registerNewUser() const { return registerNewUser_; }
  void setRegisterNewUser(bool v) { registerNewUser_ = v; }
  uint64_t configPMState() const { return configPMState_; }
  void setConfigPMState(uint64_t v) { configPMState_ = v; }
  const std::shared_ptr<WSQVBindReadRequestModel>& bindReadRequestModel() const { return bindReadRequestModel_; }
  void setBindReadRequestModel(std::shared_ptr<WSQVBindReadRequestModel> model) {
    bindReadRequestModel_ = std::move(model);
  }

  // Drops the held templates and constants (tests switch homes).
  void resetMemoryForTesting();

 private:
  void setInstallDate(double date);
  std::shared_ptr<WSQVTemplates> buildTemplates() const;

  std::shared_ptr<WSQVTemplates> templates_;
  std::shared_ptr<QVConstantItem> constantItem_;
  bool needAlertRate_ = false;
  bool cameraIntroShown_ = false;
  bool feedAudioIntroShown_ = false;
  bool takePhotoIntroShown_ = false;
  bool registerNewUser_ = false;
  uint64_t configPMState_ = 0;
  std::shared_ptr<WSQVBindReadRequestModel> bindReadRequestModel_;
};

#undef WSQV_BOOL_SETTING

// QVConstantItem: the server constants ("v1/extra/constants") as typed
// properties with defaults: upgrade versions, social registration and binding
// switches, limits, time-outs and feature switches.
//
// The getters with defaults write the default into the item the first time they
// find the value missing. Setting clientReadTimeout to a new positive value also
// makes it the HTTP client's default time-out for new requests, so building the
// item from a dictionary with a positive "client_read_timeout" does that at once.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVConstantItem : public QVRawItem {
 public:
  RUXI_CLASS(QVConstantItem, QVRawItem)

  // The link used when the constants give no "update_url".
  static constexpr const char* kDefaultAppStoreUrl = "https://www.ruxi.example/download";
  // The HTTP default time-out while the constants give none (seconds).
  static constexpr int64_t kDefaultClientReadTimeout = 20;

  void initWithDict(const fnd::Value& dict) override;

  using OptString = std::optional<std::string>;

  const OptString& recallAppVersion() const { return recallAppVersion_; }
  void setRecallAppVersion(OptString v) { recallAppVersion_ = std::move(v); }
  // YES when the whole version text matches the "recall_version" pattern. The
  // pattern is run with match limits; an invalid pattern, or one that runs out
  // of its limits, matches nothing.
  bool recallAppVersionMatches(const std::string& version) const;
  const OptString& recallUpdateContent() const { return recallUpdateContent_; }
  void setRecallUpdateContent(OptString v) { recallUpdateContent_ = std::move(v); }
  const OptString& leastAppVersion() const { return leastAppVersion_; }
  void setLeastAppVersion(OptString v) { leastAppVersion_ = std::move(v); }
  const OptString& latestAppVersion() const { return latestAppVersion_; }
  void setLatestAppVersion(OptString v) { latestAppVersion_ = std::move(v); }
  const OptString& updateContent() const { return updateContent_; }
  void setUpdateContent(OptString v) { updateContent_ = std::move(v); }
  // The fixed store link when nil (which is then stored).
  const std::string& appStoreUrlString() const;
  void setAppStoreUrlString(OptString v) { appStoreUrlString_ = std::move(v); }
  // appStoreUrlString() as a URL (nil when it is no valid URL).
  std::optional<std::string> appStoreURL() const;

  bool sinaSyncOnRegister() const { return sinaSyncOnRegister_; }
  void setSinaSyncOnRegister(bool v) { sinaSyncOnRegister_ = v; }
  bool qqSyncOnRegister() const { return qqSyncOnRegister_; }
  void setQqSyncOnRegister(bool v) { qqSyncOnRegister_ = v; }
  bool sinaSyncOnBind() const { return sinaSyncOnBind_; }
  void setSinaSyncOnBind(bool v) { sinaSyncOnBind_ = v; }
  bool qqSyncOnBind() const { return qqSyncOnBind_; }
  void setQqSyncOnBind(bool v) { qqSyncOnBind_ = v; }
  bool sinaFollowOnRegister() const { return sinaFollowOnRegister_; }
  void setSinaFollowOnRegister(bool v) { sinaFollowOnRegister_ = v; }
  bool qqFollowOnRegister() const { return qqFollowOnRegister_; }
  void setQqFollowOnRegister(bool v) { qqFollowOnRegister_ = v; }
  bool sinaFollowOnBind() const { return sinaFollowOnBind_; }
  void setSinaFollowOnBind(bool v) { sinaFollowOnBind_ = v; }
  bool qqFollowOnBind() const { return qqFollowOnBind_; }
  void setQqFollowOnBind(bool v) { qqFollowOnBind_ = v; }
  bool skipQQBindOnRegister() const { return skipQQBindOnRegister_; }
  void setSkipQQBindOnRegister(bool v) { skipQQBindOnRegister_ = v; }
  bool skipSinaBindOnRegister() const { return skipSinaBindOnRegister_; }
  void setSkipSinaBindOnRegister(bool v) { skipSinaBindOnRegister_ = v; }
  bool skipMobileSinaBindOnRegister() const { return skipMobileSinaBindOnRegister_; }
  void setSkipMobileSinaBindOnRegister(bool v) { skipMobileSinaBindOnRegister_ = v; }
  bool sinaRegInviteFriends() const { return sinaRegInviteFriends_; }
  void setSinaRegInviteFriends(bool v) { sinaRegInviteFriends_ = v; }
  bool forbiddenQQRegister() const { return forbiddenQQRegister_; }
  void setForbiddenQQRegister(bool v) { forbiddenQQRegister_ = v; }
  bool forbiddenMobileRegister() const { return forbiddenMobileRegister_; }
  void setForbiddenMobileRegister(bool v) { forbiddenMobileRegister_ = v; }
  int64_t mobileVerifyCodeLimit() const { return mobileVerifyCodeLimit_; }
  void setMobileVerifyCodeLimit(int64_t v) { mobileVerifyCodeLimit_ = v; }
  // 5 when not positive.
  int64_t uploadGatherLog() const { return uploadGatherLog_ > 0 ? uploadGatherLog_ : 5; }
  void setUploadGatherLog(int64_t v) { uploadGatherLog_ = v; }
  bool audioFilterForbidden() const { return audioFilterForbidden_; }
  void setAudioFilterForbidden(bool v) { audioFilterForbidden_ = v; }
  const OptString& searchDefaultHint() const { return searchDefaultHint_; }
  void setSearchDefaultHint(OptString v) { searchDefaultHint_ = std::move(v); }
  // Bytes per second for upload time-outs; 5000 when not positive (then stored).
  float timeoutBandwidth() const;
  void setTimeoutBandwidth(float v) { timeoutBandwidth_ = v; }
  // Whole seconds; the default when not positive (then stored).
  int64_t clientReadTimeout() const;
  // A new positive value also becomes the HTTP client's default time-out.
  void setClientReadTimeout(int64_t v);
  // 20 when not positive (then stored).
  int64_t postMaxAtCount() const;
  void setPostMaxAtCount(int64_t v) { postMaxAtCount_ = v; }
  int64_t tabIndex() const { return tabIndex_; }
  void setTabIndex(int64_t v) { tabIndex_ = v; }
  bool notShowMobileBindQQRegister() const { return notShowMobileBindQQRegister_; }
  void setNotShowMobileBindQQRegister(bool v) { notShowMobileBindQQRegister_ = v; }
  bool notShowMobileBindWeiboRegister() const { return notShowMobileBindWeiboRegister_; }
  void setNotShowMobileBindWeiboRegister(bool v) { notShowMobileBindWeiboRegister_ = v; }
  bool not_show_sina_on_mobile_reg() const { return not_show_sina_on_mobile_reg_; }
  void setNot_show_sina_on_mobile_reg(bool v) { not_show_sina_on_mobile_reg_ = v; }
  const OptString& hot_rank_img() const { return hot_rank_img_; }
  void setHot_rank_img(OptString v) { hot_rank_img_ = std::move(v); }
  bool ios_cache_offline() const { return ios_cache_offline_; }
  void setIos_cache_offline(bool v) { ios_cache_offline_ = v; }
  bool xm() const { return xm_; }
  void setXm(bool v) { xm_ = v; }
  const OptString& xm_forbidden() const { return xm_forbidden_; }
  void setXm_forbidden(OptString v) { xm_forbidden_ = std::move(v); }

 private:
  OptString recallAppVersion_;
  OptString recallUpdateContent_;
  OptString leastAppVersion_;
  OptString latestAppVersion_;
  OptString updateContent_;
  mutable OptString appStoreUrlString_;
  bool sinaSyncOnRegister_ = false;
  bool qqSyncOnRegister_ = false;
  bool sinaSyncOnBind_ = false;
  bool qqSyncOnBind_ = false;
  bool sinaFollowOnRegister_ = false;
  bool qqFollowOnRegister_ = false;
  bool sinaFollowOnBind_ = false;
  bool qqFollowOnBind_ = false;
  bool skipQQBindOnRegister_ = false;
  bool skipSinaBindOnRegister_ = false;
  bool skipMobileSinaBindOnRegister_ = false;
  bool sinaRegInviteFriends_ = false;
  bool forbiddenQQRegister_ = false;
  bool forbiddenMobileRegister_ = false;
  int64_t mobileVerifyCodeLimit_ = 0;
  int64_t uploadGatherLog_ = 0;
  bool audioFilterForbidden_ = false;
  OptString searchDefaultHint_;
  mutable float timeoutBandwidth_ = 0;
  mutable int64_t clientReadTimeout_ = 0;
  mutable int64_t postMaxAtCount_ = 0;
  int64_t tabIndex_ = 0;
  bool notShowMobileBindQQRegister_ = false;
  bool notShowMobileBindWeiboRegister_ = false;
  bool not_show_sina_on_mobile_reg_ = false;
  OptString hot_rank_img_;
  bool ios_cache_offline_ = false;
  bool xm_ = false;
  OptString xm_forbidden_;
};

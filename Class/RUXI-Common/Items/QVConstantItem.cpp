/*
 * Copies the server's constants into typed fields and supplies defaults when some of them are
 * asked for. Most values are stored as read; the bandwidth is scaled first, and the read time-out
 * goes through its setter because that also updates the HTTP client. Getters with a stored default
 * are const but write to mutable fields, so even reading needs the main thread. The recall check
 * treats the stored version text as a regular expression.
 */
#include "Class/RUXI-Common/Items/QVConstantItem.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/URL.h"

void QVConstantItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  using namespace items;
  recallAppVersion_ = stringForKey(*d, "recall_version");
  recallUpdateContent_ = stringForKey(*d, "recall_update_content");
  leastAppVersion_ = stringForKey(*d, "least_version");
  latestAppVersion_ = stringForKey(*d, "latest_version");
  updateContent_ = stringForKey(*d, "update_content");
  appStoreUrlString_ = stringForKey(*d, "update_url");
  sinaSyncOnRegister_ = boolForKey(*d, "sina_sync_on_register");
  qqSyncOnRegister_ = boolForKey(*d, "qq_sync_on_register");
  sinaSyncOnBind_ = boolForKey(*d, "sina_sync_on_bind");
  qqSyncOnBind_ = boolForKey(*d, "qq_sync_on_bind");
  sinaFollowOnRegister_ = boolForKey(*d, "sina_follow_on_register");
  qqFollowOnRegister_ = boolForKey(*d, "qq_follow_on_register");
  sinaFollowOnBind_ = boolForKey(*d, "sina_follow_on_bind");
  qqFollowOnBind_ = boolForKey(*d, "qq_follow_on_bind");
  skipQQBindOnRegister_ = boolForKey(*d, "skip_qq_bind_on_register");
  skipSinaBindOnRegister_ = boolForKey(*d, "skip_sina_bind_on_register");
  skipMobileSinaBindOnRegister_ = boolForKey(*d, "skip_mobile_sina_bind_on_register");
  sinaRegInviteFriends_ = boolForKey(*d, "sina_reg_invite_friends");
  forbiddenQQRegister_ = boolForKey(*d, "forbidden_qqregister2");
  forbiddenMobileRegister_ = boolForKey(*d, "forbidden_mobileregister");
  mobileVerifyCodeLimit_ = int32ForKey(*d, "mobile_verify_code_limit");
  uploadGatherLog_ = int32ForKey(*d, "upload_gather_log");
  audioFilterForbidden_ = boolForKey(*d, "audio_filter_forbidden");
  searchDefaultHint_ = stringForKey(*d, "search_default_hint");
  // A received 8 is stored as 8000. A zero stays zero, and timeoutBandwidth() then answers 5000.
  timeoutBandwidth_ = floatForKey(*d, "timeout_bandwidth") * 1000.0f;
  // Uses the setter, not the field, so that a new positive value reaches the HTTP client at once.
  setClientReadTimeout(int32ForKey(*d, "client_read_timeout"));
  postMaxAtCount_ = int32ForKey(*d, "post_max_at_count");
  tabIndex_ = int32ForKey(*d, "tab_index");
  // Read as a number: any value other than 0, such as 2, turns the switch on.
  notShowMobileBindQQRegister_ = int32ForKey(*d, "not_show_mobile_on_qq_reg") != 0;
  notShowMobileBindWeiboRegister_ = int32ForKey(*d, "not_show_mobile_on_sina_reg") != 0;
  not_show_sina_on_mobile_reg_ = boolForKey(*d, "not_show_sina_on_mobile_reg");
  hot_rank_img_ = stringForKey(*d, "hot_rank_img");
  ios_cache_offline_ = boolForKey(*d, "ios_cache_offline");
  xm_ = boolForKey(*d, "xm");
  xm_forbidden_ = stringForKey(*d, "xm_forbidden");
}

const std::string& QVConstantItem::appStoreUrlString() const {
  // Storing the default lets the method return a reference to a member instead of to a temporary.
  if (!appStoreUrlString_) appStoreUrlString_ = std::string(kDefaultAppStoreUrl);
  return *appStoreUrlString_;
}

std::optional<std::string> QVConstantItem::appStoreURL() const {
  auto url = fnd::URL::parse(appStoreUrlString());
  if (!url) return std::nullopt;
  return url->absoluteString();
}

float QVConstantItem::timeoutBandwidth() const {
  // Written as a negated comparison so that NaN, which is not greater than 0, also gets the
  // default.
  if (!(timeoutBandwidth_ > 0)) timeoutBandwidth_ = 5000;
  return timeoutBandwidth_;
}

int64_t QVConstantItem::clientReadTimeout() const {
  // Writes the field directly, so falling back to 20 here does not touch the HTTP client's
  // time-out.
  if (clientReadTimeout_ <= 0) clientReadTimeout_ = kDefaultClientReadTimeout;
  return clientReadTimeout_;
}

void QVConstantItem::setClientReadTimeout(int64_t v) {
  // Compares with the old value, so it must run before the assignment. Starting from 0, setting 30
  // passes 30 to the HTTP client, setting 30 again does nothing more, and setting 0 is stored but
  // leaves the client at 30.
  if (v > 0 && v != clientReadTimeout_) NQHTTPRequest::setDefaultTimeOutSeconds(static_cast<double>(v));
  clientReadTimeout_ = v;
}

int64_t QVConstantItem::postMaxAtCount() const {
  if (postMaxAtCount_ <= 0) postMaxAtCount_ = 20;
  return postMaxAtCount_;
}

bool QVConstantItem::recallAppVersionMatches(const std::string& version) const {
  if (!recallAppVersion_) return false;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(*recallAppVersion_), 0, parseError, status));
  if (U_FAILURE(status) || !pattern) return false;
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(version);
  // The matcher refers to the pattern and the input without copying them, so both must outlive it;
  // their order of declaration ensures that.
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
  if (U_FAILURE(status) || !matcher) return false;
  // A pattern from the server must not hang the client: bounded steps and stack.
  matcher->setTimeLimit(20, status);
  // ICU calls do nothing once status holds an error, so the single check below covers both limits.
  matcher->setStackLimit(64 * 1024, status);
  if (U_FAILURE(status)) return false;
  // The whole text has to match: "3[.]1" does not accept "3.1.4", but "3[.]1.*" does. Reaching a
  // limit sets an error in status, which makes the answer false.
  bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

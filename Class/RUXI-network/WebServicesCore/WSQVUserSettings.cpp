/*
 * Keeps the app's settings in the shared user defaults, mostly one key per setting, and converts
 * between stored and typed values. Small read and write helpers do the conversion. Macros build
 * the plain getter and setter pairs on them, while settings with a special default, a side effect
 * or a second source are written out. Per-user values add the account's uid to their key. One
 * shared instance also holds a few objects in memory: the templates, the constant item and the
 * latest bind-state request.
 */
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"

#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVBindReadRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Kits/WeChatKit.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

fnd::UserDefaults& settingsDefaults() { return fnd::UserDefaults::standard(); }

// The writes in this file end here and are flushed one by one, so a run of setter calls costs one
// flush each. Setters that accept nil clear their setting by passing a nil value through.
void writeObject(const fnd::Value& v, const std::string& key) {
  settingsDefaults().setObject(v, key);
  settingsDefaults().synchronize();
}

// The result does not tell a missing key from a stored NO, so settings that default to YES test
// the raw object for nil as well.
bool readBool(const std::string& key) { return settingsDefaults().boolForKey(key); }

// A stored value of another type counts as unset and is not converted: a number under the key
// reads as nil, not as its digits.
WSQVUserSettings::OptString readString(const std::string& key) {
  fnd::Value v = settingsDefaults().objectForKey(key);
  if (!v.isString()) return std::nullopt;
  return v.string();
}

void writeString(const WSQVUserSettings::OptString& v, const std::string& key) {
  writeObject(v ? fnd::Value(*v) : fnd::Value(), key);
}

// As with strings, a value of the wrong type reads as unset, so a plain number is not taken for a
// date.
WSQVUserSettings::OptDate readDate(const std::string& key) {
  fnd::Value v = settingsDefaults().objectForKey(key);
  if (!v.isDate()) return std::nullopt;
  return v.dateValue();
}

void writeDate(const WSQVUserSettings::OptDate& v, const std::string& key) {
  writeObject(v ? fnd::Value::date(*v) : fnd::Value(), key);
}

// The cast keeps the low 32 bits, so a stored -1 would read as 4294967295.
uint32_t readUnsigned32(const std::string& key) { return static_cast<uint32_t>(settingsDefaults().integerForKey(key)); }

// Anything but a dictionary gives a default Coordinate. The caller gets no sign that nothing was
// stored.
WSQVUserSettings::Coordinate readCoordinate(const std::string& key) {
  fnd::Value v = settingsDefaults().objectForKey(key);
  if (!v.isDict()) return {};
  return {NSDictionaryTypes::doubleValueForKey(v, "lati"), NSDictionaryTypes::doubleValueForKey(v, "longi")};
}

// The two inner keys must match those in readCoordinate(); a rename on one side would lose the
// stored positions.
void writeCoordinate(WSQVUserSettings::Coordinate c, const std::string& key) {
  writeObject(fnd::Value::dict({{"lati", c.latitude}, {"longi", c.longitude}}), key);
}

// The registration source of the signed-in user's own person item; 0 when nobody is signed in.
uint64_t registrationSource() {
  // The fallback 0 equals none of the sources compared below (2, 4, 8 and 256), so without a
  // person item the stored bind flags decide alone.
  auto item = WSQVAccountItem::getInstance()->myselfPersonItem();
  return item ? item->registerSource() : 0;
}

}  // namespace

// The second name is pasted after "set" and so starts with a capital: headphoneModeOn and
// HeadphoneModeOn give headphoneModeOn() and setHeadphoneModeOn(). The key is the name of data
// already on the device, so even an oddly spelt one must stay, or the saved value is no longer
// found.
#define BOOL_SETTING(getter, Setter, key)                         \
  bool WSQVUserSettings::getter() const { return readBool(key); } \
  void WSQVUserSettings::set##Setter(bool v) { writeObject(fnd::Value(v), key); }

// Absent: the default YES is stored by the read itself.
#define BOOL_SETTING_STORED_YES(getter, Setter, key)                                      \
  bool WSQVUserSettings::getter() const {                                                 \
    if (settingsDefaults().objectForKey(key).isNil()) writeObject(fnd::Value(true), key); \
    return readBool(key);                                                                 \
  }                                                                                       \
  void WSQVUserSettings::set##Setter(bool v) { writeObject(fnd::Value(v), key); }

// Nil is a legal argument of the setter: it writes a nil value, and the getter then finds no
// string and returns nil.
#define STRING_SETTING(getter, Setter, key)                                                \
  WSQVUserSettings::OptString WSQVUserSettings::getter() const { return readString(key); } \
  void WSQVUserSettings::set##Setter(const OptString& v) { writeString(v, key); }

#define DATE_SETTING(getter, Setter, key)                                              \
  WSQVUserSettings::OptDate WSQVUserSettings::getter() const { return readDate(key); } \
  void WSQVUserSettings::set##Setter(const OptDate& v) { writeDate(v, key); }

#define UNSIGNED_SETTING(getter, Setter, key)                               \
  uint32_t WSQVUserSettings::getter() const { return readUnsigned32(key); } \
  void WSQVUserSettings::set##Setter(uint32_t v) { writeObject(fnd::Value(v), key); }

// Both numbers sit in one dictionary under one key, so a position is replaced as a whole and a new
// latitude cannot end up beside an old longitude.
#define COORDINATE_SETTING(getter, Setter, key)                                                 \
  WSQVUserSettings::Coordinate WSQVUserSettings::getter() const { return readCoordinate(key); } \
  void WSQVUserSettings::set##Setter(Coordinate v) { writeCoordinate(v, key); }

// The first call makes the instance. The language runs the initialiser of a local static once,
// even when several threads arrive together.
std::shared_ptr<WSQVUserSettings> WSQVUserSettings::getInstance() {
  // Never destroyed: transfer threads read the settings until the process ends.
  static const auto* instance = new std::shared_ptr<WSQVUserSettings>(std::make_shared<WSQVUserSettings>());
  // Hands out a copy of the pointer; the one on the heap keeps its own reference, so the count
  // cannot fall to zero when callers let go.
  return *instance;
}

// ---- Intro and guide flags ----
BOOL_SETTING(recorderIntroShown, RecorderIntroShown, "RUXIRecorderIntroShown")
BOOL_SETTING(userGuidlineShown, UserGuidlineShown, "RUXIUserGuidlineShown")
BOOL_SETTING(discoveryMenuGuideShown, DiscoveryMenuGuideShown, "RUXIDiscoveryMenuGuideShown")
BOOL_SETTING(nearbyIntroShown, NearbyIntroShown, "RUXINearbyIntroShown")
BOOL_SETTING(channelIntroShown, ChannelIntroShown, "RUXIChannelIntroShown")
BOOL_SETTING(timelineScrollIntroShown, TimelineScrollIntroShown, "RUXITimelineScrollIntroShown")
BOOL_SETTING(timelineStyleIntroShown, TimelineStyleIntroShown, "RUXITimelineStyleIntroShown")
BOOL_SETTING(detailPlaylistIntroShown, DetailPlaylistIntroShown, "RUXIDetailPlaylistIntroShown")
BOOL_SETTING(playerPlaylistIntroShown, PlayerPlaylistIntroShown, "RUXIPlayerPlaylistIntroShown")
BOOL_SETTING(autoSyncFavorIntroShown, AutoSyncFavorIntroShown, "RUXIAutoSyncFavorIntroShown")
BOOL_SETTING(recommendPersonIntroShown, RecommendPersonIntroShown, "RUXIRecommendPersonsIntroShown")
BOOL_SETTING(channelFollowArrowIntroShown, ChannelFollowArrowIntroShown, "RUXIChannelFollowArrowIntroShown")
BOOL_SETTING(channelPublishArrowIntroShwon, ChannelPublishArrowIntroShwon, "RUXIChannelPublishArrowIntroShwon")
BOOL_SETTING(channelRecommendArrowIntroShwon, ChannelRecommendArrowIntroShwon, "RUXIChannelRecommendArrowIntroShwon")
BOOL_SETTING(homeChannelArrowIntroShwon, HomeChannelArrowIntroShwon, "RUXIHomeChannelArrowIntroShwon")
BOOL_SETTING(publishAddMusicIntroShwon, PublishAddMusicIntroShwon, "RUXIpublishAddMusicIntroShwon")
BOOL_SETTING(publishAddTextTemplateIntroShwon, PublishAddTextTemplateIntroShwon, "RUXIpublishAddTextTemplateIntroShwon")
BOOL_SETTING(publishTextButtonNewShow, PublishTextButtonNewShow, "RUXIpublishTextButtonNewShow")
BOOL_SETTING(playListswapToPostIntroShown, PlayListswapToPostIntroShown, "RUXIplayListSwapToPostIntroShown")
BOOL_SETTING(scrollIntroShown, ScrollIntroShown, "RUXIScrollIntroShown")
BOOL_SETTING(feedShareIntroShown, FeedShareIntroShown, "RUXIFeedShareIntroShown")

// ---- Switches and application state ----
BOOL_SETTING(headphoneModeOn, HeadphoneModeOn, "RUXIHeadphoneModeOn")
BOOL_SETTING(remoteDebug, RemoteDebug, "RUXIRemoteDebug")
BOOL_SETTING(innerNet, InnerNet, "RUXIInnerNet")
BOOL_SETTING(apnBindFailed, ApnBindFailed, "RUXISyncApnBindFailed")
BOOL_SETTING(apnUnBindFailed, ApnUnBindFailed, "RUXISyncApnUnBindFailed")
BOOL_SETTING(shouldShowMainSettingUpdateBadge, ShouldShowMainSettingUpdateBadge, "RUXIshouldShowMainSettingUpdateBadge")
DATE_SETTING(updateNotiLastShowDate, UpdateNotiLastShowDate, "RXAppUpdateNotiLastShowDate")
DATE_SETTING(firstLaunchDate, FirstLaunchDate, "RUXFirstLaunchDate")
STRING_SETTING(mobileLoginNumber, MobileLoginNumber, "RUXIMobileLoginNumber")

bool WSQVUserSettings::ringOn() const {
  fnd::Value v = settingsDefaults().objectForKey("RUXIRingOn");
  // Absent means on. Unlike the settings that store their YES when read, this leaves the key
  // absent until setRingOn() is called.
  return v.isNil() ? true : readBool("RUXIRingOn");
}
void WSQVUserSettings::setRingOn(bool v) { writeObject(fnd::Value(v), "RUXIRingOn"); }

// With no string stored the version reads as "1.0.0", so callers get a version to compare in every
// case. Setting nil leads back to that default.
std::string WSQVUserSettings::appVersion() const { return readString("RXAppVersion").value_or("1.0.0"); }
void WSQVUserSettings::setAppVersion(const OptString& v) { writeString(v, "RXAppVersion"); }

fnd::Value WSQVUserSettings::appUpdateInfo() const {
  fnd::Value v = settingsDefaults().objectForKey("RXAppUpdate");
  // A value that is not a dictionary is reported as nil, so a caller has two cases to handle: a
  // dictionary or nothing.
  return v.isDict() ? v : fnd::Value();
}
void WSQVUserSettings::setAppUpdateInfo(const fnd::Value& v) { writeObject(v, "RXAppUpdate"); }

// Has its own key beside appVersion(), with the same default, so storing one version leaves the
// other as it was.
std::string WSQVUserSettings::shouldShowTabAppVersion() const {
  return readString("RUXIShouldShowTabAppVersion").value_or("1.0.0");
}
void WSQVUserSettings::setShouldShowTabAppVersion(const OptString& v) { writeString(v, "RUXIShouldShowTabAppVersion"); }

bool WSQVUserSettings::shouldShowTabUpdateBadge() const { return readBool("RUXIShouldShowTabUpdateBadge"); }
void WSQVUserSettings::setShouldShowTabUpdateBadge(bool v) {
  writeObject(fnd::Value(v), "RUXIShouldShowTabUpdateBadge");
  // Posted after the write, so an observer that reads the badge in response gets the new value. It
  // goes out on each call, even when the value has not changed.
  fnd::NotificationCenter::defaultCenter().post("MessageCountUpdated");
}

double WSQVUserSettings::installDate() {
  // The first read without a stored date stamps the current time and stores it, so later reads
  // give that same moment. The date is thus that of the first call, unless setInstallDate() ran
  // before.
  if (auto stored = readDate("RUXIInstallDate")) return *stored;
  double now = fnd::now();
  setInstallDate(now);
  return now;
}
void WSQVUserSettings::setInstallDate(double date) { writeObject(fnd::Value::date(date), "RUXIInstallDate"); }

bool WSQVUserSettings::needAlertRate() const { return readBool("RUXINeedAlertRate"); }
void WSQVUserSettings::setRatedOnAppStore(bool v) { writeObject(fnd::Value(v), "RUXINeedAlertRate"); }

int64_t WSQVUserSettings::userSource() const { return settingsDefaults().integerForKey("RUXIUserSource"); }
void WSQVUserSettings::setUserSource(int64_t v) { writeObject(fnd::Value(static_cast<long>(v)), "RUXIUserSource"); }
// Writes nil where setUserSource(0) would leave a stored 0 behind.
void WSQVUserSettings::removeUserSource() { writeObject(fnd::Value(), "RUXIUserSource"); }

int64_t WSQVUserSettings::timelineDisplayingType() const {
  return settingsDefaults().integerForKey("RUXITimelineDisplayingType");
}
void WSQVUserSettings::setTimelineDisplayingType(int64_t v) {
  writeObject(fnd::Value(static_cast<long>(v)), "RUXITimelineDisplayingType");
}

int64_t WSQVUserSettings::emotionTabIndex() const {
  return settingsDefaults().integerForKey("RUXISyncApkeyboardEmotionIndex");
}
void WSQVUserSettings::setEmotionTabIndex(int64_t v) {
  writeObject(fnd::Value(static_cast<long>(v)), "RUXISyncApkeyboardEmotionIndex");
}

int64_t WSQVUserSettings::publishAddTag() const { return settingsDefaults().integerForKey("RUXISyncApPublishAddTag"); }
void WSQVUserSettings::setPublishAddTag(int64_t v) {
  writeObject(fnd::Value(static_cast<long>(v)), "RUXISyncApPublishAddTag");
}

fnd::Value WSQVUserSettings::publishSyncSwitch() const {
  fnd::Value v = settingsDefaults().objectForKey("RUXIPublishSnsSyncOption");
  if (v.isDict()) return v;
  // The default names all four services with 0, so a caller can look each one up. A stored
  // dictionary is returned as it is: keys absent from it are not filled in.
  return fnd::Value::dict({{"weibo", 0}, {"qqweibo", 0}, {"qqzone", 0}, {"wechat", 0}});
}
void WSQVUserSettings::setPublishSyncSwitch(const fnd::Value& v) { writeObject(v, "RUXIPublishSnsSyncOption"); }

#ifdef RUXI_DEVELOPER_OVERRIDE
// In a build with RUXI_DEVELOPER_OVERRIDE this is an ordinary stored string.
STRING_SETTING(developerOverride, DeveloperOverride, "RUXIDeveloperOverride")
#else
// Normal builds keep no way to replace a session's token and user id.
WSQVUserSettings::OptString WSQVUserSettings::developerOverride() const { return std::nullopt; }
// The empty setter lets callers compile in both kinds of build. The argument is dropped, and since
// the getter gives nil, a string stored earlier by a developer build has no effect.
void WSQVUserSettings::setDeveloperOverride(const OptString&) {}
#endif

// ---- Server-side user settings ----
BOOL_SETTING_STORED_YES(configPushComment, ConfigPushComment, "RUXIUserConfigPushComment")
BOOL_SETTING_STORED_YES(configPushAt, ConfigPushAt, "RUXIUserConfigPushAt")
BOOL_SETTING_STORED_YES(configPushLike, ConfigPushLike, "RUXIUserConfigPushLike")
BOOL_SETTING_STORED_YES(configPushFollower, ConfigPushFollower, "RUXIUserConfigPushFollower")
BOOL_SETTING_STORED_YES(configPushPM, ConfigPushPM, "RUXIUserConfigPushPM")
BOOL_SETTING_STORED_YES(configPushGift, ConfigPushGift, "RUXIUserConfigPushGift")
BOOL_SETTING_STORED_YES(configPushEvent, ConfigPushEvent, "RUXIUserConfigPushEvent")
BOOL_SETTING_STORED_YES(configPushAddToAlbum, ConfigPushAddToAlbum, "RUXIUserConfigPushAddToAlbum")
BOOL_SETTING_STORED_YES(configPushPhotoDraft, ConfigPushPhotoDraft, "RUXIUserConfigPushPhotoDraft")
BOOL_SETTING_STORED_YES(configPushTag, ConfigPushTag, "RUXIUserConfigPushTag")
BOOL_SETTING(configAutoSyncFavor, ConfigAutoSyncFavor, "RUXIUserConfigAutoSyncFavor")
BOOL_SETTING(configNearbyInvisible, ConfigNearbyInvisible, "RUXIUserConfigNearbyInvisible")
BOOL_SETTING(configDenyFriendPostPush, ConfigDenyFriendPostPush, "RUXIUserDenyFriendPostPush")

// ---- Bound sign-in sources ----
bool WSQVUserSettings::connectedToSina() const {
  // Either source is enough. For a user who registered with source 2 the answer stays YES even
  // after setConnectedToSina(false), because the setter changes the flag alone. The three checks
  // below work the same way with 4, 8 and 256.
  return readBool("RUXIUserSource_ConnectedToSina") || registrationSource() == 2;
}
void WSQVUserSettings::setConnectedToSina(bool v) { writeObject(fnd::Value(v), "RUXIUserSource_ConnectedToSina"); }
bool WSQVUserSettings::connectedToTencent() const {
  return readBool("RUXIUserSource_ConnectedToTencent") || registrationSource() == 4;
}
void WSQVUserSettings::setConnectedToTencent(bool v) {
  writeObject(fnd::Value(v), "RUXIUserSource_ConnectedToTencent");
}
bool WSQVUserSettings::connectedToWechat() const {
  // Here 8 is a registration source. In connectedToPlatform() the code 8 leads to the Tencent
  // check and Wechat answers to 512, so the two kinds of number must not be mixed.
  return readBool("RUXIUserSource_ConnectedToWechat") || registrationSource() == 8;
}
void WSQVUserSettings::setConnectedToWechat(bool v) { writeObject(fnd::Value(v), "RUXIUserSource_ConnectedToWechat"); }
bool WSQVUserSettings::connectedToMobile() const {
  return readBool("RUXIUserSource_ConnectedToMobile") || registrationSource() == 256;
}
void WSQVUserSettings::setConnectedToMobile(bool v) { writeObject(fnd::Value(v), "RUXIUserSource_ConnectedToMobile"); }

// The names and the login id are kept apart from the bind flags: clearing a flag leaves them
// stored.
STRING_SETTING(sinaUsername, SinaUsername, "RUXISinaUsername")
STRING_SETTING(wechatUsername, WechatUsername, "RUXIWechatUsername")
STRING_SETTING(qqUsername, QqUsername, "RUXIQQUsername")
STRING_SETTING(sinaLoginUserID, SinaLoginUserID, "RUXISinaLoginUserID")

bool WSQVUserSettings::connectedToPlatform(unsigned code) const {
  // Takes a single code, not a mask. A combination such as 2 | 4 = 6 matches no case and gives NO.
  switch (code) {
    case 2: return connectedToSina();
    case 4:
    case 8:
    case 16: return connectedToTencent();
    case 64:
    // For 64 and 128 it is the installed WeChat app that counts, not a bound account; 512 asks for
    // the bound account.
    case 128: return kits::WeChatKit::isAppInstalled();
    case 256: return connectedToMobile();
    case 512: return connectedToWechat();
    default: return false;
  }
}

// Builds a mask from the connection checks, so registration sources count here as well as stored
// flags. Wechat has no bit in it; connectedToPlatform(512) answers for that one.
unsigned WSQVUserSettings::connectedPlatform() const {
  unsigned bits = 0;
  if (connectedToSina()) bits |= 2;
  // One Tencent connection sets three bits, 4 + 8 + 16 = 28. Together with Sina the mask is 30,
  // and with mobile as well 286.
  if (connectedToTencent()) bits |= 4 | 8 | 16;
  if (connectedToMobile()) bits |= 256;
  return bits;
}

std::vector<std::string> WSQVUserSettings::connectedPlatformNameArray() const {
  unsigned bits = connectedPlatform();
  std::vector<std::string> names;
  // The order of this list is the order of the names. Tencent is tested by 8 alone, since its
  // three bits are set together and should give one name. With a mask of 30, 256 is skipped while
  // 2 and 8 are looked up.
  for (unsigned platform : {256u, 2u, 8u}) {
    if (!(bits & platform)) continue;
    // A platform without a name is left out, so the result can be shorter than the number of
    // connected platforms.
    if (auto name = NSStringRUXI::platformNameWithPlatform(platform)) names.push_back(*name);
  }
  return names;
}

// Asks for the bind states and on success copies them into the stored flags before the caller's
// block runs. A failed load leaves the flags as they were. Either block may be empty.
void WSQVUserSettings::refreshBindStateWithSuccessBlockFailureBlock(std::function<void()> success,
                                                                    std::function<void()> failure) {
  auto model = std::make_shared<WSQVBindReadRequestModel>();
  // The success block needs the model that it is handed to. A strong capture there would let the
  // two keep each other alive, so the block holds a weak pointer.
  std::weak_ptr<WSQVBindReadRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(fnd::guard(this,
                                                     [weakModel, success](WSQVUserSettings& self) {
                                                       auto held = weakModel.lock();
                                                       // The lock keeps the model alive for the four reads.
                                                       // If the model is already gone, nothing is stored
                                                       // and the success block is not called.
                                                       if (!held) return;
                                                       // State 2 is the one stored as YES; any other value
                                                       // stores NO and so overwrites an earlier YES. A
                                                       // source that the user registered with still reads
                                                       // as connected afterwards.
                                                       self.setConnectedToSina(held->sinaBindState() == 2);
                                                       self.setConnectedToTencent(held->tencentBindState() == 2);
                                                       self.setConnectedToWechat(held->wechatBindState() == 2);
                                                       self.setConnectedToMobile(held->mobileBindState() == 2);
                                                       if (success) success();
                                                     }),
                                          [failure] {
                                            if (failure) failure();
                                          });
  // Keeps the model alive after this function returns, since the block holds it only weakly. A
  // second refresh takes the place of the first here, and this object then no longer holds the
  // earlier model.
  bindReadRequestModel_ = model;
  model->load();
}

// ---- Template-check values ----
UNSIGNED_SETTING(weatherTemplateCheckFrequency, WeatherTemplateCheckFrequency, "RUXIWeatherCheckFrequency")
UNSIGNED_SETTING(weatherTemplateCheckDistance, WeatherTemplateCheckDistance, "RUXIWeatherCheckDistance")
UNSIGNED_SETTING(activityTemplateCheckFrequency, ActivityTemplateCheckFrequency, "RUXIActivityCheckFrequency")
UNSIGNED_SETTING(activityTemplateCheckDistance, ActivityTemplateCheckDistance, "RUXIActivityCheckDistance")
UNSIGNED_SETTING(textTemplateCheckFrequency, TextTemplateCheckFrequency, "RUXITextTemplateCheckFrequency")
UNSIGNED_SETTING(unionPictureTemplateCheckFrequency, UnionPictureTemplateCheckFrequency,
                 "RUXIUnionPictureTemplateCheckFrequency")
DATE_SETTING(weatherLastCheckDate, WeatherLastCheckDate, "RUXIWeatherLastCheckDate")
DATE_SETTING(weatherLastCheckDatePhoto, WeatherLastCheckDatePhoto, "RUXIWeatherLastCheckDatePhoto")
DATE_SETTING(activityLastCheckDate, ActivityLastCheckDate, "RUXIActivityLastCheckDate")
DATE_SETTING(activityLastCheckDatePhoto, ActivityLastCheckDatePhoto, "RUXIActivityLastCheckDatePhoto")
DATE_SETTING(textTemplateLastCheckDate, TextTemplateLastCheckDate, "RUXITextTemplateLastCheckDate")
DATE_SETTING(unionPictureTemplateLastCheckDate, UnionPictureTemplateLastCheckDate,
             "RUXIUnionPictureTemplateLastCheckDate")
COORDINATE_SETTING(weatherLastCheckLocation, WeatherLastCheckLocation, "RUXIWeatherLastCheckLocation")
COORDINATE_SETTING(weatherLastCheckLocationPhoto, WeatherLastCheckLocationPhoto, "RUXIWeatherLastCheckLocationPhoto")
COORDINATE_SETTING(activityLastCheckLocation, ActivityLastCheckLocation, "RUXIActivityLastCheckLocation")
COORDINATE_SETTING(activityLastCheckLocationPhoto, ActivityLastCheckLocationPhoto, "RUXIActivityLastCheckLocationPhoto")

// ---- Per-user values ----
std::string WSQVUserSettings::userCustomKeyWithName(const std::string& name) const {
  auto uid = WSQVAccountItem::getInstance()->uid();
  // With the uid "42", "RUXIMobileNumber" becomes "RUXIMobileNumber42". Without a uid the suffix
  // is "(null)", so values written while signed out share one set of keys and are not found under
  // a user's own keys later.
  return name + (uid ? *uid : std::string("(null)"));
}

WSQVUserSettings::OptString WSQVUserSettings::mobileNumber() const {
  return readString(userCustomKeyWithName("RUXIMobileNumber"));
}
void WSQVUserSettings::setMobileNumber(const OptString& v) {
  writeString(v, userCustomKeyWithName("RUXIMobileNumber"));
}
WSQVUserSettings::OptString WSQVUserSettings::mobileVerifyCode() const {
  return readString(userCustomKeyWithName("RUXIMobileVerifyCode"));
}
void WSQVUserSettings::setMobileVerifyCode(const OptString& v) {
  writeString(v, userCustomKeyWithName("RUXIMobileVerifyCode"));
}
WSQVUserSettings::OptDate WSQVUserSettings::lastUploadAddressTime() const {
  // The base key is the one that updateNotiLastShowDate uses unchanged. The added uid, or "(null)"
  // without one, keeps the two dates apart.
  return readDate(userCustomKeyWithName("RXAppUpdateNotiLastShowDate"));
}
void WSQVUserSettings::setLastUploadAddressTime(const OptDate& v) {
  writeDate(v, userCustomKeyWithName("RXAppUpdateNotiLastShowDate"));
}
// Stored per user, so after a change of account the getter reads the other user's mode.
unsigned WSQVUserSettings::playlistAutoMode() const {
  return static_cast<unsigned>(settingsDefaults().integerForKey(userCustomKeyWithName("RUXIPlaylistAutoPlayMode")));
}
void WSQVUserSettings::setPlaylistAutoMode(unsigned mode) {
  writeObject(fnd::Value(mode), userCustomKeyWithName("RUXIPlaylistAutoPlayMode"));
}

fnd::Value WSQVUserSettings::valueForKeyWithDefaultValue(const std::string& key, const fnd::Value& fallback) const {
  fnd::Value v = settingsDefaults().objectForKey(key);
  // The fallback stands in for an absent value and is not stored. A present value is returned
  // whatever its type, so the caller has to check that, as buildTemplates() does.
  return v.isNil() ? fallback : v;
}

// ---- Server constants ----
fnd::Value WSQVUserSettings::constantInfo() const {
  fnd::Value v = settingsDefaults().objectForKey("RUXIConstantInfo");
  return v.isDict() ? v : fnd::Value();
}

void WSQVUserSettings::setConstantInfo(const fnd::Value& info) {
  // The store and the item in memory change in the same call. Unlike a new set of templates, new
  // constants are therefore in force at once in the running process.
  writeObject(info, "RUXIConstantInfo");
  // Holders of the previous item keep its values; later reads get the new one.
  constantItem_ = QVRawItem::createWithDict<QVConstantItem>(info);
}

std::shared_ptr<QVConstantItem> WSQVUserSettings::constantItem() {
  // Needed when setConstantInfo() has not run in this process: the item is then built from the
  // info stored earlier. Later calls return the same object until new info replaces it.
  if (!constantItem_) constantItem_ = QVRawItem::createWithDict<QVConstantItem>(constantInfo());
  return constantItem_;
}

// Drops the objects in memory and leaves the stored defaults alone. The next templates() or
// constantItem() call builds again from what the store holds by then.
void WSQVUserSettings::resetMemoryForTesting() {
  templates_.reset();
  constantItem_.reset();
  bindReadRequestModel_.reset();
}

// Back to the first state between tests.
RUXI_RESET_HOOK(WSQVUserSettings, 20) { WSQVUserSettings::getInstance()->resetMemoryForTesting(); }

// The stored text templates of WSQVUserSettings.
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {

using Text = std::optional<std::string>;
using Getter = const Text& (WSQVTemplates::*)() const;
using Setter = void (WSQVTemplates::*)(Text);

// The built-in texts (the product name inside them is part of the text).
const char* const kT1 = "分享了 %@ 的Ruxi专辑「%@」，快来听听收录了哪些好声音~[音乐]";
// The %@ slots stay unfilled here: fields() passes these texts on as fallbacks, and nothing in
// this file formats them.
const char* const kT2 = "分享了 %@ 的Ruxi专辑「%@」，快来听听收录了哪些好声音~";
const char* const kT3 = "「%@」";
const char* const kT4 = "淘到一首好歌，来自「%@」的音乐，快来听一下！「%@」";
const char* const kT5 = "纯粹的音乐朋友圈「%@」";
const char* const kT6 = "Ruxi，图片声音社区";
const char* const kT7 = "淘到一首好歌，来自「%@」的音乐，快来听一下！";
const char* const kT8 = "纯粹的音乐朋友圈";
// The built-in links follow the web, static and media host settings.
std::string downloadLink() { return "https://" + kWS_WebDomain() + "/d"; }
// The host is read on each call, so a link follows the setting at the moment fields() runs. A set
// already kept by templates() holds on to the link it was built with.
std::string registerLink() { return "https://" + kWS_WebDomain() + "/r"; }
std::string qrCodeImage() { return "https://" + kWS_StaticHost() + "/img/qrcode.png"; }
std::string updateImage() { return "https://" + kWS_MediaHost() + "/update/update.png"; }

std::string recommendText() {
  return std::string(
             "给你推荐一个好玩的手机app，名字叫“Ruxi”，能发有声照片，好多明星都在玩，还有很多免费的有声节目，"
             "赶紧下一个一起玩>>") +
         downloadLink();
}

// The recommendation ends in a link, so the space before the bracket keeps the suffix out of the
// URL. The text goes in as an argument and not as the format, so a percent sign in it is not taken
// for a slot.
std::string recommendWeiboText() { return fnd::format("%@ (来自@Ruxi)", recommendText()); }

std::string updateText() {
  return std::string(
             "新增音乐库，海量音乐随意选择；音乐场景化，将生活与音乐连接；界面设计升级，优化使用体验；Ruxi5.1 "
             "开启音乐新体验。快快下载吧>>") +
         registerLink();
}

// The release line of the running version: its first three characters ("5.1" of 5.1.2).
std::string releaseLine() {
  std::string version = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  // A version of up to three units passes whole: "5.1" stays "5.1", and "6" leads to the key
  // iphone.update6.content.
  return fnd::utf16Length(version) > 3 ? fnd::utf16Substring(version, 0, 3) : version;
}

// One row ties a text's accessors to its key and built-in value. buildTemplates() and
// setTemplates() both walk these rows, so reading and storing cannot disagree about a key.
struct Field {
  Getter get;
  Setter set;
  // Owned strings rather than pointers, because the update keys and several fallbacks are put
  // together at run time.
  std::string key;
  // Serves reading alone: setTemplates() writes the texts it is given and does not store the
  // built-in ones.
  std::string fallback;
};

// In the order the texts are built; storing writes the update image before the update text.
std::vector<Field> fields() {
  // Part of both update keys. Version 5.1.2 gives iphone.update5.1.content and
  // iphone.update5.1.img, so update texts stored for 5.1 are no longer looked up once the app runs
  // as 5.2.
  std::string line = releaseLine();
  // The two update rows must stay last, because setTemplates() finds them by position and swaps
  // them. A new row belongs above them.
  return {
      {&WSQVTemplates::shareAlbumToSinaCaptionTemplate, &WSQVTemplates::setShareAlbumToSinaCaptionTemplate,
       "RUXIAlbumShareTemplateWeiboCaption", kT1},
      {&WSQVTemplates::shareAlbumToQQWeiboCaptionTemplate, &WSQVTemplates::setShareAlbumToQQWeiboCaptionTemplate,
       "RUXIAlbumShareTemplateQQWeiboCaption", kT2},
      {&WSQVTemplates::shareAlbumToQQZoneCaptionTemplate, &WSQVTemplates::setShareAlbumToQQZoneCaptionTemplate,
       "RUXIAlbumShareTemplateQZoneCaption", kT2},
      {&WSQVTemplates::shareAlbumToQQCaptionTemplate, &WSQVTemplates::setShareAlbumToQQCaptionTemplate,
       "RUXIAlbumShareTemplateQQCaption", kT2},
      {&WSQVTemplates::shareAlbumToWechatCaptionTemplate, &WSQVTemplates::setShareAlbumToWechatCaptionTemplate,
       "RUXIAlbumShareTemplateWechatCaption", kT3},
      {&WSQVTemplates::shareToSinaAudioCaptionTemplate, &WSQVTemplates::setShareToSinaAudioCaptionTemplate,
       "RUXIShareTemplateWeiboCaption", kT4},
      {&WSQVTemplates::shareToQQWeiboAudioCaptionTemplate, &WSQVTemplates::setShareToQQWeiboAudioCaptionTemplate,
       "RUXIShareTemplateQQWeiboCaption", kT5},
      {&WSQVTemplates::shareToQQZoneAudioCaptionTemplate, &WSQVTemplates::setShareToQQZoneAudioCaptionTemplate,
       "RUXIShareTemplateQZoneCaption", kT5},
      {&WSQVTemplates::shareToMobileAudioCaptionTemplate, &WSQVTemplates::setShareToMobileAudioCaptionTemplate,
       "RUXIShareTemplateMobileCaption", kT5},
      {&WSQVTemplates::shareToQQAudioCaptionTemplate, &WSQVTemplates::setShareToQQAudioCaptionTemplate,
       "RUXIShareTemplateQQCaption", kT5},
      {&WSQVTemplates::shareToWechatAudioCaptionTemplate, &WSQVTemplates::setShareToWechatAudioCaptionTemplate,
       "RUXIShareTemplateWechatCaption", kT3},
      {&WSQVTemplates::shareToSinaNoAudioCaptionTemplate, &WSQVTemplates::setShareToSinaNoAudioCaptionTemplate,
       "RUXIShareTemplateWeiboCaptionNoAudio", kT4},
      {&WSQVTemplates::shareToQQWeiboNoAudioCaptionTemplate, &WSQVTemplates::setShareToQQWeiboNoAudioCaptionTemplate,
       "RUXIShareTemplateQQWeiboCaptionNoAudio", kT5},
      {&WSQVTemplates::shareToQQZoneNoAudioCaptionTemplate, &WSQVTemplates::setShareToQQZoneNoAudioCaptionTemplate,
       "RUXIShareTemplateQZoneCaptionNoAudio", kT5},
      {&WSQVTemplates::shareToMobileNoAudioCaptionTemplate, &WSQVTemplates::setShareToMobileNoAudioCaptionTemplate,
       "RUXIShareTemplateMobileCaptionNoAudio", kT5},
      {&WSQVTemplates::shareToQQNoAudioCaptionTemplate, &WSQVTemplates::setShareToQQNoAudioCaptionTemplate,
       "RUXIShareTemplateQQCaptionNoAudio", kT5},
      {&WSQVTemplates::shareToWechatNoAudioCaptionTemplate, &WSQVTemplates::setShareToWechatNoAudioCaptionTemplate,
       "RUXIShareTemplateWechatCaptionNoAudio", kT6},
      {&WSQVTemplates::shareToSinaNoAudioNoCaptionTemplate, &WSQVTemplates::setShareToSinaNoAudioNoCaptionTemplate,
       "RUXIShareTemplateWeiboNoAudio", kT7},
      {&WSQVTemplates::shareToQQWeiboNoAudioNoCaptionTemplate,
       &WSQVTemplates::setShareToQQWeiboNoAudioNoCaptionTemplate, "RUXIShareTemplateQQWeiboNoAudio", kT8},
      {&WSQVTemplates::shareToQQZoneNoAudioNoCaptionTemplate, &WSQVTemplates::setShareToQQZoneNoAudioNoCaptionTemplate,
       "RUXIShareTemplateQZoneNoAudio", kT8},
      {&WSQVTemplates::shareToQQNoAudioNoCaptionTemplate, &WSQVTemplates::setShareToQQNoAudioNoCaptionTemplate,
       "RUXIShareTemplateQQNoAudio", kT8},
      {&WSQVTemplates::shareToWechatNoAudioNoCaptionTemplate, &WSQVTemplates::setShareToWechatNoAudioNoCaptionTemplate,
       "RUXIShareTemplateWechatNoAudio", kT8},
      {&WSQVTemplates::shareToSinaAudioNoCaptionTemplate, &WSQVTemplates::setShareToSinaAudioNoCaptionTemplate,
       "RUXIShareTemplateWeibo", kT7},
      {&WSQVTemplates::shareToQQWeiboAudioNoCaptionTemplate, &WSQVTemplates::setShareToQQWeiboAudioNoCaptionTemplate,
       "RUXIShareTemplateQQWeibo", kT8},
      {&WSQVTemplates::shareToQQZoneAudioNoCaptionTemplate, &WSQVTemplates::setShareToQQZoneAudioNoCaptionTemplate,
       "RUXIShareTemplateQZone", kT8},
      {&WSQVTemplates::shareToQQAudioNoCaptionTemplate, &WSQVTemplates::setShareToQQAudioNoCaptionTemplate,
       "RUXIShareTemplateQQ", kT8},
      {&WSQVTemplates::shareToWechatAudioNoCaptionTemplate, &WSQVTemplates::setShareToWechatAudioNoCaptionTemplate,
       "RUXIShareTemplateWechat", kT8},
      {&WSQVTemplates::registerSinaTemplate, &WSQVTemplates::setRegisterSinaTemplate, "RUXIRegisterTemplateWeibo",
       recommendWeiboText()},
      {&WSQVTemplates::registerQQWeiboTemplate, &WSQVTemplates::setRegisterQQWeiboTemplate,
       "RUXIRegisterTemplateQQWeibo", recommendText()},
      {&WSQVTemplates::registerQQZoneTemplate, &WSQVTemplates::setRegisterQQZoneTemplate, "RUXIRegisterTemplateQZone",
       recommendText()},
      {&WSQVTemplates::inviteSinaTemplate, &WSQVTemplates::setInviteSinaTemplate, "RUXIInviteTemplateWeibo",
       recommendWeiboText()},
      {&WSQVTemplates::inviteQQWeiboTemplate, &WSQVTemplates::setInviteQQWeiboTemplate, "RUXIInviteTemplateQQWeibo",
       recommendText()},
      {&WSQVTemplates::inviteMobileTemplate, &WSQVTemplates::setInviteMobileTemplate, "RUXIInviteTemplateMobile",
       recommendText()},
      {&WSQVTemplates::registerQQZoneImageUrl, &WSQVTemplates::setRegisterQQZoneImageUrl, "RUXIRegisterImageUrlQQZone",
       qrCodeImage()},
      {&WSQVTemplates::updateTemplateStr, &WSQVTemplates::setUpdateTemplateStr,
       fnd::format("iphone.update%@.content", line), updateText()},
      {&WSQVTemplates::updateTemplateImageUrl, &WSQVTemplates::setUpdateTemplateImageUrl,
       fnd::format("iphone.update%@.img", line), updateImage()},
  };
}

// Does not synchronise; the callers do that after their last write, so storing a whole set costs
// one flush.
void writeText(const Text& text, const std::string& key) {
  fnd::UserDefaults::standard().setObject(text ? fnd::Value(*text) : fnd::Value(), key);
}

}  // namespace

// Makes a new set on each call; templates() is what keeps one. Each row is resolved by itself, so
// a store that holds just a few of the texts still yields a complete set.
std::shared_ptr<WSQVTemplates> WSQVUserSettings::buildTemplates() const {
  auto templates = std::make_shared<WSQVTemplates>();
  for (const auto& f : fields()) {
    // Two checks are at work: the lookup supplies the fallback for an absent value, and the type
    // test below supplies it for a stored value that is not a string, such as a number. A stored
    // empty string passes both and is used as it is.
    fnd::Value stored = valueForKeyWithDefaultValue(f.key, fnd::Value(f.fallback));
    (templates.get()->*f.set)(stored.isString() ? stored.string() : f.fallback);
  }
  return templates;
}

// Builds the set on the first call and hands out that same object afterwards, until
// resetMemoryForTesting() drops it. Callers share it, so a change made through one pointer shows
// for the others but is not stored.
std::shared_ptr<WSQVTemplates> WSQVUserSettings::templates() {
  if (!templates_) templates_ = buildTemplates();
  return templates_;
}

// Replaces the stored texts as a whole and does not merge: a text left unset in the given object
// is written as nil, even if an earlier set had stored one.
void WSQVUserSettings::setTemplates(const std::shared_ptr<WSQVTemplates>& templates) {
  // No object stores no texts: every text goes back to its default.
  const WSQVTemplates empty;
  // Both arms are lvalues, so the reference binds to the caller's object or to the empty one
  // without a copy. The empty object is a named local so that it lives through the loop.
  const WSQVTemplates& source = templates ? *templates : empty;
  // The table comes back by value, so the swap reorders this copy and leaves the build order
  // alone.
  auto list = fields();
  // The update image goes before the update text.
  std::swap(list[list.size() - 1], list[list.size() - 2]);
  for (const auto& f : list) writeText((source.*f.get)(), f.key);
  fnd::UserDefaults::standard().synchronize();
  // The set already read stays for the rest of the process: what was fetched
  // is in force from the next launch.
}

// Writes the key of the shareToQQWeiboAudioNoCaptionTemplate row, so it replaces that one text. A
// set already held by templates() does not change.
void WSQVUserSettings::setShareToQQWeiboTemplate(const OptString& text) {
  writeText(text, "RUXIShareTemplateQQWeibo");
  fnd::UserDefaults::standard().synchronize();
}

// Shares its key with the shareToQQZoneAudioNoCaptionTemplate row, with the same effect on that
// text.
void WSQVUserSettings::setShareToQQZoneTemplate(const OptString& text) {
  writeText(text, "RUXIShareTemplateQZone");
  fnd::UserDefaults::standard().synchronize();
}

// Goes to the store and not to the kept set, so it sees a text from setShareToQQZoneTemplate() at
// once. With no string stored it gives nil, where the set would give the built-in text.
WSQVUserSettings::OptString WSQVUserSettings::shareToQQZoneAudioNoCaptionTemplate() const {
  fnd::Value v = fnd::UserDefaults::standard().objectForKey("RUXIShareTemplateQZone");
  if (!v.isString()) return std::nullopt;
  return v.string();
}

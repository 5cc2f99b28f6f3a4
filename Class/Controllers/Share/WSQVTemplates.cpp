/*
 * Picks the stored text for a share from the platform and the kind of post. For a post, the
 * getter's property name is put together from its parts and looked up in a table of member
 * pointers, and the getter found is then called on this object. An album needs only the platform,
 * so a plain switch chooses its getter. The texts come back with their slots unfilled.
 */
#include "Class/Controllers/Share/WSQVTemplates.h"

#include <map>

namespace {

using Getter = const std::optional<std::string>& (WSQVTemplates::*)() const;

// The post templates by property name.
const std::map<std::string, Getter>& postTemplates() {
  // Built once, on the first call. The entries are member pointers and hold no object, so one
  // table serves every instance; a key must match the spelling that the lookup puts together.
  static const std::map<std::string, Getter> table = {
      {"shareToSinaAudioCaptionTemplate", &WSQVTemplates::shareToSinaAudioCaptionTemplate},
      {"shareToQQWeiboAudioCaptionTemplate", &WSQVTemplates::shareToQQWeiboAudioCaptionTemplate},
      {"shareToQQZoneAudioCaptionTemplate", &WSQVTemplates::shareToQQZoneAudioCaptionTemplate},
      {"shareToMobileAudioCaptionTemplate", &WSQVTemplates::shareToMobileAudioCaptionTemplate},
      {"shareToQQAudioCaptionTemplate", &WSQVTemplates::shareToQQAudioCaptionTemplate},
      {"shareToWechatAudioCaptionTemplate", &WSQVTemplates::shareToWechatAudioCaptionTemplate},
      {"shareToSinaNoAudioCaptionTemplate", &WSQVTemplates::shareToSinaNoAudioCaptionTemplate},
      {"shareToQQWeiboNoAudioCaptionTemplate", &WSQVTemplates::shareToQQWeiboNoAudioCaptionTemplate},
      {"shareToQQZoneNoAudioCaptionTemplate", &WSQVTemplates::shareToQQZoneNoAudioCaptionTemplate},
      {"shareToMobileNoAudioCaptionTemplate", &WSQVTemplates::shareToMobileNoAudioCaptionTemplate},
      {"shareToQQNoAudioCaptionTemplate", &WSQVTemplates::shareToQQNoAudioCaptionTemplate},
      {"shareToWechatNoAudioCaptionTemplate", &WSQVTemplates::shareToWechatNoAudioCaptionTemplate},
      {"shareToSinaAudioNoCaptionTemplate", &WSQVTemplates::shareToSinaAudioNoCaptionTemplate},
      {"shareToQQWeiboAudioNoCaptionTemplate", &WSQVTemplates::shareToQQWeiboAudioNoCaptionTemplate},
      {"shareToQQZoneAudioNoCaptionTemplate", &WSQVTemplates::shareToQQZoneAudioNoCaptionTemplate},
      {"shareToQQAudioNoCaptionTemplate", &WSQVTemplates::shareToQQAudioNoCaptionTemplate},
      {"shareToWechatAudioNoCaptionTemplate", &WSQVTemplates::shareToWechatAudioNoCaptionTemplate},
      {"shareToSinaNoAudioNoCaptionTemplate", &WSQVTemplates::shareToSinaNoAudioNoCaptionTemplate},
      {"shareToQQWeiboNoAudioNoCaptionTemplate", &WSQVTemplates::shareToQQWeiboNoAudioNoCaptionTemplate},
      {"shareToQQZoneNoAudioNoCaptionTemplate", &WSQVTemplates::shareToQQZoneNoAudioNoCaptionTemplate},
      {"shareToQQNoAudioNoCaptionTemplate", &WSQVTemplates::shareToQQNoAudioNoCaptionTemplate},
      {"shareToWechatNoAudioNoCaptionTemplate", &WSQVTemplates::shareToWechatNoAudioNoCaptionTemplate},
  };
  return table;
}

// An unknown platform gives "", which leads to a key such as "AudioCaptionTemplate" that the table
// does not hold.
const char* networkPart(int64_t platform) {
  switch (platform) {
    case 2: return "shareToSina";
    case 8: return "shareToQQWeibo";
    case 16: return "shareToQQZone";
    case 64:
    case 128: return "shareToWechat";
    case 256: return "shareToMobile";
    default: return "";
  }
}

}  // namespace

std::string WSQVTemplates::postShareMessageWithSharePlatformNoAudioCaption(
    int64_t platform, bool noAudio, const std::optional<std::string>& caption) const {
  // Platform 16 without sound and with caption "hi" gives "shareToQQZoneNoAudioCaptionTemplate". A
  // caption of spaces still counts as a caption here, unlike in the common title.
  std::string name = std::string(networkPart(platform)) + (noAudio ? "NoAudio" : "Audio") +
                     (caption && !caption->empty() ? "Caption" : "NoCaption") + "Template";
  auto it = postTemplates().find(name);
  // SMS has no entries without a caption, so platform 256 with an empty caption ends here.
  if (it == postTemplates().end()) return std::string();
  const std::optional<std::string>& text = (this->*(it->second))();
  return text.value_or(std::string());
}

// Unlike the post lookup, this passes an unset text on as nil, so the caller can tell it from an
// empty one.
std::optional<std::string> WSQVTemplates::albumShareMessageWithSharePlatform(int64_t platform) const {
  switch (platform) {
    case 8: return shareAlbumToQQWeiboCaptionTemplate();
    case 16: return shareAlbumToQQZoneCaptionTemplate();
    case 64:
    case 128: return shareAlbumToWechatCaptionTemplate();
    default: return shareAlbumToSinaCaptionTemplate();
  }
}

// WSQVTemplates: the server-given text templates for sharing, registration and
// invitation messages and the new-version prompt. A new object has every text
// nil; the user settings fill it from the stored texts and their defaults.
//
// Texts may hold "%@" slots; they come from the server, so they are filled only
// with fnd::substituteTemplate, never with a printf-style formatter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

#define WSQV_TEMPLATE_TEXT(name, Name)                                     \
 public:                                                                   \
  const std::optional<std::string>& name() const { return name##_; }       \
  void set##Name(std::optional<std::string> v) { name##_ = std::move(v); } \
                                                                           \
 private:                                                                  \
  std::optional<std::string> name##_;

class WSQVTemplates : public fnd::Object {
 public:
  RUXI_CLASS(WSQVTemplates, fnd::Object)

  // The post template of a platform (2 Weibo, 8 QQ microblog, 16 QZone, 64 and
  // 128 WeChat, 256 SMS) for a post with or without sound and with or without a
  // caption (present and not empty); "" when the set has none for that case.
  std::string postShareMessageWithSharePlatformNoAudioCaption(int64_t platform, bool noAudio,
                                                              const std::optional<std::string>& caption) const;
  // The album template of a platform: 8 QQ microblog, 16 QZone, 64 and 128
  // WeChat, any other the Weibo one.
  std::optional<std::string> albumShareMessageWithSharePlatform(int64_t platform) const;
  // The title of WeChat and QQ messages and the text of a microblog-app share,
  // by media type: a post's words (with the caption when it is not blank), an
  // album's with its author (and caption), a photo's invitation, else the
  // recommendation with the download link.
  std::string commonShareMessageWithMediaTypeAuthorCaption(int64_t mediaType, const std::optional<std::string>& author,
                                                           const std::optional<std::string>& caption) const;
  // The recommendation's words, before the download link.
  static constexpr const char* kRecommendationWords =
      "给你推荐一个好玩的手机app，名字叫“Ruxi”，能发有声照片，好多明星都在玩，还有很多免费的有声节目，"
      "赶紧下一个一起玩>>";

  WSQV_TEMPLATE_TEXT(shareAlbumToSinaCaptionTemplate, ShareAlbumToSinaCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareAlbumToQQWeiboCaptionTemplate, ShareAlbumToQQWeiboCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareAlbumToQQZoneCaptionTemplate, ShareAlbumToQQZoneCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareAlbumToQQCaptionTemplate, ShareAlbumToQQCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareAlbumToWechatCaptionTemplate, ShareAlbumToWechatCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToSinaAudioCaptionTemplate, ShareToSinaAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQWeiboAudioCaptionTemplate, ShareToQQWeiboAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQZoneAudioCaptionTemplate, ShareToQQZoneAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToMobileAudioCaptionTemplate, ShareToMobileAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQAudioCaptionTemplate, ShareToQQAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToWechatAudioCaptionTemplate, ShareToWechatAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToSinaNoAudioCaptionTemplate, ShareToSinaNoAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQWeiboNoAudioCaptionTemplate, ShareToQQWeiboNoAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQZoneNoAudioCaptionTemplate, ShareToQQZoneNoAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToMobileNoAudioCaptionTemplate, ShareToMobileNoAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQNoAudioCaptionTemplate, ShareToQQNoAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToWechatNoAudioCaptionTemplate, ShareToWechatNoAudioCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToSinaAudioNoCaptionTemplate, ShareToSinaAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQWeiboAudioNoCaptionTemplate, ShareToQQWeiboAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQZoneAudioNoCaptionTemplate, ShareToQQZoneAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQAudioNoCaptionTemplate, ShareToQQAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToWechatAudioNoCaptionTemplate, ShareToWechatAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToSinaNoAudioNoCaptionTemplate, ShareToSinaNoAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQWeiboNoAudioNoCaptionTemplate, ShareToQQWeiboNoAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQZoneNoAudioNoCaptionTemplate, ShareToQQZoneNoAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToQQNoAudioNoCaptionTemplate, ShareToQQNoAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(shareToWechatNoAudioNoCaptionTemplate, ShareToWechatNoAudioNoCaptionTemplate)
  WSQV_TEMPLATE_TEXT(registerSinaTemplate, RegisterSinaTemplate)
  WSQV_TEMPLATE_TEXT(registerQQWeiboTemplate, RegisterQQWeiboTemplate)
  WSQV_TEMPLATE_TEXT(registerQQZoneTemplate, RegisterQQZoneTemplate)
  WSQV_TEMPLATE_TEXT(inviteSinaTemplate, InviteSinaTemplate)
  WSQV_TEMPLATE_TEXT(inviteQQWeiboTemplate, InviteQQWeiboTemplate)
  WSQV_TEMPLATE_TEXT(inviteMobileTemplate, InviteMobileTemplate)
  WSQV_TEMPLATE_TEXT(registerQQZoneImageUrl, RegisterQQZoneImageUrl)
  WSQV_TEMPLATE_TEXT(updateTemplateStr, UpdateTemplateStr)
  WSQV_TEMPLATE_TEXT(updateTemplateImageUrl, UpdateTemplateImageUrl)
};

#undef WSQV_TEMPLATE_TEXT

// QVPostSession: one publish job: the photo and sound it uploads, the ids the
// uploads returned and the compose options; postParameters() is the parameter
// set of the post request. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"

class QVPostSession : public fnd::Object {
 public:
  RUXI_CLASS(QVPostSession, fnd::Object)

  // "createTime" (whole milliseconds), "image", "audio", "latitude" and
  // "longitude" (only when both are non-zero), "attachMessage", "syncSina" and
  // "syncWechat" (1 or 0), "at" (JSON array text, only with mentions), "tag"
  // (the names), "caption", "xiamiSongId" and "xiamiSongUrl" (only for a song of
  // the music service), "title"; keys without a value are absent.
  fnd::Dictionary postParameters() const;

  double createTime = 0;  // seconds since 1970
  std::optional<std::string> imageResponseId;
  std::optional<std::string> audioResponseId;
  double latitude = 0;
  double longitude = 0;
  std::optional<std::string> attachMessage;
  bool syncSina = false;
  bool syncWechat = false;
  fnd::Array mentions;
  std::vector<std::string> tags;
  std::optional<std::string> caption;
  std::optional<std::string> xiamiSongId;
  std::optional<std::string> xiamiSongUrl;
  std::optional<std::string> title;
};

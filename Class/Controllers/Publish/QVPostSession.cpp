#include "Class/Controllers/Publish/QVPostSession.h"

#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

fnd::Dictionary QVPostSession::postParameters() const {
  fnd::Dictionary out;
  auto text = [&](const char* key, const std::optional<std::string>& v) {
    if (v) out.set(key, fnd::Value(*v));
  };
  out.set("createTime", fnd::Value(static_cast<long>(createTime * 1000.0)));
  text("image", imageResponseId);
  text("audio", audioResponseId);
  if (latitude != 0 && longitude != 0) {
    out.set("latitude", fnd::Value(latitude));
    out.set("longitude", fnd::Value(longitude));
  }
  text("attachMessage", attachMessage);
  out.set("syncSina", fnd::Value(syncSina ? 1 : 0));
  out.set("syncWechat", fnd::Value(syncWechat ? 1 : 0));
  if (!mentions.empty()) text("at", NSArrayQVJSONWareSerializing::QVJSONString(mentions));
  fnd::Array names(tags.begin(), tags.end());
  out.set("tag", fnd::Value(std::move(names)));
  text("caption", caption);
  if (xiamiSongId) {
    text("xiamiSongId", xiamiSongId);
    text("xiamiSongUrl", xiamiSongUrl);
  }
  text("title", title);
  LOG::debug("NewPost", "post parameters %@", fnd::Value(out));
  return out;
}

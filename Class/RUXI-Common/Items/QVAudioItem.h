// QVAudioItem: a reference to the sound file of a post, comment or message:
// its URL (a local path while an upload is in progress) and whole seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVAudioItem : public QVRawItem {
 public:
  RUXI_CLASS(QVAudioItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;
  // A placeholder: a dummy URL and a random whole length below 60 s, which the
  // holder then replaces.
  void initFakeItem() override;
  // "url" (left out when nil) and "length".
  fnd::Dictionary rawDictionary() const override;

  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> v) { url_ = std::move(v); }
  int64_t length() const { return length_; }
  void setLength(int64_t v) { length_ = v; }

 private:
  std::optional<std::string> url_;
  int64_t length_ = 0;
};

// QVShareable: what a shareable object (post, album, image, photo) tells the
// share sheet. Every operation is optional: an adopter answers
// implementsShareableOperation() for the ones it implements; the defaults answer
// nil, 0 or NO.
//
// Media types: 0 post with audio, 1 album, 2 image, 3 photo. Platform codes:
// 2 Weibo, 8 QQ microblog, 16 QZone, 64 and 128 WeChat, 256 SMS.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

class QVShareable {
 public:
  virtual ~QVShareable() = default;

  // YES when the adopter implements the operation of that name
  // ("shareableItemId", "shareableMessageTemplateWithPlatfrom", ...).
  virtual bool implementsShareableOperation(std::string_view name) const { return false; }

  virtual std::optional<std::string> shareableItemId() const { return std::nullopt; }
  virtual int64_t shareableMediaType() const { return 0; }
  virtual std::optional<std::string> shareableUrlString() const { return std::nullopt; }
  virtual std::optional<std::string> shareableAudioUrlString() const { return std::nullopt; }
  virtual std::optional<std::string> shareableImageUrlString() const { return std::nullopt; }
  virtual std::optional<fnd::Bytes> shareableImageData() const { return std::nullopt; }
  virtual std::optional<std::string> shareableAuthorId() const { return std::nullopt; }
  virtual std::optional<std::string> shareableAuthorName() const { return std::nullopt; }
  virtual std::optional<std::string> shareableTitle() const { return std::nullopt; }
  virtual std::optional<std::string> shareableSummary() const { return std::nullopt; }
  virtual bool shareableObjectIsMute() const { return false; }
  virtual std::optional<std::string> shareableMessageTemplateWithPlatfrom(int64_t platform) const {
    return std::nullopt;
  }
};

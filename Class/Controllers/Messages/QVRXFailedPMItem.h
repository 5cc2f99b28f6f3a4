// QVRXFailedPMItem: the record of a private message whose send failed, as the
// chat manager keeps it per conversation in its file: the message's id, kind,
// text and time (milliseconds, which identify it within its conversation), the
// conversation key, and the file-cache keys of its two pictures,
// "fake|<key>|<time>" and "original|<key>|<time>".
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/JXBaseAPIItem.h"

class QVPrivateMessageItem;

class QVRXFailedPMItem : public JXBaseAPIItem {
 public:
  RUXI_CLASS(QVRXFailedPMItem, JXBaseAPIItem)
  const items::PropertyTable& propertyTable() const override;

  // A record of the message for the conversation; its pictures go into the
  // file cache under the record's two keys unless an entry is there already.
  static std::shared_ptr<QVRXFailedPMItem> initWithPMItemSessionId(const QVPrivateMessageItem& message,
                                                                   const std::string& sessionId);

  int32_t type() const { return type_; }
  void setType(int32_t v) { type_ = v; }
  const std::optional<std::string>& sessionId() const { return sessionId_; }
  void setSessionId(std::optional<std::string> v) { sessionId_ = std::move(v); }
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> v) { text_ = std::move(v); }
  double createTime() const { return createTime_; }
  void setCreateTime(double v) { createTime_ = v; }
  const std::optional<std::string>& fakeImageUrl() const { return fakeImageUrl_; }
  void setFakeImageUrl(std::optional<std::string> v) { fakeImageUrl_ = std::move(v); }
  const std::optional<std::string>& originalImageUrl() const { return originalImageUrl_; }
  void setOriginalImageUrl(std::optional<std::string> v) { originalImageUrl_ = std::move(v); }

  // "<kind>|<conversation key>|<time without decimals>".
  static std::string pictureKey(const char* kind, const std::string& sessionId, double createTime);

 private:
  int32_t type_ = 0;
  std::optional<std::string> sessionId_;
  std::optional<std::string> text_;
  double createTime_ = 0;
  std::optional<std::string> fakeImageUrl_;
  std::optional<std::string> originalImageUrl_;
};

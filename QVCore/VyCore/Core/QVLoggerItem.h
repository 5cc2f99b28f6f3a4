// QVLoggerItem: one keyed entry of the debug overlay. Subclasses (request and
// image-load entries) fill loggerString; flushLog puts it on the overlay.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVLoggerItem : public fnd::Object {
 public:
  // initWithKey:
  explicit QVLoggerItem(std::string key) : key_(std::move(key)) {}

  const std::string& key() const { return key_; }
  void setKey(std::string key) { key_ = std::move(key); }
  // The entry's text; nil here (subclasses fill it).
  virtual std::optional<std::string> loggerString() const { return std::nullopt; }
  // Appends loggerString to the overlay (appendLog:).
  void flushLog() const;

  RUXI_CLASS(QVLoggerItem, fnd::Object)

 private:
  std::string key_;
};

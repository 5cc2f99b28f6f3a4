// WSQVMetaItem: the "meta" block of a reply: status (200 on success, else the
// error code), the user text "msg", the server's request id, its time in
// milliseconds and the host that answered. A JSON null reads as absent; an
// absent number as 0.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSQVMetaItem : public fnd::Object {
 public:
  // Nil when the value is not a dictionary.
  static std::shared_ptr<WSQVMetaItem> itemWithInfoDict(const fnd::Value& info);
  void initWithInfoDict(const fnd::Dictionary& info);
  RUXI_CLASS(WSQVMetaItem, fnd::Object)

  uint64_t status() const { return status_; }
  const std::optional<std::string>& message() const { return message_; }
  const std::optional<std::string>& requsetId() const { return requsetId_; }
  int64_t cost() const { return cost_; }
  const std::optional<std::string>& host() const { return host_; }

  bool isErrorCode() const { return status_ != 200; }
  double serverCost() const { return static_cast<double>(cost_) / 1000.0; }

 private:
  uint64_t status_ = 0;
  std::optional<std::string> message_;
  std::optional<std::string> requsetId_;
  int64_t cost_ = 0;
  std::optional<std::string> host_;
};

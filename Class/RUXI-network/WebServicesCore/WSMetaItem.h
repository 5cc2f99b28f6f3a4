// WSMetaItem: the "meta" block of a second-family reply: status (200 on
// success), the user text "msg", the server's request id "request", its time
// "cost" in milliseconds and the "host" that answered. A JSON null reads as
// absent; an absent number as 0 (so a reply without meta has status 0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSMetaItem : public QVHJBaseItem {
 public:
  RUXI_CLASS(WSMetaItem, QVHJBaseItem)
  const items::PropertyTable& propertyTable() const override;

  // The base fill by property name, then the explicit reads above.
  void initWithDict(const fnd::Value& dict);
  static std::shared_ptr<WSMetaItem> itemWithInfoDict(const fnd::Value& dict);

  uint64_t status() const { return status_; }
  const std::optional<std::string>& message() const { return message_; }
  const std::optional<std::string>& requsetId() const { return requsetId_; }
  int64_t cost() const { return cost_; }
  const std::optional<std::string>& host() const { return host_; }
  // A status other than 200.
  bool isErrorCode() const { return status_ != 200; }

 private:
  uint64_t status_ = 0;
  std::optional<std::string> message_;
  std::optional<std::string> requsetId_;
  int64_t cost_ = 0;
  std::optional<std::string> host_;
};

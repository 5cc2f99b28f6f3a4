// WSAlertItem: an alert's title and detail, filled from a dictionary with the
// keys "title" and "detail".
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSAlertItem : public QVHJBaseItem {
 public:
  RUXI_CLASS(WSAlertItem, QVHJBaseItem)
  const items::PropertyTable& propertyTable() const override;

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  const std::optional<std::string>& detail() const { return detail_; }
  void setDetail(std::optional<std::string> v) { detail_ = std::move(v); }

 private:
  std::optional<std::string> title_;
  std::optional<std::string> detail_;
};

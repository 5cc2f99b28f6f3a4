// QVGotoPageItem: the service's go-to target: a page type number and its
// parameter, which the push handler turns into a screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVGotoPageItem : public QVRawItem {
 public:
  RUXI_CLASS(QVGotoPageItem, QVRawItem)

  // A new item for a dictionary, nil for anything else.
  static std::shared_ptr<QVGotoPageItem> itemWithInfo(const fnd::Value& info);

  void initWithDict(const fnd::Value& dict) override;
  // The push payload: "apptitle" = the page type, "appmsg" = the parameter
  // (when there is one).
  fnd::Dictionary formatDictionary() const;

  uint64_t gotoPageType() const { return gotoPageType_; }
  void setGotoPageType(uint64_t v) { gotoPageType_ = v; }
  const std::optional<std::string>& param() const { return param_; }
  void setParam(std::optional<std::string> v) { param_ = std::move(v); }

 private:
  uint64_t gotoPageType_ = 0;
  std::optional<std::string> param_;
};

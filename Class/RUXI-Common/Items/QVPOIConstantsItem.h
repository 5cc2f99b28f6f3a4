// QVPOIConstantsItem: the place service's settings ("v1/poi/constants"): the
// icon of places and the service's search, create and convert addresses.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPOIConstantsItem : public QVRawItem {
 public:
  RUXI_CLASS(QVPOIConstantsItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;

  const std::optional<std::string>& icon() const { return icon_; }
  void setIcon(std::optional<std::string> v) { icon_ = std::move(v); }
  // The array under "search" (nil when it is none).
  const fnd::Value& searchAPIs() const { return searchAPIs_; }
  void setSearchAPIs(fnd::Value v) { searchAPIs_ = std::move(v); }
  const std::optional<std::string>& createAPI() const { return createAPI_; }
  void setCreateAPI(std::optional<std::string> v) { createAPI_ = std::move(v); }
  const std::optional<std::string>& convertAPI() const { return convertAPI_; }
  void setConvertAPI(std::optional<std::string> v) { convertAPI_ = std::move(v); }
  bool domestic() const { return domestic_; }
  void setDomestic(bool v) { domestic_ = v; }

 private:
  std::optional<std::string> icon_;
  fnd::Value searchAPIs_;
  std::optional<std::string> createAPI_;
  std::optional<std::string> convertAPI_;
  bool domestic_ = false;
};

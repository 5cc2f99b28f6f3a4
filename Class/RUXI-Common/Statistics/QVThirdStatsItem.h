// QVThirdStatsItem: a tracking ping of an outside measurement service. Feed
// cards, banners and some pushes carry a URL pattern with "{name}" placeholders
// and rules that choose each placeholder's value:
//
//   "deviceId"   the advertising identifier
//   "deviceMac"  the Wi-Fi MAC address, bytes joined by ":"
//   "userId"     the signed-in user's id
//
// A placeholder without a rule, with another rule word, or whose value is not
// available is removed. The built URL (`thirdStatusUrl`) goes to the
// ad-statistics sender.
//
//   card or banner "thirdStats": {"urlPattern": ..., "patternRules": {...}}
//   push "fake":                 {"url": ..., "rules": {...}}
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVThirdStatsItem : public QVRawItem {
 public:
  RUXI_CLASS(QVThirdStatsItem, QVRawItem)

  // Nil unless the object is a dictionary, and nil when it yields no URL (no
  // "urlPattern" text).
  static std::shared_ptr<QVThirdStatsItem> thirdStatsItemWithDict(const fnd::Value& object);
  // Nil unless the object is a dictionary; kept even when it yields no URL.
  static std::shared_ptr<QVThirdStatsItem> thirdStatsItemWithPushDict(const fnd::Value& object);

  void initWithDict(const fnd::Value& dict) override;
  void initWithPushDict(const fnd::Value& dict);

  // From "urlPattern" and "patternRules": an empty pattern gives an empty text,
  // no pattern gives nil; without rules every placeholder is removed.
  std::optional<std::string> generateUrlPatternFormatWithInfo(const fnd::Value& info) const;
  // From "url" and "rules": nil when either is missing.
  std::optional<std::string> generateUrlPatternFormatWithPushInfo(const fnd::Value& info) const;

  // The pattern filled by the rules (both forms).
  static std::string urlWithPattern(const std::string& pattern, const fnd::Dictionary* rules);

  const fnd::Value& paramsInfo() const { return paramsInfo_; }
  void setParamsInfo(const fnd::Value& info) { paramsInfo_ = info; }
  const std::optional<std::string>& thirdStatusUrl() const { return thirdStatusUrl_; }
  void setThirdStatusUrl(std::optional<std::string> url) { thirdStatusUrl_ = std::move(url); }

  // The dictionary the item was built from.
  fnd::Dictionary rawDictionary() const override;

 private:
  fnd::Value paramsInfo_;
  std::optional<std::string> thirdStatusUrl_;
};

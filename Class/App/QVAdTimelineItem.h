// QVAdTimelineItem: a banner ad of the followed-people timeline. As a banner
// it has where a tap goes ("gotoPage") and an outside tracking ping
// ("thirdStats"); its picture is "url", which replaces the one a banner takes
// from "image". "link" and "tag" (the channel it belongs to) are kept.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVBannerItem.h"

class QVAdTimelineItem : public QVBannerItem {
 public:
  RUXI_CLASS(QVAdTimelineItem, QVBannerItem)
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& link() const { return link_; }
  const std::optional<std::string>& tag() const { return tag_; }

 private:
  std::optional<std::string> link_;
  std::optional<std::string> tag_;
};

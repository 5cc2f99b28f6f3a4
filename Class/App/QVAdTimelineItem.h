// QVAdTimelineItem: a banner ad of the followed-people timeline: its image,
// where a tap goes (a go-to target or a link) and the channel it belongs to.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVGotoPageItem;

class QVAdTimelineItem : public QVRawItem {
 public:
  RUXI_CLASS(QVAdTimelineItem, QVRawItem)
  // "id", "url" (the image), "gotoPage", "link" and "tag".
  void initWithDict(const fnd::Value& dict) override;
  const std::optional<std::string>& url() const { return url_; }
  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }
  const std::optional<std::string>& link() const { return link_; }
  const std::optional<std::string>& tag() const { return tag_; }

 private:
  std::optional<std::string> url_;
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
  std::optional<std::string> link_;
  std::optional<std::string> tag_;
};

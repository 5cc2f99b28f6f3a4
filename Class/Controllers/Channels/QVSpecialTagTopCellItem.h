// QVSpecialTagTopCellItem: the header row of the two-page channel screen, a
// square as wide as the screen: the channel (raw object, a QVTagItem), its
// description reduced to plain text with the ranges and addresses of its links
// (the channel page's rule: only web addresses and the program's own links
// become links), the description's height (12-point system font in 290 points,
// 0 when empty) and the random play's state (0 idle, 2 playing).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/AttributedString.h"

class QVTagItem;

class QVSpecialTagTopCellItem : public QVDefaultCellItem {
 public:
  using Link = QVHTMLLink;

  QVSpecialTagTopCellItem();
  RUXI_CLASS(QVSpecialTagTopCellItem, QVDefaultCellItem)

  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVTagItem> tagItem() const { return as<QVTagItem>(); }
  const std::string& descriptionString() const { return descriptionString_; }
  // One dictionary per link: "range" ("{location, length}") and "link".
  const fnd::Array& links() const { return links_; }
  std::vector<Link> linkRanges() const { return QVHTMLLinkRanges(links_); }
  double descriptionHeight() const { return descriptionHeight_; }
  unsigned long playerState() const { return playerState_; }
  void setPlayerState(unsigned long s) { playerState_ = s; }

  // The plain text of a description; its links go to `links` when given.
  static std::string stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links = nullptr);

 private:
  std::string descriptionString_;
  fnd::Array links_;
  double descriptionHeight_ = 0;
  unsigned long playerState_ = 0;
};

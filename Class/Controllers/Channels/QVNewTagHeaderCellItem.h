// QVNewTagHeaderCellItem: the first row of the channel page: the shown
// channel (raw object, a QVTagItem), its description with the HTML anchors
// reduced to their text, the anchors' ranges and addresses, and the play
// state of the channel's random play (0 idle, 2 playing). The row is as wide
// as the screen and 0.703125 of it high (a 320 x 225 cover), 105 points more
// for a hot channel (its buttons and group label); a fresh row has the hot
// height.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/AttributedString.h"

class QVTagItem;

class QVNewTagHeaderCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kCoverRatio = 0.703125;
  static constexpr double kHotExtraHeight = 105;

  // A link of the description: the range of its text (UTF-16 units) and its
  // address, percent-escaped.
  using Link = QVHTMLLink;

  QVNewTagHeaderCellItem();
  RUXI_CLASS(QVNewTagHeaderCellItem, QVDefaultCellItem)

  // A QVTagItem recomputes the height, the description and its links; any
  // other object only resets the height to the cover's.
  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVTagItem> tagItem() const;

  const std::string& descriptionString() const { return descriptionString_; }
  // One dictionary per link: "range" (a range string, "{location, length}") and "link".
  const fnd::Array& links() const { return links_; }
  std::vector<Link> linkRanges() const { return QVHTMLLinkRanges(links_); }
  unsigned long playerState() const { return playerState_; }
  void setPlayerState(unsigned long s) { playerState_ = s; }

  // The description's text with its `<a href="address">text</a>` anchors
  // replaced by their text; each anchor whose address is a web address
  // (http, https) or one of the program's own links adds an entry to `links`
  // (others stay plain text). A piece of text or a link text ending in one
  // line feed loses it; an anchor without its closing markers leaves the rest
  // as it is.
  static std::string stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links = nullptr);

 private:
  std::string descriptionString_;
  fnd::Array links_;
  unsigned long playerState_ = 0;
};

// QVPrivateMessageCellItem: the row of one private message (its raw object, a
// QVPrivateMessageItem) in a conversation. Setting the message measures the
// bubble once: a picture is 130 x 130, a text its measured size within 200
// points plus 25 x 20 (a size of zero counts as 75 x 75), links taken out of a
// rich text first. A date row stands over a delivered message more than two
// minutes after the one above it (the first message always shows one); the
// row is 50 high with a date row, else 20, plus the bubble.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Geometry.h"

class QVPrivateMessageItem;

class QVPrivateMessageCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kDateGap = 120000;  // milliseconds
  static constexpr double kMaxTextWidth = 200;
  static constexpr double kPictureSide = 130;
  static constexpr const char* kTextType = "|Root|PM|TextLabel";

  QVPrivateMessageCellItem();
  RUXI_CLASS(QVPrivateMessageCellItem, QVDefaultCellItem)

  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVPrivateMessageItem> message() const;

  double lastCreateTime() const { return lastCreateTime_; }
  // Also recomputes the date row and the height.
  void setLastCreateTime(double t);
  void adjustHeightWithTime(double t);
  bool showDate() const { return showDate_; }
  bool showSipnner() const { return showSipnner_; }
  void setShowSipnner(bool s) { showSipnner_ = s; }
  bool isMyselfSender() const { return isMyselfSender_; }
  const std::optional<std::string>& descriptionString() const { return descriptionString_; }
  // Each link: "range" ("{location, length}" in UTF-16 units of the display
  // text) and "link" (the address, percent-escaped).
  const fnd::Array& links() const { return links_; }
  const ui::Size& contentSize() const { return contentSize_; }

  // A link read back from links(): its range and address.
  using Link = QVHTMLLink;
  std::vector<Link> linkRanges() const { return QVHTMLLinkRanges(links_); }

  // The display text of a rich text, its "<a href="URL">title</a>" anchors
  // replaced by their titles; the links found go to `links` when given. White
  // space at the very start is skipped; a text piece or a title that ends with
  // a line break loses that one line break; an anchor without its closing
  // markers leaves the rest as plain text; only web addresses and the
  // program's own links become links.
  static std::string stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links = nullptr);

 private:
  double lastCreateTime_ = 0;
  bool showDate_ = false;
  bool showSipnner_ = false;
  bool isMyselfSender_ = false;
  std::optional<std::string> descriptionString_;
  fnd::Array links_;
  ui::Size contentSize_;
};

#include "Class/Controllers/Channels/QVNewTagHeaderCellItem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

constexpr std::string_view kTagHeaderOpenMarker = "<a href=\"";
constexpr std::string_view kTagHeaderMiddleMarker = "\">";
constexpr std::string_view kTagHeaderCloseMarker = "</a>";
// Kept as they are in a link's address (the reserved characters of a URL).
constexpr std::string_view kTagHeaderLinkAllowed = "!#$&'()*+,/:;=?@[]";

void tagHeaderDropOneLineFeed(std::string& s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
}

// Web addresses and the program's own links; nothing else is opened from a description.
bool tagHeaderLinkAllowed(std::string_view url) {
  auto startsWith = [&url](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return startsWith("http:") || startsWith("https:") || startsWith(std::string(kQVURLScheme) + ":");
}

double tagHeaderHeight(bool hot) {
  const double w = UIDeviceTools::screenWidth();
  return w * QVNewTagHeaderCellItem::kCoverRatio + (hot ? QVNewTagHeaderCellItem::kHotExtraHeight : 0);
}

}  // namespace

QVNewTagHeaderCellItem::QVNewTagHeaderCellItem() {
  setCellClass<QVNewTagHeaderCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
  setShowSeperatorLine(false);
  setCellWidth(UIDeviceTools::screenWidth());
  setCellHeight(tagHeaderHeight(true));
}

std::shared_ptr<QVTagItem> QVNewTagHeaderCellItem::tagItem() const { return as<QVTagItem>(); }

void QVNewTagHeaderCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto tag = object.objectAs<QVTagItem>();
  if (!tag) {
    setCellHeight(tagHeaderHeight(false));
    return;
  }
  setCellHeight(tagHeaderHeight(tag->hot()));
  links_.clear();
  descriptionString_ = stringByFilteringHTMLLinksWithString(tag->tagDescription().value_or(""), &links_);
}

std::vector<QVNewTagHeaderCellItem::Link> QVNewTagHeaderCellItem::linkRanges() const {
  std::vector<Link> out;
  for (const auto& entry : links_) {
    const fnd::Dictionary* d = entry.dictPtr();
    if (!d) continue;
    items::OptString range = items::stringForKey(*d, "range");
    items::OptString link = items::stringForKey(*d, "link");
    unsigned long location = 0;
    unsigned long length = 0;
    if (!range || !link || std::sscanf(range->c_str(), "{%lu, %lu}", &location, &length) != 2) continue;
    out.push_back({{location, length}, *link});
  }
  return out;
}

std::string QVNewTagHeaderCellItem::stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links) {
  std::string display;
  size_t pos = 0;
  bool firstTurn = true;
  while (true) {
    size_t open = text.find(kTagHeaderOpenMarker, pos);
    if (open == std::string_view::npos) open = text.size();
    std::string piece(text.substr(pos, open - pos));
    tagHeaderDropOneLineFeed(piece);
    // From the second turn on the piece starts with the previous closing marker.
    display += firstTurn ? piece : piece.substr(std::min(piece.size(), kTagHeaderCloseMarker.size()));
    firstTurn = false;
    pos = open;
    if (pos >= text.size()) break;
    const size_t middle = text.find(kTagHeaderMiddleMarker, pos + kTagHeaderOpenMarker.size());
    const size_t close = middle == std::string_view::npos
                             ? middle
                             : text.find(kTagHeaderCloseMarker, middle + kTagHeaderMiddleMarker.size());
    if (close == std::string_view::npos) {
      // An anchor left open: the rest is plain text.
      display += text.substr(pos);
      break;
    }
    const std::string_view url =
        text.substr(pos + kTagHeaderOpenMarker.size(), middle - pos - kTagHeaderOpenMarker.size());
    std::string title(
        text.substr(middle + kTagHeaderMiddleMarker.size(), close - middle - kTagHeaderMiddleMarker.size()));
    tagHeaderDropOneLineFeed(title);
    if (links && tagHeaderLinkAllowed(url)) {
      char range[64];
      std::snprintf(range, sizeof range, "{%zu, %zu}", fnd::utf16Length(display), fnd::utf16Length(title));
      links->push_back(
          fnd::Value::dict({{"range", std::string(range)}, {"link", fnd::percentEncode(url, kTagHeaderLinkAllowed)}}));
    }
    display += title;
    pos = close;
  }
  return display;
}

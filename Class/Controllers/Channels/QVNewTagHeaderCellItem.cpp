#include "Class/Controllers/Channels/QVNewTagHeaderCellItem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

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
  // The channel page keeps a description's leading white space.
  return ::stringByFilteringHTMLLinksWithString(text, links, {.skipLeadingWhitespace = false});
}

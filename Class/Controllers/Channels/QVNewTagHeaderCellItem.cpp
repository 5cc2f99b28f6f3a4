/*
 * Builds the data behind the channel header row: assigning the raw object sets the row's height
 * and, for a tag, rebuilds the filtered description together with its link entries. The two belong
 * together, because the link ranges index into the filtered text.
 */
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

// On a screen 320 points wide this gives 320 * 0.703125 = 225, or 225 + 105 = 330 when hot.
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
  // The filter adds entries to the array it is given, so links of an earlier tag must go first;
  // their ranges would point into the old text.
  links_.clear();
  descriptionString_ = stringByFilteringHTMLLinksWithString(tag->tagDescription().value_or(""), &links_);
}

std::string QVNewTagHeaderCellItem::stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links) {
  // The channel page keeps a description's leading white space.
  return ::stringByFilteringHTMLLinksWithString(text, links, {.skipLeadingWhitespace = false});
}

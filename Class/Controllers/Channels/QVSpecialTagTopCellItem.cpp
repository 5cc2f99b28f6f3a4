/*
 * Prepares the square header row of the two-page channel screen: when a tag is assigned, its
 * description is filtered to plain text, its links are collected, and the text's height is
 * measured for the cell to apply. The order matters, since the height is that of the filtered
 * text.
 */
#include "Class/Controllers/Channels/QVSpecialTagTopCellItem.h"

#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"
#include "Class/Controllers/Channels/QVSpecialTagTopCell.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/UI/Font.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVSpecialTagTopCellItem::QVSpecialTagTopCellItem() {
  setCellClass<QVSpecialTagTopCell>();
  setSelectable(false);
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
  const double side = UIDeviceTools::screenWidth();
  setCellHeight(side);
  setCellWidth(side);
}

std::string QVSpecialTagTopCellItem::stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links) {
  // Leading white space and line breaks are skipped here (the channel page keeps them).
  return ::stringByFilteringHTMLLinksWithString(text, links, {.skipLeadingWhitespace = true});
}

void QVSpecialTagTopCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto tag = tagItem();
  if (!tag) return;
  // The filter adds to the array, so entries of an earlier tag are removed first.
  links_.clear();
  descriptionString_ = stringByFilteringHTMLLinksWithString(tag->tagDescription().value_or(""), &links_);
  // Font and width match the cell's description label. An empty text skips the measuring and gives
  // 0, which makes the cell hide the label.
  descriptionHeight_ = descriptionString_.empty() ? 0
                                                  : NSStringVyLabelHeight::heightWithFontConstrainedWidth(
                                                        descriptionString_, ui::Font::systemFont(12), 290);
}

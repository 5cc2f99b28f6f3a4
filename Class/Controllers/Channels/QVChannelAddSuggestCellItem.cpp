/*
 * Prepares what a suggestion row shows before any cell draws it: the count text and its width are
 * worked out once, when the tag arrives, and the cell only reads them.
 */
#include "Class/Controllers/Channels/QVChannelAddSuggestCellItem.h"

#include "Class/Controllers/Channels/QVChannelAddSuggestCell.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/Format.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

QVChannelAddSuggestCellItem::QVChannelAddSuggestCellItem() {
  setCellClass<QVChannelAddSuggestCell>();
  setAccessoryThemeUIType(std::string());
  setCellHeight(kHeight);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(true);
}

std::shared_ptr<QVTagItem> QVChannelAddSuggestCellItem::tagItem() const { return as<QVTagItem>(); }

void QVChannelAddSuggestCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto tag = object.objectAs<QVTagItem>();
  if (!tag) return;
  tagCountStr_ = fnd::format("%ld条Ruxi", static_cast<long>(tag->count()));
  // The limit of 10000 is far wider than the text needs, so the result is its natural one-line
  // width.
  tagCountLabWidth_ = NSStringTheme::sizeWithThemeUITypeConstrainedWidth(tagCountStr_, kCountThemeType, 10000).width;
}

/*
 * Adds a right-aligned count label to the default cell and fills both labels from the row's tag.
 * The constructor places the label once, from the title's frame and the row's width; setItem then
 * changes only the texts.
 */
#include "Class/Controllers/Channels/QVTagWithNumberCell.h"

#include "Class/Controllers/Channels/QVTagWithNumberCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVTagWithNumberCell::QVTagWithNumberCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const auto& title = defaultTitleLabel();
  countNumberLabel_ = std::make_shared<ui::Label>(title->frame());
  UILabelTheme::setThemeUIType(*countNumberLabel_, "|Root|TableView|Front|DetailLabel");
  countNumberLabel_->setTextAlignment(ui::TextAlignment::Right);
  // Without an item or a positive width the screen's width is used. In a 320-point row with the
  // title at 12, the label's right edge lands at 308.
  const double rowWidth = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  UIViewTools::setRight(*countNumberLabel_, rowWidth - UIViewTools::left(*title));
  contentView()->addSubview(countNumberLabel_);
}

void QVTagWithNumberCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  if (!countNumberLabel_) return;
  // An item of another kind or without a tag empties both labels, so a reused cell keeps no text
  // from its former row.
  auto row = std::dynamic_pointer_cast<QVTagWithNumberCellItem>(item);
  auto tag = row ? row->tagItem() : nullptr;
  defaultTitleLabel()->setText(tag ? tag->tag().value_or("") : "");
  countNumberLabel_->setText(tag ? NSStringRUXI::stringWithRXTagCount(tag->count()) : "");
}

/*
 * Builds a row from two labels and, each time an item is set, splits the row's width between them
 * according to the count width the item has already measured.
 */
#include "Class/Controllers/Channels/QVChannelAddSuggestCell.h"

#include "Class/Controllers/Channels/QVChannelAddSuggestCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVChannelAddSuggestCell::QVChannelAddSuggestCell(long style, const std::string& reuseIdentifier,
                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Both labels start with zero width, because the split depends on the item's texts and is made
  // in setItem.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 0, 0, QVChannelAddSuggestCellItem::kHeight});
  nameLabel_->setFont(ui::Font::boldSystemFont(15));
  nameLabel_->setBackgroundColor(ui::Color::clearColor());
  tagCountLable_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 0, QVChannelAddSuggestCellItem::kHeight});
  // This is the same theme type the item measures the count text with, so the measured width fits
  // the drawn text.
  UILabelTheme::setThemeUIType(*tagCountLable_, QVChannelAddSuggestCellItem::kCountThemeType);
  tagCountLable_->setTextAlignment(ui::TextAlignment::Right);
  tagCountLable_->setBackgroundColor(ui::Color::clearColor());
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(tagCountLable_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVChannelAddSuggestCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto row = std::dynamic_pointer_cast<QVChannelAddSuggestCellItem>(item);
  auto tag = row ? row->tagItem() : nullptr;
  if (!tag) return;
  const double w = row->cellWidth() > 0 ? row->cellWidth() : bounds().width();
  const double h = row->cellHeight();
  const double countWidth = row->tagCountLabWidth();
  // The count takes its measured width and the name gets the rest inside 15 point margins: with w
  // 320 and a count 60 wide, the name spans 15 to 245 and the count 245 to 305.
  nameLabel_->setFrame(ui::Rect{15, 0, w - 30 - countWidth, h});
  nameLabel_->setText(tag->tag().value_or(""));
  tagCountLable_->setFrame(ui::Rect{15 + w - 30 - countWidth, 0, countWidth, h});
  tagCountLable_->setText(row->tagCountStr());
}

#include "Class/RUXI-Common/Lists/QVEmptyCollectionCell.h"

#include "Class/RUXI-Common/Lists/QVEmptyCollectionCellItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

QVEmptyCollectionCell::QVEmptyCollectionCell(const ui::Rect& frame) : QVBaseCollectionCell(frame) {
  tipImageView_ = std::make_shared<ui::ImageView>(bounds());
  tipLabel_ = std::make_shared<ui::Label>(contentView()->bounds());
  tipLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipLabel_->setTextColor(ui::Color::lightGrayColor());
  UIViewVyAutoresizing::fullfillPrarentView(*tipLabel_);
  setBackgroundColor(ui::Color::clearColor());
  contentView()->addSubview(tipImageView_);
  contentView()->addSubview(tipLabel_);
}

void QVEmptyCollectionCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  QVBaseCollectionCell::setValuesWithCellItem(item);
  auto empty = std::dynamic_pointer_cast<QVEmptyCollectionCellItem>(item);
  if (!empty) return;
  tipLabel_->setText(empty->tip().value_or(""));
  if (const auto& name = empty->tipImageViewName()) {
    tipImageView_->setImage(ui::Image::imageNamed(NSStringTools::hasContent(*name) ? *name : "common_empty"));
    tipImageView_->sizeToFit();
  }
}

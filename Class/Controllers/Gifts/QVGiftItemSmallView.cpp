/*
 * Places a gift picture and its count side by side and keeps the view only as wide as the two
 * need. The width changes with each count, so an owner that aligns the view by its right edge must
 * place it again after setGiftCount.
 */
#include "Class/Controllers/Gifts/QVGiftItemSmallView.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVGiftItemSmallView::QVGiftItemSmallView() : ui::View(ui::Rect{0, 0, 80, 50}) {
  giftImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, 50, 50}, false);
  giftImageView_->setClipsToBounds(false);
  addSubview(giftImageView_);
  giftCountLabel_ = std::make_shared<ui::Label>(ui::Rect{giftImageView_->frame().maxX() + 2, 0, 60, 50});
  giftCountLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  giftCountLabel_->setTextColor(UIColorRUXI::ruxiRedColor());
  addSubview(giftCountLabel_);
}

void QVGiftItemSmallView::setGiftCount(uint64_t count) {
  giftCount_ = count;
  giftCountLabel_->setText(fnd::format("X %lu", static_cast<unsigned long>(count)));
  // The fitting comes first, because the lines below use the fitted size. A label 30 wide and 20
  // high gets left 52 and top 15 in a view 50 high, and the view becomes 82 wide.
  giftCountLabel_->sizeToFit();
  UIViewTools::setLeft(*giftCountLabel_, giftImageView_->frame().maxX() + 2);
  UIViewTools::setTop(*giftCountLabel_, (bounds().height() - giftCountLabel_->frame().height()) / 2);
  UIViewTools::setWidth(*this, giftImageView_->frame().width() + 2 + giftCountLabel_->frame().width());
}

/*
 * Builds a tile of picture, name and one text line, and turns numbers into the text shown there.
 * The setters store the value and write the label at once, so the getters and the screen agree.
 * Count and price share the same label, so the later call replaces the earlier text while both
 * stored values remain.
 */
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

QVGiftItemLargeView::QVGiftItemLargeView() : ui::View(ui::Rect{0, 0, kWidth, kHeight}) {
  const unsigned stretch = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
  giftImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, kWidth, kWidth}, false);
  giftImageView_->setClipsToBounds(true);
  giftImageView_->setAutoresizingMask(stretch);
  addSubview(giftImageView_);
  giftNameLabel_ = std::make_shared<ui::Label>(ui::Rect{0, giftImageView_->frame().maxY() + 2, kWidth, 20});
  giftNameLabel_->setTextAlignment(ui::TextAlignment::Center);
  giftNameLabel_->setFont(ui::Font::boldSystemFont(13));
  giftNameLabel_->setAutoresizingMask(stretch);
  addSubview(giftNameLabel_);
  giftCountLabel_ = std::make_shared<ui::Label>(ui::Rect{0, giftNameLabel_->frame().maxY() + 1, kWidth, 15});
  giftCountLabel_->setTextAlignment(ui::TextAlignment::Center);
  giftCountLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  giftCountLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  giftCountLabel_->setAutoresizingMask(stretch);
  addSubview(giftCountLabel_);
}

void QVGiftItemLargeView::setGiftName(std::optional<std::string> name) {
  giftName_ = std::move(name);
  giftNameLabel_->setText(giftName_.value_or(""));
}

void QVGiftItemLargeView::setGiftCount(uint64_t count) {
  giftCount_ = count;
  giftCountLabel_->setText(fnd::format("%lu", static_cast<unsigned long>(count)));
}

void QVGiftItemLargeView::setGiftPrice(int64_t price) {
  giftPrice_ = price;
  std::string text;
  if (price == kPriceFree) {
    // The two special values must be caught before the amount is formatted, or 0 and -1 would be
    // shown as sums.
    text = fnd::localizedString("免费");
  } else if (price == kPriceAskCount) {
    text = fnd::localizedString("请输入礼物数");
  } else {
    const std::string amount = NSStringRUXI::stringWithRXBalanceCount(price);
    // The prefix is read only here and its setter redraws nothing, so it has to be set before the
    // price.
    text = giftCountPrefix_ ? fnd::format("%@ %@ Ru币", *giftCountPrefix_, amount) : fnd::format("%@Ru币", amount);
  }
  giftCountLabel_->setText(text);
}

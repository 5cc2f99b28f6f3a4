/*
 * Builds one tab from a label, an optional icon view and marks painted directly in drawRect. The
 * constructor creates the subviews and picks the title and indicator colours; setTitle then stacks
 * icon over title, and setSelected restyles both and asks for a redraw, in which drawRect paints
 * the indicator. The display option, separator flag and indicator colour are merely stored by
 * their setters, so a change shows at the next redraw.
 */
#include "Class/Controllers/RUXI-Common/TabView.h"

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

TabView::TabView(const ui::Rect& frame, ui::FontRef font, const std::string& imageName, bool white)
    : ui::View(frame), font_(font ? std::move(font) : ui::Font::boldSystemFont(15)), whiteTitle_(white) {
  setBackgroundColor(ui::Color::clearColor());
  const ui::Rect b = bounds();
  label_ = std::make_shared<ui::Label>(RoundedRectMake(b.x(), b.y(), b.width(), b.height()));
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setBackgroundColor(ui::Color::clearColor());
  label_->setFont(font_);
  if (white) {
    label_->setTextColor(ui::Color::whiteColor());
    indicatorColor_ = ui::Color::whiteColor();
  } else {
    label_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
    indicatorColor_ = UIColorRUXI::ruxiRedColor();
  }
  addSubview(label_);
  if (!imageName.empty()) {
    if (auto image = ui::Image::imageNamed(imageName)) {
      // The name is kept only once its image has loaded, so imageName_ is non-empty exactly when
      // imageView_ exists.
      imageName_ = imageName;
      imageView_ = std::make_shared<ui::ImageView>(image);
      imageView_->setCenter({b.width() / 2, b.height() / 2});
      addSubview(imageView_);
    }
  }
}

void TabView::setTitle(const std::string& title) {
  title_ = title;
  label_->setText(title);
  // Without an icon the label keeps the full bounds it got at construction, and its centre
  // alignment places the text.
  if (!imageView_) return;
  label_->sizeToFit();
  const double w = bounds().width(), h = bounds().height();
  const ui::Rect icon = imageView_->frame();
  const ui::Rect text = label_->frame();
  // Centres icon, 5-point gap and text as one block: with h 50, icon 20 and text 15 the icon
  // starts at 5 and the text at 30, leaving 5 below.
  double iconY = (h - icon.height() - text.height() - 5) / 2;
  imageView_->setFrame(RoundedRectMake((w - icon.width()) / 2, iconY, icon.width(), icon.height()));
  label_->setFrame(
      RoundedRectMake((w - text.width()) / 2, imageView_->frame().maxY() + 5, text.width(), text.height()));
}

void TabView::setFont(const ui::FontRef& font) {
  if (font == font_) return;
  font_ = font;
  label_->setFont(font);
}

void TabView::setSelected(bool selected) {
  selected_ = selected;
  if (whiteTitle_) {
    label_->setFont(font_);
    label_->setTextColor(UIColorRUXI::ruxiWhiteColor());
  } else if (selected) {
    // Takes only the size from font_, which stays unchanged so that deselecting can restore it.
    label_->setFont(ui::Font::boldSystemFont(font_->pointSize()));
    label_->setTextColor(UIColorRUXI::ruxiRedColor());
  } else {
    label_->setFont(font_);
    label_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  }
  if (imageView_) imageView_->setImage(ui::Image::imageNamed(selected ? imageName_ + "_h" : imageName_));
  setNeedsDisplay();
}

void TabView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  const double w = bounds().width(), h = bounds().height();
  if (!hideSeperator_) context.strokeLine({w, h / 3}, {w, 2 * h / 3}, 1, *ui::Color::gray(197 / 255.0, 0.75));
  if (!selected_ || !indicatorColor_) return;
  const ui::Color& color = *indicatorColor_;
  // Drops the low 20 bits, so 0x200003 selects the same style as 0x200000; a style without a case
  // draws no indicator.
  switch (displayOption_ & ~0xFFFFFu) {
    case 0x100000:
      context.fillRect({0, h - 2, w, 2}, color);  // a 2-point line centred on y = h - 1
      break;
    case 0x200000:
      // A half-disc of radius 4 standing on the bottom edge at the centre.
      context.save();
      // The circle's centre lies on y = h; the clip keeps its upper half.
      context.clipToRect({w / 2 - 4, h - 4, 8, 4});
      context.fillEllipse({w / 2 - 4, h - 4, 8, 8}, color);
      context.restore();
      break;
    case 0x500000: {
      double textWidth = ui::TextMeasurer::current().lineWidth(label_->text(), *label_->font());
      // The line reaches 5 points past the text on both sides: w 100 and text 40 give x0 25 and a
      // width of 50.
      double x0 = (w - textWidth - 10) / 2;
      context.fillRect({x0, h - 2.5, w - 2 * x0, 2.5}, color);  // the visible upper half of a 5-point line
      break;
    }
    default: break;
  }
}

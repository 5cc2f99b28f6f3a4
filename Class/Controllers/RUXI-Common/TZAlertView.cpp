#include "Class/Controllers/RUXI-Common/TZAlertView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/TextMeasurer.h"

namespace {
// A text has content when it is not empty and does not start with an object
// replacement character (U+FFF9 to U+FFFC).
bool hasContent(const std::string& s) {
  if (s.empty()) return false;
  // U+FFF9..U+FFFC are EF BF B9..BC in UTF-8.
  if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBF) {
    unsigned char c = static_cast<unsigned char>(s[2]);
    if (c >= 0xB9 && c <= 0xBC) return false;
  }
  return true;
}
}  // namespace

TZAlertView::TZAlertView() : ui::View(ui::Rect{0, 0, 100, 100}) {
  setBackgroundColor(ui::Color::clearColor());
  setOpaque(false);
  messageRect_ = bounds().insetBy(10, 10);
}

TZAlertView::~TZAlertView() { fnd::RunLoop::main().cancelPerforms(this); }

void TZAlertView::setMessageText(const std::string& text) {
  text_ = text;
  adjust();
}

void TZAlertView::setImage(ui::ImageRef image) {
  image_ = std::move(image);
  adjust();
}

void TZAlertView::adjust() {
  if (hasContent(text_)) {
    ui::Size s = ui::TextMeasurer::current().boundingSize(text_, *ui::Font::boldSystemFont(17), {200, 200});
    double a = image_ ? image_->size().height + 7 : 0;
    setBounds({0, 0, s.width + 44, s.height + 44 + a});
    messageRect_ = {22, 22 + a, s.width, s.height + 5};
  } else {
    ui::Size is = image_ ? image_->size() : ui::Size{0, 0};
    setBounds({0, 0, is.width + 44, is.height + 44});
    messageRect_ = {};
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void TZAlertView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  ui::Rect b = bounds();
  context.fillRoundedRect(b, 10, *ui::Color::gray(0, 0.8));
  if (hasContent(text_))
    context.drawString(text_, *ui::Font::boldSystemFont(16), *ui::Color::whiteColor(), messageRect_,
                       ui::TextAlignment::Center, ui::LineBreakMode::WordWrap);
  if (image_) {
    ui::Size s = image_->size();
    double y = b.y() + (b.height() - s.height) / 2;
    // With a text the image sits in the band kept above it (from the 22-point
    // margin down to the text), centred there, so the two never overlap.
    if (hasContent(text_)) y = b.y() + 22 + (messageRect_.y() - 22 - s.height) / 2;
    context.drawImage(*image_, {b.x() + (b.width() - s.width) / 2, y, s.width, s.height});
  }
}

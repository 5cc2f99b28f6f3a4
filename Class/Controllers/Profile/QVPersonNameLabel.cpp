/*
 * Lays out a name label and an icon inside one view. Changes of text, verified flag or frame end
 * in placeIcon(), which measures the text and moves the icon. The font setter only forwards to the
 * label, so set the font before the text.
 */
#include "Class/Controllers/Profile/QVPersonNameLabel.h"

#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPersonNameLabel::QVPersonNameLabel(const ui::Rect& frame, bool showVerified)
    : ui::View(frame), iconEnabled_(showVerified) {
  verifiedIconImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("verified_marker_middle"));
  verifiedIconImageView_->sizeToFit();
  verifiedIconImageView_->setHidden(true);
  // The icon is created and sized first because iconWidth() reads it: a 100-point frame with a
  // 16-point icon leaves the label 84.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, frame.width() - iconWidth(), frame.height()});
  addSubview(nameLabel_);
  addSubview(verifiedIconImageView_);
}

double QVPersonNameLabel::iconWidth() const {
  // Depends on the constructor's flag, not on showVerified_, so a hidden icon still keeps its
  // space beside the label.
  return iconEnabled_ && verifiedIconImageView_ ? UIViewTools::width(*verifiedIconImageView_) : 0;
}

void QVPersonNameLabel::setText(const std::string& text) {
  nameLabel_->setText(text);
  placeIcon();
}

std::string QVPersonNameLabel::text() const { return nameLabel_->text(); }

void QVPersonNameLabel::setFont(const ui::FontRef& font) { nameLabel_->setFont(font); }

ui::FontRef QVPersonNameLabel::font() const { return nameLabel_->font(); }

void QVPersonNameLabel::setLineBreakMode(ui::LineBreakMode mode) { nameLabel_->setLineBreakMode(mode); }

ui::LineBreakMode QVPersonNameLabel::lineBreakMode() const { return nameLabel_->lineBreakMode(); }

void QVPersonNameLabel::setThemeUIType(const std::string& type) { UILabelTheme::setThemeUIType(*nameLabel_, type); }

void QVPersonNameLabel::setShowVerified(bool show) {
  showVerified_ = show;
  placeIcon();
}

void QVPersonNameLabel::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  if (!nameLabel_) return;  // the base's constructor sets the first frame
  nameLabel_->setFrame({0, 0, frame.width() - iconWidth(), frame.height()});
  placeIcon();
}

void QVPersonNameLabel::placeIcon() {
  if (!nameLabel_ || !verifiedIconImageView_) return;
  verifiedIconImageView_->setHidden(!showVerified_);
  // The icon starts 2 points after the text. With a label 84 wide in a view of 100, text of 50
  // puts the icon's left edge at 52; text of 83 gives 85, which exceeds 84, so the icon's right
  // edge goes to 100.
  const double x = NSStringVyLabelHeight::widthWithFontConstrainedheight(nameLabel_->text(), nameLabel_->font(),
                                                                         UIViewTools::height(*nameLabel_)) +
                   2;
  if (x > UIViewTools::width(*nameLabel_)) {
    UIViewTools::setRight(*verifiedIconImageView_, UIViewTools::width(*this));
  } else {
    UIViewTools::setLeft(*verifiedIconImageView_, x);
  }
  UIViewTools::setMiddleY(*verifiedIconImageView_, UIViewTools::middleY(*nameLabel_));
}

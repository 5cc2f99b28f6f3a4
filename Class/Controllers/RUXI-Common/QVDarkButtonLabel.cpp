/*
 * Lays a small button over the start of a label and makes room for it by putting blanks before the
 * label's text. setSummary does this on a live label, while the two static methods repeat the same
 * sizing from a theme type, so a height can be worked out without a label. Both paths take the
 * button width from QVDarkButton::widthForTitleWidth and must stay in step.
 */
#include "Class/Controllers/RUXI-Common/QVDarkButtonLabel.h"

#include "Class/Controllers/RUXI-Common/QVDarkButton.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

QVDarkButtonLabel::QVDarkButtonLabel(const ui::Rect& frame) : ui::Label(frame) { summaryButton(); }

const std::shared_ptr<QVDarkButton>& QVDarkButtonLabel::summaryButton() {
  if (!summaryButton_) {
    summaryButton_ = std::make_shared<QVDarkButton>(ui::Rect{});
    addSubview(summaryButton_);
  }
  return summaryButton_;
}

void QVDarkButtonLabel::setSummary(const std::string& summary, const std::string& title) {
  auto& button = summaryButton();
  ui::FontRef f = font() ? font() : ui::Font::systemFont(12);
  ui::Rect bf = button->frame();
  button->setFrame({bf.x(), 2, bf.width(), bf.height()});
  auto summaryFont = ui::Font::systemFont(f->pointSize() - 4);
  double height = NSStringVyLabelHeight::heightWithFontConstrainedWidth(summary, summaryFont, 40);
  bf = button->frame();
  button->setFrame({bf.x(), bf.y(), bf.width(), height});
  // The font goes in before the title, because QVDarkButton::setTitle measures with it to choose
  // the width. The blanks come last since they need that width: a label font of 14 gives a summary
  // font of 10, and a summary 32 wide gives a button and blanks of 40.
  button->titleLabel()->setFont(summaryFont);
  button->setTitle(summary, ui::ControlState::Normal);
  setText(NSStringRUXI::stringBeginWithBlankLengthStringFont(
      static_cast<double>(static_cast<long>(button->frame().width())), title, f));
}

double QVDarkButtonLabel::summaryWidthWithThemeUIType(const std::string& type, const std::string& summary) {
  auto font = UIFontTheme::fontWithThemeUIType(type);
  auto summaryFont = ui::Font::systemFont(font->pointSize() - 4);
  double w = ui::TextMeasurer::current().boundingSize(summary, *summaryFont, {1000, 20}).width;
  return QVDarkButton::widthForTitleWidth(w);
}

double QVDarkButtonLabel::heightWithThemeUIType(const std::string& type, const std::string& summary,
                                                const std::string& title, double constrainedWidth) {
  double width = summaryWidthWithThemeUIType(type, summary);
  std::string text =
      NSStringRUXI::stringBeginWithBlankLengthStringFont(width, title, UIFontTheme::fontWithThemeUIType(type));
  return NSStringTheme::heightConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(text, type, constrainedWidth);
}

/*
 * Turns a count or a string into a title, a visibility and a width. setBadgeCount formats the
 * number and hands it to setBadgeString, which caps it, hides a zero and otherwise refits the
 * frame. Construction starts from "0", so the badge is hidden until another text arrives or a
 * style from 5 to 9 shows it. Set the style before the count, since it decides the plus sign and
 * the font measured.
 */
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"

#include <cstdlib>

#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "Platform/UI/TextMeasurer.h"

QVBadgeButton::QVBadgeButton(const ui::Rect& frame) : ui::Button(frame) {
  setUserInteractionEnabled(false);
  setBadgeString("0");
}

QVBadgeButton::QVBadgeButton(const ui::Rect& frame, unsigned style) : QVBadgeButton(frame) { setStyle(style); }

QVBadgeButton::QVBadgeButton(const ui::Rect& frame, std::string_view themeType) : QVBadgeButton(frame) {
  UIButtonTheme::setThemeUIType(*this, themeType);
  // 10 lies outside the styles with rules of their own, so counts get no plus sign and
  // setCustomFont does nothing.
  style_ = 10;
}

std::string QVBadgeButton::themeTypeForStyle(unsigned style) {
  switch (style) {
    case 0: return "|Root|CommonView|BadgeButton";
    case 1: return "|Root|CommonView|BadgeButtonMiddle";
    case 2:
    case 3: return "|Root|CommonView|BadgeSimpleNumberButton";
    case 4: return "|Root|CommonView|BadgeSimpleWhiterNumberButton";
    case 5: return "|Root|CommonView|BadgeButtonDot";
    case 6: return "|Root|CommonView|BadgeButtonFlatDot";
    case 7: return "|Root|CommonView|BadgeButtonWhiteDot";
    case 8: return "|Root|CommonView|BadgeButtonHeart";
    case 9: return "|Root|CommonView|BadgeButtonMusic";
    default: return {};
  }
}

void QVBadgeButton::setStyle(unsigned style) {
  style_ = style;
  styleThemeType_ = themeTypeForStyle(style);
  // A style without a UI type keeps the look applied before.
  if (!styleThemeType_.empty()) UIButtonTheme::setThemeUIType(*this, styleThemeType_);
  if (style == 2 || style == 3) setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  // These styles show without a count, undoing the hiding done by the constructor's "0"; a later
  // zero hides them again.
  if (style >= 5 && style <= 9) setHidden(false);
}

void QVBadgeButton::setCustomFont(ui::FontRef font) {
  if (style_ == 2 || style_ == 3) titleLabel()->setFont(std::move(font));
}

void QVBadgeButton::setBadgeCount(unsigned long count) {
  std::string s;
  if (count >= 100)
    s = "99+";
  else
    s = (style_ == 3 ? "+" : "") + std::to_string(count);
  setBadgeString(s);
}

void QVBadgeButton::setBadgeString(const std::string& input) {
  std::string s = input;
  // atol stops at the first character that is not part of the number, so "99+" reads as 99 and
  // passes unchanged, while "150" is capped.
  if (std::atol(s.c_str()) > 99) s = style_ == 3 ? "+99" : "99+";
  badgeString_ = s;
  std::string digits;
  // Comparing digits alone lets the "+0" of style 3 hide like a plain "0"; a text without digits
  // stays visible.
  for (char c : badgeString_)
    if (c >= '0' && c <= '9') digits += c;
  if (digits == "0") {
    setHidden(true);
    return;
  }
  setHidden(false);
  setTitle(s, ui::ControlState::Normal);
  double imageWidth = 0;
  if (auto bg = backgroundImageForState(ui::ControlState::Normal)) imageWidth = bg->size().width;
  if (imageWidth == 0)
    if (auto img = imageForState(ui::ControlState::Normal)) imageWidth = img->size().width;
  // The text as the button's UI type measures it (the title font without one).
  const std::string& type = themeType();
  double textWidth = type.empty() ? ui::TextMeasurer::current().lineWidth(s, *titleLabel()->font())
                                  : NSStringTheme::widthWithThemeUIType(s, type);
  // Half the height is added as side room: at height 18 a text 14 wide gives 14 + 9 = 23, unless
  // the image is wider. x is kept, so the badge grows to the right.
  double width = std::max(imageWidth, textWidth + ui::ceilSingle(bounds().height() * 0.5));
  ui::Rect f = frame();
  setFrame({f.x(), f.y(), width, f.height()});
}

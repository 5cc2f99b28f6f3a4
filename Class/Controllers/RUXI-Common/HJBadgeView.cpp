/*
 * Builds a themed picture with a centred label over it and sizes it to the text. The constructor
 * takes the natural width from the theme as side_, which then sets the font size and the minimum
 * width. setBadgeCount turns a number into an optional text and leaves showing, hiding and sizing
 * to setBadgeString.
 */
#include "Class/Controllers/RUXI-Common/HJBadgeView.h"

#include <cmath>

#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

std::string HJBadgeView::themeTypeForType(unsigned long type) {
  switch (type) {
    case 1: return "|Badge|SmallImageView";
    case 2: return "|Badge|MiddleImageView";
    case 3: return "|Badge|LargeImageView";
    default: return {};
  }
}

HJBadgeView::HJBadgeView(ui::Point centerPoint, unsigned long type)
    : ui::ImageView(ui::Rect{}), type_(type), centerPoint_(centerPoint) {
  std::string themeType = themeTypeForType(type);
  if (!themeType.empty()) UIImageViewTheme::setThemeUIType(*this, themeType);
  // Must follow the theme call, since the view starts with an empty frame.
  side_ = frame().width();
  setCenter(centerPoint_);
  ui::Rect f = frame();
  // Rounds the origin up to whole points: 9 wide centred on x = 20 gives 15.5, moved to 16.
  setFrame({std::ceil(f.x()), std::ceil(f.y()), f.width(), f.height()});
  badgeLabel_ = std::make_shared<ui::Label>(bounds());
  badgeLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  badgeLabel_->setBackgroundColor(ui::Color::clearColor());
  badgeLabel_->setTextColor(ui::Color::whiteColor());
  badgeLabel_->setHighlightedTextColor(ui::Color::whiteColor());
  badgeLabel_->setTextAlignment(ui::TextAlignment::Center);
  badgeLabel_->setFont(ui::Font::systemFont(std::floor(side_ / 1.2)));
  addSubview(badgeLabel_);
}

void HJBadgeView::setBadgeCount(unsigned long count) {
  // Stays unset for a zero or an unknown type, which hides the badge.
  std::optional<std::string> s;
  if (count > 0) {
    if (type_ == 1 || type_ == 2)
      s = "";
    else if (type_ == 3)
      s = count >= 100 ? "99" : std::to_string(count);
  }
  setBadgeString(s);
}

void HJBadgeView::setBadgeString(const std::optional<std::string>& s) {
  setHidden(!s);
  if (!s) return;
  badgeLabel_->setText(*s);
  double textWidth = std::ceil(ui::TextMeasurer::current().lineWidth(*s, *badgeLabel_->font()));
  // Adds about half a side of padding: side 18 and text 20 give 20 + 18 - 9 = 29, while text 6
  // gives 15 and stays at 18.
  double width = std::max(side_, textWidth + std::floor(side_) - std::floor(side_ / 2));
  ui::Rect f = frame();
  setFrame({f.x(), f.y(), width, f.height()});
  // Widening kept the left edge, so the centre is restored here.
  setCenter(centerPoint_);
}

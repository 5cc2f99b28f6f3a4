/*
 * Builds a fixed-size title button whose width is measured from the text in the same theme type
 * that styles it. Layout then replaces the standard placement of title and icon.
 */
#include "Class/Controllers/RUXI-Common/HJNaviIconRightTitleView.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kHJTitleButtonType = "|HJNavigationBar|TitleButton";
}

HJNaviIconRightTitleView::HJNaviIconRightTitleView(const ui::ImageRef& image, const std::string& title) {
  double textWidth = NSStringTheme::widthWithThemeUIType(title, kHJTitleButtonType);
  // The 24 points are the icon's width: a text of 70.2 gives 71 + 24 = 95, and one of 160 is
  // capped at 180.
  double width = std::min(std::ceil(textWidth) + 24, 180.0);
  UIButtonTheme::setThemeUIType(*this, kHJTitleButtonType);
  setFrame({0, 0, width, 44});
  setImage(image, ui::ControlState::Normal);
  // The same picture is set for both states, so a highlight does not change it.
  setImage(image, ui::ControlState::Highlighted);
  setTitle(title, ui::ControlState::Normal);
  setUserInteractionEnabled(false);
}

void HJNaviIconRightTitleView::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Rect b = bounds();
  // The title is centred over the full width, including the icon's strip.
  titleLabel()->setFrame(b);
  titleLabel()->setTextAlignment(ui::TextAlignment::Center);
  // Full height from y = 1, so the centred icon sits one point below the middle.
  imageView()->setFrame({b.width() - 24, 1, 24, b.height()});
  imageView()->setContentMode(ui::ContentMode::Center);
}

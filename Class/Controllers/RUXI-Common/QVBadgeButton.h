// QVBadgeButton: a non-interactive button that shows a count in one of the
// themed badge styles; it hides itself for a zero and grows sideways with its
// text.
#pragma once

#include <string>
#include <string_view>

#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVBadgeButton : public ui::Button {
 public:
  explicit QVBadgeButton(const ui::Rect& frame);
  QVBadgeButton(const ui::Rect& frame, unsigned style);
  // The UI type applied as it is; the style becomes 10 (no style of its own).
  QVBadgeButton(const ui::Rect& frame, std::string_view themeType);

  unsigned style() const { return style_; }
  // Stores the style and applies its UI type (style 2 and 3 also left-align).
  void setStyle(unsigned style);
  // The UI type the style selects ("" for styles of 10 and above).
  static std::string themeTypeForStyle(unsigned style);
  const std::string& styleThemeType() const { return styleThemeType_; }

  const std::string& badgeString() const { return badgeString_; }
  // "%ld" (with a leading "+" in style 3), "99+" from 100 on.
  void setBadgeCount(unsigned long count);
  void setBadgeString(const std::string& s);
  // The title font, for styles 2 and 3 only.
  void setCustomFont(ui::FontRef font);

  RUXI_CLASS(QVBadgeButton, ui::Button)

 private:
  unsigned style_ = 0;
  std::string badgeString_;
  std::string styleThemeType_;
};

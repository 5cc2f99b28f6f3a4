// HJTabBarItem: the description of one tab of the second family's tab bar, on
// the tab descriptions' shared body (TabBarItemBody.h: title, icons, action
// button, long presses, inverse look, insets). It keeps its own look: the
// background of the selected tab, font and colours, badge and right line.
#pragma once

#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/TabBarItemBody.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"

class HJTabBarItem : public TabBarItemBody<std::optional<std::string>> {
 public:
  // A nil font or colour takes its default: system font 10, clear backgrounds,
  // light grey and the blue of the app for the titles.
  HJTabBarItem(std::optional<std::string> title, std::optional<std::string> imageName,
               std::optional<std::string> selectedImageName, ui::ImageRef backgroundImage = nullptr,
               ui::FontRef font = nullptr, ui::ColorRef backgroundNormalColor = nullptr,
               ui::ColorRef backgroundInverseColor = nullptr, ui::ColorRef titleNormalColor = nullptr,
               ui::ColorRef titleInverseColor = nullptr);
  RUXI_CLASS(HJTabBarItem, fnd::Object)

  const ui::ImageRef& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(ui::ImageRef i) { backgroundImage_ = std::move(i); }
  const ui::FontRef& font() const { return font_; }
  void setFont(ui::FontRef f) { font_ = std::move(f); }
  const ui::ColorRef& backgroundNormalColor() const { return backgroundNormalColor_; }
  void setBackgroundNormalColor(ui::ColorRef c) { backgroundNormalColor_ = std::move(c); }
  const ui::ColorRef& backgroundInverseColor() const { return backgroundInverseColor_; }
  void setBackgroundInverseColor(ui::ColorRef c) { backgroundInverseColor_ = std::move(c); }
  const ui::ColorRef& titleNormalColor() const { return titleNormalColor_; }
  void setTitleNormalColor(ui::ColorRef c) { titleNormalColor_ = std::move(c); }
  const ui::ColorRef& titleInverseColor() const { return titleInverseColor_; }
  void setTitleInverseColor(ui::ColorRef c) { titleInverseColor_ = std::move(c); }
  // 0 no badge, else the HJBadgeView type.
  unsigned long badgeViewtype() const { return badgeViewtype_; }
  void setBadgeViewtype(unsigned long t) { badgeViewtype_ = t; }
  bool showHorizontalLine() const { return showHorizontalLine_; }
  void setShowHorizontalLine(bool v) { showHorizontalLine_ = v; }
  // Keeps the platform's own button layout, the title 10 points right.
  bool normalButton() const { return normalButton_; }
  void setNormalButton(bool v) { normalButton_ = v; }

 private:
  ui::ImageRef backgroundImage_;
  ui::FontRef font_;
  ui::ColorRef backgroundNormalColor_;
  ui::ColorRef backgroundInverseColor_;
  ui::ColorRef titleNormalColor_;
  ui::ColorRef titleInverseColor_;
  unsigned long badgeViewtype_ = 0;
  bool showHorizontalLine_ = false;
  bool normalButton_ = false;
};

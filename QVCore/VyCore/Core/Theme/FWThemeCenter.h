// FWThemeCenter: the process-wide theme engine. It reads setting values of the
// theme (colours, fonts, sizes, insets, images, line counts) into platform
// objects and applies a UI type's settings to labels, buttons, image views and
// plain views.
//
// Value forms (see the theme file, resources/RUXITheme.plist):
//  - colour: {"Selector": a palette colour name} or {"R","G","B" (0...255), "A" (0...1)};
//    a missing component reads 0 (so no "A" means fully transparent);
//  - font: {"Selector": a palette font name} or {"Bold", "Size"};
//  - size {"Width","Height"}; insets {"Top","Left","Bottom","Right"};
//  - image: {"ImageName", optional "LeftCapWidth"/"TopCapHeight" (stretchable) or
//    "TitleEdgeInsets" (cap insets)}, possibly one level down under "NormalImage".
// Whole numbers are read as 32-bit integers (fractions cut), booleans by the
// platform's reading of a number or text. A "Selector" naming no palette entry
// gives the reader's default (clear colour, 12-point system font).
//
// Applying: an applier does nothing when the view's themeType already equals the
// type; otherwise it stores the type first, then sets every property it knows,
// an absent key setting the reader's default (clear colours, the 12-point font,
// no image, zero offsets, left alignment, scale-to-fill).
//
// Threading: getInstance() is safe from any thread; everything else runs on the
// main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWTheme;

namespace ui {
class Label;
class Button;
class ImageView;
class View;
}  // namespace ui

class FWThemeCenter : public fnd::Object {
 public:
  static std::shared_ptr<FWThemeCenter> getInstance();
  FWThemeCenter();

  const std::string& themeName() const { return themeName_; }
  // Stores the name and drops the loaded theme (the next lookup loads the file
  // of the new name).
  void setThemeName(std::string name);
  // The loaded theme, made on first use.
  std::shared_ptr<FWTheme> theme();
  void setTheme(std::shared_ptr<FWTheme> theme) { theme_ = std::move(theme); }

  // ---- Value readers (a nil or non-dictionary value gives the default) ----------
  ui::ColorRef colorWithDict(const fnd::Value& dict);
  ui::FontRef fontWithDict(const fnd::Value& dict);
  ui::Size sizeWithDict(const fnd::Value& dict);
  ui::ImageRef imageWithDict(const fnd::Value& dict);
  std::optional<std::string> imageNameWithDict(const fnd::Value& dict);
  uint64_t lineNumberWithDict(const fnd::Value& dict);
  ui::EdgeInsets edgeInsetsWithDict(const fnd::Value& dict);

  // ---- A UI type's values ----------------------------------------------------------
  ui::ColorRef colorOfThemeType(std::string_view type);      // "NormalTextColor"
  ui::FontRef fontOfThemeType(std::string_view type);        // "TextFont"
  ui::Size sizeOfThemeType(std::string_view type);           // "Width", "Height"
  ui::EdgeInsets marginsOfThemeType(std::string_view type);  // "Margins" (a screen's layout metrics)
  ui::ImageRef imageOfThemeType(std::string_view type);      // "NormalImage"
  std::optional<std::string> imageNameOfThemeType(std::string_view type);
  uint64_t lineNumberOfThemeType(std::string_view type);  // "TextLineNumber"
  // The resolved settings (nil for an unknown type).
  fnd::Value settingsOfThemeType(std::string_view type);

  // ---- Appliers ----------------------------------------------------------------------
  void setLabelWithThemeUIType(ui::Label& label, std::string_view type);
  void setButtonWithThemeUIType(ui::Button& button, std::string_view type);
  void setImageViewWithThemeUIType(ui::ImageView& imageView, std::string_view type);
  // The "NormalImage" drawn stretched over the view's frame size at the screen
  // scale becomes a pattern background; a view of zero width or height gets the
  // clear colour.
  void setUIViewWithThemeUIType(ui::View& view, std::string_view type);

  RUXI_CLASS(FWThemeCenter, fnd::Object)

 private:
  // Stores the type on the view; false when it already had it.
  static bool takeType(ui::View& view, std::string_view type);

  std::string themeName_;
  std::shared_ptr<FWTheme> theme_;
};

// Palette entries a theme's "Selector" may name (nil for an unknown name).
namespace FWThemeSelectors {
ui::ColorRef colorNamed(std::string_view selector);
ui::FontRef fontNamed(std::string_view selector);
}  // namespace FWThemeSelectors

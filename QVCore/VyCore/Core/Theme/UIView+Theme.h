// Styling views by UI type: the face of the theme engine that screens call.
//
//   UILabelTheme::setThemeUIType(*label, "|Root|Feeds|DateLabel");
//
// Each operation forwards to FWThemeCenter, which does nothing when the view
// already has that type (so calling it on every layout or cell reuse is cheap).
// A view class that styles itself differently implements
// UIViewTheme::CustomThemeType; the operations below then call it instead
// (its own implementation reaches the plain styling through FWThemeCenter).
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {
class View;
class Label;
class Button;
class ImageView;
}  // namespace ui

namespace UIViewTheme {

// A view class with its own setThemeUIType.
class CustomThemeType {
 public:
  virtual ~CustomThemeType() = default;
  virtual void setThemeUIType(std::string_view type) = 0;
};

// The UI type last applied ("" when none).
const std::string& themeType(const ui::View& view);
void setThemeType(ui::View& view, std::string type);
// Styles any view by its kind: a label, button or image view as such, any other
// view as a plain view (its "NormalImage" as a pattern background).
void setThemeUIType(ui::View& view, std::string_view type);

}  // namespace UIViewTheme

namespace UILabelTheme {
void setThemeUIType(ui::Label& label, std::string_view type);
// The type's "TextLineNumber" (0 when none).
uint64_t lineNumberWithThemeUIType(std::string_view type);
// Height = n x the font's ceilLineHeight (origin and width kept).
void trimHeightWithLineNumber(ui::Label& label, uint64_t n);
void trimHeight(ui::Label& label);
}  // namespace UILabelTheme

namespace UIButtonTheme {
void setThemeUIType(ui::Button& button, std::string_view type);
}  // namespace UIButtonTheme

namespace UIImageViewTheme {
void setThemeUIType(ui::ImageView& imageView, std::string_view type);
}  // namespace UIImageViewTheme

namespace UIViewThemeAdditions {
// YES when the view has a window.
bool isVisible(const ui::View& view);
}  // namespace UIViewThemeAdditions

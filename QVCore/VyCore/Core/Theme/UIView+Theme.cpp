/*
 * Applies a UI type to a view by picking the FWThemeCenter call that suits its kind. Each
 * setThemeUIType first offers the view to styledBySubclass and goes to the centre only if the view
 * has no styling of its own. The label helpers size a label from its font, independently of the
 * theme.
 */
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Tools.h"

namespace {

// A subclass's own styling, when it has one.
bool styledBySubclass(ui::View& view, std::string_view type) {
  // This casts sideways from the view to an interface that ui::View itself need not know, so it
  // succeeds only for objects whose class also derives from CustomThemeType.
  if (auto* custom = dynamic_cast<UIViewTheme::CustomThemeType*>(&view)) {
    custom->setThemeUIType(type);
    return true;
  }
  return false;
}

}  // namespace

namespace UIViewTheme {

const std::string& themeType(const ui::View& view) { return view.themeType(); }

// Goes straight to the view, past both the subclass check and FWThemeCenter.
void setThemeType(ui::View& view, std::string type) { view.setThemeType(std::move(type)); }

void setThemeUIType(ui::View& view, std::string_view type) {
  // A custom implementation must not call back into this function for its plain styling: it would
  // be found here again and recurse without end.
  if (styledBySubclass(view, type)) return;
  auto center = FWThemeCenter::getInstance();
  // The test is on the runtime type, so subclasses of Label, Button and ImageView are styled like
  // their base.
  if (auto* label = dynamic_cast<ui::Label*>(&view))
    center->setLabelWithThemeUIType(*label, type);
  else if (auto* button = dynamic_cast<ui::Button*>(&view))
    center->setButtonWithThemeUIType(*button, type);
  else if (auto* imageView = dynamic_cast<ui::ImageView*>(&view))
    center->setImageViewWithThemeUIType(*imageView, type);
  else
    center->setUIViewWithThemeUIType(view, type);
}

}  // namespace UIViewTheme

namespace UILabelTheme {

void setThemeUIType(ui::Label& label, std::string_view type) {
  if (styledBySubclass(label, type)) return;
  FWThemeCenter::getInstance()->setLabelWithThemeUIType(label, type);
}

uint64_t lineNumberWithThemeUIType(std::string_view type) {
  return FWThemeCenter::getInstance()->lineNumberOfThemeType(type);
}

void trimHeightWithLineNumber(ui::Label& label, uint64_t n) {
  // The line is rounded before it is multiplied: a line height of 14.3 with n = 2 gives 30, not
  // 29. A label without a font ends with height 0.
  double line = label.font() ? UIFontTools::ceilLineHeight(*label.font()) : 0;
  UIViewTools::setHeight(label, static_cast<double>(n) * line);
}

void trimHeight(ui::Label& label) { trimHeightWithLineNumber(label, 1); }

}  // namespace UILabelTheme

namespace UIButtonTheme {

void setThemeUIType(ui::Button& button, std::string_view type) {
  if (styledBySubclass(button, type)) return;
  FWThemeCenter::getInstance()->setButtonWithThemeUIType(button, type);
}

}  // namespace UIButtonTheme

namespace UIImageViewTheme {

void setThemeUIType(ui::ImageView& imageView, std::string_view type) {
  if (styledBySubclass(imageView, type)) return;
  FWThemeCenter::getInstance()->setImageViewWithThemeUIType(imageView, type);
}

}  // namespace UIImageViewTheme

namespace UIViewThemeAdditions {

// Checks only for a window; a hidden or fully transparent view in a window still counts.
bool isVisible(const ui::View& view) { return view.window() != nullptr; }

}  // namespace UIViewThemeAdditions

/*
 * Turns theme settings into colours, fonts, sizes, insets and images and applies them to views. A
 * UI-type path goes through settingsOfThemeType() to the current FWTheme, which resolves it to a
 * dictionary; the readers ending in WithDict then turn that dictionary, or one entry of it, into a
 * platform value, with a default when it is nil. The methods ending in OfThemeType return one such
 * value, while the appliers first pass takeType() and then set a whole group of properties on the
 * view. The shared state is the theme name and the FWTheme made lazily from it, which a change of
 * name discards.
 */
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

#include <algorithm>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWTheme.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

using NSDictionaryTypes::boolValueForKey;
using NSDictionaryTypes::floatValueForKey;
using NSDictionaryTypes::intValueForKey;

namespace {

// FWTheme appends "Theme" to this name, so the default file is "RUXITheme.plist".
constexpr const char* kDefaultThemeName = "RUXI";
constexpr double kDefaultFontSize = 12;

// A value of the settings (nil when the settings are nil or lack the key).
const fnd::Value& entry(const fnd::Value& settings, std::string_view key) {
  // The result is a reference, so the settings must outlive its use: callers either keep them in a
  // local such as `s` or consume the entry within the expression that made the temporary.
  const fnd::Dictionary* d = settings.dictPtr();
  return d ? d->get(key) : fnd::nilValue();
}

// Tests presence, not type: the readers choose between the forms of a value by the key alone, and
// check the type of what it holds afterwards.
bool has(const fnd::Value& dict, std::string_view key) {
  const fnd::Dictionary* d = dict.dictPtr();
  return d && d->contains(key);
}

}  // namespace

std::shared_ptr<FWThemeCenter> FWThemeCenter::getInstance() {
  // Function-local statics are initialised once, thread-safe.
  static const std::shared_ptr<FWThemeCenter> instance = std::make_shared<FWThemeCenter>();
  return instance;
}

FWThemeCenter::FWThemeCenter() : themeName_(kDefaultThemeName) {}

void FWThemeCenter::setThemeName(std::string name) {
  themeName_ = std::move(name);
  // Only the loaded theme goes; views that already carry a type are not restyled, and the appliers
  // skip them until they are given a different type.
  theme_.reset();
}

std::shared_ptr<FWTheme> FWThemeCenter::theme() {
  // Also covers setTheme() with a null pointer: the next call makes a theme from the stored name
  // again.
  if (!theme_) theme_ = std::make_shared<FWTheme>(themeName_);
  return theme_;
}

// ---- Value readers ---------------------------------------------------------------

ui::ColorRef FWThemeCenter::colorWithDict(const fnd::Value& dict) {
  if (!dict.isDict()) return ui::Color::clearColor();
  // "Selector" takes precedence: once the key is present, "R", "G", "B" and "A" are not read, even
  // if its value is not a string or names no colour.
  if (has(dict, "Selector")) {
    const fnd::Value& name = entry(dict, "Selector");
    ui::ColorRef c = name.isString() ? FWThemeSelectors::colorNamed(name.string()) : nullptr;
    return c ? c : ui::Color::clearColor();
  }
  // Components are stored as 0 to 255 and scaled to 0 to 1, so 255 gives 1 and 51 gives about 0.2.
  // Alpha is stored as a fraction already and is not divided.
  double r = ui::divideSingle(intValueForKey(dict, "R"), 255);
  double g = ui::divideSingle(intValueForKey(dict, "G"), 255);
  double b = ui::divideSingle(intValueForKey(dict, "B"), 255);
  double a = static_cast<double>(floatValueForKey(dict, "A"));
  return ui::Color::rgb(r, g, b, a);
}

ui::FontRef FWThemeCenter::fontWithDict(const fnd::Value& dict) {
  if (!dict.isDict()) return ui::Font::systemFont(kDefaultFontSize);
  // The same precedence as for colours: with "Selector" present, "Size" and "Bold" are ignored.
  if (has(dict, "Selector")) {
    const fnd::Value& name = entry(dict, "Selector");
    ui::FontRef f = name.isString() ? FWThemeSelectors::fontNamed(name.string()) : nullptr;
    return f ? f : ui::Font::systemFont(kDefaultFontSize);
  }
  double size = intValueForKey(dict, "Size");
  return boolValueForKey(dict, "Bold") ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size);
}

ui::Size FWThemeCenter::sizeWithDict(const fnd::Value& dict) {
  if (!dict.isDict()) return {};
  return {static_cast<double>(intValueForKey(dict, "Width")), static_cast<double>(intValueForKey(dict, "Height"))};
}

ui::EdgeInsets FWThemeCenter::edgeInsetsWithDict(const fnd::Value& dict) {
  if (!dict.isDict()) return {};
  return {static_cast<double>(intValueForKey(dict, "Top")), static_cast<double>(intValueForKey(dict, "Left")),
          static_cast<double>(intValueForKey(dict, "Bottom")), static_cast<double>(intValueForKey(dict, "Right"))};
}

ui::ImageRef FWThemeCenter::imageWithDict(const fnd::Value& dict) {
  if (!dict.isDict()) return nullptr;
  // Accepts both a type's whole settings, with the image under "NormalImage", and an image
  // dictionary itself. If "NormalImage" is present but is not a dictionary, the name lookup below
  // yields nil and the result is null, with no return to the outer level.
  const fnd::Value& d = has(dict, "NormalImage") ? entry(dict, "NormalImage") : dict;
  const fnd::Value& name = entry(d, "ImageName");
  if (!name.isString()) return nullptr;
  ui::ImageRef image = ui::Image::imageNamed(name.string());
  if (!image) return nullptr;
  // "LeftCapWidth" decides the form: when it is present, "TitleEdgeInsets" is not looked at, and
  // "TopCapHeight" alone does not make the image stretchable.
  if (has(d, "LeftCapWidth"))
    return image->stretchable(intValueForKey(d, "LeftCapWidth"), intValueForKey(d, "TopCapHeight"));
  if (has(d, "TitleEdgeInsets")) return image->resizable(edgeInsetsWithDict(entry(d, "TitleEdgeInsets")));
  return image;
}

std::optional<std::string> FWThemeCenter::imageNameWithDict(const fnd::Value& dict) {
  if (!dict.isDict()) return std::nullopt;
  // Unlike imageWithDict(), this looks only under "NormalImage"; an "ImageName" at the top level
  // is not found. A missing "NormalImage" makes the inner entry nil, and the outer lookup then
  // gives nil too.
  const fnd::Value& name = entry(entry(dict, "NormalImage"), "ImageName");
  if (!name.isString()) return std::nullopt;
  return name.string();
}

uint64_t FWThemeCenter::lineNumberWithDict(const fnd::Value& dict) {
  if (!dict.isDict()) return 0;
  // Clamped before the cast, since a negative count would wrap to a huge unsigned number: -1
  // becomes 0 here instead of 18446744073709551615.
  return static_cast<uint64_t>(std::max(0, intValueForKey(dict, "TextLineNumber")));
}

// ---- A UI type's values --------------------------------------------------------------

fnd::Value FWThemeCenter::settingsOfThemeType(std::string_view type) {
  return theme()->dictionaryOfSettingsWithUIType(type);
}

ui::ColorRef FWThemeCenter::colorOfThemeType(std::string_view type) {
  // The temporary settings live until the end of the full expression, so the entry stays valid
  // while colorWithDict() reads it.
  return colorWithDict(entry(settingsOfThemeType(type), "NormalTextColor"));
}

ui::FontRef FWThemeCenter::fontOfThemeType(std::string_view type) {
  return fontWithDict(entry(settingsOfThemeType(type), "TextFont"));
}

// The whole settings are passed because "Width" and "Height" are keys of the type itself, not of a
// nested dictionary.
ui::Size FWThemeCenter::sizeOfThemeType(std::string_view type) { return sizeWithDict(settingsOfThemeType(type)); }

ui::EdgeInsets FWThemeCenter::marginsOfThemeType(std::string_view type) {
  return edgeInsetsWithDict(entry(settingsOfThemeType(type), "Margins"));
}

ui::ImageRef FWThemeCenter::imageOfThemeType(std::string_view type) { return imageWithDict(settingsOfThemeType(type)); }

std::optional<std::string> FWThemeCenter::imageNameOfThemeType(std::string_view type) {
  return imageNameWithDict(settingsOfThemeType(type));
}

uint64_t FWThemeCenter::lineNumberOfThemeType(std::string_view type) {
  return lineNumberWithDict(settingsOfThemeType(type));
}

// ---- Appliers --------------------------------------------------------------------------

bool FWThemeCenter::takeType(ui::View& view, std::string_view type) {
  // An equal type means its settings were applied before, so the lookup and the setters are
  // skipped, which keeps repeated calls cheap. Properties changed by hand since then are therefore
  // left alone.
  if (view.themeType() == type) return false;
  view.setThemeType(std::string(type));
  return true;
}

void FWThemeCenter::setLabelWithThemeUIType(ui::Label& label, std::string_view type) {
  if (!takeType(label, type)) return;
  fnd::Value s = settingsOfThemeType(type);
  label.setBackgroundColor(colorWithDict(entry(s, "BackgroundColor")));
  label.setTextColor(colorWithDict(entry(s, "NormalTextColor")));
  label.setHighlightedTextColor(colorWithDict(entry(s, "HighlightedTextColor")));
  label.setShadowColor(colorWithDict(entry(s, "TextShadowColor")));
  label.setShadowOffset(sizeWithDict(entry(s, "TextShadowOffset")));
  label.setFont(fontWithDict(entry(s, "TextFont")));
  label.setTextAlignment(NSStringTheme::textAlignmentOfSetting(entry(s, "TextAlignment")));
  label.setLineBreakMode(ui::LineBreakMode::TruncateTail);
  // The count is unsigned 64-bit and the label takes an int, so it is capped before narrowing.
  label.setNumberOfLines(static_cast<int>(std::min<uint64_t>(lineNumberWithDict(s), INT32_MAX)));
  // Fitting comes last because the fitted size depends on the font and line settings made above.
  if (boolValueForKey(s, "SizeToFit")) label.sizeToFit();
}

void FWThemeCenter::setButtonWithThemeUIType(ui::Button& button, std::string_view type) {
  if (!takeType(button, type)) return;
  using ui::ControlState::Disabled;
  using ui::ControlState::Highlighted;
  using ui::ControlState::Normal;
  using ui::ControlState::Selected;
  fnd::Value s = settingsOfThemeType(type);
  button.setBackgroundColor(colorWithDict(entry(s, "BackgroundColor")));
  button.setTitleColor(colorWithDict(entry(s, "NormalTextColor")), Normal);
  button.setTitleColor(colorWithDict(entry(s, "HighlightedTextColor")), Highlighted);
  button.setTitleColor(colorWithDict(entry(s, "DisabledTextColor")), Disabled);
  // Shadow colours are set for the disabled and normal states only; title colours are set for all
  // four.
  button.setTitleShadowColor(colorWithDict(entry(s, "DisabledTextShadowColor")), Disabled);
  button.setTitleColor(colorWithDict(entry(s, "SelectedTextColor")), Selected);
  button.setTitleShadowColor(colorWithDict(entry(s, "TextShadowColor")), Normal);
  auto title = button.titleLabel();
  title->setShadowOffset(sizeWithDict(entry(s, "TextShadowOffset")));
  title->setFont(fontWithDict(entry(s, "TextFont")));
  ui::EdgeInsets titleInsets = edgeInsetsWithDict(entry(s, "TitleEdgeInsets"));
  // Zero insets, which an absent key also gives, are not written, so the button keeps the insets
  // it has.
  if (!titleInsets.isZero()) button.setTitleEdgeInsets(titleInsets);
  // The flag is only ever switched on here; an absent or false setting leaves it as it was.
  if (boolValueForKey(s, "SetShowsTouchWhenHighlighted")) button.setShowsTouchWhenHighlighted(true);
  // The inner image dictionary is passed, so imageWithDict() finds no further "NormalImage" in it
  // and reads "ImageName" directly.
  button.setImage(imageWithDict(entry(s, "NormalImage")), Normal);
  button.setImage(imageWithDict(entry(s, "HighlightedImage")), Highlighted);
  button.setImage(imageWithDict(entry(s, "DisabledImage")), Disabled);
  button.setImage(imageWithDict(entry(s, "SelectedImage")), Selected);
  ui::EdgeInsets imageInsets = edgeInsetsWithDict(entry(s, "ImageEdgeInsets"));
  if (!imageInsets.isZero()) button.setImageEdgeInsets(imageInsets);
  button.setBackgroundImage(imageWithDict(entry(s, "BgNormalImage")), Normal);
  button.setBackgroundImage(imageWithDict(entry(s, "BgHighlightedImage")), Highlighted);
  button.setBackgroundImage(imageWithDict(entry(s, "BgDisabledImage")), Disabled);
  button.setBackgroundImage(imageWithDict(entry(s, "BgSelectedImage")), Selected);
  // Runs after fonts, images and insets, all of which can affect the fitted size.
  if (boolValueForKey(s, "SizeToFit")) button.sizeToFit();
}

void FWThemeCenter::setImageViewWithThemeUIType(ui::ImageView& imageView, std::string_view type) {
  if (!takeType(imageView, type)) return;
  fnd::Value s = settingsOfThemeType(type);
  imageView.setBackgroundColor(colorWithDict(entry(s, "BackgroundColor")));
  imageView.setImage(imageWithDict(entry(s, "NormalImage")));
  imageView.setHighlightedImage(imageWithDict(entry(s, "HighlightedImage")));
  imageView.setContentMode(NSStringTheme::viewContentModeOfSetting(entry(s, "ContentMode")));
  if (boolValueForKey(s, "SizeToFit")) imageView.sizeToFit();
}

void FWThemeCenter::setUIViewWithThemeUIType(ui::View& view, std::string_view type) {
  if (!takeType(view, type)) return;
  ui::Size size = view.frame().size;
  // Written as a negated comparison so that a NaN size also takes this branch. The view needs its
  // size before the call: takeType() has stored the type by now, and a repeat with the same type
  // returns early.
  if (!(size.width > 0) || !(size.height > 0)) {
    view.setBackgroundColor(ui::Color::clearColor());
    return;
  }
  ui::ImageRef image = imageWithDict(entry(settingsOfThemeType(type), "NormalImage"));
  ui::ImageContext context(size, false, UIDeviceTools::screenScale());
  // The image is scaled to the full size, so one pattern tile covers the view as it is now; a view
  // enlarged later repeats the tile. Without an image the pattern is made from the untouched
  // context.
  if (image) context.context().drawImage(*image, {0, 0, size.width, size.height});
  view.setBackgroundColor(ui::Color::pattern(context.image()));
}

RUXI_STATELESS(FWThemeCenter,
               "the theme file is read once; a test that loads another theme puts it back "
               "(ThemeTestSupport)");

// The palette entries a theme's "Selector" may name: every named colour of the
// palettes and the platform, every fixed font. A fixed table: nothing is looked
// up by an unchecked name.
#include <map>
#include <string>

#include "QVCore/VyCore/Core/AppCustomSetting.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+JX.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

namespace FWThemeSelectors {

namespace {

using ColorFn = ui::ColorRef (*)();
using FontFn = ui::FontRef (*)();

// Maps a setting's text to a palette function, not to a finished colour, so a colour is fetched
// only when a theme asks for it and the function is called anew at each lookup. The comparator
// std::less<> lets find() take a string_view without building a std::string. Keys match exactly,
// including case: "JXGrayColor" is found, "jxGrayColor" is not.
const std::map<std::string, ColorFn, std::less<>>& colorTable() {
  // Built on the first call, not at program start, so it does not depend on the initialisation
  // order of other files' statics. Each key repeats its function's name. A new entry needs a
  // function without parameters that returns ui::ColorRef, and a key not used yet: all palettes
  // share this one table, and a map keeps a single entry per key.
  static const std::map<std::string, ColorFn, std::less<>> table = {
      {"publishBlackColor", UIColorRUXI::publishBlackColor},
      {"ruxiRedColor", UIColorRUXI::ruxiRedColor},
      {"ruxiRedColorHighlighted", UIColorRUXI::ruxiRedColorHighlighted},
      {"ruxiBlackColor", UIColorRUXI::ruxiBlackColor},
      {"ruxiBrownColor", UIColorRUXI::ruxiBrownColor},
      {"ruxiLightGrayColor", UIColorRUXI::ruxiLightGrayColor},
      {"customGrayColor", UIColorRUXI::customGrayColor},
      {"ruxiDarkGrayColor", UIColorRUXI::ruxiDarkGrayColor},
      {"ruxiBlueColor", UIColorRUXI::ruxiBlueColor},
      {"ruxiGreenColor", UIColorRUXI::ruxiGreenColor},
      {"ruxiWhiteColor", UIColorRUXI::ruxiWhiteColor},
      {"ruxiTransparentWhiteColor", UIColorRUXI::ruxiTransparentWhiteColor},
      {"ruxiViewControllerBgColor", UIColorRUXI::ruxiViewControllerBgColor},
      {"ruxiMainColor", UIColorRUXI::ruxiMainColor},
      {"ruxiTabBarTextColor", UIColorRUXI::ruxiTabBarTextColor},
      {"ruxiTabBarTextHighlightColor", UIColorRUXI::ruxiTabBarTextHighlightColor},
      {"ruxiNavigationBarLineColor", UIColorRUXI::ruxiNavigationBarLineColor},
      {"systemNavigationBarLineColor", UIColorRUXI::systemNavigationBarLineColor},
      {"ruxiNavigationBackgroundColor", UIColorRUXI::ruxiNavigationBackgroundColor},
      {"ruxiGroupTableViewBackgroundColor", UIColorRUXI::ruxiGroupTableViewBackgroundColor},
      {"ruxiTextFieldBackgroundColor", UIColorRUXI::ruxiTextFieldBackgroundColor},
      {"ruxiSearchPanelBackgroundColor", UIColorRUXI::ruxiSearchPanelBackgroundColor},
      {"ruxiPublishFilterBackgroundColor", UIColorRUXI::ruxiPublishFilterBackgroundColor},
      {"JXPMMineColor", UIColorRUXI::JXPMMineColor},
      {"JXPMOtherColor", UIColorRUXI::JXPMOtherColor},
      {"JXCustomKeyboardBgColor", UIColorRUXI::JXCustomKeyboardBgColor},
      {"JXKBEmojiSelectedColor", UIColorRUXI::JXKBEmojiSelectedColor},
      {"ruxiMTLightGrayColor", UIColorRUXI::ruxiMTLightGrayColor},
      {"ruxiMTDarkGrayColor", UIColorRUXI::ruxiMTDarkGrayColor},
      {"ruxiMTWhiteAlpha5Color", UIColorRUXI::ruxiMTWhiteAlpha5Color},
      {"JXNavigationColor", UIColorJX::JXNavigationColor},
      {"JXMainTabbarColor", UIColorJX::JXMainTabbarColor},
      {"JXMainTabbarTopLineColor", UIColorJX::JXMainTabbarTopLineColor},
      {"JXBlackColor", UIColorJX::JXBlackColor},
      {"JXGrayColor", UIColorJX::JXGrayColor},
      {"JXMiddleGrayColor", UIColorJX::JXMiddleGrayColor},
      {"JXLightGrayColor", UIColorJX::JXLightGrayColor},
      {"JXViewBgColor", UIColorJX::JXViewBgColor},
      {"JXLineColor", UIColorJX::JXLineColor},
      {"JXYellowColor", UIColorJX::JXYellowColor},
      {"JXTableCellHighlightedColor", UIColorJX::JXTableCellHighlightedColor},
      {"JXImageBgColor", UIColorJX::JXImageBgColor},
      {"JXTextBlackColor", UIColorJX::JXTextBlackColor},
      {"JXTextLightGrayColor", UIColorJX::JXTextLightGrayColor},
      {"JXTextGrayColor", UIColorJX::JXTextGrayColor},
      {"JXTextWhiteColor", UIColorJX::JXTextWhiteColor},
      {"JXTextLightWhiteColor", UIColorJX::JXTextLightWhiteColor},
      {"JXSwitchColor", UIColorJX::JXSwitchColor},
      {"JXTextFieldBorderColor", UIColorJX::JXTextFieldBorderColor},
      {"JXPostMaskColor", UIColorJX::JXPostMaskColor},
      {"JXCommentOwnerColor", UIColorJX::JXCommentOwnerColor},
      {"JXIntroMaskViewLightColor", UIColorJX::JXIntroMaskViewLightColor},
      {"JXIntroMaskViewDarkColor", UIColorJX::JXIntroMaskViewDarkColor},
      {"JXProfileOperationBgColor", UIColorJX::JXProfileOperationBgColor},
      {"JXProfilePlaceholdColor", UIColorJX::JXProfilePlaceholdColor},
      {"navigationTintColor", UIColorTheme::navigationTintColor},
      {"mainMenuTableViewSeperatorColor", UIColorTheme::mainMenuTableViewSeperatorColor},
      {"textFiledTextColor", UIColorTheme::textFiledTextColor},
      {"imagePlaceholderColor", UIColorTheme::imagePlaceholderColor},
      {"imageDidLoadColor", UIColorTheme::imageDidLoadColor},
      {"ZMMainColor", AppCustomSetting::ZMMainColor},
      {"ZMHighlightColor", AppCustomSetting::ZMHighlightColor},
      {"ZMMainTextColor", AppCustomSetting::ZMMainTextColor},
  };
  // A reference to the static table, so no lookup copies the map and iterators into it stay valid
  // after this function returns.
  return table;
}

// The font counterpart of colorTable(), with the same exact matching and the same call of the
// function at each lookup.
const std::map<std::string, FontFn, std::less<>>& fontTable() {
  // The prefix of a name does not tell which palette defines it: "JXFontLarge" comes from
  // UIFontRUXI, while "JXFontHuge" comes from UIFontJX. Check the namespace when adding or moving
  // an entry.
  static const std::map<std::string, FontFn, std::less<>> table = {
      {"ruxiFontHuge", UIFontRUXI::ruxiFontHuge},
      {"ruxiFontLarge", UIFontRUXI::ruxiFontLarge},
      {"ruxiFontMiddle", UIFontRUXI::ruxiFontMiddle},
      {"ruxiFontSmall", UIFontRUXI::ruxiFontSmall},
      {"JXFontLarge", UIFontRUXI::JXFontLarge},
      {"JXFontHuge", UIFontJX::JXFontHuge},
      {"JXFontBig", UIFontJX::JXFontBig},
      {"JXFontNormal", UIFontJX::JXFontNormal},
      {"JXFontSmall", UIFontJX::JXFontSmall},
      {"textFieldFont", UIFontTheme::textFieldFont},
  };
  return table;
}

}  // namespace

// Looks in the palettes first and asks the platform second, so a palette entry would win over a
// platform colour of the same name. "ruxiRedColor" is found in the table and its function called;
// "whiteColor" is not in the table and goes on to ui::Color::named(). If that gives null as well,
// FWThemeCenter::colorWithDict() puts the clear colour in its place.
ui::ColorRef colorNamed(std::string_view selector) {
  const auto& table = colorTable();
  // A name found here is final: whatever its function returns is passed on, without trying the
  // platform.
  if (auto it = table.find(selector); it != table.end()) return it->second();
  // The platform's own named colours ("whiteColor", "clearColor", ...).
  return ui::Color::named(std::string(selector));
}

// Fonts have no platform fallback, so the table is the complete list of names a theme can use.
// "JXFontBig" calls UIFontJX::JXFontBig(), while a name outside the table gives null.
ui::FontRef fontNamed(std::string_view selector) {
  const auto& table = fontTable();
  if (auto it = table.find(selector); it != table.end()) return it->second();
  // Null is the signal for FWThemeCenter::fontWithDict() to use its 12-point system font, so
  // callers of this function must be ready for it.
  return nullptr;
}

}  // namespace FWThemeSelectors

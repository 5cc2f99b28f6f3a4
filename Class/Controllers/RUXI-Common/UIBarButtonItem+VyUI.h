// The second screen family's bar items: back and icon items (a 46 x 32 themed
// button), text items, and any button, each inside a holder (QVNaviBgView)
// whose content is drawn 15 points further left (left items) or 12 points
// further right (right items) than the bar places it. Buttons send their action
// on touch-up-inside.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"

namespace UIBarButtonItemVyUI {

using Action = UIBarButtonItemQVTheme::Action;
using ItemRef = UIBarButtonItemQVTheme::ItemRef;

inline constexpr double kShiftLeft = 15;
inline constexpr double kShiftRight = -12;

// An empty 20 x 20 view.
ItemRef cc_placeHolderButtonItem();
ItemRef cc_backButtonItemWithTargetAction(const Action& action);
ItemRef cc_iconBarbuttonItemWithThemeTargetAction(std::string_view type, const Action& action);
ItemRef cc_iconBarbuttonItemWithThemeTargetActionAlignmentLeft(std::string_view type, const Action& action,
                                                               bool alignmentLeft);
ItemRef cc_iconBarbuttonItemWithImageTargetAction(const ui::ImageRef& image, const Action& action);
ItemRef cc_barButtonItemWithTitleTargetAction(const std::string& title, const Action& action);
ItemRef cc_barButtonItemWithWithTitleButtonThemeTargetAction(const std::string& title, std::string_view type,
                                                             const Action& action);
ItemRef cc_barButtonItemWithWithTitleButtonThemeTargetActionFixedWidth(const std::string& title, std::string_view type,
                                                                       const Action& action, double fixedWidth);
// A button 32 high, as wide as the fixed width when above 0, else
// max(title width + 20, 51) (the title measured in the type's font within 160).
ItemRef cc_barButtonItemWithWithTitleButtonThemeTargetActionFixedWidthAlignmentLeft(
    const std::string& title, std::string_view type, const Action& action, double fixedWidth, bool alignmentLeft);
ItemRef cc_barButtonItemWithButtonAlignmentLeft(const std::shared_ptr<ui::Button>& button, bool alignmentLeft);

}  // namespace UIBarButtonItemVyUI

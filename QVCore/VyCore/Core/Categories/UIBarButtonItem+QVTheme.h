// The navigation-bar items of every screen, styled by the UI types under
// "|Root|NavigationBar|": back, icon, next, done, now-playing, offline-cache
// (with its badge), publish, a pair of icons and an empty balancing item.
//
// Custom buttons sit in a holder (QVNaviBgView) whose content is shifted
// sideways by moving its bounds origin by dx (a positive dx draws the content
// further left), while the holder's frame stays. Buttons send their action on
// touch-up-inside; several get a touch area larger than their drawing.
//
// Inside each builder the button gets its frame, its hit-test insets, its UI
// type, its action, then its title and images (so these replace what the type
// set for the same states); then the holder is made, shifted and given it.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/UI/BarButtonItem.h"

namespace ui {
class Button;
}

namespace UIBarButtonItemQVTheme {

// What a tap runs: the target (held weakly; nil: always runs), the action's
// name and the action itself (called with the tapped button or item).
struct Action {
  fnd::ObjectRef target;
  std::string name;
  ui::ActionFn fn;
};

using ItemRef = std::shared_ptr<ui::BarButtonItem>;

// ---- Class operations --------------------------------------------------------------
ItemRef barButtonItemWithTitleTargetAction(const std::string& title, const Action& action);
// An empty 20 x 20 view.
ItemRef placeHolderButtonItem();
// "播放中" with the icon right of it, 72 x 32, holder shifted by -12.
ItemRef nowPlayingButtonItemWithTargetAction(const Action& action);
// A 46 x 32 button with a number badge (style 2, bold 14-point) at (32, 0, 16,
// 16); holder shifted by +20.
ItemRef cacheButtonItemWithTargetActionBadgeCount(const Action& action, unsigned long badgeCount);
// A 46 x 32 button taking touches 20 points left and right and 10 above and
// below, centred in a 60 x 44 holder shifted by +20 (left) or -12 (right).
ItemRef iconBarbuttonItemWithThemeTargetActionAlignmentLeft(std::string_view type, const Action& action,
                                                            bool alignmentLeft);
ItemRef iconBarbuttonItemWithThemeTargetAction(std::string_view type, const Action& action);
ItemRef backButtonItemWithTargetAction(const Action& action);
// "发布" with the image "navi_addruxi_add.png", 76 x 32, holder shifted by -12.
ItemRef addRuXiButtonItemWithTargetAction(const Action& action);
// The button centred in a 44 x 44 holder shifted by +20 (left) or -12 (right).
ItemRef barButtonItemWithButtonAlignmentLeft(const std::shared_ptr<ui::Button>& button, bool alignmentLeft);

// ---- Initialisers --------------------------------------------------------------------
ItemRef initWithTitleTargetAction(const std::string& title, const Action& action);
ItemRef initWithDoneTitleTargetAction(const std::string& title, const Action& action);
// A compact icon-right button max(title width + 20, 51) wide (the title measured
// in "|Root|NavigationBar|NextButton" within 200 points), holder shifted by -12.
ItemRef initWithNextTitleTargetAction(const std::string& title, const Action& action);
// Two 40 x 32 buttons side by side in an 80 x 32 view, holder shifted by -13.
ItemRef initWithThemeTargetActionAnotherBarButtonThemTargetAction(std::string_view type1, const Action& action1,
                                                                  std::string_view type2, const Action& action2);
// A 42 x 33 "BarButton" with the image for normal and highlighted; no holder.
ItemRef initWithIconImageTargetAction(const ui::ImageRef& image, const Action& action);
// A button width x 44 with the two images; no holder.
ItemRef initWithWidthNomalImageHighlightedImageTargetAction(double width, const ui::ImageRef& normalImage,
                                                            const ui::ImageRef& highlightedImage, const Action& action);
// A 62 x 32 back button with the title, taking touches 20 points to its right
// and 10 above and below, at (0, 6) in an unshifted 62 x 44 holder.
ItemRef initWithBackTitleTargetAction(const std::string& title, const Action& action);
// A 32 x 33 "BarButton" with the image, corner radius 2 and a black 1-point
// border, clipping; no holder.
ItemRef initWithImageTargetAction(const ui::ImageRef& image, const Action& action);

// ---- Instance operation ----------------------------------------------------------------
// Restyles the button of a next item: "NextButton" for YES, "NextButtonDisabled"
// for NO. The button's enabled state is not changed.
void setNextButtonItemEnabledTheme(ui::BarButtonItem& item, bool enabled);

}  // namespace UIBarButtonItemQVTheme

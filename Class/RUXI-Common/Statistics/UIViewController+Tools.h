// UIViewController(Tools): the statistics marks every screen carries, kept
// beside the controller the way associated objects are (a controller that goes
// away takes its marks with it), and the screen's statistics names.
//
//   "kVC_GatherLogEnable"  gatherLogEnable  whether the screen is logged (NO until set)
//   "kVC_ViewDidAppear"    viewDidAppear    whether the screen has appeared before
//   "kVC_ViewAppearDate"   viewAppearDate   when the screen last began to appear
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

namespace ui {
class ViewController;
}

namespace UIViewControllerTools {

bool gatherLogEnable(const ui::ViewController& vc);
void setGatherLogEnable(ui::ViewController& vc, bool enable);
bool viewDidAppear(const ui::ViewController& vc);
void setViewDidAppear(ui::ViewController& vc, bool appeared);
// Seconds since 1970; nullopt until set.
std::optional<double> viewAppearDate(const ui::ViewController& vc);
void setViewAppearDate(ui::ViewController& vc, std::optional<double> date);

// For a second-family screen (QVHJBaseViewController): its class name without
// the first two characters and the last fourteen ("ViewController"), "|" and
// its navigation title ("" when it has none); "UIVC" for any other screen.
std::string vcName(const ui::ViewController& vc);
// The same class-name part without "|" and title; "UIVC" for other screens.
std::string vcClassName(const ui::ViewController& vc);

// Hooks that do nothing.
inline void localInit(ui::ViewController&) {}
inline void uploadViewControllerGatherLog(ui::ViewController&) {}

// Drops the controller's marks; a controller that sets marks while it is being
// made (before a shared pointer owns it) calls this from its destructor.
void forgetMarks(const ui::ViewController& vc);

// Number of controllers with marks kept (tests).
size_t markedControllerCountForTesting();

}  // namespace UIViewControllerTools

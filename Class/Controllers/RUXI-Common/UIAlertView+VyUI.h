// UIAlertView(VyUI): the modal progress HUD over the application window, with
// the window's touches switched as asked, and whether a system alert shows.
// (Its toast operations are those of UIAlertView(RUXI).)
//
// Touches stay as a HUD operation set them until HUDAlertDismiss, also when
// the request-model form never showed the HUD.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

class WSBaseRequestModel;

namespace UIAlertViewVyUI {

// The HUD with the status text at once; touches off.
void postHUDAlertWithMessage(const std::string& message);
void postHUDAlertWithMessageWindowInteractionEnabled(const std::string& message, bool enabled);
// Touches as asked at once; 0.3 s later the HUD shows only when the request
// (held weakly) still exists and is still in progress.
void postHUDAlertWithMessageRequestModel(const std::string& message, const std::shared_ptr<WSBaseRequestModel>& model);
void postHUDAlertWithMessageRequestModelWindowInteractionEnabled(const std::string& message,
                                                                 const std::shared_ptr<WSBaseRequestModel>& model,
                                                                 bool enabled);
// Hides the HUD and turns the window's touches back on.
void HUDAlertDismiss();
// Whether a system alert view (or action sheet) is on screen.
bool currentAlertViewDisplayed();

}  // namespace UIAlertViewVyUI

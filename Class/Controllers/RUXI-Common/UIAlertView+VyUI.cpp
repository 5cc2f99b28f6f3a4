/*
 * Shows and dismisses the progress HUD while switching touch handling of the whole application
 * window. The posting calls set the window's interaction at once, even when the HUD itself is
 * delayed, and the short forms disable it. HUDAlertDismiss turns it back on, so a post that
 * disabled it needs a matching dismiss, whether or not a HUD appeared.
 */
#include "Class/Controllers/RUXI-Common/UIAlertView+VyUI.h"

#include "Class/Controllers/RUXI-Common/QVAppWindow.h"
#include "Class/RUXI-network/WebServicesCore/WSBaseRequestModel.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UI/AlertRegistry.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Window.h"

namespace UIAlertViewVyUI {

namespace {
void setHUDWindowInteraction(bool enabled) {
  if (auto window = QVAppWindow::applicationWindow()) window->setUserInteractionEnabled(enabled);
}
}  // namespace

void postHUDAlertWithMessage(const std::string& message) {
  postHUDAlertWithMessageWindowInteractionEnabled(message, false);
}

void postHUDAlertWithMessageWindowInteractionEnabled(const std::string& message, bool enabled) {
  ui::ProgressHUD::show(message);
  setHUDWindowInteraction(enabled);
}

void postHUDAlertWithMessageRequestModel(const std::string& message, const std::shared_ptr<WSBaseRequestModel>& model) {
  postHUDAlertWithMessageRequestModelWindowInteractionEnabled(message, model, false);
}

void postHUDAlertWithMessageRequestModelWindowInteractionEnabled(const std::string& message,
                                                                 const std::shared_ptr<WSBaseRequestModel>& model,
                                                                 bool enabled) {
  setHUDWindowInteraction(enabled);
  // The delayed block holds the request weakly, so waiting for the HUD does not keep a released
  // request alive.
  std::weak_ptr<WSBaseRequestModel> weak = model;
  fnd::dispatchAfter(0.3, fnd::mainQueue(), [weak, message] {
    auto m = weak.lock();
    // A request that ends within 0.3 s shows no HUD: one done after 0.2 s is no longer in progress
    // here.
    if (m && m->inProgress()) ui::ProgressHUD::show(message);
  });
}

void HUDAlertDismiss() {
  ui::ProgressHUD::dismiss();
  setHUDWindowInteraction(true);
}

bool currentAlertViewDisplayed() { return ui::AlertRegistry::isAlertOnScreen(); }

}  // namespace UIAlertViewVyUI

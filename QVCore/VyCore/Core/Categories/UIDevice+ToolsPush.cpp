// Kept apart from the other device tools: only this one needs the UI stand-in.
#include "Platform/UI/Application.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace UIDeviceTools {

bool pushEnabled() {
  // The application registers for alerts, badges and sounds together, so being
  // registered means alerts are enabled on every system version.
  return ui::Application::shared().isRegisteredForRemoteNotifications();
}

}  // namespace UIDeviceTools

#include "Class/App/QVPushHandler.h"

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Application.h"

RUXI_STATELESS(QVPushHandler, "registers with the application and clears its badge; keeps nothing");

void QVPushHandler::requestAPNSService() {
  fnd::assertMainThread();
  auto& app = ui::Application::shared();
  app.registerUserNotificationSettings(kNotificationTypes);
  app.registerForRemoteNotifications();
}

void QVPushHandler::cleanBadge() {
  fnd::assertMainThread();
  ui::Application::shared().setApplicationIconBadgeNumber(0);
}

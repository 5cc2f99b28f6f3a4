// QVPushHandler: the program's end of remote notifications. At launch it
// registers for them (badge, sound and alert); on each activation it clears
// the application badge.
//
// Main thread only.
#pragma once

#include <memory>

#include "QVCore/VyCore/Core/QVSingletonObject.h"

class QVPushHandler : public QVSingletonObject {
 public:
  // The notification types asked for: badge, sound and alert.
  static constexpr int kNotificationTypes = 1 | 2 | 4;

  static std::shared_ptr<QVPushHandler> getInstance() { return sharedInstance<QVPushHandler>(); }
  RUXI_CLASS(QVPushHandler, QVSingletonObject)

  // Registers the user-notification settings (the three types, no
  // categories), then for remote notifications.
  void requestAPNSService();
  // The application badge back to 0.
  void cleanBadge();
};

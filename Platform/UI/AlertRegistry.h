// AlertRegistry: answers whether a system alert is on screen: an alert view that
// shows or an action sheet that shows.
#pragma once

namespace ui {

class AlertRegistry {
 public:
  static bool isAlertOnScreen();
};

}  // namespace ui

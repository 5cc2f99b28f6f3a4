// RemoteNotifications: the phone's push service as this host has it.
//
// Registration (Application::registerForRemoteNotifications) hands the
// application's delegate a device token on a later turn of the main loop: 32
// bytes made once per installation and kept in Library/ruxi-push-token.
//
// A push is a file dropped into the drop folder (RUXI_PUSH_FOLDER, else
// Library/PushDrop of the app home; written whole, e.g. under another name and
// renamed): "<name>.json" holds the payload, a JSON object as the push service
// delivers it ("aps", "type", "param", ...). A file named "<name>.open.json" is
// a push the person also taps in the system's notification list. The folder is
// read by checkDropFolder(): files in name order, each removed once read; a
// file that is no JSON object is dropped with a log line.
//
// Delivery follows the platform: registered and in front, the delegate hears
// the payload at once; in the background the push is kept as delivered (its
// "aps"."badge" number, when given, becomes the icon badge) and reaches the
// delegate only when the person opens it: the application comes to the front
// (inactive), the delegate hears the payload, then the application becomes
// active. Pushes that arrive before registration are dropped.
//
// The program watches the folder (startWatching, once a second); tests call
// checkDropFolder() where a push arrives.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace fnd {
class Timer;
}

namespace ui {

class RemoteNotifications {
 public:
  static RemoteNotifications& shared();

  // The drop folder (made when missing).
  static std::string dropFolder();
  // Writes a payload as a push arriving (atomically; `opened`: the person taps
  // it); the file's path, "" when it could not be written.
  static std::string dropPayload(const fnd::Value& payload, bool opened = false);

  // Called by the application's registration: the token goes to the delegate on a later turn.
  void registerApplication();
  bool isRegistered() const { return registered_; }
  // The installation's token (made on first use).
  static fnd::Bytes deviceToken();

  // Reads the drop folder once and delivers what it holds; the number of pushes read.
  size_t checkDropFolder();
  // Reads the folder every `interval` seconds on the main loop (the program).
  void startWatching(double interval = 1.0);
  void stopWatching();

  // Pushes delivered while in the background, not opened yet (oldest first).
  const std::vector<fnd::Value>& deliveredNotifications() const { return delivered_; }
  // The person taps a delivered push (index into deliveredNotifications()).
  bool openDeliveredNotification(size_t index);

  void resetForTesting();

 private:
  void deliver(const fnd::Value& payload, bool opened);
  void openPayload(const fnd::Value& payload);
  bool registered_ = false;
  std::vector<fnd::Value> delivered_;
  std::shared_ptr<fnd::Timer> watch_;
};

}  // namespace ui

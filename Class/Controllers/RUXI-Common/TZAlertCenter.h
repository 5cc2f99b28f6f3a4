// TZAlertCenter: the shared toast centre. Toasts queue and show one at a time
// in the one TZAlertView on the application window; a toast posted less than
// 1 s after the last accepted one is dropped. Timing runs on the main loop's
// clock (animations and delayed calls), so tests drive it with virtual time.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"

class TZAlertView;
namespace fnd {
struct Notification;
}

class TZAlertCenter : public fnd::Object {
 public:
  struct Entry {
    std::string message;
    ui::ImageRef image;
  };

  static const std::shared_ptr<TZAlertCenter>& defaultCenter();

  // Class operations: the same operation on the default centre.
  static void postAlertWithMessage(const std::string& message);
  static void postAlertWithMessageWithAnimationForDuration(const std::string& message, bool animated, double duration);
  static void postAlertWithMessageImageWithAnimationForDuration(const std::string& message, ui::ImageRef image,
                                                                bool animated, double duration);

  // Instance posting (postAlertWithMessage:image: and its animated form).
  void post(const std::string& message, ui::ImageRef image);
  void post(const std::string& message, ui::ImageRef image, bool animated, double duration);

  // Shows the first queued toast with animation (duration 0: the default hold).
  void showAlerts(double duration);
  void showAlertsWithAnimationForDuration(bool animated, double duration);

  // Handlers a caller may forward the keyboard and orientation changes to (the
  // centre observes neither itself): the keyboard's end frame, the new
  // status-bar orientation.
  void keyboardWillAppear(const ui::Rect& keyboardEndFrame);
  void keyboardWillDisappear();
  void orientationWillChange(ui::InterfaceOrientation orientation);
  // The same from the platform's notifications (keyboard will show / hide,
  // status-bar orientation will change), read from their user info.
  void keyboardWillAppear(const fnd::Notification& notification);
  void keyboardWillDisappear(const fnd::Notification& notification);
  void orientationWillChange(const fnd::Notification& notification);

  const std::vector<Entry>& alerts() const { return alerts_; }
  bool active() const { return active_; }
  const std::shared_ptr<TZAlertView>& alertView() const { return alertView_; }
  const ui::Rect& alertFrame() const { return alertFrame_; }
  void setAlertFrame(const ui::Rect& r) { alertFrame_ = r; }
  double lastAlertTime() const { return lastAlertTime_; }
  // A fresh toast view of the message, placed where the centre puts a toast
  // now, as it is drawn once faded in (for a check of what the window shows).
  std::shared_ptr<TZAlertView> drawingOf(const std::string& message) const;

  // ---- Test hooks --------------------------------------------------------------
  // Messages of the toasts that started showing, oldest first; kept only while
  // records for tests are kept (fnd::keepsTestRecords).
  static const std::vector<std::string>& shownMessagesForTesting();
  // A fresh centre (idle, empty queue, no last time) and an empty record.
  static void resetForTesting();

  TZAlertCenter();
  RUXI_CLASS(TZAlertCenter, fnd::Object)

 private:
  // The window toasts go on: the application delegate's, else the key window.
  static std::shared_ptr<ui::Window> appWindow();
  // Queues the toast unless it comes less than 1 s after the last accepted one;
  // YES when it was queued and nothing is showing yet.
  bool enqueue(const std::string& message, ui::ImageRef image);
  void fillViewFromFirstEntry();
  // Centres the view where toasts show (on whole points) and turns it with the status bar.
  void place(TZAlertView& view) const;
  void finishFirst();
  std::vector<Entry> alerts_;
  bool active_ = false;
  std::shared_ptr<TZAlertView> alertView_;
  ui::Rect alertFrame_;
  double lastAlertTime_ = 0;
  uint64_t generation_ = 0;
};

// The rotation of the status bar's orientation (landscape left -90 degrees,
// landscape right +90, upside down 180, portrait 0).
ui::AffineTransform TZAlertRotation(ui::InterfaceOrientation orientation);

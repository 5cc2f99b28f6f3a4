// Application: the process's one application object: its windows and key
// window, its state (active, inactive, background) with the notifications the
// platform posts on each change (through fnd::NotificationCenter with the names
// in Platform/Foundation/NotificationCenter.h), the network activity
// indicator, the icon badge number, the status bar, and the URLs it was asked to
// open (recorded; no other program is started).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/Responder.h"

namespace ui {

class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };
// The platform's interface orientations.
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
// Posted before the status bar turns; the new orientation (an integer) is under
// the key.
inline constexpr const char* kApplicationWillChangeStatusBarOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr const char* kApplicationStatusBarOrientationUserInfoKey =
    "UIApplicationStatusBarOrientationUserInfoKey";
enum class StatusBarStyle { Default = 0, LightContent = 1 };
// Posted before the status bar's frame changes (an in-call or recording bar
// comes or goes); the new frame ([x, y, width, height]) is under the key.
inline constexpr const char* kApplicationWillChangeStatusBarFrameNotification =
    "UIApplicationWillChangeStatusBarFrameNotification";
inline constexpr const char* kApplicationStatusBarFrameUserInfoKey = "UIApplicationStatusBarFrameUserInfoKey";

// The application delegate the app shell installs (optional methods default).
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate();
  virtual std::shared_ptr<Window> window() const { return nullptr; }
  virtual bool applicationDidFinishLaunching() { return true; }
  virtual void applicationDidBecomeActive() {}
  virtual void applicationWillResignActive() {}
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
  virtual void applicationWillTerminate() {}
  virtual void applicationDidReceiveMemoryWarning() {}
  // A URL handed to the app from outside, with the identifier of the program
  // that opened it; true when handled.
  virtual bool applicationOpenURL(const std::string& url, const std::string& sourceApplication) { return false; }
  // The older form, without the opener: what systems before 4.2 call.
  virtual bool applicationHandleOpenURL(const std::string& url) { return false; }
  // A remote control's button was pressed (Event::subtype()).
  virtual void remoteControlReceivedWithEvent(const Event& event) {}
  // Remote notifications (RemoteNotifications.h): the device token after a
  // registration, and a push heard in front or opened by the person.
  virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const fnd::Bytes& deviceToken) {}
  virtual void applicationDidReceiveRemoteNotification(const fnd::Value& payload) {}
};

class Application : public Responder {
 public:
  static Application& shared();

  // ---- Delegate ------------------------------------------------------------
  void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

  // ---- Windows ---------------------------------------------------------------
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
  // Windows made visible, in order (held weakly).
  std::vector<std::shared_ptr<Window>> windows() const;
  void registerWindow(const std::shared_ptr<Window>& w);
  void setKeyWindow(const std::shared_ptr<Window>& w);

  // ---- State --------------------------------------------------------------------
  ApplicationState applicationState() const { return state_; }
  // Moves to a state, calling the delegate and posting the platform's
  // notifications for each step: Active->Inactive (will resign active),
  // Inactive->Background (did enter background), Background->Inactive (will
  // enter foreground), Inactive->Active (did become active). A jump between
  // Active and Background passes through Inactive.
  void setApplicationState(ApplicationState s);
  // The launch, once per process: the delegate's did-finish-launching, the
  // did-finish-launching notification, then did-become-active (delegate and
  // notification) as the application starts active. Later calls do nothing.
  void finishLaunching();
  bool hasFinishedLaunching() const { return launched_; }
  // A memory warning: calls the delegate and posts the notification (sent by
  // MemoryWarningMonitor when the footprint passes its limit).
  void sendMemoryWarning();
  // The same, asked for by hand (tests, the test driver).
  void simulateMemoryWarning() { sendMemoryWarning(); }
  // Calls the delegate's will-terminate and posts the notification.
  void terminate();
  // A remote control's button (the window host's media keys, tests): hands the
  // delegate a remote-control event of the subtype.
  void sendRemoteControlEvent(long subtype);

  // ---- Indicators -------------------------------------------------------------------
  bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
  void setNetworkActivityIndicatorVisible(bool v) { networkIndicator_ = v; }
  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long n) { badge_ = n; }
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
  bool isIgnoringInteractionEvents() const { return ignoringEvents_ > 0; }
  void beginIgnoringInteractionEvents() { ++ignoringEvents_; }
  void endIgnoringInteractionEvents() {
    if (ignoringEvents_ > 0) --ignoringEvents_;
  }

  // ---- Status bar ---------------------------------------------------------------------
  InterfaceOrientation statusBarOrientation() const { return orientation_; }
  void setStatusBarOrientation(InterfaceOrientation o) { orientation_ = o; }
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle s) { statusBarStyle_ = s; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool h) { statusBarHidden_ = h; }
  double statusBarHeight() const { return statusBarHidden_ ? 0 : statusBarFrameHeight_; }
  // 20 points, 40 while an in-call or recording bar shows: a change posts the
  // will-change notification with the new frame first.
  void setStatusBarFrameHeight(double height);

  // ---- URLs -----------------------------------------------------------------------------
  // Records the URL; true when a scheme registered with setOpenableSchemes
  // (lower-case) matches. No program is started.
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url) const;
  void setOpenableSchemes(std::set<std::string> schemes) { schemes_ = std::move(schemes); }
  // Another program (or the system) opened a URL of this program: the delegate
  // hears it as the system the device runs calls it: from 4.2 on with the
  // opener's identifier (applicationOpenURL), before 4.2 through the older
  // callback without it (applicationHandleOpenURL). The delegate's answer; NO
  // without a delegate.
  bool openURLFromOtherApplication(const std::string& url, const std::string& sourceApplication);
  // Whether the device's system passes the opener along (4.2 and later).
  static bool systemNamesURLOpener();
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }

  // ---- Remote notifications ----------------------------------------------------------------
  // Registers with the push service (RemoteNotifications): the delegate gets the token on a later turn.
  void registerForRemoteNotifications();
  bool isRegisteredForRemoteNotifications() const { return remoteRegistered_; }
  // The user-notification types asked for (badge 1, sound 2, alert 4), without categories.
  void registerUserNotificationSettings(int types) { userNotificationTypes_ = types; }
  int registeredUserNotificationTypes() const { return userNotificationTypes_; }

  Responder* nextResponder() const override { return nullptr; }
  std::string className() const override { return "UIApplication"; }

  // Back to a fresh application: no windows, active, no records (tests).
  void resetForTesting();

 private:
  Application() = default;
  void stepTo(ApplicationState s);
  std::shared_ptr<ApplicationDelegate> delegate_;
  std::weak_ptr<Window> keyWindow_;
  std::vector<std::weak_ptr<Window>> windows_;
  ApplicationState state_ = ApplicationState::Active;
  bool launched_ = false;
  bool networkIndicator_ = false;
  long badge_ = 0;
  bool idleTimerDisabled_ = false;
  int ignoringEvents_ = 0;
  InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool statusBarHidden_ = false;
  double statusBarFrameHeight_ = 20;
  std::set<std::string> schemes_;
  std::vector<std::string> openedURLs_;
  bool remoteRegistered_ = false;
  int userNotificationTypes_ = 0;
};

}  // namespace ui

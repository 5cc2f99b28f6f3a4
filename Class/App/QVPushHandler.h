// QVPushHandler: the program's end of remote notifications. At launch it
// registers for them (badge, sound and alert); on each activation it clears
// the application badge. It turns the device token into the push token the
// data hub binds, and a received notification into an action: the screen it
// names when the user opened the program from it, an alert while the program
// is in front, or a maintenance command of the server (the debug log, a probe
// of delivery addresses, clearing the caches, an upload test address).
//
// The same go-to table opens the server's navigation targets of banners, ads,
// cards and channel covers (QVGotoPageItem). Screens the table names that the
// program does not have yet are logged and nothing opens.
//
// Payload: {"aps": {"alert": text}, "type": text, "param": {"apptitle",
// "appmsg", "active"}, "fake": {tracking ping}}. Types compare without regard
// to case, except "PrivateMessage" while in front.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/AlertView.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

class QVGotoPageItem;
class WSQVAdvertisingStatsRequestModel;
namespace ui {
class ViewController;
}

// Posted (object nil) when a private-message notification arrives in front.
inline constexpr const char* kQVPrivateMessagePushReceivedNotification = "kN_PM_Push_Recieved";

class QVPushHandler : public QVSingletonObject, public ui::AlertViewDelegate {
 public:
  // The notification types asked for: badge, sound and alert.
  static constexpr int kNotificationTypes = 1 | 2 | 4;
  // How long after opening a notification its payload goes to the statistics centre.
  static constexpr double kStatisticsDelay = 0.4;

  static std::shared_ptr<QVPushHandler> getInstance() { return sharedInstance<QVPushHandler>(); }
  RUXI_CLASS(QVPushHandler, QVSingletonObject)

  // ---- Registration ----
  // Registers the user-notification settings (the three types, no
  // categories), then for remote notifications.
  void requestAPNSService();
  // The application badge back to 0.
  void cleanBadge();
  // The push token: the token's bytes as lower-case hexadecimal.
  static std::string pushTokenOfDeviceToken(const fnd::Bytes& deviceToken);
  // Stores the push token in the account record and binds it.
  static void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const fnd::Bytes& deviceToken);
  static void applicationDidFailToRegisterForRemoteNotificationsWithError(const fnd::ErrorRef&) {}
  static void applicationDidRegisterUserNotificationSettings(int) {}

  // ---- Receiving ----
  // The tracking ping, the maintenance commands, then by the application's
  // state: opened from the notification, its target; in front, its alert or
  // message poll. The badge ends at 0 either way.
  static void applicationDidReceiveRemoteNotification(const fnd::Value& payload, bool revert);
  // The same with a return to the main tabs, then the handler hears "no new data" (1).
  static void applicationDidReceiveRemoteNotificationFetchCompletionHandler(const fnd::Value& payload,
                                                                            const std::function<void(int)>& handler);
  // Opens what the payload names (the open table).
  static void handlePushInfo(const fnd::Value& payload, bool revert, bool animated);

  // ---- Go-to targets ----
  // Opens a page of the go-to table: {"apptitle": page number, "appmsg": argument}.
  static void gotoViewControllerWithInfo(const fnd::Value& info, bool animated, bool revert);
  static void handlePushWithItem(const std::shared_ptr<QVGotoPageItem>& item) { handlePushWithItem(item, true, false); }
  // Records the target's statistics id, then opens it.
  static void handlePushWithItem(const std::shared_ptr<QVGotoPageItem>& item, bool animated, bool revert);
  // YES when the target's page needs a signed-in user, nobody is, and the
  // sign-in was presented over the screen; the caller then opens nothing.
  static bool needCheckLoginWith(const std::shared_ptr<QVGotoPageItem>& item,
                                 const std::shared_ptr<ui::ViewController>& viewController);
  // Whether a go-to page needs a signed-in user.
  static bool pageNeedsSignIn(int64_t page);
  // A "gotopage" payload naming page 8: the editor info reloads.
  static void refreshEditorInfo(const fnd::Value& payload);

  // ---- Alerts and maintenance ----
  static void showPushAlertWithInfo(const fnd::Value& param);
  static void showWebWithInfo(const fnd::Value& param);
  static void thirdStatsLogWithDict(const fnd::Value& dict);
  static void runAsDebugMode(const fnd::Value& param);
  // Fetches every address of "appmsg" (comma-separated; http and https only)
  // and files each outcome with the statistics centre (type 11).
  static void runAsCDNMode(const fnd::Value& param);
  static void runAsUploadTestMode(const fnd::Value& param);
  static void clearCacheWithInfo(const fnd::Value& param);

  // ---- Openers ----
  // Back to the main tabs, keeping the current tab.
  static void dismissAndRevertToMainTabViewController();
  // The inbox on its tab (0 notifications, 1 chats) over the own-profile tab.
  static void popMessageViewControllerWithType(long type, bool animated);

  // Made on first need; sends the payloads' tracking pings.
  const std::shared_ptr<WSQVAdvertisingStatsRequestModel>& advertisingStatsRequestModel();

  void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;
  // Back to no model and no alert waiting (tests).
  void resetForTesting();

 private:
  // What the alert on screen does with its second button.
  enum class PendingAlert { None, Web, GotoPage };
  std::shared_ptr<WSQVAdvertisingStatsRequestModel> advertisingStatsRequestModel_;
  std::weak_ptr<ui::AlertView> alert_;
  PendingAlert pending_ = PendingAlert::None;
  fnd::Value pendingParam_;
  bool pendingRevert_ = false;
};

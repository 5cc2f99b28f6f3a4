// QVMainSettingsViewController: the "设置" screen: account entries (friends,
// bound accounts, nearby, verification, coins), the notification, chat and
// blacklist screens, the sound switches, the cache clearing with its spinner,
// the version with its update prompt, feedback, rating, the crash-log mail of
// the remote-debug mode and logout. Pushed from the own profile's settings
// entry behind the sign-in gate and by the push targets that open the settings.
//
// Its rows are rebuilt at every appearance. Screens the rows open that this
// program does not have yet are logged and nothing opens.
//
// Mail goes through the system's mail link (this platform has no mail
// composer): feedback as the main tabs send it, the crash-log mail without
// attachments, so it deletes nothing.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Settings/QVSettingsViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"

class QVSwitchCellItem;
class WSQVDeleteAccountRequestModel;

class QVMainSettingsViewController : public QVSettingsViewController, public ui::AlertViewDelegate {
 public:
  QVMainSettingsViewController();
  ~QVMainSettingsViewController() override;
  RUXI_CLASS(QVMainSettingsViewController, QVSettingsViewController)

  bool isClearingCache() const { return isClearingCache_; }
  const std::optional<ui::IndexPath>& clearCacheCellIndexPath() const { return clearCacheCellIndexPath_; }
  const std::shared_ptr<QVSwitchCellItem>& autoFavorSwitchCellItem() const { return autoFavorSwitchCellItem_; }

  // Every row, in order (the whole list is rebuilt).
  void addSettingCellItems();

  // ---- Row operations ----
  void clearCachePressed(const fnd::Value& row);
  // The cache clearing ended ("NQHTTPRequestCache"): the spinner goes.
  void clearCatchFinished(const fnd::Notification& n);
  void versionUpdate(const fnd::Value& row);
  void feedBackPressed(const fnd::Value& row);
  void emailFeedBack();
  void rate(const fnd::Value& row);
  void sendCrashLog(const fnd::Value& row);
  void logoutPressed(const fnd::Value& row);
  // ---- Operations no row offers (kept for the developers' menus) ----
  void resetIntroState(const fnd::Value& unused);
  void setPushNotification(const fnd::Value& on);
  void netSwitch(const fnd::Value& unused);
  void weixinFeedBack();
  // Deletes the account ("v1/delete" with the access token, under the HUD); logs out on success.
  void deleteAccount(const fnd::Value& unused);
  const std::shared_ptr<WSQVDeleteAccountRequestModel>& deleteAccountRequestModel() const {
    return deleteAccountRequestModel_;
  }
  void cancelAppRequests() override;
  // The crash-log mail's link ("OMG!Crash!" to the developers' address).
  static std::string crashLogMailURL();

  // ---- Hooks ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
                                  const std::shared_ptr<FWTableCellItem>& item, const fnd::ObjectRef& control,
                                  uint32_t controlEvent, const fnd::Value& userInfo) override;
  void actionSheetWillPerformSelectorWithUserInfo(const fnd::ObjectRef& sheet, const std::string& selector,
                                                  const fnd::Value& userInfo) override;
  void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

 private:
  void registerRowOperations();
  void addClearCacheCellItem();
  bool isClearingCache_ = false;
  std::optional<ui::IndexPath> clearCacheCellIndexPath_;
  std::shared_ptr<QVSwitchCellItem> autoFavorSwitchCellItem_;
  std::weak_ptr<ui::AlertView> versionAlert_;
  std::shared_ptr<WSQVDeleteAccountRequestModel> deleteAccountRequestModel_;
  fnd::NotificationCenter::Token cacheClearedObserver_;
};

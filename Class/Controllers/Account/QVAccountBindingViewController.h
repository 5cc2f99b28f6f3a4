// QVAccountBindingViewController: the "绑定帐号" settings screen: the four
// sign-in sources of the signed-in account (phone number, microblog, QQ,
// WeChat), each with its name when bound and a button to bind or unbind it
// (none on the source the account was registered with), and "设置密码" for
// phone sign-in. Titles and buttons follow the server's bindings ("v2/bind"),
// read at every appearance; the binding work is the login manager's.
//
// Below the rows lies an invisible area for support staff: every tap copies
// "<user id> | <push token>" to the pasteboard (never the access token: a
// copied secret would leave the phone with whatever the person pastes next);
// the eleventh tap fades in the version line and the face over 0.2 s, and the
// count starts again.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Settings/QVSettingsViewController.h"
#include "Platform/UI/AlertView.h"

class FaceView;
class QVButtonAccessoryCellItem;
namespace ui {
class Label;
class View;
}  // namespace ui

class QVAccountBindingViewController : public QVSettingsViewController, public ui::AlertViewDelegate {
 public:
  // The rows' sign-in codes, in row order.
  static constexpr unsigned kMobile = 256, kSina = 2, kTencent = 8, kWechat = 512;
  // Button states: 0 unknown and 1 unbound show "绑定", 2 bound "取消绑定", 3 expired "重新绑定".
  static constexpr unsigned long kUnbound = 1, kBound = 2;

  QVAccountBindingViewController();
  RUXI_CLASS(QVAccountBindingViewController, QVSettingsViewController)

  // The binding row of a code (nil for another code).
  std::shared_ptr<QVButtonAccessoryCellItem> rowOfPlatform(unsigned code) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- Titles and buttons ----
  void updateSyncUserName();
  void updateBindState();
  void updateMobileNumberWithNumber(const std::optional<std::string>& number);
  void updateSinaSyncNameWithName(const std::optional<std::string>& name);
  void updateTencentSyncNameWithName(const std::optional<std::string>& name);
  void updateWechatSyncNameWithName(const std::optional<std::string>& name);
  void updateSinaSyncNameFromSina();
  void updateTencentSyncNameFromTencent();
  void updateWechatSyncNameFromWechat();

  // ---- Binding ----
  // Unbinds (after the question) a bound row, binds any other.
  void accountsActionPlatform(unsigned code, const std::shared_ptr<QVButtonAccessoryCellItem>& row);
  void bindToPlatform(unsigned code, const std::shared_ptr<QVButtonAccessoryCellItem>& row);
  void unbindToPlatform(unsigned code, const std::shared_ptr<QVButtonAccessoryCellItem>& row);
  // "设置密码": the code to set a password goes to the bound number, or the
  // number is bound first.
  void resetPassword();

  void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

  // ---- The support staff's area ----
  static constexpr int kMaintenanceTaps = 11;
  const std::shared_ptr<ui::View>& maintenanceView() const { return maintenanceView_; }
  const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }
  const std::shared_ptr<FaceView>& faceView() const { return faceView_; }
  int maintenanceTapCount() const { return maintenanceTapCount_; }
  void maintenanceTapped();

 private:
  void buildMaintenanceView();
  void bindSucceeded(unsigned code);
  void unbindSucceeded(unsigned code);
  void setRowTitle(unsigned code, const std::optional<std::string>& name);
  enum class Asking { None, Unbind, SendCode, BindMobile };
  Asking asking_ = Asking::None;
  unsigned askingCode_ = 0;
  std::weak_ptr<QVButtonAccessoryCellItem> askingRow_;
  std::weak_ptr<ui::AlertView> alert_;
  std::shared_ptr<ui::View> maintenanceView_;
  std::shared_ptr<ui::Label> versionLabel_;
  std::shared_ptr<FaceView> faceView_;
  int maintenanceTapCount_ = 0;
};

// QVVerifyPhoneNumberViewController: the second step of every phone path. A
// code has just been sent by SMS; the user types it (and, except when only
// binding a number, a password of 6 to 20 letters and digits) and the screen
// checks it with the server, then finishes the path by its action: hands the
// verified number to a registration in progress (0 during an outside
// registration), binds the number to the signed-in account (0, 3 with a
// password too), goes on to a phone registration (1) or sets the new password
// and signs in with it (2).
//
// "重新发送" stays disabled for the server's `mobileVerifyCodeLimit` seconds
// (or the seconds left of a code sent earlier), counting down in its title.
//
// Every request carries a password only as the MD5 digest of its UTF-8 bytes;
// the registration and the phone sign-in receive it as typed, in memory.
//
// Made by the login manager when a code was sent (its phone-verification
// hand-over) and by the phone number entry screen. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace fnd {
class Timer;
}
namespace ui {
class ImageView;
class Label;
class TextField;
}  // namespace ui
class QVFlatButton;
class WSQVChangePasswordRequestModel;
class WSQVMobeilBindRequestModel;
class WSQVMobileVerifyCodeRequestModel;
class WSQVMobileVerifyRequestModel;

class QVVerifyPhoneNumberViewController : public QVRXBaseViewController {
 public:
  using Block = QVLoginManager::Block;
  using PhoneInfoBlock = QVLoginManager::PhoneInfoBlock;

  QVVerifyPhoneNumberViewController() : QVVerifyPhoneNumberViewController(0) {}
  // The action; the countdown starts from the server's limit.
  explicit QVVerifyPhoneNumberViewController(int64_t actionType);
  ~QVVerifyPhoneNumberViewController() override;
  RUXI_CLASS(QVVerifyPhoneNumberViewController, QVRXBaseViewController)

  // The screen for a login manager's hand-over (a countdown above 0 shortens the wait).
  static std::shared_ptr<QVVerifyPhoneNumberViewController> makeWithVerification(
      const QVLoginManager::PhoneVerification& verification);

  // The password rule: 6 to 20 ASCII letters and digits, the whole text.
  static bool isValidPassword(const std::string& password);

  int64_t actionType() const { return actionType_; }
  bool newRegister() const { return newRegister_; }
  void setNewRegister(bool v) { newRegister_ = v; }
  // Empty: the signed-in account's own number (setting its password).
  const std::string& mobileNumber() const { return mobileNumber_; }
  void setMobileNumber(const std::string& v) { mobileNumber_ = v; }
  void setAccessTokenFrom3thParty(const std::optional<std::string>& v) { accessTokenFrom3thParty_ = v; }
  void setOpenId(const std::optional<std::string>& v) { openId_ = v; }
  void setVerifySuccessBlock(PhoneInfoBlock b) { verifySuccessBlock_ = std::move(b); }
  void setSuccessBlock(Block b) { successBlock_ = std::move(b); }
  void setFailureBlock(Block b) { failureBlock_ = std::move(b); }
  int64_t countDownNumber() const { return countDownNumber_; }
  void setCountDownNumber(int64_t v) { countDownNumber_ = v; }

  // ---- Views ----
  const std::shared_ptr<ui::TextField>& codeTextField() const { return codeTextField_; }
  const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
  const std::shared_ptr<ui::Label>& sentToLabel() const { return sentToLabel_; }
  const std::shared_ptr<QVFlatButton>& nextButton() const { return nextButton_; }
  const std::shared_ptr<QVFlatButton>& resendCodeButton() const { return resendCodeButton_; }
  // "重新发送(%d)" with the seconds left.
  std::string resendTitle() const;

  // ---- Actions ----
  void next();
  void resend();

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void cancelAppRequests() override;

 private:
  using Self = QVVerifyPhoneNumberViewController;
  std::shared_ptr<ui::TextField> makeField(double top, const std::string& placeholder);
  void startCountDown();
  void stopCountDown();
  void updateResendButtonTitleForCountDown();
  void setNavigationInteraction(bool enabled);
  // Checks the typed code; `step` runs when the server says it is right.
  void bindPhoneNumberVerifyWithBlock(Block step);
  void registerPhoneNumber();
  void resetPhoneNumberPassword();
  void sinaBindingMobile();
  void changePassword();
  void uploadAddressBook();
  void addressBookDidUpload();
  void tencentRegisterUserInfo();
  std::string typedCode() const;
  std::string typedPassword() const;

  int64_t actionType_ = 0;
  bool newRegister_ = false;
  std::string mobileNumber_;
  std::optional<std::string> accessTokenFrom3thParty_;
  std::optional<std::string> openId_;
  PhoneInfoBlock verifySuccessBlock_;
  Block successBlock_;
  Block failureBlock_;
  int64_t countDownNumber_ = 0;
  std::shared_ptr<fnd::Timer> countDownTimer_;

  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<ui::ImageView> codeBackground_;
  std::shared_ptr<ui::TextField> codeTextField_;
  std::shared_ptr<ui::TextField> passwordTextField_;
  std::shared_ptr<ui::Label> sentToLabel_;
  std::shared_ptr<QVFlatButton> nextButton_;
  std::shared_ptr<QVFlatButton> resendCodeButton_;

  std::shared_ptr<WSQVMobileVerifyCodeRequestModel> mobileVerifyCodeRequestModel_;
  std::shared_ptr<WSQVMobeilBindRequestModel> mobileBindRequestModel_;
  std::shared_ptr<WSQVMobileVerifyRequestModel> resendVerifyCodeRequestModel_;
  std::shared_ptr<WSQVChangePasswordRequestModel> changePasswordRequestModel_;
};

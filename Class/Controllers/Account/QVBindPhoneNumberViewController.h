// QVBindPhoneNumberViewController: the first step of every phone path. The
// user types a mainland number; the screen decides whether an SMS code is to
// be asked for and for what (action 0 bind a number, also during an outside
// registration; 1 register; 2 set a forgotten password; 3 bind a number and
// give a password) and the login manager pushes the verification screen once
// the code is sent.
//
// A code stays good for the server's `mobileVerifyCodeLimit` seconds: while
// that countdown runs, "下一步" with the same number opens the verification
// screen again at once with the seconds left, and asks nothing.
//
// Made only by the login manager (its phone-number-entry hand-over). Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVGreyStyleTextField.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace fnd {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class QVFlatButton;
class WeiboEngine;

class QVBindPhoneNumberViewController : public QVRXBaseViewController, public QVGreyStyleTextFieldDelegate {
 public:
  using PhoneInfoBlock = QVLoginManager::PhoneInfoBlock;
  using Block = QVLoginManager::Block;

  QVBindPhoneNumberViewController() : QVBindPhoneNumberViewController(0) {}
  explicit QVBindPhoneNumberViewController(int64_t actionType);
  ~QVBindPhoneNumberViewController() override;
  RUXI_CLASS(QVBindPhoneNumberViewController, QVRXBaseViewController)

  // The screen for a login manager's request.
  static std::shared_ptr<QVBindPhoneNumberViewController> makeWithEntry(const QVLoginManager::PhoneNumberEntry& entry);

  int64_t phoneNumberActionType() const { return phoneNumberActionType_; }
  bool newRegister() const { return newRegister_; }
  void setNewRegister(bool v) { newRegister_ = v; }
  const std::optional<std::string>& accessTokenFrom3thParty() const { return accessTokenFrom3thParty_; }
  void setAccessTokenFrom3thParty(const std::optional<std::string>& v) { accessTokenFrom3thParty_ = v; }
  const std::optional<std::string>& openId() const { return openId_; }
  void setOpenId(const std::optional<std::string>& v) { openId_ = v; }
  void setSuccessBlock(PhoneInfoBlock b) { successBlock_ = std::move(b); }
  void setFailureBlock(Block b) { failureBlock_ = std::move(b); }
  const std::optional<std::string>& lastMobileNumber() const { return lastMobileNumber_; }
  double countDownTime() const { return countDownTime_; }

  // ---- Views ----
  const std::shared_ptr<QVGreyStyleTextField>& phoneNumberInputField() const { return phoneNumberInputField_; }
  const std::shared_ptr<ui::ImageView>& fieldBackground() const { return fieldBackground_; }
  const std::shared_ptr<ui::Label>& hintLabel() const { return hintLabel_; }
  const std::shared_ptr<QVFlatButton>& nextButton() const { return nextButton_; }
  const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }

  // ---- Actions ----
  void next();
  void skip();
  // The verification screen sent a new code: the countdown starts again in full.
  void resentVerifyCode();
  // YES when the skip button is shown (see the rule in the .cpp).
  bool hideSkip() const;
  // The title of the action.
  std::optional<std::string> titleWithAction() const;

  void textFieldTextDidChangedIsValid(const std::string& text, bool isValid) override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void backButtonPressed(const fnd::ObjectRef& sender) override;
  void cancelButtonPressed(const fnd::ObjectRef& sender) override;

 private:
  void requestCode(int64_t action, const std::string& number, bool newRegister, PhoneInfoBlock verified);
  void statusDidArrive(const fnd::Value& status, const std::string& number);
  void startCountDown();
  void stopCountDown();
  void armPhoneSignIn();

  int64_t phoneNumberActionType_ = 0;
  bool newRegister_ = false;
  std::optional<std::string> accessTokenFrom3thParty_;
  std::optional<std::string> openId_;
  PhoneInfoBlock successBlock_;
  Block failureBlock_;
  std::optional<std::string> lastMobileNumber_;
  double countDownTime_ = 0;
  std::shared_ptr<fnd::Timer> countDownResendDelayTimer_;
  std::shared_ptr<WeiboEngine> wbEngine_;

  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<QVGreyStyleTextField> phoneNumberInputField_;
  std::shared_ptr<ui::ImageView> fieldBackground_;
  std::shared_ptr<ui::Label> hintLabel_;
  std::shared_ptr<QVFlatButton> nextButton_;
  std::shared_ptr<ui::Button> skipButton_;
};

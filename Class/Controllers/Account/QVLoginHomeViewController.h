// QVLoginHomeViewController: the first screen of every sign-in, presented by
// the login gate as the root of its own navigation controller (isPresent:
// only then a close button). It offers sign-in by phone number and password,
// through WeChat (hidden without the WeChat app), QQ and the microblog
// service, registration by phone number and the forgotten-password path. It
// does no account work itself: it checks what was typed, asks the login
// manager, and closes the login through the gate when the manager reports
// success. The phone number last typed is kept in the settings and prefilled.
//
// Phone sign-in checks, in order (only the first failing one is told):
// "请输入手机号", "请输入密码", "请输入有效的手机号码" (exactly 11 characters,
// the first the digit 1); then, 0.3 s later, without the API host "网络连接超时
// \n请稍后重试", else the number's status: "Registered" signs in, "NotBinded"
// says "您的手机号还没注册", "Binded" asks for an SMS code to set a password.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/TextField.h"

namespace ui {
class Button;
class ImageView;
class TextField;
}  // namespace ui
class QVFlatButton;

// Posted by the verification screen once a reset password signs the user in.
inline constexpr const char* kQVRUXIDidResetPsdLoginSuccNotification = "QVRUXIDidResetPsdLoginSuccNotification";

class QVLoginHomeViewController : public QVRXBaseViewController, public ui::TextFieldDelegate {
 public:
  // The navigation bar hidden, swipe-back off.
  QVLoginHomeViewController();
  ~QVLoginHomeViewController() override;
  RUXI_CLASS(QVLoginHomeViewController, QVRXBaseViewController)

  static constexpr double kLoginDelay = 0.3;
  static constexpr double kSocialCloseDelay = 0.5;

  bool isPresent() const { return isPresent_; }
  // Before the view loads.
  void setIsPresent(bool v) { isPresent_ = v; }

  // ---- Views ----
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::ImageView>& sloganImageView() const { return sloganImageView_; }
  const std::shared_ptr<ui::TextField>& userNameTextField() const { return userNameTextField_; }
  const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
  const std::shared_ptr<ui::ImageView>& userNameBackground() const { return userNameBackground_; }
  const std::shared_ptr<ui::ImageView>& passwordBackground() const { return passwordBackground_; }
  const std::shared_ptr<QVFlatButton>& loginButton() const { return loginButton_; }
  const std::shared_ptr<ui::Button>& registerButton() const { return registerButton_; }
  const std::shared_ptr<ui::Button>& forgetButton() const { return forgetButton_; }
  const std::shared_ptr<ui::ImageView>& separatorView() const { return separatorView_; }
  const std::shared_ptr<ui::Button>& wechatButton() const { return wechatButton_; }
  const std::shared_ptr<ui::Button>& tencentButton() const { return tencentButton_; }
  const std::shared_ptr<ui::Button>& sinaButton() const { return sinaButton_; }

  // ---- Actions ----
  // Checks the fields; NO always (a return key does not insert).
  bool doLogin();
  static bool validateMobileNum(const std::string& text);
  void doDoLoginThings();
  void mobileLoginButtonTouched();
  void registerMobile();
  void resetMobilePasswordButtonTouched();
  void wechatLoginButtonTouched();
  void qqLoginButtonTouched();
  void sinaLoginButtonTouched();
  void backButtonAction();
  void dismissKeyboard();
  // Closes the modal login through the gate.
  void successAction();
  void resetPsdAndLoginSucc();

  // ---- Delegate and overrides ----
  bool textFieldShouldReturn(ui::TextField& field) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // "QVRUXIDidResetPsdLoginSuccNotification" runs resetPsdAndLoginSucc while the screen lives.
  void addGlobalNotification() override;

 private:
  void statusDidArrive(const fnd::Value& status, const std::string& number, const std::string& password);
  void startQQLogin();
  // successAction after a delay on the main loop, while the screen lives.
  void closeAfter(double seconds);
  std::shared_ptr<ui::TextField> makeField(const ui::Rect& background, const std::string& placeholder,
                                           std::shared_ptr<ui::ImageView>* backgroundOut);
  void layoutSocialButtons();

  bool isPresent_ = false;
  std::vector<fnd::NotificationCenter::Token> observers_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::ImageView> sloganImageView_;
  std::shared_ptr<ui::TextField> userNameTextField_;
  std::shared_ptr<ui::TextField> passwordTextField_;
  std::shared_ptr<ui::ImageView> userNameBackground_;
  std::shared_ptr<ui::ImageView> passwordBackground_;
  std::shared_ptr<QVFlatButton> loginButton_;
  std::shared_ptr<ui::Button> registerButton_;
  std::shared_ptr<ui::Button> forgetButton_;
  std::shared_ptr<ui::ImageView> separatorView_;
  std::shared_ptr<ui::Button> wechatButton_;
  std::shared_ptr<ui::Button> tencentButton_;
  std::shared_ptr<ui::Button> sinaButton_;
};

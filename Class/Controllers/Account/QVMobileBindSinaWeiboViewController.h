// QVMobileBindSinaWeiboViewController: the offer, right after a new user's
// phone number was verified, to attach a microblog account to the new
// account ("绑定新浪微博"). The red button starts the microblog authorisation
// through the login manager with the phone registration's number, password
// and code; when the server allows it, "跳过，暂不绑定 >" goes on to the
// registration profile without one. Going back makes the login home the
// manager's current screen again.
//
// Pushed by the verification screen inside the login navigation. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class QVFlatButton;

class QVMobileBindSinaWeiboViewController : public QVRXBaseViewController {
 public:
  QVMobileBindSinaWeiboViewController();
  RUXI_CLASS(QVMobileBindSinaWeiboViewController, QVRXBaseViewController)

  const std::string& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(const std::string& v) { phoneNumber_ = v; }
  // As typed; it stays in memory.
  const std::string& password() const { return password_; }
  void setPassword(const std::string& v) { password_ = v; }
  const std::string& verifiyCode() const { return verifiyCode_; }
  void setVerifiyCode(const std::string& v) { verifiyCode_ = v; }

  const std::shared_ptr<ui::ImageView>& logoView() const { return logoView_; }
  const std::shared_ptr<ui::Label>& explanationLabel() const { return explanationLabel_; }
  const std::shared_ptr<QVFlatButton>& bindButton() const { return bindButton_; }
  // nil unless the server constant `skipMobileSinaBindOnRegister` is on.
  const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }

  // The red button: the microblog authorisation with the phone information.
  void bindSinaWeibo();
  void skipButtonPressed(const fnd::ObjectRef& sender);
  void backButtonPressed(const fnd::ObjectRef& sender) override;
  void adjustTopShadowImageView() override;
  void viewDidLoad() override;

 private:
  std::string phoneNumber_;
  std::string password_;
  std::string verifiyCode_;
  std::shared_ptr<ui::ImageView> logoView_;
  std::shared_ptr<ui::Label> explanationLabel_;
  std::shared_ptr<QVFlatButton> bindButton_;
  std::shared_ptr<ui::Button> skipButton_;
};

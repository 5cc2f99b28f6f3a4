// QVWeiboURLViewController: the web authorisation page of the microblog
// service, shown in its own navigation controller with a "取消" button. It
// loads the given authorize address (after deleting the cookies kept for the
// service's host, so every authorisation starts signed out) and dismisses the
// progress HUD once the page has loaded.
//
// The page's token callback is the exact redirect address named by the
// authorize address ("redirect_uri"): a navigation to that address (with a
// query or none) is not loaded; the delegate receives the full address and
// the page closes. The cancel button tells the delegate authorizeCanceled and
// closes the page; a cancel is reported only when the user closes it.
//
// The page itself is the kit's stand-in of a web view over the service's page
// (kits::WebAuthorizationPage); this screen draws what it shows and passes on
// the user's approval.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Kits/WebAuthorizationPage.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class QVWeiboURLViewController;

class QVWeiboURLViewControllerDelegate {
 public:
  virtual ~QVWeiboURLViewControllerDelegate() = default;
  virtual void authorizeWebViewDidReceiveAuthorizeCode(QVWeiboURLViewController& page, const std::string& url) {}
  virtual void authorizeCanceled() {}
};

class QVWeiboURLViewController : public QVRXBaseViewController {
 public:
  // initWithURLString:
  explicit QVWeiboURLViewController(std::string urlString);
  RUXI_CLASS(QVWeiboURLViewController, QVRXBaseViewController)

  void setDelegate(const std::shared_ptr<QVWeiboURLViewControllerDelegate>& delegate) { delegate_ = delegate; }
  const std::string& urlString() const { return urlString_; }
  // The redirect address read from the authorize address ("" when it names none).
  const std::string& redirectURI() const { return redirectURI_; }
  kits::WebAuthorizationPage& page() { return page_; }
  const std::shared_ptr<ui::Button>& approveButton() const { return approveButton_; }
  const std::shared_ptr<ui::Label>& headingLabel() const { return headingLabel_; }

  // The navigation bar's cancel button.
  void cancelButtonPressed(const fnd::ObjectRef& sender) override;
  // The page's approval button.
  void approveButtonPressed();

  void viewDidLoad() override;

 private:
  bool shouldStartLoad(const std::string& url);
  void close();
  void showPage();

  std::string urlString_;
  std::string redirectURI_;
  std::weak_ptr<QVWeiboURLViewControllerDelegate> delegate_;
  kits::WebAuthorizationPage page_;
  std::shared_ptr<ui::Label> headingLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Button> approveButton_;
  bool closed_ = false;
};

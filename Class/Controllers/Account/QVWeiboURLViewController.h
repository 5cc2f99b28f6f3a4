// QVWeiboURLViewController: the microblog service's web sign-in page, a
// second-family web page (JXEmbedURLViewController) over the service's
// authorize address, shown in its own navigation controller with "取消".
//
// Before the page is asked for, every cookie the shared cookie store holds for
// the authorize address's host is deleted, so each sign-in starts signed out
// at the service. The sign-in's answer is the redirect address named by the
// authorize address ("redirect_uri"): a navigation to exactly that address
// (with a query or none) is not loaded; the delegate receives the full address
// (it carries the tokens, so it is never written to the console) and the page
// closes without reporting a cancel. Every other navigation loads, unlogged.
// "取消" tells the delegate authorizeCanceled and closes the page. A finished
// load only hides the progress HUD.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Account/JXEmbedURLViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVWeiboURLViewController;

class QVWeiboURLViewControllerDelegate {
 public:
  virtual ~QVWeiboURLViewControllerDelegate() = default;
  virtual void authorizeWebViewDidReceiveAuthorizeCode(QVWeiboURLViewController& page, const std::string& url) {}
  virtual void authorizeCanceled() {}
};

class QVWeiboURLViewController : public JXEmbedURLViewController {
 public:
  // initWithURLString:
  explicit QVWeiboURLViewController(std::string urlString);
  RUXI_CLASS(QVWeiboURLViewController, JXEmbedURLViewController)

  void setDelegate(const std::shared_ptr<QVWeiboURLViewControllerDelegate>& delegate) { delegate_ = delegate; }
  // The redirect address read from the authorize address ("" when it names none).
  const std::string& redirectURI() const { return redirectURI_; }

  // The navigation bar's cancel button.
  void cancelButtonPressed(const fnd::ObjectRef& sender) override;

  void viewDidLoad() override;

  bool webViewShouldStartLoadWithRequestNavigationType(web::WebView& webView, const net::URLRequest& request,
                                                       web::WebViewNavigationType type) override;
  void webViewDidFinishLoad(web::WebView& webView) override;

 private:
  void close();

  std::string redirectURI_;
  std::weak_ptr<QVWeiboURLViewControllerDelegate> delegate_;
  bool closed_ = false;
};

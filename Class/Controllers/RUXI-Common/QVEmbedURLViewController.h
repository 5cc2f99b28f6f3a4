// QVEmbedURLViewController: a web page inside the application (the kit's web
// view, web::WebView), pushed or presented with an address. It loads the page
// when the API host is reachable (else the toast "网络连接超时\n请稍后重试"),
// takes its title from the page ("Ruxi" when the page has none), reloads on
// every appearance after the first, on becoming active and after a microblog
// binding started from a page link ("EmbedURLSinaAuthorizationSuccess"), but
// never while it is leaving.
//
// Its link policy, asked before every load: an "itms" or "https" address, or
// one naming the application store's host, opens outside the application and
// is not loaded (so an https page given to the screen opens outside too); an
// address containing "closesmartview" is not loaded and the screen closes
// 0.5 s later; anything else loads.
//
// The fixed pages derive from it: QVTermsViewController, QVAppShowsViewController.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Web/WebView.h"

inline constexpr const char* kEmbedURLSinaAuthorizationSuccessNotification = "EmbedURLSinaAuthorizationSuccess";

class QVEmbedURLViewController : public QVRXBaseViewController, public web::WebViewDelegate {
 public:
  RUXI_CLASS(QVEmbedURLViewController, QVRXBaseViewController)
  // initWithURLString:
  explicit QVEmbedURLViewController(std::string urlString = "");
  ~QVEmbedURLViewController() override;

  // The host of the application store (links to it open outside); a setting
  // (RUXI_APP_STORE_HOST), "apps.example" unless set.
  static std::string appStoreHost();

  const std::shared_ptr<web::WebView>& webView() const { return webView_; }
  const std::string& embedURL() const { return embedURL_; }
  void setEmbedURL(std::string url) { embedURL_ = std::move(url); }
  bool viewWillDisappearFlag() const { return viewWillDisappear_; }

  virtual void reloadWebView();
  virtual void setViewControllerTitleFromWebView(web::WebView& webView);
  void cancelButtonPressed(const fnd::ObjectRef& sender) override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void addGlobalNotification() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;

  // ---- The web view's delegate ----
  bool webViewShouldStartLoadWithRequestNavigationType(web::WebView& webView, const net::URLRequest& request,
                                                       web::WebViewNavigationType type) override;
  void webViewDidFinishLoad(web::WebView& webView) override;
  // A failed load leaves the page as it is and the progress indicator up, but
  // the indicator no longer takes touches: the navigation bar's back button
  // still leaves the page.
  void webViewDidFailLoadWithError(web::WebView& webView, const fnd::ErrorRef& error) override;

 protected:
  // The progress indicator over the window, taking its touches while a load runs.
  static void showProgressIndicator();
  // Takes the indicator down and gives it back its touches for whoever shows it next.
  static void hideProgressIndicator();
  void setViewWillDisappearFlag(bool v) { viewWillDisappear_ = v; }
  // Shows the progress indicator and loads the address with a default request.
  void loadEmbedURL();

 private:
  std::shared_ptr<web::WebView> webView_;
  std::string embedURL_;
  bool viewWillDisappear_ = false;
  fnd::NotificationCenter::Token bindingObserver_;
};

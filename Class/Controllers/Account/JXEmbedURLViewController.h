// JXEmbedURLViewController: the second screen family's in-app web page (the
// kit's web view, web::WebView, over the list screen's view). It loads its
// address at once, ignoring any locally kept copy and giving up after 5 s
// (with the toast "当前网络不可用" first when the HTTP client knows the
// network is down); the title is the page's own (webPageTitle), else the
// "GGGuide" text; "取消" on the left closes the screen (dismissed when
// presented, else popped), "更多" on the right offers "刷新" (load the address
// again) and "取消". A page that fails to load shows JXEmbedUrlEmptyView over
// itself; a tap on it loads the address again. Becoming active reloads.
//
// Its link policy, asked before every load: the request is written to the
// console (scheme, address, query, relative path, parameters; the values of
// token-like query keys written as "<redacted>"); "shareTitle" and
// "shareDesc" of the query are kept (percent-decoded); an address whose path
// contains "share" is not loaded; one containing "closesmartview" is not
// loaded and the screen closes 0.5 s later; anything else loads.
//
// QVWeiboURLViewController derives from it.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/JXBaseTableViewController.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Web/WebView.h"

class HJActionSheet;
class JXEmbedUrlEmptyView;

class JXEmbedURLViewController : public JXBaseTableViewController, public web::WebViewDelegate {
 public:
  static constexpr double kLoadTimeout = 5;

  // +viewControllerWithURLString: and initWithURLString:
  static std::shared_ptr<JXEmbedURLViewController> viewControllerWithURLString(const std::string& urlString);
  explicit JXEmbedURLViewController(std::string urlString = "");
  ~JXEmbedURLViewController() override;
  RUXI_CLASS(JXEmbedURLViewController, JXBaseTableViewController)

  void initSettings() override;

  const std::shared_ptr<web::WebView>& webView() const { return webView_; }
  const std::string& embedURL() const { return embedURL_; }
  const std::string& urlString() const { return urlString_; }
  const std::string& webPageTitle() const { return webPageTitle_; }
  const std::string& shareTitle() const { return shareTitle_; }
  const std::string& shareDesc() const { return shareDesc_; }
  // Made on first use with the screen's view size.
  const std::shared_ptr<JXEmbedUrlEmptyView>& emptyView();
  const std::shared_ptr<HJActionSheet>& moreSheet() const { return moreSheet_; }

  virtual void reloadWebView();
  // "刷新": the address again, with a plain request.
  void refreshWithInfo(const fnd::Value& info);
  // Does nothing.
  void shareWithInfo(const fnd::Value& info) {}
  void moreButtonClick();
  virtual void cancelButtonPressed(const fnd::ObjectRef& sender);

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void updateNavigationBar(bool animated) override;
  void addGlobalNotification() override;

  // ---- The web view's delegate ----
  bool webViewShouldStartLoadWithRequestNavigationType(web::WebView& webView, const net::URLRequest& request,
                                                       web::WebViewNavigationType type) override;
  void webViewDidFinishLoad(web::WebView& webView) override;
  void webViewDidFailLoadWithError(web::WebView& webView, const fnd::ErrorRef& error) override;

 protected:
  // The address once more, ignoring local copies, within 5 s.
  void loadEmbedURLFresh();
  // Dismissed when presented, else popped, animated.
  void closeScreen();

 private:
  std::shared_ptr<web::WebView> webView_;
  std::string embedURL_;
  std::string urlString_;
  std::string webPageTitle_;
  std::string shareTitle_;
  std::string shareDesc_;
  std::shared_ptr<JXEmbedUrlEmptyView> emptyView_;
  std::shared_ptr<HJActionSheet> moreSheet_;
  fnd::NotificationCenter::Token activeObserver_;
};

// WebView: the phone's in-app web page, our own over an HTML and CSS layout
// engine (litehtml), drawn through the kit's cairo renderer.
//
// What it does:
// - loadRequest() loads http and https addresses only, through the URL
//   connection (so the shared cookie store's cookies go out and come back);
//   any other scheme (file:, data:, javascript:, an app's own scheme) is never
//   loaded: the delegate's failure comes with kURLErrorUnsupportedURL. Every
//   navigation, the first load, a followed link and a reload alike, is first
//   offered to the delegate's decision, which may refuse it (nothing loads).
// - A page arrives whole, is decoded by its charset (UTF-8 unless the reply
//   names another), its linked style sheets are fetched, then it is laid out to
//   the view's width and drawn in a scroll view; pictures come afterwards and
//   the page is laid out again as each arrives. A reply that is not HTML is
//   shown as plain text. An HTTP status of 400 or above still shows its page.
// - documentTitle() is the text of the page's title element (what a page's
//   "document.title" answers); there is no script engine, so a page that
//   builds itself by script shows only its HTML.
// - A tap on a link resolves it against the page's address and offers it to
//   the delegate (LinkClicked); reload() loads the current address again.
//
// Delegate calls, on the main loop: decision, didStartLoad, then didFinishLoad
// or didFailLoadWithError (a refused decision calls nothing more; stopLoading
// and a newer load end the older one without a call).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/UI/View.h"

namespace ui {
class ScrollView;
}  // namespace ui

namespace web {

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebView;

// Every method is optional.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView& webView, const net::URLRequest& request,
                                                               WebViewNavigationType type) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& webView) {}
  virtual void webViewDidFinishLoad(WebView& webView) {}
  virtual void webViewDidFailLoadWithError(WebView& webView, const fnd::ErrorRef& error) {}
};

// Where every view's loads (a page, its style sheets, its pictures) are
// answered: over the URL connection unless a test or a fuzz entry point
// answers them from memory. An answer still arrives on a later turn of the
// main loop, as a load's does; an error stands for a failed load.
struct WebResourceAnswer {
  net::HTTPURLResponseRef response;
  fnd::Bytes body;
  fnd::ErrorRef error;
};
using WebResourceSource = std::function<WebResourceAnswer(const net::URLRequest& request)>;
// From now on (an empty source: the URL connection again). Main thread only.
void setWebResourceSourceForTesting(WebResourceSource source);

class WebPage;

class WebView : public ui::View {
 public:
  explicit WebView(const ui::Rect& frame);
  ~WebView() override;

  // Held weakly.
  void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

  void loadRequest(const net::URLRequest& request);
  void reload();
  void stopLoading();
  bool isLoading() const;
  // The request of the page shown or loading; nullopt before the first load.
  const std::optional<net::URLRequest>& request() const { return request_; }
  // The address the shown page came from (after redirects); "" before one came.
  const std::string& pageURL() const;
  // The page's title element's text, white space collapsed; "" without one.
  const std::string& documentTitle() const;
  // The page as received, decoded to UTF-8.
  const std::string& pageSource() const;
  ui::ScrollView& scrollView() const { return *scrollView_; }
  // The laid-out page's height in points (0 before a page).
  double contentHeight() const;

  void layoutSubviews() override;

  // The page's tap on a link (an address as written in the page).
  void linkActivated(const std::string& href);

 private:
  friend class WebPage;
  void startNavigation(const net::URLRequest& request, WebViewNavigationType type);
  void pageDidLoad();
  void pageDidFail(const fnd::ErrorRef& error);
  // A picture came: the page is laid out and drawn again.
  void documentLaidOut();

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> documentView_;
  std::shared_ptr<WebPage> page_;     // shown
  std::shared_ptr<WebPage> pending_;  // loading, shown once it has come
  std::optional<net::URLRequest> request_;
  double laidOutWidth_ = -1;
};

}  // namespace web

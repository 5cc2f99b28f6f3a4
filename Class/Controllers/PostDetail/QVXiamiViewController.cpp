/*
 * Forms the page address from the web host setting and, once the base screen has loaded, fills the
 * area under the navigation bar with a web view showing it.
 */
#include "Class/Controllers/PostDetail/QVXiamiViewController.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/Web/WebView.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVXiamiViewController::QVXiamiViewController() = default;

std::string QVXiamiViewController::pageURLString() {
  return fnd::format("http://%@%@", NSStringRUXI::webHost(), std::string(kPagePath));
}

void QVXiamiViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  setTitle(kTitle);
  const ui::Rect bounds = view()->bounds();
  const double top = UIDeviceTools::below7() ? 44 : 64;
  // The height is reduced by the top offset: a 568-point-high view with top 64 gets 504.
  webView_ = std::make_shared<web::WebView>(ui::Rect{bounds.x(), top, bounds.width(), bounds.height() - top});
  view()->addSubview(webView_);
  webView_->loadRequest(net::URLRequest(pageURLString()));
}

// QVXiamiViewController: the small web page about the music service's app,
// pushed by the post screen's music-service button. A web view under the
// navigation bar (its top at 64 points, 44 before system 7) loads "/xm" of the
// product's web site (the web host setting); the title is "下载虾米音乐提示".
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

namespace web {
class WebView;
}

class QVXiamiViewController : public QVRXBaseViewController {
 public:
  static constexpr const char* kTitle = "下载虾米音乐提示";
  static constexpr const char* kPagePath = "/xm";

  QVXiamiViewController();
  RUXI_CLASS(QVXiamiViewController, QVRXBaseViewController)

  // The page's address on the product's web site.
  static std::string pageURLString();
  const std::shared_ptr<web::WebView>& webView() const { return webView_; }

  void viewDidLoad() override;

 private:
  std::shared_ptr<web::WebView> webView_;
};

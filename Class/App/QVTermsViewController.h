// QVTermsViewController: the terms of use, an in-app web page titled
// "使用条款" whatever the page's own title. The address is a setting
// (RUXI_TERMS_URL), the web host's "/terms" unless set.
#pragma once

#include <string>

#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"

class QVTermsViewController : public QVEmbedURLViewController {
 public:
  RUXI_CLASS(QVTermsViewController, QVEmbedURLViewController)
  QVTermsViewController();
  static std::string termsURL();
  void setViewControllerTitleFromWebView(web::WebView& webView) override;
};

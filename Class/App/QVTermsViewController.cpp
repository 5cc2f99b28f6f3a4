/*
 * Gives the embedded web page its address and fixes the screen's title.
 */
#include "Class/App/QVTermsViewController.h"

#include <cstdlib>

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

QVTermsViewController::QVTermsViewController() : QVEmbedURLViewController(termsURL()) {
  setTitle(fnd::localizedString("使用条款"));
}

// Static because it supplies the base constructor's argument, before this object is built.
std::string QVTermsViewController::termsURL() {
  // A variable set to empty text counts as unset.
  if (const char* setting = std::getenv("RUXI_TERMS_URL"); setting && *setting) return setting;
  return fnd::format("http://%@/terms", NSStringRUXI::webHost());
}

void QVTermsViewController::setViewControllerTitleFromWebView(web::WebView&) {
  // The page's own title never replaces the screen's.
}

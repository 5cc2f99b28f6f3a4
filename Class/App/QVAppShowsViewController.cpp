/*
 * Builds the address of the apps page and loads it into the embedded web view once the view has
 * loaded, and again on each later reloadWebView call.
 */
#include "Class/App/QVAppShowsViewController.h"

#include <cstdlib>

#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"

QVAppShowsViewController::QVAppShowsViewController() : QVEmbedURLViewController("") {
  setTitle(fnd::localizedString("推荐应用"));
}

std::string QVAppShowsViewController::appShowsURL() {
  // A variable that is set but empty counts as unset.
  if (const char* setting = std::getenv("RUXI_APP_SHOWS_URL"); setting && *setting) return setting;
  return fnd::format("http://%@/apps", NSStringRUXI::webHost());
}

std::string QVAppShowsViewController::versionedURL() {
  const std::string version =
      fnd::format("iPhone:%@.%@", WSQVUserSettings::getInstance()->appVersion(), std::string("0"));
  return appShowsURL() + "?appVersion=" + NSStringRuXiOriginTools::urlEncode(version).value_or("");
}

void QVAppShowsViewController::viewDidLoad() {
  QVEmbedURLViewController::viewDidLoad();
  reloadWebView();
}

void QVAppShowsViewController::reloadWebView() {
  // Always, even while the screen leaves: the version may have changed.
  if (!webView()) return;
  // Set before the request is made, which reads it back through embedURL().
  setEmbedURL(versionedURL());
  showProgressIndicator();
  webView()->loadRequest(net::URLRequest(embedURL()));
}

// QVAppShowsViewController: the recommended applications, an in-app web page
// titled "推荐应用" whose address carries the running version:
// "?appVersion=" and the escaped "iPhone:<stored app version>.0". It loads at
// the end of viewDidLoad and again on becoming active, after a microblog
// binding and on every reappearance (even while leaving). The page address is
// a setting (RUXI_APP_SHOWS_URL), the web host's "/apps" unless set.
#pragma once

#include <string>

#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"

class QVAppShowsViewController : public QVEmbedURLViewController {
 public:
  RUXI_CLASS(QVAppShowsViewController, QVEmbedURLViewController)
  QVAppShowsViewController();
  static std::string appShowsURL();
  // The page address with the version parameter, as loaded.
  static std::string versionedURL();
  void viewDidLoad() override;
  void reloadWebView() override;
};

#include "Class/Controllers/Account/QVLoginManager.h"

#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"

std::shared_ptr<QVLoginManager> QVLoginManager::getInstance() {
  static const auto instance = std::make_shared<QVLoginManager>();
  return instance;
}

bool QVLoginManager::isLoggedIn() const {
  auto account = WSQVAccountItem::getInstance();
  return account->accessToken().has_value() && account->uid().has_value();
}

void QVLoginManager::logout(const std::optional<std::string>& message) {
  auto settings = WSQVUserSettings::getInstance();
  settings->setRecommendPersonIntroShown(false);
  // The phone number and code belong to the user signing out: cleared while the
  // per-user keys still name that user.
  settings->setMobileNumber(std::nullopt);
  settings->setMobileVerifyCode(std::nullopt);
  settings->setUserSource(0);
  settings->setShouldShowTabUpdateBadge(false);
  WSQVAccountItem::getInstance()->reset();
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIDidLogoutNotification);

  fnd::RunLoop::main().performAfterDelay(this, kCleanUpDelay, [] {
    QVPersonItemFactory::getInstance()->reset();
    auto db = DatabaseManager::getInstance();
    db->cleanAllDatabase();
    db->commitDatabase();
  });
  if (message) UIAlertViewRUXI::postAlertWithMessage(*message);
}

void QVLoginManager::viewControllerViewDidAppear() {
  if (!pendingForcedLogoutMessage_) return;
  std::string message = *pendingForcedLogoutMessage_;
  pendingForcedLogoutMessage_.reset();
  logout(message);
}

#include "Class/App/AppDelegate.h"

#include <cstdio>

#include "Class/App/QVBundleSettings.h"
#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeiboKit.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSHJGlobal.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSRXGlobal_rx.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Store/ManagedObjectContext.h"
#include "Platform/Store/ManagedObjectModel.h"
#include "Platform/Store/PersistentStoreCoordinator.h"
#include "Platform/Store/StoreErrors.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/StoreModel.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

void logUnresolved(const fnd::ErrorRef& error) {
  std::string line =
      fnd::format("Unresolved error %@, %@", error, error ? fnd::Value(error->userInfo()) : fnd::Value());
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Moves a damaged store file and its journal out of the way under a name no
// earlier copy has (a second move within the same second keeps the first).
void moveStoreAside(const std::string& path) {
  static const char* const kSuffixes[] = {"", "-journal", "-wal", "-shm"};
  std::string stem = fnd::format("%@.unreadable-%lld", path, static_cast<long long>(fnd::now()));
  std::string aside = stem;
  for (int n = 1;; ++n) {
    bool taken = false;
    for (const char* suffix : kSuffixes) taken = taken || fnd::FileManager::fileExists(aside + suffix);
    if (!taken) break;
    aside = fnd::format("%@-%d", stem, n);
  }
  for (const char* suffix : kSuffixes) {
    std::string from = path + suffix;
    if (fnd::FileManager::fileExists(from)) fnd::FileManager::moveItem(from, aside + suffix);
  }
}

bool isDamagedStore(const fnd::ErrorRef& error) {
  return error && error->domain() == store::kStoreErrorDomain && error->code() == store::kFileReadCorruptFileError;
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::sharedAppDelegate() {
  static const auto instance = std::make_shared<AppDelegate>();
  return instance;
}

// ---- Life cycle ----

bool AppDelegate::applicationDidFinishLaunching() {
  auto& app = ui::Application::shared();
  // 1. The status bar, shown in the default style.
  app.setStatusBarHidden(false);
  app.setStatusBarStyle(ui::StatusBarStyle::Default);
  // 2. The logger's modules.
  LOG::sharedLOG()->setLogModules({"Audio", "NewPost"});
  // 3. The analytics front starts both services by itself on the
  //    did-finish-launching notification that follows this call (QVDataMonitor).
  // 4. No online-parameter kit is built: nothing to update.
  // 5. Internal-network mode off.
  WSQVUserSettings::getInstance()->setInnerNet(false);
  // 6. Publishing is not built: no unfinished publish job to turn into a draft.
  // 7. The settings bridge: the clear switch first, then the version text.
  QVBundleSettings::bundlePreferenceClearCacheSwitchAction();
  QVBundleSettings::updateBundleSettings();
  // 8. The crash-report stand-in keeps custom keys only; it has no start.
  // 9. The session of the service keyed by the launch key was opened by the
  //    analytics front's start (step 3).
  // 10. The icon badge cleared (the platform stand-in schedules no local notifications).
  app.setApplicationIconBadgeNumber(0);
  // 11. No push handler is built: no remote-notification registration.
  // 12. The HTTP defaults of both request families.
  WSRXGlobal_rx::globalSettings();
  WSHJGlobal::globalSettings();
  // The person identity map fetches unknown people's profiles from here on.
  WSQVPersonInfoRequestModel::installProfileFetch();
  // 13. The upgrade check (constants, bindings, a pending upgrade report).
  QVDataHelper::getInstance()->checkAppUpdate();
  // 14. The outside sign-in kits; the URLs their apps return with come here.
  QVLoginManager::getInstance()->login3thParty();
  kits::setReturnURLHandler([](const std::string& url, const std::string& sourceApplication) {
    AppDelegate::sharedAppDelegate()->applicationOpenURL(url, sourceApplication);
  });
  // 15. The window, black.
  window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window_->setBackgroundColor(ui::Color::blackColor());
  // 16. The root: the root navigation controller. (The side-menu container and
  //     the album side panel around it are not built.)
  window_->setRootViewController(navigationController());
  window_->makeKeyAndVisible();
  // 17. The splash screen and its ads are not built: no splash decision.
  return true;
}

void AppDelegate::applicationDidBecomeActive() {
  // 1. No push handler is built: no badge of its own to clear.
  auto hub = QVDataHelper::getInstance();
  // 2. The editor info (signed in only).
  hub->refreshEditorInfo();
  // 3. The crash-report and analytics stand-ins take no user identity.
  // 4. The unread counters (throttled, signed in only).
  hub->updateMessageCount();
  // 5. A pending upgrade report (signed in only).
  hub->reportAppUpdate();
  // 6.
  WSQVAccountItem::getInstance()->exchangeWebToken();
  // 7. The upgrade check.
  hub->checkAppUpdate();
}

bool AppDelegate::applicationOpenURL(const std::string& url, const std::string& sourceApplication) {
  if (url.find("oauth") != std::string::npos) return WeChatEngine::getInstance()->handleOpenURL(url);
  if (sourceApplication == kits::WeiboKit::kAppIdentifier) return WeiboEngine::getInstance()->handleOpenURL(url);
  const bool handled = kits::TencentOAuth::HandleOpenURL(url);
  FWStat::getInstance()->addStatObjectForType(fnd::Value(handled ? "tencentSSOSuccessCount" : "tencentSSOFailureCount"),
                                              14);
  if (!handled) TencentEngine::getInstance()->setQqSSOFailed(true);
  return handled;
}

void AppDelegate::applicationWillResignActive() {
  // The statistics centre closes its usage session on the notification itself (FWStat).
  saveContext();
  ui::Application::shared().setIdleTimerDisabled(false);
}

void AppDelegate::applicationWillEnterForeground() {
  // Neither the online-parameter kit nor the splash screen is built: nothing
  // to refresh and no splash to show again.
}

void AppDelegate::applicationWillTerminate() {
  // The statistics centre closes its usage session on the notification itself (FWStat).
  saveContext();
}

void AppDelegate::applicationDidReceiveMemoryWarning() { QVDataHelper::getInstance()->didReceiveMemoryWarning(); }

std::shared_ptr<QVRXNavigationController> AppDelegate::navigationController() {
  if (!navigationController_) {
    // The splash screen is not built: the program's start screen stands first.
    auto first = startScreenMaker_ ? startScreenMaker_() : std::make_shared<ui::ViewController>();
    navigationController_ = std::make_shared<QVRXNavigationController>(first);
  }
  return navigationController_;
}

void AppDelegate::resetWindowForTesting() {
  window_.reset();
  navigationController_.reset();
  startScreenMaker_ = nullptr;
}

// ---- Store ----

std::shared_ptr<const store::ManagedObjectModel> AppDelegate::managedObjectModel() {
  if (!managedObjectModel_) managedObjectModel_ = ruxiManagedObjectModel();
  return managedObjectModel_;
}

std::shared_ptr<store::PersistentStoreCoordinator> AppDelegate::persistentStoreCoordinator() {
  if (persistentStoreCoordinator_) return persistentStoreCoordinator_;
  auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(managedObjectModel());
  std::string path = fnd::appendPathComponent(fnd::AppHome::documentsPath(), "RUXI.sqlite");
  fnd::ErrorRef error;
  persistentStoreError_ = nullptr;
  if (!coordinator->addSQLiteStore(path, &error)) {
    logUnresolved(error);
    // Only a damaged file is moved aside. A file merely locked by another
    // process or closed to us by its mode holds the user's rows: it stays where
    // it is and the failure is reported.
    if (isDamagedStore(error) && fnd::FileManager::fileExists(path)) {
      moveStoreAside(path);
      error = nullptr;
      if (!coordinator->addSQLiteStore(path, &error)) logUnresolved(error);
    }
    persistentStoreError_ = error;
  }
  persistentStoreCoordinator_ = coordinator;
  return persistentStoreCoordinator_;
}

std::shared_ptr<store::ManagedObjectContext> AppDelegate::managedObjectContext() {
  if (managedObjectContext_) return managedObjectContext_;
  auto coordinator = persistentStoreCoordinator();
  if (coordinator) managedObjectContext_ = store::ManagedObjectContext::make(coordinator);
  return managedObjectContext_;
}

void AppDelegate::saveContext() {
  auto context = managedObjectContext_;
  if (!context || !context->hasChanges()) return;
  fnd::ErrorRef error;
  if (!context->save(&error)) {
    logUnresolved(error);
    context->rollback();
  }
}

void AppDelegate::resetObjectStoreForTesting() {
  managedObjectContext_.reset();
  persistentStoreCoordinator_.reset();
}

// Back to the first state between tests.
RUXI_RESET_HOOK(AppDelegateObjectStore, 0) {
  AppDelegate::sharedAppDelegate()->resetObjectStoreForTesting();
  AppDelegate::sharedAppDelegate()->resetWindowForTesting();
}

// A fresh application home for one test of the session and store code: empty
// user defaults, an empty keychain, a new object store stack in the home's
// Documents folder, and no in-memory session state.
#pragma once

#include <string>

#include "Class/App/AppDelegate.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Net/Keychain.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "tests/support/TempAppHome.h"

namespace testsupport {

class SessionTestHome {
 public:
  SessionTestHome() { resetSingletons(); }
  ~SessionTestHome() {
    AppDelegate::sharedAppDelegate()->resetObjectStoreForTesting();
    DatabaseManager::getInstance()->setManagedObjectContext(nullptr);
  }

  // Signs a user in the way the token request leaves the record.
  void signIn(const std::string& uid, const std::string& token = "tok-secret-7f3a9c") {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(token);
    account->setUid(uid);
  }
  void signOut() { WSQVAccountItem::getInstance()->reset(); }

  std::string storePath() const { return fnd::AppHome::documentsPath() + "/RUXI.sqlite"; }
  std::string defaultsPath() const { return fnd::UserDefaults::standard().filePath(); }
  const std::string& path() const { return home_.path(); }

  // Opens the store stack anew, as a new process would.
  void relaunchStore() {
    AppDelegate::sharedAppDelegate()->resetObjectStoreForTesting();
    DatabaseManager::getInstance()->updateContext();
  }

 private:
  void resetSingletons() {
    net::Keychain::shared().setFilePath("");
    net::Keychain::shared().reload();
    WSQVAccountItem::getInstance()->setMyselfPersonItem(nullptr);
    WSQVAccountItem::getInstance()->setEditorInfoArray({});
    relaunchStore();
  }

  TempAppHome home_;
};

}  // namespace testsupport

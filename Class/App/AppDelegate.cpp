#include "Class/App/AppDelegate.h"

#include <cstdio>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Store/ManagedObjectContext.h"
#include "Platform/Store/ManagedObjectModel.h"
#include "Platform/Store/PersistentStoreCoordinator.h"
#include "Platform/Store/StoreErrors.h"
#include "QVCore/VyCore/Core/Database/StoreModel.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

void logUnresolved(const fnd::ErrorRef& error) {
  std::string line = fnd::format("Unresolved error %@, %@", error, error ? fnd::Value(error->userInfo()) : fnd::Value());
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
}

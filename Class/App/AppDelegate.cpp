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

namespace {

void logUnresolved(const fnd::ErrorRef& error) {
  std::string line = fnd::format("Unresolved error %@, %@", error, error ? fnd::Value(error->userInfo()) : fnd::Value());
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Moves the store file and its journal out of the way under one new name.
void moveStoreAside(const std::string& path) {
  std::string aside = fnd::format("%@.unreadable-%lld", path, static_cast<long long>(fnd::now()));
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::string from = path + suffix;
    if (fnd::FileManager::fileExists(from)) {
      fnd::FileManager::removeItem(aside + suffix);
      fnd::FileManager::moveItem(from, aside + suffix);
    }
  }
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::sharedAppDelegate() {
  static const auto instance = std::make_shared<AppDelegate>();
  return instance;
}

std::shared_ptr<const store::ManagedObjectModel> AppDelegate::managedObjectModel() {
  if (!managedObjectModel_) managedObjectModel_ = store::ManagedObjectModel::named("RUXI");
  return managedObjectModel_;
}

std::shared_ptr<store::PersistentStoreCoordinator> AppDelegate::persistentStoreCoordinator() {
  if (persistentStoreCoordinator_) return persistentStoreCoordinator_;
  auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(managedObjectModel());
  std::string path = fnd::appendPathComponent(fnd::AppHome::documentsPath(), "RUXI.sqlite");
  fnd::ErrorRef error;
  if (!coordinator->addSQLiteStore(path, &error)) {
    logUnresolved(error);
    if (fnd::FileManager::fileExists(path)) {
      moveStoreAside(path);
      error = nullptr;
      if (!coordinator->addSQLiteStore(path, &error)) logUnresolved(error);
    }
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

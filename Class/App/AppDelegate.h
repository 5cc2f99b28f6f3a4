// AppDelegate: the application's delegate. So far it owns the local object store
// stack: the model "RUXI", the coordinator over "RUXI.sqlite" in the Documents
// folder, and the one context, each made on first read on the main thread.
//
// A store file that cannot be opened is logged ("Unresolved error %@, %@"),
// moved aside (the Documents folder is otherwise untouched) and a fresh store is
// started; if that fails too, the context exists without a store and every
// fetch and save reports a coded error.
#pragma once

#include <memory>

#include "Platform/Foundation/Object.h"

namespace store {
class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStoreCoordinator;
}  // namespace store

class AppDelegate : public fnd::Object {
 public:
  static std::shared_ptr<AppDelegate> sharedAppDelegate();
  std::string className() const override { return "AppDelegate"; }

  std::shared_ptr<const store::ManagedObjectModel> managedObjectModel();
  std::shared_ptr<store::PersistentStoreCoordinator> persistentStoreCoordinator();
  std::shared_ptr<store::ManagedObjectContext> managedObjectContext();
  // Saves the context when it has changes (on resign-active and termination). A
  // failed save is logged and its changes rolled back, so later saves succeed.
  void saveContext();

  // Drops the store stack so the next read opens the store of the current app
  // home (tests switch homes).
  void resetObjectStoreForTesting();

 private:
  std::shared_ptr<const store::ManagedObjectModel> managedObjectModel_;
  std::shared_ptr<store::PersistentStoreCoordinator> persistentStoreCoordinator_;
  std::shared_ptr<store::ManagedObjectContext> managedObjectContext_;
};

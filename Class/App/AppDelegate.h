// AppDelegate: the application's delegate. So far it owns the local object store
// stack: the model "RUXI", the coordinator over "RUXI.sqlite" in the Documents
// folder, and the one context, each made on first read on the main thread.
//
// A store file that cannot be opened is logged ("Unresolved error %@, %@").
// A damaged one (SQLite's corrupt or not-a-database results) is moved aside
// under a name of its own (every moved copy is kept) and a fresh store is
// started. Any other failure (the file locked by another process, closed by its
// mode) leaves the file where it is. When no store could be opened, the context
// exists without one, every fetch and save reports a coded error, and
// persistentStoreError() holds the failure.
#pragma once

#include <memory>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace store {
class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStoreCoordinator;
}  // namespace store

class AppDelegate : public fnd::Object {
 public:
  static std::shared_ptr<AppDelegate> sharedAppDelegate();
  RUXI_CLASS(AppDelegate, fnd::Object)

  std::shared_ptr<const store::ManagedObjectModel> managedObjectModel();
  std::shared_ptr<store::PersistentStoreCoordinator> persistentStoreCoordinator();
  // Why the store could not be opened at the last attempt; nil when it was.
  const fnd::ErrorRef& persistentStoreError() const { return persistentStoreError_; }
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
  fnd::ErrorRef persistentStoreError_;
};

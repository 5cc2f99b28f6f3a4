// AppDelegate: the application's delegate. It runs the launch sequence (logger
// modules, settings bridge, HTTP defaults, the person map's profile fetch, the
// upgrade check, then the window over the root navigation controller), answers
// the life-cycle events (becoming active reloads the editor info and the unread
// counters, reports a pending upgrade and runs the upgrade check; resigning and
// terminating save the store; a memory warning drops the data hub's requests),
// and owns the local object store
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

#include <functional>
#include <memory>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Application.h"

namespace store {
class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStoreCoordinator;
}  // namespace store
namespace ui {
class ViewController;
}
class QVRXNavigationController;

class AppDelegate : public fnd::Object, public ui::ApplicationDelegate {
 public:
  static std::shared_ptr<AppDelegate> sharedAppDelegate();
  RUXI_CLASS(AppDelegate, fnd::Object)

  // ---- Life cycle ----
  // The launch sequence; always YES.
  bool applicationDidFinishLaunching() override;
  void applicationDidBecomeActive() override;
  void applicationWillResignActive() override;
  void applicationWillEnterForeground() override;
  void applicationWillTerminate() override;
  void applicationDidReceiveMemoryWarning() override;
  // A URL by which an outside app returns: WeChat's ("oauth" in it), the
  // microblog app's (by its source), else the QQ kit's (an unclaimed one marks
  // the QQ app's sign-in as failed, so the next one uses the web page).
  bool applicationOpenURL(const std::string& url, const std::string& sourceApplication) override;

  // ---- Window ----
  // The main window (black), made by the launch; nil before.
  std::shared_ptr<ui::Window> window() const override { return window_; }
  // The root navigation controller, made on first read with the start screen
  // as its only screen.
  std::shared_ptr<QVRXNavigationController> navigationController();
  // What the root navigation controller starts with (the program's start screen).
  using StartScreenMaker = std::function<std::shared_ptr<ui::ViewController>()>;
  void setStartScreenMaker(StartScreenMaker maker) { startScreenMaker_ = std::move(maker); }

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
  // Drops the window, the root navigation controller and the start screen maker (tests).
  void resetWindowForTesting();

 private:
  StartScreenMaker startScreenMaker_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<QVRXNavigationController> navigationController_;
  std::shared_ptr<const store::ManagedObjectModel> managedObjectModel_;
  std::shared_ptr<store::PersistentStoreCoordinator> persistentStoreCoordinator_;
  std::shared_ptr<store::ManagedObjectContext> managedObjectContext_;
  fnd::ErrorRef persistentStoreError_;
};

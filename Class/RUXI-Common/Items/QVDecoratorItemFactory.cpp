/*
 * Hands out one shared decorator per data item and moves them between memory and disk. A lookup
 * finds the item's bucket, loading its file when needed, then finds or creates the decorator
 * inside it. Changes stay in memory until save() runs, which application and login notifications
 * trigger. The folder follows the signed-in user, so each bucket lookup first flushes buckets that
 * belong to another folder.
 */
#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"

#include <mutex>

#include "Class/RUXI-Common/Items/ItemAccount.h"
#include "Class/RUXI-Common/Items/QVDecoratorDictionaryItem.h"
#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {
constexpr const char* kDidLoginNotification = "QVRUXIDidLoginNotification";
constexpr const char* kDidLogoutNotification = "QVRUXIDidLogoutNotification";
}  // namespace

std::shared_ptr<QVDecoratorItemFactory> QVDecoratorItemFactory::getInstance() {
  // Kept for the life of the process (items may reach it while statics die).
  static auto* instance = new std::shared_ptr<QVDecoratorItemFactory>(std::make_shared<QVDecoratorItemFactory>());
  return *instance;
}

// Runs inside the initialization of getInstance()'s static, so nothing called from here may call
// getInstance() again.
QVDecoratorItemFactory::QVDecoratorItemFactory() {
  checkDefaultLogPath();
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.addObserver(this, fnd::kApplicationWillResignActiveNotification, [this](const fnd::Notification&) { save(); });
  center.addObserver(this, fnd::kApplicationDidReceiveMemoryWarningNotification, [this](const fnd::Notification&) {
    // The order matters: clean() drops the only copy of unsaved changes that the factory holds.
    save();
    clean();
  });
  center.addObserver(this, kDidLogoutNotification, [this](const fnd::Notification&) {
    // Each bucket saves to the folder it remembers, so this works whether or not the user id is
    // already gone.
    save();
    clean();
  });
  center.addObserver(this, kDidLoginNotification, [this](const fnd::Notification&) {
    checkDefaultLogPath();
    // Buckets filled while signed out remember MissYulvo. Once user 42 is signed in, logPath()
    // ends in Miss42, so they are written to MissYulvo and dropped.
    flushBucketsOfOtherFolder(logPath());
  });
}

// The observers capture this, so they must not outlive the factory.
QVDecoratorItemFactory::~QVDecoratorItemFactory() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<QVDecoratorItem> QVDecoratorItemFactory::decoratorItemWithRawItem(const fnd::ObjectRef& object) {
  // A null reference or an object that is no QVRawItem casts to null, which the other overload
  // answers with nil.
  return decoratorItemWithRawItem(dynamic_cast<const QVRawItem*>(object.get()));
}

std::shared_ptr<QVDecoratorItem> QVDecoratorItemFactory::decoratorItemWithRawItem(const QVRawItem* item) {
  if (!item) return nullptr;
  std::string cls = item->decoratorClass();
  if (cls.empty()) return nullptr;
  const auto& id = item->qvId();
  // Without an id there is no key to file the decorator under, so it never enters a bucket and is
  // not saved.
  if (!id || id->empty()) return QVDecoratorItem::itemWithRawItem(*item);
  auto bucket = decoratorDictWithRawItem(*item);
  // Repeated lookups give the same object while its bucket stays loaded, so callers see each
  // other's changes and save() writes them.
  if (auto found = bucket->itemFor(cls, *id)) return found;
  auto decorator = QVDecoratorItem::itemWithRawItem(*item);
  // A class name outside the maker table gives null, which is not stored.
  if (decorator) bucket->dictionary()[QVDecoratorDictionaryItem::Key(cls, *id)] = decorator;
  return decorator;
}

std::shared_ptr<QVDecoratorDictionaryItem> QVDecoratorItemFactory::decoratorDictWithRawItem(const QVRawItem& item) {
  std::string folder = logPath();
  // Must come before the find: buckets are keyed by name alone, so another user's bucket of the
  // same name would otherwise be returned.
  flushBucketsOfOtherFolder(folder);
  std::string name = item.decoratorId();
  auto it = decoratorsDict_.find(name);
  if (it != decoratorsDict_.end()) return it->second;
  auto bucket = std::make_shared<QVDecoratorDictionaryItem>();
  bucket->loadFromFolder(name, folder);
  // Kept even when the file gave no entries, so the next lookup does not read it again.
  decoratorsDict_[name] = bucket;
  return bucket;
}

void QVDecoratorItemFactory::flushBucketsOfOtherFolder(const std::string& currentFolder) {
  std::lock_guard<fnd::RecursiveLock> guard(lock_);
  bool other = false;
  // A single bucket from elsewhere is enough to save and drop them all; those of the current
  // folder are simply loaded again when needed.
  for (const auto& [name, bucket] : decoratorsDict_) other = other || bucket->folder() != currentFolder;
  if (!other) return;
  // Takes the lock a second time on this thread, which is why it has to be recursive.
  save();
  clean();
}

std::string QVDecoratorItemFactory::logPath() const {
  std::optional<std::string> uid = items::signedInUserId();
  if (uid && !fnd::isSafePathComponent(*uid)) return std::string();
  // User id 42 gives a path ending in RXDecorators/Miss42, and no user gives
  // RXDecorators/MissYulvo. The empty string returned above is what the other methods treat as
  // having no folder.
  std::string folder = "Miss" + (uid ? *uid : std::string("Yulvo"));
  // Computed on every lookup: built from the home's root without touching the
  // disk (the folders are made by the checks, when a bucket is loaded or saved).
  return fnd::AppHome::root() + "/Library/Caches/RXDecorators/" + folder;
}

std::string QVDecoratorItemFactory::logPathWithDecoratorId(const std::string& decoratorId) const {
  std::string folder = logPath();
  if (folder.empty() || !fnd::isSafePathComponent(decoratorId)) return std::string();
  return fnd::appendPathComponent(folder, decoratorId);
}

void QVDecoratorItemFactory::checkDefaultLogPath() {
  std::lock_guard<fnd::RecursiveLock> guard(lock_);
  std::string folder = logPath();
  if (folder.empty() || fnd::FileManager::fileExists(folder)) return;
  fnd::FileManager::createDirectory(folder, true);
}

void QVDecoratorItemFactory::checkLogPathWithDecoratorId(const std::string& decoratorId) {
  checkLogPathWithDecoratorIdInFolder(decoratorId, logPath());
}

void QVDecoratorItemFactory::checkLogPathWithDecoratorIdInFolder(const std::string& decoratorId,
                                                                 const std::string& folder) {
  std::lock_guard<fnd::RecursiveLock> guard(lock_);
  if (folder.empty() || !fnd::isSafePathComponent(decoratorId)) return;
  std::string path = fnd::appendPathComponent(folder, decoratorId);
  // An existing file is left alone, since it may hold stored state that is about to be loaded.
  if (fnd::FileManager::fileExists(path)) return;
  fnd::FileManager::createDirectory(folder, true);
  // The new file has no bytes, which loading treats as a bucket without entries.
  fnd::FileManager::writeFile(path, std::string_view(), true);
}

void QVDecoratorItemFactory::save() {
  std::lock_guard<fnd::RecursiveLock> guard(lock_);
  // A bucket without a folder returns false and writes nothing; the loop goes on to the next one.
  for (const auto& [name, bucket] : decoratorsDict_) bucket->save();
}

// Only the map's references go. An item still held elsewhere lives on, but save() no longer
// reaches it.
void QVDecoratorItemFactory::clean() { decoratorsDict_.clear(); }

// Back to the first state between tests.
RUXI_RESET_HOOK(QVDecoratorItemFactory, -10) { QVDecoratorItemFactory::getInstance()->clean(); }

// QVDecoratorItemFactory: keeps the per-user local state ("decorators") of
// posts, persons and albums in memory, grouped into buckets named by the data
// item's decoratorId(), and stores each bucket as one property-list file in the
// signed-in user's folder: Caches/RXDecorators/Miss<user id> (MissYulvo while
// nobody is signed in).
//
// Buckets load lazily and reach their files on resign-active, memory warning
// and logout. A user id that is no safe folder name gives no folder: its state
// lives in memory only. When the signed-in user changes, the loaded buckets are
// written to the folder they came from and dropped before anything is read for
// the new user.
//
// Main thread only; folder checks and saves take the factory's recursive lock.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Platform/Foundation/Lock.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRawItem;
class QVDecoratorItem;
class QVDecoratorDictionaryItem;

class QVDecoratorItemFactory : public fnd::Object {
 public:
  static std::shared_ptr<QVDecoratorItemFactory> getInstance();

  QVDecoratorItemFactory();
  ~QVDecoratorItemFactory() override;
  RUXI_CLASS(QVDecoratorItemFactory, fnd::Object)

  // The data item's decorator, made on first use; nil for nil or for a class
  // without decorators. An item without an id gets a new, unstored one each time.
  std::shared_ptr<QVDecoratorItem> decoratorItemWithRawItem(const QVRawItem* item);
  std::shared_ptr<QVDecoratorItem> decoratorItemWithRawItem(const fnd::ObjectRef& object);
  // The bucket of the item, loaded on first use.
  std::shared_ptr<QVDecoratorDictionaryItem> decoratorDictWithRawItem(const QVRawItem& item);

  // The signed-in user's folder; empty when the user id is no safe folder name.
  std::string logPath() const;
  // The bucket file in the signed-in user's folder (empty without a folder).
  std::string logPathWithDecoratorId(const std::string& decoratorId) const;
  void checkDefaultLogPath();
  void checkLogPathWithDecoratorId(const std::string& decoratorId);
  // Creates an empty bucket file in the given folder when none exists.
  void checkLogPathWithDecoratorIdInFolder(const std::string& decoratorId, const std::string& folder);

  // Writes every loaded bucket to its own folder.
  void save();
  // Drops all loaded buckets from memory.
  void clean();

  const std::map<std::string, std::shared_ptr<QVDecoratorDictionaryItem>>& decoratorsDict() const {
    return decoratorsDict_;
  }

 private:
  // Saves and drops the buckets of another user's folder.
  void flushBucketsOfOtherFolder(const std::string& currentFolder);

  std::map<std::string, std::shared_ptr<QVDecoratorDictionaryItem>> decoratorsDict_;
  fnd::RecursiveLock lock_;
};

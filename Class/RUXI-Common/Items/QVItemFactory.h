// QVItemFactory: the identity map of the second family: one live item per id
// and class (key "<id>|<class name>"), held weakly, so a later reply merges into
// the object that screens already show. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVItemFactory : public fnd::Object {
 public:
  static std::shared_ptr<QVItemFactory> getInstance();
  RUXI_CLASS(QVItemFactory, fnd::Object)

  // For a dictionary with entries: the item of its "id" and class T (merged
  // with the dictionary when live); nil for anything else.
  template <class T>
  std::shared_ptr<T> itemWithInfoClass(const fnd::Value& info) {
    const fnd::Dictionary* d = info.dictPtr();
    if (!d || d->empty()) return nullptr;
    return itemWithIdInfoClass<T>(idOf(*d), info);
  }
  // Nil for a nil id; else the live item of the id and class, or a new one.
  template <class T>
  std::shared_ptr<T> itemWithIdClass(const fnd::Value& itemId) {
    if (itemId.isNilOrNull()) return nullptr;
    return itemWithIdInfoClass<T>(itemId, fnd::Value());
  }
  // The live item under the key, merged with the dictionary when it has
  // entries; else a new item of class T made from the dictionary, registered.
  template <class T>
  std::shared_ptr<T> itemWithIdInfoClass(const fnd::Value& itemId, const fnd::Value& info) {
    // The declared class name, so a lookup that finds a live item makes no new one.
    static const std::string className = fnd::classes::nameOf<T>();
    auto make = [] { return std::static_pointer_cast<QVHJBaseItem>(std::make_shared<T>()); };
    return std::dynamic_pointer_cast<T>(itemWithIdInfo(itemId, className, info, make));
  }

  // "%@|%@" of the id and the class name.
  static std::string keyWithIdItemClass(const fnd::Value& itemId, const std::string& className);

  // Empty the map (connected to nothing by default).
  void appWillLogout() { items_.clear(); }
  void appDidPurge() { items_.clear(); }

  // Live entries (dead ones are dropped first).
  size_t liveCount();

 private:
  static fnd::Value idOf(const fnd::Dictionary& d);
  std::shared_ptr<QVHJBaseItem> itemWithIdInfo(const fnd::Value& itemId, const std::string& className,
                                               const fnd::Value& info,
                                               const std::function<std::shared_ptr<QVHJBaseItem>()>& make);
  void purgeDeadEntries();

  std::unordered_map<std::string, std::weak_ptr<QVHJBaseItem>> items_;
  size_t purgeThreshold_ = 10;
};

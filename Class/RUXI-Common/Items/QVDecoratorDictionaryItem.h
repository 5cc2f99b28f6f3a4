// QVDecoratorDictionaryItem: one bucket of decorators, stored as one property
// list file (an array of the items' stored dictionaries) in a user's folder.
//
// Entries are keyed by decorator class and data item id, so a post and an album
// with one id keep separate state although they share the Post0..Post4 files.
// A bucket remembers the user folder it was loaded from and is always written
// back there, never into another user's folder.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRawItem;
class QVDecoratorItem;

class QVDecoratorDictionaryItem : public fnd::Object {
 public:
  // (decorator class name, data item id)
  using Key = std::pair<std::string, std::string>;

  RUXI_CLASS(QVDecoratorDictionaryItem, fnd::Object)

  // Loads the bucket of the data item from its file in the signed-in user's
  // folder; a missing, empty or unreadable file gives no entries.
  void initWithQVRawItem(const QVRawItem& item);
  // Loads the named bucket from the file in the given folder (empty: none).
  void loadFromFolder(const std::string& decoratorId, const std::string& folder);
  // Writes the bucket file atomically into the folder it was loaded from.
  bool save() const;

  const std::string& decoratorId() const { return decoratorId_; }
  void setDecoratorId(std::string v) { decoratorId_ = std::move(v); }
  // The user folder the bucket belongs to (empty when it has none).
  const std::string& folder() const { return folder_; }

  std::map<Key, std::shared_ptr<QVDecoratorItem>>& dictionary() { return dictionary_; }
  const std::map<Key, std::shared_ptr<QVDecoratorItem>>& dictionary() const { return dictionary_; }
  std::shared_ptr<QVDecoratorItem> itemFor(const std::string& decoratorClass, const std::string& itemId) const;

 private:
  std::string decoratorId_;
  std::string folder_;
  std::map<Key, std::shared_ptr<QVDecoratorItem>> dictionary_;
};

// QVHJBaseItem: the base of the second family's items (second request family,
// second list framework, intro items, usage records, push items, the reply meta
// block, failed private messages). Items are filled from dictionaries and
// written back into dictionaries by property name, and a class can keep one
// instance in the Documents file "DoZader<class name>".
//
// What can be set by name is the class's declared table of data properties
// (propertyTable(), see ItemPropertyTable.h), each with a kind that a value
// must fit. Numeric properties (s, i, q, f, d, Q) that the class itself
// declares, and that are writable, start at -1 ("not given by the server").
//
//   class QVHJIntroItem : public QVHJBaseItem {
//     RUXI_CLASS(QVHJIntroItem, QVHJBaseItem)
//     const items::PropertyTable& propertyTable() const override;
//    private:
//     int64_t count_ = 0;
//   };
//   auto item = QVHJBaseItem::itemWithDict<QVHJIntroItem>(dict);
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace items {
class PropertyTable;
}

class QVHJBaseItem : public fnd::Object {
 public:
  QVHJBaseItem();
  ~QVHJBaseItem() override;
  RUXI_CLASS(QVHJBaseItem, fnd::Object)

  // A new item of class T after init().
  template <class T>
  static std::shared_ptr<T> create() {
    auto item = std::make_shared<T>();
    item->init();
    return item;
  }
  // A new item of class T after initWithDict() (for any value).
  template <class T>
  static std::shared_ptr<T> createWithDict(const fnd::Value& dict) {
    auto item = std::make_shared<T>();
    item->initWithDict(dict);
    return item;
  }
  // A new item of class T for a dictionary, nil for anything else.
  template <class T>
  static std::shared_ptr<T> itemWithDict(const fnd::Value& dict) {
    if (!dict.isDict()) return nullptr;
    return createWithDict<T>(dict);
  }
  // When the value under the key is an array: one new item of class T per
  // element that gives one, in order; nil when it is no array or none results.
  template <class T>
  static std::optional<std::vector<std::shared_ptr<T>>> itemsFromInfoKeywordWithClass(const fnd::Value& info,
                                                                                      std::string_view key) {
    const fnd::Array* list = arrayUnderKey(info, key);
    if (!list) return std::nullopt;
    std::vector<std::shared_ptr<T>> out;
    for (const fnd::Value& element : *list) {
      if (auto item = itemWithDict<T>(element)) out.push_back(std::move(item));
    }
    if (out.empty()) return std::nullopt;
    return out;
  }

  // Runs customSettingsBeforeAutoParse().
  virtual void init();
  // Applies the preset; subclasses set further defaults after calling it.
  virtual void customSettingsBeforeAutoParse();
  // init(), then keyValuesAssignmentWithDict().
  void initWithDict(const fnd::Value& dict);
  // For each key, in the dictionary's order: a value that is present, not null,
  // wanted by shouldReadPropertyFromInfoDict() and of the declared property's
  // kind is stored in the property of that name.
  void keyValuesAssignmentWithDict(const fnd::Value& dict);
  // Merges a newer dictionary by the same rule (nulls are skipped here too).
  void copyValuesFromDict(const fnd::Value& dict);

  virtual bool shouldReadPropertyFromInfoDict(const std::string& key, const fnd::Dictionary& dict) const;
  virtual bool shouldAddPropertyIntoInfoDict(const std::string& name, const fnd::Dictionary& dict) const;
  virtual void propertyDidReadWithPropertyDict(const std::string& name, const fnd::Dictionary& dict) {}
  virtual void propertyDidAddWithPropertyDict(const std::string& name, fnd::Dictionary& dict) {}

  // Every property of the class and its ancestors whose value is not nil; a
  // nested QVHJBaseItem as its own infoDict under the name without its last four
  // characters ("authorItem" -> "author").
  fnd::Dictionary infoDict() const;

  // The Documents file "DoZader" + class name.
  static std::string savePathForClassName(const std::string& className);
  std::string savePath() const { return savePathForClassName(className()); }
  template <class T>
  static std::string savePath() {
    return savePathForClassName(fnd::classes::nameOf<T>());
  }
  // Writes infoDict() to the class's file, atomically.
  bool save() const;
  // The saved item of class T, or a plain new one when no file can be read.
  template <class T>
  static std::shared_ptr<T> loadSavedItem() {
    auto item = std::make_shared<T>();
    fnd::Value saved = readSavedDict(item->className());
    if (saved.isDict()) {
      item->initWithDict(saved);
    } else {
      item->init();
    }
    return item;
  }
  virtual void clear() {}
  // The preset again, clear(), then save().
  void clearAndSave();

  // A switch value where -1 means unset: -1 and 0 give 1, 1 gives 0, others stay.
  static int64_t reversValueFor(int64_t value);

  // The declared data properties; none in the base.
  virtual const items::PropertyTable& propertyTable() const;
  static const items::PropertyTable& basePropertyTable();

 protected:
  static const fnd::Array* arrayUnderKey(const fnd::Value& info, std::string_view key);
  static fnd::Value readSavedDict(const std::string& className);
  void applyPreset();
};

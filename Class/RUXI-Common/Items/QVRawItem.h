// QVRawItem: the base of every data item built from a web-service reply.
//
// An item is made by allocating it and running its fill, the way the platform
// pairs alloc with initWithDict:
//
//   auto post = QVRawItem::createWithDict<QVPostItem>(dict);
//
// A subclass's initWithDict() first runs its base class's, then reads its own
// keys, and only when the argument is a dictionary. Items never fail: a missing
// key, a JSON null or a value of the wrong kind leaves the field nil, 0 or NO.
// Times in replies are milliseconds since 1970; items hold dates as seconds.
//
// Items are main-thread objects held by shared_ptr; identity maps hold them by
// weak_ptr. Text fields are std::optional<std::string>: nil and the empty text
// are different, as the merge rules need.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVDecoratorItem;
namespace items {
class PropertyTable;
}

class QVRawItem : public fnd::Object {
 public:
  // A list of items where nil (no list) and an empty list are different.
  template <class T>
  using List = std::optional<std::vector<std::shared_ptr<T>>>;

  QVRawItem();
  ~QVRawItem() override;
  RUXI_CLASS(QVRawItem, fnd::Object)

  // Allocates an item of class T and fills it from the dictionary (or nil).
  template <class T = QVRawItem>
  static std::shared_ptr<T> createWithDict(const fnd::Value& dict) {
    auto item = std::make_shared<T>();
    item->initWithDict(dict);
    return item;
  }
  // Allocates an item of class T made on the phone (fake).
  template <class T = QVRawItem>
  static std::shared_ptr<T> createFakeItem() {
    auto item = std::make_shared<T>();
    item->initFakeItem();
    return item;
  }

  // Fill from a reply dictionary: "id" and "statistics"; fake NO.
  virtual void initWithDict(const fnd::Value& dict);
  // No id, fake YES; subclasses add nested placeholders.
  virtual void initFakeItem();
  // The item as a dictionary with the keys initWithDict() reads; here only "id"
  // (an empty dictionary when the id is nil).
  virtual fnd::Dictionary rawDictionary() const;

  const std::optional<std::string>& qvId() const { return qvId_; }
  void setQvId(std::optional<std::string> v) { qvId_ = std::move(v); }
  bool isFake() const { return fake_; }
  void setFake(bool v) { fake_ = v; }
  const std::optional<std::string>& qvStatId() const { return qvStatId_; }
  void setQvStatId(std::optional<std::string> v) { qvStatId_ = std::move(v); }

  // Name of the bucket of per-user local state: the class name with every "QV"
  // and every "Item" removed ("QVTagItem" gives "Tag").
  virtual std::string decoratorId() const;
  // Class name of the local state item: the class name with "Item" replaced by
  // "DecoratorItem" when such a class exists, else the empty text (none).
  virtual std::string decoratorClass() const;
  // This item's local state, made on first use (nil when the class has none).
  std::shared_ptr<QVDecoratorItem> decoratorItem() const;
  template <class T>
  std::shared_ptr<T> decoratorItemAs() const {
    return std::dynamic_pointer_cast<T>(decoratorItem());
  }

  // When the value under the key is an array: a new item of class T for each
  // element, in order (an empty list for "[]"); otherwise nil. Does not pass
  // through the identity maps.
  template <class T>
  static List<T> tempArrayFromInfo(const fnd::Value& info, std::string_view key) {
    const fnd::Array* array = arrayUnderKey(info, key);
    if (!array) return std::nullopt;
    std::vector<std::shared_ptr<T>> out;
    out.reserve(array->size());
    for (const fnd::Value& element : *array) out.push_back(createWithDict<T>(element));
    return out;
  }

  // Reflective fill: for each key of the dictionary, in its order, a value that
  // is present, not null, wanted by shouldReadPropertyFromInfoDict() and of a
  // fitting kind is stored in the declared data property of that name.
  void keyValuesAssignmentWithDict(const fnd::Value& dict);
  virtual bool shouldReadPropertyFromInfoDict(const std::string& key, const fnd::Dictionary& dict) const;
  // The data properties the reflective fill may set; none in the base.
  virtual const items::PropertyTable& propertyTable() const;
  static const items::PropertyTable& basePropertyTable();

 protected:
  static const fnd::Array* arrayUnderKey(const fnd::Value& info, std::string_view key);

 private:
  std::optional<std::string> qvId_;
  bool fake_ = false;
  std::optional<std::string> qvStatId_;
};

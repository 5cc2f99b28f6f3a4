// QVDecoratorItem: the base of the per-user local state items ("decorators")
// that posts, persons and albums reach through QVRawItem::decoratorItem().
//
// A decorator is stored as a dictionary: "id", "latestDate" (a date),
// "className" (to rebuild it with its own class), then its subclass's keys.
// Decorator classes are looked up by name in a fixed table (classExists,
// makeItemOfClass); a stored name outside the table is not rebuilt.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRawItem;

class QVDecoratorItem : public fnd::Object {
 public:
  QVDecoratorItem();
  ~QVDecoratorItem() override;
  RUXI_CLASS(QVDecoratorItem, fnd::Object)

  // The decorator classes by name.
  static bool classExists(const std::string& name);
  // A new, empty item of the named class; nil for a name outside the table.
  static std::shared_ptr<QVDecoratorItem> makeItemOfClass(const std::string& name);

  // A new item of the data item's decorator class, made by initWithRawItem();
  // nil when the data item's class has none.
  static std::shared_ptr<QVDecoratorItem> itemWithRawItem(const QVRawItem& item);

  // The data item's id; the latest update date now.
  virtual void initWithRawItem(const QVRawItem& item);
  // Rebuilds the item from its stored dictionary.
  virtual void initWithDict(const fnd::Dictionary& dict);
  // The stored dictionary: "id", "latestDate", "className", then the subclass's keys.
  virtual fnd::Dictionary itemDictInfo() const;
  void updateLatestDate();

  const std::optional<std::string>& qvId() const { return qvId_; }
  void setQvId(std::optional<std::string> v) { qvId_ = std::move(v); }
  const std::optional<double>& latestUpdateDate() const { return latestUpdateDate_; }
  void setLatestUpdateDate(std::optional<double> v) { latestUpdateDate_ = v; }

 private:
  std::optional<std::string> qvId_;
  std::optional<double> latestUpdateDate_;
};

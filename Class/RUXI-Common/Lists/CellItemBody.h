// The one body of the second family's two cell items: QVHJBaseCellItem (table
// rows) and QVBaseCollectionCellItem (collection items).
//
// CellItemBody<Item, Cell, FamilyCell>: what both items are and carry. An item
// names the cell class that draws it by its own class name less its last four
// characters ("QVMoreCellItem" -> "QVMoreCell", when a cell class of that name
// is registered in the family: Item::isCellClassRegistered) and uses its full
// class name as the reuse identifier; it carries the raw object it shows, a
// free user-info slot, the furniture mark that trimming removes (optional),
// the white-background wish of its cell's first fill, a height, whether it is
// selectable and takes touches, the mark of an item built from a stored reply,
// and five blocks through which the owning screen customises it: before and
// after the cell takes the item's values, before it is shown, on a tap (each
// with the item, the cell, the index path and the screen or view that provides
// the cell) and after every layout of the cell.
//
// Items are made by the factories, which run init() (the item base's preset of
// numeric fields to -1, then initSettings()) on a new object of the class asked
// for. Each family derives from it and keeps only what differs: its name, its
// defaults (initSettings after the body's), the table row's style, accessory,
// selection look and texts, the collection item's width, and its registry.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/UI/IndexPath.h"

template <class Item, class Cell, class FamilyCell>
class CellItemBody : public QVHJBaseItem {
 public:
  RUXI_CLASS(CellItemBody, QVHJBaseItem)

  using ItemRef = std::shared_ptr<Item>;
  // (item, cell, index path, screen); the screen is the list screen (or the
  // view) that provides the cell.
  using CellBlock = std::function<void(const ItemRef& item, const std::shared_ptr<Cell>& cell,
                                       const ui::IndexPath& path, const fnd::ObjectRef& screen)>;
  using LayoutBlock = std::function<void(FamilyCell& cell)>;

  // ---- Making --------------------------------------------------------------------------
  // The item base's preset, then initSettings().
  void init() override {
    QVHJBaseItem::init();
    initSettings();
  }
  // init(), then rawObject.
  void initWithRawItem(fnd::Value rawItem) {
    init();
    rawObject_ = std::move(rawItem);
  }
  // The hook subclasses extend, calling the base first. The body's part: the
  // cell class and identifier by the naming rule, selectable, touches taken.
  virtual void initSettings() {
    std::string name = className();
    cellClass_ = cellClassNameForItemClassName(name);
    cellIdentifier_ = name;
    selectable_ = true;
    userInteractionEnabled_ = true;
  }

  template <class T = Item>
  static std::shared_ptr<T> cellItem() {
    auto item = std::make_shared<T>();
    item->init();
    return item;
  }
  template <class T = Item>
  static std::shared_ptr<T> cellItemWithRawItem(fnd::Value rawItem) {
    auto item = std::make_shared<T>();
    item->initWithRawItem(std::move(rawItem));
    return item;
  }

  // The cell class named by a class name less its last four characters; empty
  // when the family registers no cell class of that name.
  static std::string cellClassNameForItemClassName(const std::string& itemClassName) {
    if (itemClassName.size() < 4) return {};
    std::string cell = itemClassName.substr(0, itemClassName.size() - 4);
    return Item::isCellClassRegistered(cell) ? cell : std::string();
  }

  // ---- Fields ---------------------------------------------------------------------------
  const fnd::Value& rawObject() const { return rawObject_; }
  void setRawObject(fnd::Value v) { rawObject_ = std::move(v); }
  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }
  bool isOptional() const { return optional_; }
  void setOptional(bool v) { optional_ = v; }
  bool defaultWhiteBgColor() const { return defaultWhiteBgColor_; }
  void setDefaultWhiteBgColor(bool v) { defaultWhiteBgColor_ = v; }
  // A registered cell class name; empty: none.
  const std::string& cellClass() const { return cellClass_; }
  void setCellClass(std::string v) { cellClass_ = std::move(v); }
  const std::string& cellIdentifier() const { return cellIdentifier_; }
  void setCellIdentifier(std::string v) { cellIdentifier_ = std::move(v); }
  double cellHeight() const { return cellHeight_; }
  void setCellHeight(double v) { cellHeight_ = v; }
  bool selectable() const { return selectable_; }
  void setSelectable(bool v) { selectable_ = v; }
  const CellBlock& cellSelectionBlock() const { return cellSelectionBlock_; }
  void setCellSelectionBlock(CellBlock b) { cellSelectionBlock_ = std::move(b); }
  const CellBlock& cellValuesWillSetBlock() const { return cellValuesWillSetBlock_; }
  void setCellValuesWillSetBlock(CellBlock b) { cellValuesWillSetBlock_ = std::move(b); }
  const CellBlock& cellValuesDidSetBlock() const { return cellValuesDidSetBlock_; }
  void setCellValuesDidSetBlock(CellBlock b) { cellValuesDidSetBlock_ = std::move(b); }
  const CellBlock& cellWillDisplayBlock() const { return cellWillDisplayBlock_; }
  void setCellWillDisplayBlock(CellBlock b) { cellWillDisplayBlock_ = std::move(b); }
  const LayoutBlock& cellLayoutBlock() const { return cellLayoutBlock_; }
  void setCellLayoutBlock(LayoutBlock b) { cellLayoutBlock_ = std::move(b); }
  bool useCachedRawItem() const { return useCachedRawItem_; }
  void setUseCachedRawItem(bool v) { useCachedRawItem_ = v; }
  bool userInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool v) { userInteractionEnabled_ = v; }

 private:
  fnd::Value rawObject_;
  fnd::Value userInfo_;
  bool optional_ = false;
  bool defaultWhiteBgColor_ = false;
  std::string cellClass_;
  std::string cellIdentifier_;
  // The item base's "not given" preset until initSettings() runs.
  double cellHeight_ = -1;
  bool selectable_ = false;
  CellBlock cellSelectionBlock_;
  CellBlock cellValuesWillSetBlock_;
  CellBlock cellValuesDidSetBlock_;
  CellBlock cellWillDisplayBlock_;
  LayoutBlock cellLayoutBlock_;
  bool useCachedRawItem_ = false;
  bool userInteractionEnabled_ = false;
};

// FWTableCellItem: the row model of the first list family. An item names the
// cell class that draws it (FWCellClass), the cell's style, accessory and
// selection style, its height and reuse identifier, and the data object it
// shows (rawObject, read typed with as<T>()). A screen keeps its items in an
// array of object values, which it reads and changes through FWTableRows; the
// list table creates or reuses one cell per item.
//
// Item and cell point to each other weakly (cell() here, cellItem() on the
// cell), so dropping an item from the array frees it even while a cell shows it.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"

class FWTableCellItem;
class FWTableViewCell;

// A cell class as an item names it: its name (for the reuse identifier) and
// how to make one (the cell's initWithStyle:reuseIdentifier:item:).
struct FWCellClass {
  using Maker = std::function<std::shared_ptr<FWTableViewCell>(long style, const std::string& reuseIdentifier,
                                                               const std::shared_ptr<FWTableCellItem>& item)>;
  std::string name;
  Maker make;

  // A cell class of a layer above the list framework, found by its name when
  // a cell is made; the class makes itself known with registerNamed. Until it
  // does, the table shows a plain cell.
  static FWCellClass named(std::string name);
  static void registerMaker(const std::string& name, Maker make);
  template <class Cell>
  static bool registerNamed() {
    registerMaker(std::string(Cell::staticClassName()), of<Cell>().make);
    return true;
  }

  template <class Cell>
  static FWCellClass of() {
    return {std::string(Cell::staticClassName()),
            [](long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item) {
              return std::static_pointer_cast<FWTableViewCell>(std::make_shared<Cell>(style, reuseIdentifier, item));
            }};
  }
};

class FWTableCellItem : public fnd::Object {
 public:
  FWTableCellItem();
  ~FWTableCellItem() override;
  RUXI_CLASS(FWTableCellItem, fnd::Object)

  // Assigns rawObject its own value again, so that a subclass deriving display
  // fields from it recomputes them after the object changed.
  void reloadRawObject();

  virtual double cellHeight() const { return cellHeight_; }
  virtual void setCellHeight(double h) { cellHeight_ = h; }
  double cellWidth() const { return cellWidth_; }
  virtual void setCellWidth(double w) { cellWidth_ = w; }
  long cellStyle() const { return cellStyle_; }
  void setCellStyle(long s) { cellStyle_ = s; }
  long cellAccessoryType() const { return cellAccessoryType_; }
  void setCellAccessoryType(long t) { cellAccessoryType_ = t; }
  long cellSelectionStyle() const { return cellSelectionStyle_; }
  void setCellSelectionStyle(long s) { cellSelectionStyle_ = s; }
  const FWCellClass& cellClass() const { return cellClass_; }
  void setCellClass(FWCellClass c) { cellClass_ = std::move(c); }
  template <class Cell>
  void setCellClass() {
    cellClass_ = FWCellClass::of<Cell>();
  }
  const fnd::Value& rawObject() const { return rawObject_; }
  virtual void setRawObject(const fnd::Value& object) { rawObject_ = object; }
  // The object the row shows when it is a T (or a subclass), else nil:
  // row->as<QVPostItem>().
  template <class T>
  std::shared_ptr<T> as() const {
    return rawObject_.objectAs<T>();
  }
  // "Cell<cell class name>Identifier", built on the first read and kept.
  const std::string& identifier();
  void setIdentifier(std::string identifier);
  bool selectable() const { return selectable_; }
  void setSelectable(bool s) { selectable_ = s; }
  bool deselectAfterSelecting() const { return deselectAfterSelecting_; }
  void setDeselectAfterSelecting(bool d) { deselectAfterSelecting_ = d; }
  bool customHandle() const { return customHandle_; }
  void setCustomHandle(bool c) { customHandle_ = c; }
  bool reuseSameCell() const { return reuseSameCell_; }
  void setReuseSameCell(bool r) { reuseSameCell_ = r; }
  bool didUseCachedResponse() const { return didUseCachedResponse_; }
  void setDidUseCachedResponse(bool d) { didUseCachedResponse_ = d; }
  std::shared_ptr<FWTableViewCell> cell() const { return cell_.lock(); }
  void setCell(const std::shared_ptr<FWTableViewCell>& cell) { cell_ = cell; }

 private:
  double cellHeight_ = 44;
  double cellWidth_ = 0;
  long cellStyle_ = 0;
  long cellAccessoryType_ = 1;
  long cellSelectionStyle_ = 1;
  FWCellClass cellClass_;
  fnd::Value rawObject_;
  // Shared by every item with the same identifier text (see identifier()).
  std::shared_ptr<const std::string> identifier_;
  bool selectable_ = true;
  bool deselectAfterSelecting_ = true;
  bool customHandle_ = false;
  bool reuseSameCell_ = false;
  bool didUseCachedResponse_ = false;
  std::weak_ptr<FWTableViewCell> cell_;
};

using FWTableCellItemRef = std::shared_ptr<FWTableCellItem>;

// The cell item a list entry holds; nil for anything else.
inline FWTableCellItemRef FWCellItemOf(const fnd::Value& entry) { return entry.objectAs<FWTableCellItem>(); }

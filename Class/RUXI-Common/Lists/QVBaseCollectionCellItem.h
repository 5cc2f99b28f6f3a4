// QVBaseCollectionCellItem: an item of the second family's collection views,
// the collection twin of QVHJBaseCellItem: it names its cell class by its own
// class name (less its last four characters) and uses its class name as the
// reuse identifier, carries a size for the screen's own sizing (200 x 200 by
// default; the collection views do not size cells from it) and the same
// blocks. Furniture items are optional, so trimming removes them.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/UI/IndexPath.h"

namespace ui {
class CollectionViewCell;
}
class QVBaseCollectionCell;

class QVBaseCollectionCellItem : public QVHJBaseItem {
 public:
  using ItemRef = std::shared_ptr<QVBaseCollectionCellItem>;
  // (item, cell, index path, the screen or view that provides the cell).
  using CellBlock = std::function<void(const ItemRef& item, const std::shared_ptr<ui::CollectionViewCell>& cell,
                                       const ui::IndexPath& path, const fnd::ObjectRef& screen)>;
  using LayoutBlock = std::function<void(QVBaseCollectionCell& cell)>;

  QVBaseCollectionCellItem();
  ~QVBaseCollectionCellItem() override;
  RUXI_CLASS(QVBaseCollectionCellItem, QVHJBaseItem)

  // The item base's preset, then initSettings().
  void init() override;
  void initWithRawItem(fnd::Value rawItem);
  virtual void initSettings();
  template <class T = QVBaseCollectionCellItem>
  static std::shared_ptr<T> cellItem() {
    auto item = std::make_shared<T>();
    item->init();
    return item;
  }
  template <class T = QVBaseCollectionCellItem>
  static std::shared_ptr<T> cellItemWithRawItem(fnd::Value rawItem) {
    auto item = std::make_shared<T>();
    item->initWithRawItem(std::move(rawItem));
    return item;
  }
  // The registered collection cell class named by the item class name less
  // "Item"; empty when none.
  static std::string cellClassNameForItemClassName(const std::string& itemClassName);

  const fnd::Value& rawObject() const { return rawObject_; }
  void setRawObject(fnd::Value v) { rawObject_ = std::move(v); }
  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }
  bool isOptional() const { return optional_; }
  void setOptional(bool v) { optional_ = v; }
  bool defaultWhiteBgColor() const { return defaultWhiteBgColor_; }
  void setDefaultWhiteBgColor(bool v) { defaultWhiteBgColor_ = v; }
  const std::string& cellClass() const { return cellClass_; }
  void setCellClass(std::string v) { cellClass_ = std::move(v); }
  const std::string& cellIdentifier() const { return cellIdentifier_; }
  void setCellIdentifier(std::string v) { cellIdentifier_ = std::move(v); }
  double cellHeight() const { return cellHeight_; }
  void setCellHeight(double v) { cellHeight_ = v; }
  double cellWidth() const { return cellWidth_; }
  void setCellWidth(double v) { cellWidth_ = v; }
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
  // Kept only; collection cells do not run it.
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
  double cellHeight_ = -1;
  double cellWidth_ = -1;
  bool selectable_ = false;
  CellBlock cellSelectionBlock_;
  CellBlock cellValuesWillSetBlock_;
  CellBlock cellValuesDidSetBlock_;
  CellBlock cellWillDisplayBlock_;
  LayoutBlock cellLayoutBlock_;
  bool useCachedRawItem_ = false;
  bool userInteractionEnabled_ = false;
};

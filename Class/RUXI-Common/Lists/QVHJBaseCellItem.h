// QVHJBaseCellItem: a row of the second, block-based list family. The item
// names the cell class that draws it by its own class name (the name less its
// last four characters, "QVMoreCellItem" -> "QVMoreCell") and uses its full
// class name as the reuse identifier, carries the row's height and platform
// look, optional texts and an image name, and five blocks through which the
// owning screen customises the row: before and after the cell takes the item's
// values, before the row is shown, on a tap (run by the list screen with the
// item, the cell, the index path and the screen) and after every layout of the
// cell (copied into the cell). Furniture rows are marked optional so that the
// data source's trimming removes them.
//
// Items are made by the factories, which run init() (the item base's preset,
// then initSettings()) on a new object of the class asked for:
//   auto more = QVHJBaseCellItem::cellItem<QVMoreCellItem>();
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/UI/IndexPath.h"

namespace ui {
class TableViewCell;
}
class QVHJBaseCell;

class QVHJBaseCellItem : public QVHJBaseItem {
 public:
  using ItemRef = std::shared_ptr<QVHJBaseCellItem>;
  // (item, cell, index path, screen); the screen is the list screen (or the
  // view) that shows the row.
  using CellBlock = std::function<void(const ItemRef& item, const std::shared_ptr<ui::TableViewCell>& cell,
                                       const ui::IndexPath& path, const fnd::ObjectRef& screen)>;
  using LayoutBlock = std::function<void(QVHJBaseCell& cell)>;

  QVHJBaseCellItem();
  ~QVHJBaseCellItem() override;
  RUXI_CLASS(QVHJBaseCellItem, QVHJBaseItem)

  // ---- Making --------------------------------------------------------------------------
  // The item base's preset, then initSettings().
  void init() override;
  // init(), then rawObject.
  void initWithRawItem(fnd::Value rawItem);
  // The hook subclasses extend, calling the base first.
  virtual void initSettings();

  template <class T = QVHJBaseCellItem>
  static std::shared_ptr<T> cellItem() {
    auto item = std::make_shared<T>();
    item->init();
    return item;
  }
  template <class T = QVHJBaseCellItem>
  static std::shared_ptr<T> cellItemWithRawItem(fnd::Value rawItem) {
    auto item = std::make_shared<T>();
    item->initWithRawItem(std::move(rawItem));
    return item;
  }
  template <class T = QVHJBaseCellItem>
  static std::shared_ptr<T> cellItemWithTitle(std::optional<std::string> title) {
    auto item = cellItem<T>();
    item->setTextLabelText(std::move(title));
    return item;
  }
  // Style 1 (a right-aligned detail), then the three texts.
  template <class T = QVHJBaseCellItem>
  static std::shared_ptr<T> cellItemWithTitleDetailImageName(std::optional<std::string> title,
                                                             std::optional<std::string> detail,
                                                             std::optional<std::string> imageName) {
    auto item = cellItem<T>();
    item->setCellStyle(1);
    item->setTextLabelText(std::move(title));
    item->setDetailLabelText(std::move(detail));
    item->setImageName(std::move(imageName));
    return item;
  }
  template <class T = QVHJBaseCellItem>
  static std::shared_ptr<T> cellItemWithHeightTitle(double height, std::optional<std::string> title) {
    auto item = cellItem<T>();
    item->setTextLabelText(std::move(title));
    item->setCellHeight(height);
    return item;
  }
  template <class T = QVHJBaseCellItem>
  static std::shared_ptr<T> cellItemWithHeight(double height) {
    return cellItemWithHeightTitle<T>(height, std::nullopt);
  }
  // "Title" and "Detail", for trying out a cell class.
  template <class T = QVHJBaseCellItem>
  static std::shared_ptr<T> fakeCellItem() {
    auto item = cellItem<T>();
    item->setTextLabelText("Title");
    item->setDetailLabelText("Detail");
    return item;
  }

  // The cell class named by a class name less its last four characters; empty
  // when no cell class of that name is registered (QVHJBaseCell.h).
  static std::string cellClassNameForItemClassName(const std::string& itemClassName);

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
  long cellStyle() const { return cellStyle_; }
  void setCellStyle(long v) { cellStyle_ = v; }
  long cellAccessoryType() const { return cellAccessoryType_; }
  void setCellAccessoryType(long v) { cellAccessoryType_ = v; }
  long cellSelectionStyle() const { return cellSelectionStyle_; }
  void setCellSelectionStyle(long v) { cellSelectionStyle_ = v; }
  bool isStoryBoadCell() const { return storyBoadCell_; }
  void setStoryBoadCell(bool v) { storyBoadCell_ = v; }
  bool isStaticContentCell() const { return staticContentCell_; }
  void setStaticContentCell(bool v) { staticContentCell_ = v; }
  const std::optional<std::string>& textLabelText() const { return textLabelText_; }
  void setTextLabelText(std::optional<std::string> v) { textLabelText_ = std::move(v); }
  const std::optional<std::string>& detailLabelText() const { return detailLabelText_; }
  void setDetailLabelText(std::optional<std::string> v) { detailLabelText_ = std::move(v); }
  const std::optional<std::string>& imageName() const { return imageName_; }
  void setImageName(std::optional<std::string> v) { imageName_ = std::move(v); }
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
  long cellStyle_ = -1;
  long cellAccessoryType_ = -1;
  long cellSelectionStyle_ = -1;
  bool storyBoadCell_ = false;
  bool staticContentCell_ = false;
  std::optional<std::string> textLabelText_;
  std::optional<std::string> detailLabelText_;
  std::optional<std::string> imageName_;
  bool selectable_ = false;
  CellBlock cellSelectionBlock_;
  CellBlock cellValuesWillSetBlock_;
  CellBlock cellValuesDidSetBlock_;
  CellBlock cellWillDisplayBlock_;
  LayoutBlock cellLayoutBlock_;
  bool useCachedRawItem_ = false;
  bool userInteractionEnabled_ = false;
};

// QVHJBaseCellItem: a row of the second, block-based list family, on the
// family's one cell item body (CellItemBody.h: the naming rule that finds
// "QVMoreCell" for "QVMoreCellItem", the reuse identifier, raw object, furniture
// mark, the five blocks, the factories). The row keeps what only a table row
// has: its platform look (style, accessory, selection style, or the look its
// cell was built with) and the platform cell's texts and image; its blocks get
// a table cell, and its layout block runs after every layout of the cell.
// Defaults: 44 points high, style 0, grey selection, a disclosure indicator.
//
//   auto more = QVHJBaseCellItem::cellItem<QVMoreCellItem>();
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/CellItemBody.h"

namespace ui {
class TableViewCell;
}
class QVHJBaseCell;
class QVHJBaseCellItem;

class QVHJBaseCellItem : public CellItemBody<QVHJBaseCellItem, ui::TableViewCell, QVHJBaseCell> {
 public:
  using Body = CellItemBody<QVHJBaseCellItem, ui::TableViewCell, QVHJBaseCell>;

  QVHJBaseCellItem();
  ~QVHJBaseCellItem() override;
  RUXI_CLASS(QVHJBaseCellItem, QVHJBaseItem)

  // The body's settings, then 44 points, style 0, grey selection (2) and a
  // disclosure indicator (1).
  void initSettings() override;
  // A table cell class of that name is registered (QVHJBaseCell.h).
  static bool isCellClassRegistered(const std::string& cellClassName);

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

  // ---- The table row's own fields ------------------------------------------------------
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

 private:
  // The item base's "not given" preset until initSettings() runs.
  long cellStyle_ = -1;
  long cellAccessoryType_ = -1;
  long cellSelectionStyle_ = -1;
  bool storyBoadCell_ = false;
  bool staticContentCell_ = false;
  std::optional<std::string> textLabelText_;
  std::optional<std::string> detailLabelText_;
  std::optional<std::string> imageName_;
};

// QVHJBaseCell: the base of every cell of the second list family. A cell takes
// its values from an item in one operation, setValuesWithCellItem(); its first
// fill runs firstAssignValuesSettingsWithCellItem() once (which decides the
// background for the cell's whole life), and after every layout pass it runs
// the layout block of the item that filled it last.
//
// Cell classes are made by name (the item's cellClass) from a registry of
// makers. The .cpp of an item class that names a cell registers that cell:
//   RUXI_HJ_CELL_LINK(QVMoreCell)
// which also makes the program link the cell's code with the item's.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJCellImageShowing.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/TableViewCell.h"

class QVHJBaseCell : public ui::TableViewCell, public QVHJCellImageShowing {
 public:
  using Maker = std::function<std::shared_ptr<ui::TableViewCell>(long style, const std::string& reuseIdentifier)>;

  // The platform initialiser, then firstAssignValues and a white background.
  QVHJBaseCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~QVHJBaseCell() override;
  RUXI_CLASS(QVHJBaseCell, ui::TableViewCell)

  // The one operation by which a cell shows an item; subclasses call the base first.
  virtual void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item);
  // Run once, at the first fill: white background when the item asks, else clear.
  virtual void firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item);
  void showImagesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override {}

  bool isFirstAssignValues() const { return firstAssignValues_; }
  const QVHJBaseCellItem::LayoutBlock& layoutBlock() const { return layoutBlock_; }
  void setLayoutBlock(QVHJBaseCellItem::LayoutBlock b) { layoutBlock_ = std::move(b); }

  void layoutSubviews() override;

  // ---- Cell classes by name ----------------------------------------------------------
  static bool registerCellClass(const std::string& className, Maker maker);
  static bool isCellClassRegistered(const std::string& className);
  // A new cell of the class, or nil for an unknown name.
  static std::shared_ptr<ui::TableViewCell> makeCell(const std::string& className, long style,
                                                     const std::string& reuseIdentifier);

 private:
  bool firstAssignValues_ = true;
  QVHJBaseCellItem::LayoutBlock layoutBlock_;
};

template <class Cell>
struct QVHJCellRegistration {
  static const bool registered;
};
template <class Cell>
const bool QVHJCellRegistration<Cell>::registered = QVHJBaseCell::registerCellClass(
    std::string(Cell::staticClassName()), [](long style, const std::string& reuseIdentifier) {
      return std::static_pointer_cast<ui::TableViewCell>(
          std::make_shared<Cell>(static_cast<ui::TableViewCellStyle>(style), reuseIdentifier));
    });

#define RUXI_HJ_CELL_LINK(Cell) \
  [[maybe_unused]] static const bool ruxiHJCellLink_##Cell = QVHJCellRegistration<Cell>::registered;

/*
 * Sets up group header rows and offers a factory for a variant with its own look. That look is
 * applied by two blocks stored on the item, one run on display and one on layout, so the cell
 * class needs no second version.
 */
#include "Class/RUXI-Common/Lists/JXGroupHeaderCellItem.h"

#include "Class/RUXI-Common/Lists/JXGroupHeaderCell.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

RUXI_HJ_CELL_LINK(JXGroupHeaderCell)

void JXGroupHeaderCellItem::initSettings() {
  JXBaseCellItem::initSettings();
  setDefaultWhiteBgColor(false);
  setSelectable(false);
  setSeperatorLineHidden(true);
  setCellSelectionStyle(0);
}

std::shared_ptr<JXGroupHeaderCellItem> JXGroupHeaderCellItem::groupHeaderCellItemForModifyInfoWithTitle(
    std::optional<std::string> title) {
  auto item = cellItemWithHeightTitle<JXGroupHeaderCellItem>(35, std::move(title));
  // Undoes the hiding done in initSettings.
  item->setSeperatorLineHidden(false);
  // The separator takes the width the cell has at display. Neither block captures the item, so it
  // does not keep itself alive.
  item->setCellWillDisplayBlock(
      [](const ItemRef&, const std::shared_ptr<ui::TableViewCell>& cell, const ui::IndexPath&, const fnd::ObjectRef&) {
        auto header = std::dynamic_pointer_cast<JXBaseCell>(cell);
        if (!header) return;
        UIViewTools::setLeft(*header->seperatorLine(), 0);
        UIViewTools::setWidth(*header->seperatorLine(), UIViewTools::width(*header));
        auto label = header->textLabel();
        label->setFont(ui::Font::systemFont(16));
        label->setTextColor(ui::Color::blackColor());
        label->setTextAlignment(ui::TextAlignment::Left);
      });
  // The left edge is set in the layout block so that it is put back whenever the cell is laid out.
  item->setCellLayoutBlock([](QVHJBaseCell& cell) { UIViewTools::setLeft(*cell.textLabel(), 10); });
  return item;
}

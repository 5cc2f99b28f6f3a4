// QVPostAlbumOneCell: draws a QVPostAlbumOneCellItem: two album tiles side by
// side, or the create tile left of one album. A tile's tap goes to the list
// through the cell-action routing: "halfPostAlbumOneCellPressedWithInfo:" with
// the tile's mask button as the control (tag 10 left, 11 right),
// "halfPostAlbumAddPressedWithInfo:" with the create tile.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVPostAlbumCreateView;
class QVPostAlbumOneView;

class QVPostAlbumOneCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kAlbumPressed = "halfPostAlbumOneCellPressedWithInfo:";
  static constexpr const char* kAddPressed = "halfPostAlbumAddPressedWithInfo:";
  static constexpr int kLeftTag = 10;
  static constexpr int kRightTag = 11;

  QVPostAlbumOneCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPostAlbumOneCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void maskButtonAction(const fnd::ObjectRef& sender);
  void createViewPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<QVPostAlbumOneView>& leftView() const { return leftView_; }
  const std::shared_ptr<QVPostAlbumOneView>& rightView() const { return rightView_; }
  const std::shared_ptr<QVPostAlbumCreateView>& createView() const { return createView_; }

 private:
  std::shared_ptr<QVPostAlbumOneView> leftView_;
  std::shared_ptr<QVPostAlbumOneView> rightView_;
  std::shared_ptr<QVPostAlbumCreateView> createView_;
  bool wired_ = false;
};

/*
 * Lays out two album tiles and a create tile once, then on each setItem decides which of them
 * show. Setting an item fills texts through injectDataWithItem, while showAvatarOnTableIndexPath
 * starts the cover loads of the visible tiles as a separate step. Taps do not go through row
 * selection: each tile's control calls back into the cell, which reports a named action for the
 * list to handle.
 */
#include "Class/Controllers/Albums/QVPostAlbumOneCell.h"

#include "Class/Controllers/Albums/QVPostAlbumCreateView.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumOneView.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVPostAlbumOneCell::QVPostAlbumOneCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double w = UIDeviceTools::screenWidth();
  const double h = item ? item->cellHeight() : w * 0.51;
  // Three gaps of 10 are taken off the width: at 320 each tile is 145 wide, the left one spans 10
  // to 155 and the right one 165 to 310.
  const double tile = (w - 30) / 2;
  leftView_ = std::make_shared<QVPostAlbumOneView>(ui::Rect{10, 10, tile, h - 10});
  leftView_->maskButton()->setTag(kLeftTag);
  rightView_ = std::make_shared<QVPostAlbumOneView>(ui::Rect{10 + tile + 10, 10, tile, h - 10});
  rightView_->maskButton()->setTag(kRightTag);
  // Occupies the same frame as the left tile, so setItem must never show both.
  createView_ = std::make_shared<QVPostAlbumCreateView>(leftView_->frame());
  createView_->setHidden(true);
  contentView()->addSubview(leftView_);
  contentView()->addSubview(rightView_);
  contentView()->addSubview(createView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVPostAlbumOneCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // The cell is reused and setItem runs for every row it shows; without this flag each reuse would
  // add another target and one tap would be reported several times.
  if (!wired_) {
    for (const auto& tile : {leftView_, rightView_})
      tile->maskButton()->addTarget(
          nullptr, "maskButtonAction:",
          fnd::guard(this,
                     [](QVPostAlbumOneCell& cell, const fnd::ObjectRef& sender) { cell.maskButtonAction(sender); }),
          ui::ControlEvent::TouchUpInside);
    // Held weakly because the create view keeps this closure; a strong pointer would make the view
    // own itself.
    std::weak_ptr<ui::View> create = createView_;
    UIViewVyTouch::addTapActionTarget(*createView_,
                                      fnd::guard(this,
                                                 [create](QVPostAlbumOneCell& cell, const fnd::ObjectRef&) {
                                                   if (auto v = create.lock()) cell.createViewPressed(v);
                                                 }),
                                      nullptr, "createViewPressed:");
    wired_ = true;
  }
  auto row = std::dynamic_pointer_cast<QVPostAlbumOneCellItem>(item);
  const bool add = row && row->supportAdd();
  createView_->setHidden(!add);
  // Both tiles are hidden before the early returns, so a reused cell does not keep showing albums
  // of its previous row.
  leftView_->setHidden(true);
  rightView_->setHidden(true);
  if (!row || !row->rawObject().arrayPtr()) return;
  auto albums = row->albums();
  if (albums.empty()) return;
  // With the create tile on the left only albums[0] has a place, on the right; a second album in
  // such a row is not shown.
  auto first = add ? rightView_ : leftView_;
  first->injectDataWithItem(albums[0]);
  first->setHidden(false);
  if (!add && albums.size() > 1) {
    rightView_->injectDataWithItem(albums[1]);
    rightView_->setHidden(false);
  }
}

void QVPostAlbumOneCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  // A hidden tile can still hold the album of an earlier row, so its cover is not loaded.
  for (const auto& tile : {leftView_, rightView_})
    if (!tile->isHidden()) tile->loadImage();
}

void QVPostAlbumOneCell::maskButtonAction(const fnd::ObjectRef& sender) {
  if (!std::dynamic_pointer_cast<ui::Button>(sender)) return;
  // The button is passed on as the control because its tag, 10 or 11, is what tells the receiver
  // which album of the row was pressed.
  reportSelectorAction(sender, ui::ControlEvent::TouchUpInside, fnd::Value(), kAlbumPressed);
}

void QVPostAlbumOneCell::createViewPressed(const fnd::ObjectRef& sender) {
  reportSelectorAction(sender, ui::ControlEvent::TouchUpInside, fnd::Value(), kAddPressed);
}

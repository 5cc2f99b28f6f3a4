/*
 * Binds a two-column row to its tiles and turns taps on them into reports to the list. setItem has
 * the row refresh itself before the tiles read it, and showAvatarOnTableIndexPath asks for the
 * pictures separately. Avatar taps come through a recognizer added in wireTile and channel taps
 * through TileDelegate; both end, like photo taps, in reportSelectorAction with a view as the
 * control.
 */
#include "Class/Controllers/Feeds/QVHalfFeedCell.h"

#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"

// The tiles' channel lines reach the cell through this; descriptions are not answered.
class QVHalfFeedCell::TileDelegate : public QVHalfSizeViewDelegate {
 public:
  // A plain reference: the cell owns this delegate through tileDelegate_, and the delegate must
  // not be called once the cell is gone.
  explicit TileDelegate(QVHalfFeedCell& cell) : cell_(cell) {}
  void qvHalfSizeViewDidSelectTag(QVHalfSizeView& view, const std::optional<std::string>& tag) override {
    cell_.reportSelectorAction(view.shared_from_this(), ui::ControlEvent::TouchUpInside,
                               tag ? fnd::Value(*tag) : fnd::Value(), kTagPressed);
  }

 private:
  QVHalfFeedCell& cell_;
};

// Without an item the height falls back to that of a new row: on a screen 320 points wide, 145 +
// 45 = 190.
QVHalfFeedCell::QVHalfFeedCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVHalfTilesCell(style, reuseIdentifier, item, QVHalfFeedCellItem::tileWidth(),
                      item ? item->cellHeight() : QVHalfFeedCellItem::tileWidth() + 45, kPlayPressed) {
  tileDelegate_ = std::make_shared<TileDelegate>(*this);
  for (int index = 0; index < 2; ++index) {
    const auto& tile = index == 0 ? leftView() : rightView();
    tile->setDelegate(tileDelegate_);
    tile->avatarView()->setTag(kLeftAvatarTag + index);
  }
}

void QVHalfFeedCell::wireTile(const std::shared_ptr<QVHalfSizeFeedView>& tile) {
  QVHalfTilesCell::wireTile(tile);
  // Weak, so the closure does not keep the avatar alive; if it is gone, lock() gives null and
  // avatarViewPressed reports nothing.
  std::weak_ptr<ui::View> avatar = tile->avatarView();
  tile->avatarView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "avatarViewPressed:", fnd::guard(this, [avatar](QVHalfFeedCell& cell, const fnd::ObjectRef&) {
        cell.avatarViewPressed(avatar.lock());
      })));
}

void QVHalfFeedCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVHalfTilesCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(item);
  if (!row) return;
  // The height and play bits for the player as it is now.
  row->reloadRawObject();
  const bool avatarHidden = row->type() == 0;
  showEntries(row->rawObject(), [&row, avatarHidden](QVHalfSizeFeedView& tile, const fnd::Value& entry) {
    tile.setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(row, entry, avatarHidden, row->referTagHiden());
  });
}

void QVHalfFeedCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  if (auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(table.itemForIndexPath(indexPath)))
    showImages(row->rawObject(), row->type());
}

void QVHalfFeedCell::maskButtonPressed(const std::shared_ptr<ui::View>& photo) {
  if (!photo) return;
  // The plain report first says which side was tapped.
  reportPlainAction(photo, ui::ControlEvent::TouchUpInside, fnd::Value(photo->tag() == kLeftPhotoTag));
  // This report carries no user info: the side is told by the photo's tag and by the report before
  // it.
  reportSelectorAction(photo, ui::ControlEvent::TouchUpInside, fnd::Value(), kPostPressed);
}

void QVHalfFeedCell::avatarViewPressed(const std::shared_ptr<ui::View>& avatar) {
  if (avatar) reportSelectorAction(avatar, ui::ControlEvent::TouchUpInside, fnd::Value(), kAvatarPressed);
}

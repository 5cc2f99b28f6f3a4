/*
 * Binds a row of two discovery entries to its tiles and turns their taps into actions reported to
 * the list. setItem lets the row model refresh itself and then fills the tiles;
 * showAvatarOnTableIndexPath supplies images separately, from the row the table holds at that
 * path. Channel and description taps arrive through TileDelegate, photo taps through
 * maskButtonPressed.
 */
#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"

#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/Label.h"

// The tiles' channel lines and descriptions reach the cell through this.
class QVDiscoveryHalfCell::TileDelegate : public QVHalfSizeViewDelegate {
 public:
  explicit TileDelegate(QVDiscoveryHalfCell& cell) : cell_(cell) {}
  void qvHalfSizeViewDidSelectTag(QVHalfSizeView& view, const std::optional<std::string>& tag) override {
    // The tile is told by its address: whatever is not the left view counts as the right one.
    const int64_t index = &view == cell_.leftView().get() ? 0 : 1;
    // A missing tag is sent as an empty value, so the "tag" key is present either way.
    cell_.reportSelectorAction(
        view.shared_from_this(), ui::ControlEvent::TouchUpInside,
        fnd::Value(fnd::Dictionary{{"tag", tag ? fnd::Value(*tag) : fnd::Value()}, {"index", fnd::Value(index)}}),
        kTagPressed);
  }
  bool respondsToDescriptionLabelTaped() const override { return true; }
  void qvHalfSizeViewDescriptionLabelTapedInView(QVHalfSizeView& view) override {
    // Relies on the tags set in the constructor: 1000 gives 0, and 1001 gives 1.
    const int64_t index = view.descriptionLabel()->tag() == kLeftDescriptionTag ? 0 : 1;
    cell_.reportSelectorAction(view.shared_from_this(), ui::ControlEvent::TouchUpInside, fnd::Value(index),
                               kDescriptionPressed);
  }

 private:
  // A plain reference: the delegate must not be used once the cell that owns it is gone.
  QVDiscoveryHalfCell& cell_;
};

QVDiscoveryHalfCell::QVDiscoveryHalfCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVHalfTilesCell(style, reuseIdentifier, item, QVDiscoveryHalfCellItem::tileWidth(),
                      item ? item->cellHeight() : QVDiscoveryHalfCellItem::creationHeight(), kPlayPressed) {
  // Held in a member so that the delegate lives as long as the cell.
  tileDelegate_ = std::make_shared<TileDelegate>(*this);
  for (int index = 0; index < 2; ++index) {
    const auto& tile = index == 0 ? leftView() : rightView();
    tile->setDelegate(tileDelegate_);
    tile->descriptionLabel()->setTag(kLeftDescriptionTag + index);
  }
}

void QVDiscoveryHalfCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVHalfTilesCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(item);
  // A row of another kind leaves the tiles' entries as they were.
  if (!row) return;
  // The play bits and the height for the player as it is now.
  row->reloadRawObject();
  showEntries(row->rawObject(), [&row](QVHalfDiscoveryView& tile, const fnd::Value& entry) {
    tile.setValuesWithCellItemItemWithAvatarHidden(row, entry, true);
  });
}

void QVDiscoveryHalfCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  if (auto row = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(table.itemForIndexPath(indexPath)))
    showImages(row->rawObject(), 0);
}

void QVDiscoveryHalfCell::maskButtonPressed(const std::shared_ptr<ui::View>& photo) {
  if (photo) reportSelectorAction(photo, ui::ControlEvent::TouchUpInside, fnd::Value(), kPostPressed);
}

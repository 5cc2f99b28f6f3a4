/*
 * Shows up to two categories side by side in tiles that are built once and refilled for each row.
 * Filling runs in two passes through fillTiles: setItem writes titles and check marks and asks for
 * local pictures, then showAvatarOnTableIndexPath asks again without the local limit. A tile's tag
 * ties it to its position, and that position is what a press reports.
 */
#include "Class/Controllers/Discovery/QVRecommendCategoryCell.h"

#include <cmath>

#include "Class/Controllers/Discovery/QVRecommendCategoryCellItem.h"
#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Platform/UI/Control.h"

QVRecommendCategoryCell::QVRecommendCategoryCell(long style, const std::string& reuseIdentifier,
                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double width = item ? item->cellWidth() : 0;
  const double height = item ? item->cellHeight() : 0;
  // The gap is taken off before halving: a 320-point row gives tiles of 157.5 points at x 0 and
  // 162.5.
  const double tileWidth = (width - QVRecommendCategoryCellItem::kGap) / 2;
  for (long i = 0; i < 2; ++i) {
    auto tile = std::make_shared<QVRrecommendCategoryView>(
        ui::Rect{i * (tileWidth + QVRecommendCategoryCellItem::kGap), 0, tileWidth, height});
    tile->setTag(kFirstTileTag + i);
    tile->setHidden(true);
    contentView()->addSubview(tile);
    recommendCategoryViewArray_.push_back(tile);
  }
}

QVRecommendCategoryCell::~QVRecommendCategoryCell() = default;

std::shared_ptr<QVRrecommendCategoryView> QVRecommendCategoryCell::tileWithTag(long tag) const {
  for (const auto& tile : recommendCategoryViewArray_)
    if (tile->tag() == tag) return tile;
  return nullptr;
}

void QVRecommendCategoryCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // The delegate is set here and not in the constructor, because shared_from_this needs an owning
  // shared_ptr, which doesn't exist until construction has ended.
  auto delegate = std::dynamic_pointer_cast<QVRrecommendCategoryViewDelegate>(shared_from_this());
  for (const auto& tile : recommendCategoryViewArray_) tile->setDelegate(delegate);
  fillTiles(true);
}

void QVRecommendCategoryCell::fillTiles(bool local) {
  auto row = std::dynamic_pointer_cast<QVRecommendCategoryCellItem>(cellItem());
  const auto categories = row ? row->categories() : std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>>();
  for (size_t i = 0; i < recommendCategoryViewArray_.size(); ++i) {
    const auto& tile = recommendCategoryViewArray_[i];
    // A reused cell may still show a second tile from its previous row, so a surplus tile is
    // hidden again on each pass. A row of another class yields no categories and hides both.
    if (i >= categories.size()) {
      tile->setHidden(true);
      continue;
    }
    const auto& category = categories[i];
    tile->setHidden(false);
    if (local) {
      tile->updateWithTitle(category->groupSectionHeader());
      tile->setSelected(category->isSelected());
    }
    const auto& picture = category->defaultImageItem();
    // The picture is requested in whole points, rounded down: a 157.5-point tile asks for a width
    // of 157.
    const ui::Rect frame = tile->frame();
    tile->loadImageWithURLLocal(
        picture ? picture->imageUrlWithWidthHeight(static_cast<uint64_t>(std::floor(frame.width())),
                                                   static_cast<uint64_t>(std::floor(frame.height())))
                : std::nullopt,
        local);
  }
}

void QVRecommendCategoryCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) { fillTiles(false); }

void QVRecommendCategoryCell::qvRrecommendCategoryViewDidSelect(QVRrecommendCategoryView& view) {
  reportSelectorAction(std::static_pointer_cast<fnd::Object>(view.shared_from_this()),
                       static_cast<uint32_t>(ui::ControlEvent::TouchUpInside),
                       fnd::Value(static_cast<int64_t>(view.tag() - kFirstTileTag)), kCategoryButtonPressed);
}

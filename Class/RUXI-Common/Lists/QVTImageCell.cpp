/*
 * Shows one network image across the row. The constructor builds the image view and starts a first
 * load, and setItem loads again on every fill.
 */
#include "Class/RUXI-Common/Lists/QVTImageCell.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/QVTImageCellItem.h"
#include "Platform/UI/Color.h"

namespace {
// A missing item or a raw object that is not a string gives nullopt, which the callers still pass
// to the loader.
std::optional<std::string> qvtImageCellUrl(const std::shared_ptr<FWTableCellItem>& item) {
  if (!item || !item->rawObject().isString()) return std::nullopt;
  return item->rawObject().string();
}
}  // namespace

QVTImageCell::QVTImageCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  double w = item ? item->cellWidth() : 320;
  double h = item ? item->cellHeight() : 50;
  myImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, w, h}, false);
  myImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  // Added to the cell itself, not to its content view, so the frame is in the cell's coordinates.
  addSubview(myImageView_);
  myImageView_->loadImageWithImageUrl(qvtImageCellUrl(item));
}

QVTImageCell::~QVTImageCell() = default;

void QVTImageCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  myImageView_->loadImageWithImageUrl(qvtImageCellUrl(item));
  setBackgroundColor(ui::Color::clearColor());
  auto it = std::dynamic_pointer_cast<QVTImageCellItem>(item);
  // Set on every fill, so a reused cell does not stay hidden after its former item.
  myImageView_->setHidden(it && it->imageHidden());
}

/*
 * Stacks up to three subviews that fill the cell: the background at the bottom, the selected
 * background above it and the content view over both. The selected and highlighted flags act only
 * through applySelection, which turns them into the selected background's visibility. The setters
 * swap views and ask for layout; layoutSubviews then gives them their frames.
 */
#include "Platform/UI/CollectionViewCell.h"

namespace ui {

CollectionReusableView::CollectionReusableView(const Rect& frame) : View(frame) {}

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {
  contentView_ = std::make_shared<View>(Rect{0, 0, frame.width(), frame.height()});
  contentView_->setOpaque(false);
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  // Index 0 keeps it under the selected background too, whichever of the two was set first.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(v);
  if (selectedBackgroundView_) insertSubviewBelow(selectedBackgroundView_, contentView_);
  // Gives a view set on an already selected cell its visible state, and hides one set on an
  // unselected cell.
  applySelection();
  setNeedsLayout();
}

void CollectionViewCell::applySelection() {
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
  setNeedsDisplay();
}

void CollectionViewCell::setSelected(bool s) {
  selected_ = s;
  applySelection();
}

void CollectionViewCell::setHighlighted(bool h) {
  highlighted_ = h;
  applySelection();
}

void CollectionViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  applySelection();
}

void CollectionViewCell::layoutSubviews() {
  contentView_->setFrame(bounds());
  if (backgroundView_) backgroundView_->setFrame(bounds());
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

}  // namespace ui

#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"

#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVHalfDiscoveryView.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"

// The tiles' channel lines and descriptions reach the cell through this.
class QVDiscoveryHalfCell::TileDelegate : public QVHalfSizeViewDelegate {
 public:
  explicit TileDelegate(QVDiscoveryHalfCell& cell) : cell_(cell) {}
  void qvHalfSizeViewDidSelectTag(QVHalfSizeView& view, const std::optional<std::string>& tag) override {
    const int64_t index = &view == cell_.leftView_.get() ? 0 : 1;
    cell_.reportSelectorAction(
        view.shared_from_this(), ui::ControlEvent::TouchUpInside,
        fnd::Value(fnd::Dictionary{{"tag", tag ? fnd::Value(*tag) : fnd::Value()}, {"index", fnd::Value(index)}}),
        kTagPressed);
  }
  bool respondsToDescriptionLabelTaped() const override { return true; }
  void qvHalfSizeViewDescriptionLabelTapedInView(QVHalfSizeView& view) override {
    const int64_t index = view.descriptionLabel()->tag() == kLeftDescriptionTag ? 0 : 1;
    cell_.reportSelectorAction(view.shared_from_this(), ui::ControlEvent::TouchUpInside, fnd::Value(index),
                               kDescriptionPressed);
  }

 private:
  QVDiscoveryHalfCell& cell_;
};

QVDiscoveryHalfCell::QVDiscoveryHalfCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double w = QVDiscoveryHalfCellItem::tileWidth();
  const double h = item ? item->cellHeight() : QVDiscoveryHalfCellItem::creationHeight();
  const ui::Rect left{10, 10, w, h - 10};
  leftView_ = std::make_shared<QVHalfDiscoveryView>(left);
  rightView_ = std::make_shared<QVHalfDiscoveryView>(ui::Rect{left.maxX() + 10, 10, w, h - 10});
  tileDelegate_ = std::make_shared<TileDelegate>(*this);
  for (int index = 0; index < 2; ++index) {
    const auto& tile = index == 0 ? leftView_ : rightView_;
    tile->setDelegate(tileDelegate_);
    tile->photoImageView()->setTag(kLeftPhotoTag + index);
    tile->playButton()->setTag(kLeftPlayButtonTag + index);
    tile->descriptionLabel()->setTag(kLeftDescriptionTag + index);
  }
  contentView()->addSubview(leftView_);
  contentView()->addSubview(rightView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVDiscoveryHalfCell::wireTile(const std::shared_ptr<QVHalfDiscoveryView>& tile) {
  tile->wireTaps();
  std::weak_ptr<ui::View> photo = tile->photoImageView();
  std::weak_ptr<ui::View> button = tile->playButton();
  tile->photoImageView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "maskButtonPressed:", fnd::guard(this, [photo](QVDiscoveryHalfCell& cell, const fnd::ObjectRef&) {
        cell.maskButtonPressed(photo.lock());
      })));
  tile->playButton()->addTarget(
      nullptr, "playButtonPressed:",
      fnd::guard(this,
                 [button](QVDiscoveryHalfCell& cell, const fnd::ObjectRef&) { cell.playButtonPressed(button.lock()); }),
      ui::ControlEvent::TouchUpInside);
}

void QVDiscoveryHalfCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  if (!wired_) {
    wired_ = true;
    wireTile(leftView_);
    wireTile(rightView_);
  }
  auto row = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(item);
  if (!row) return;
  // The play bits and the height for the player as it is now.
  row->reloadRawObject();
  const fnd::Array* list = row->rawObject().arrayPtr();
  if (!list || list->empty()) {
    leftView_->setHidden(true);
    rightView_->setHidden(true);
    return;
  }
  leftView_->setHidden(false);
  leftView_->setValuesWithCellItemItemWithAvatarHidden(row, list->front(), true);
  rightView_->setHidden(list->size() < 2);
  if (list->size() >= 2) rightView_->setValuesWithCellItemItemWithAvatarHidden(row, list->back(), true);
}

void QVDiscoveryHalfCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(table.itemForIndexPath(indexPath));
  if (!row) return;
  const fnd::Array* list = row->rawObject().arrayPtr();
  if (!list || list->empty()) return;
  leftView_->setImageValuesWithItemType(list->front(), 0);
  if (list->size() >= 2) rightView_->setImageValuesWithItemType(list->back(), 0);
}

void QVDiscoveryHalfCell::playerStateDidChange(unsigned long playType, unsigned long state) {
  const bool left = (playType & QVDiscoveryHalfCellItem::kPlayTypeLeft) != 0;
  const bool right = (playType & QVDiscoveryHalfCellItem::kPlayTypeRight) != 0;
  if (!left && !right) return;
  leftView_->playButton()->updateWithPlayerState(left ? state : 0);
  rightView_->playButton()->updateWithPlayerState(right ? state : 0);
}

void QVDiscoveryHalfCell::maskButtonPressed(const std::shared_ptr<ui::View>& photo) {
  if (photo) reportSelectorAction(photo, ui::ControlEvent::TouchUpInside, fnd::Value(), kPostPressed);
}

void QVDiscoveryHalfCell::playButtonPressed(const std::shared_ptr<ui::View>& button) {
  if (!button) return;
  const int64_t playType = button->tag() == kLeftPlayButtonTag ? 2 : 4;
  reportSelectorAction(button, ui::ControlEvent::TouchUpInside, fnd::Value(playType), kPlayPressed);
}

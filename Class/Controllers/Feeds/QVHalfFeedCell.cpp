#include "Class/Controllers/Feeds/QVHalfFeedCell.h"

#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHalfSizeFeedView.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/GestureRecognizer.h"

// The tiles' channel lines reach the cell through this; descriptions are not answered.
class QVHalfFeedCell::TileDelegate : public QVHalfSizeViewDelegate {
 public:
  explicit TileDelegate(QVHalfFeedCell& cell) : cell_(cell) {}
  void qvHalfSizeViewDidSelectTag(QVHalfSizeView& view, const std::optional<std::string>& tag) override {
    cell_.reportSelectorAction(view.shared_from_this(), ui::ControlEvent::TouchUpInside,
                               tag ? fnd::Value(*tag) : fnd::Value(), kTagPressed);
  }

 private:
  QVHalfFeedCell& cell_;
};

QVHalfFeedCell::QVHalfFeedCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVFeedCell(style, reuseIdentifier, item) {
  const double w = QVHalfFeedCellItem::tileWidth();
  const double h = item ? item->cellHeight() : w + 45;
  const ui::Rect left{10, 10, w, h - 10};
  leftView_ = std::make_shared<QVHalfSizeFeedView>(left);
  rightView_ = std::make_shared<QVHalfSizeFeedView>(ui::Rect{left.maxX() + 10, 10, w, h - 10});
  tileDelegate_ = std::make_shared<TileDelegate>(*this);
  for (int index = 0; index < 2; ++index) {
    const auto& tile = index == 0 ? leftView_ : rightView_;
    tile->setDelegate(tileDelegate_);
    tile->avatarView()->setTag(kLeftAvatarTag + index);
    tile->photoImageView()->setTag(kLeftPhotoTag + index);
    tile->playButton()->setTag(kLeftPlayButtonTag + index);
  }
  contentView()->addSubview(leftView_);
  contentView()->addSubview(rightView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVHalfFeedCell::wireTile(const std::shared_ptr<QVHalfSizeFeedView>& tile) {
  tile->wireTaps();
  std::weak_ptr<ui::View> photo = tile->photoImageView();
  std::weak_ptr<ui::View> avatar = tile->avatarView();
  std::weak_ptr<ui::View> button = tile->playButton();
  tile->photoImageView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "maskButtonPressed:", fnd::guard(this, [photo](QVHalfFeedCell& cell, const fnd::ObjectRef&) {
        cell.maskButtonPressed(photo.lock());
      })));
  tile->avatarView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "avatarViewPressed:", fnd::guard(this, [avatar](QVHalfFeedCell& cell, const fnd::ObjectRef&) {
        cell.avatarViewPressed(avatar.lock());
      })));
  tile->playButton()->addTarget(
      nullptr, "playButtonPressed:",
      fnd::guard(this,
                 [button](QVHalfFeedCell& cell, const fnd::ObjectRef&) { cell.playButtonPressed(button.lock()); }),
      ui::ControlEvent::TouchUpInside);
}

void QVHalfFeedCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVFeedCell::setItem(item);
  setAccessoryView(nullptr);
  if (!wired_) {
    wired_ = true;
    wireTile(leftView_);
    wireTile(rightView_);
  }
  auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(item);
  if (!row) return;
  // The height and play bits for the player as it is now.
  row->reloadRawObject();
  const fnd::Array* list = row->rawObject().arrayPtr();
  if (!list || list->empty()) {
    leftView_->setHidden(true);
    rightView_->setHidden(true);
    return;
  }
  const bool avatarHidden = row->type() == 0;
  leftView_->setHidden(false);
  leftView_->setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(row, list->front(), avatarHidden,
                                                                    row->referTagHiden());
  rightView_->setHidden(list->size() < 2);
  if (list->size() >= 2)
    rightView_->setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(row, list->back(), avatarHidden,
                                                                       row->referTagHiden());
}

void QVHalfFeedCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(table.itemForIndexPath(indexPath));
  if (!row) return;
  const fnd::Array* list = row->rawObject().arrayPtr();
  if (!list || list->empty()) return;
  leftView_->setImageValuesWithItemType(list->front(), row->type());
  if (list->size() >= 2) rightView_->setImageValuesWithItemType(list->back(), row->type());
}

void QVHalfFeedCell::playerStateDidChange(unsigned long playType, unsigned long state) {
  const bool left = (playType & QVHalfFeedCellItem::kPlayTypeLeft) != 0;
  const bool right = (playType & QVHalfFeedCellItem::kPlayTypeRight) != 0;
  if (!left && !right) return;
  leftView_->playButton()->updateWithPlayerState(left ? state : 0);
  rightView_->playButton()->updateWithPlayerState(right ? state : 0);
}

void QVHalfFeedCell::maskButtonPressed(const std::shared_ptr<ui::View>& photo) {
  if (!photo) return;
  // The plain report first says which side was tapped.
  reportPlainAction(photo, ui::ControlEvent::TouchUpInside, fnd::Value(photo->tag() == kLeftPhotoTag));
  reportSelectorAction(photo, ui::ControlEvent::TouchUpInside, fnd::Value(), kPostPressed);
}

void QVHalfFeedCell::avatarViewPressed(const std::shared_ptr<ui::View>& avatar) {
  if (avatar) reportSelectorAction(avatar, ui::ControlEvent::TouchUpInside, fnd::Value(), kAvatarPressed);
}

void QVHalfFeedCell::playButtonPressed(const std::shared_ptr<ui::View>& button) {
  if (!button) return;
  const int64_t playType = button->tag() == kLeftPlayButtonTag ? 2 : 4;
  reportSelectorAction(button, ui::ControlEvent::TouchUpInside, fnd::Value(playType), kPlayPressed);
}

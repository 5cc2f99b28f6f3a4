// QVHalfTilesCell: what the cells of the two-column rows share (QVHalfFeedCell
// on the grids, QVDiscoveryHalfCell on the featured page), over the cell base
// each of them keeps (Base) and the tile view each draws (Tile, a
// QVHalfSizeView):
//   - a left and a right tile, (W - 30) / 2 wide, 10 points apart below a
//     10-point margin, as high as the row less 10; photos tagged 10 / 11, play
//     buttons 100 / 101;
//   - at the first setItem (once the cell is owned) each tile's photo tap goes
//     to maskButtonPressed and its play button to playButtonPressed, which
//     reports the play bit (2 the left tile, 4 the right) under the cell's play
//     selector; wireTile is where a twin connects more;
//   - the tiles filled from the row's list of one or two entries (the first
//     left, the last right; none hides both, one hides the right tile);
//   - the player's state shown on the playing side(s), the other side stopped.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Class/Controllers/Feeds/QVHalfSizeView.h"
#include "Class/Controllers/Feeds/QVHalfTiles.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/TableViewCell.h"

template <class Base, class Tile>
class QVHalfTilesCell : public Base, public QVCellImageShowing {
 public:
  static constexpr int kLeftPhotoTag = 10;
  static constexpr int kLeftPlayButtonTag = 100;

  const std::shared_ptr<Tile>& leftView() const { return leftView_; }
  const std::shared_ptr<Tile>& rightView() const { return rightView_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override {
    Base::setItem(item);
    this->setAccessoryView(nullptr);
    if (!wired_) {
      wired_ = true;
      wireTile(leftView_);
      wireTile(rightView_);
    }
  }

  // The player's state for the row's playing side(s); the other side shows stopped.
  void playerStateDidChange(unsigned long playType, unsigned long state) {
    const bool left = (playType & QVHalfTiles::kPlayTypeLeft) != 0;
    const bool right = (playType & QVHalfTiles::kPlayTypeRight) != 0;
    if (!left && !right) return;
    leftView_->playButton()->updateWithPlayerState(left ? state : 0);
    rightView_->playButton()->updateWithPlayerState(right ? state : 0);
  }

  virtual void maskButtonPressed(const std::shared_ptr<ui::View>& photo) = 0;
  void playButtonPressed(const std::shared_ptr<ui::View>& button) {
    if (!button) return;
    const auto playType = static_cast<int64_t>(button->tag() == kLeftPlayButtonTag ? QVHalfTiles::kPlayTypeLeft
                                                                                   : QVHalfTiles::kPlayTypeRight);
    this->reportSelectorAction(button, ui::ControlEvent::TouchUpInside, fnd::Value(playType), playSelector_);
  }

 protected:
  QVHalfTilesCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item,
                  double tileWidth, double rowHeight, const char* playSelector)
      : Base(style, reuseIdentifier, item), playSelector_(playSelector) {
    const ui::Rect left{10, 10, tileWidth, rowHeight - 10};
    leftView_ = std::make_shared<Tile>(left);
    rightView_ = std::make_shared<Tile>(ui::Rect{left.maxX() + 10, 10, tileWidth, rowHeight - 10});
    for (int index = 0; index < 2; ++index) {
      const auto& tile = index == 0 ? leftView_ : rightView_;
      tile->photoImageView()->setTag(kLeftPhotoTag + index);
      tile->playButton()->setTag(kLeftPlayButtonTag + index);
    }
    this->contentView()->addSubview(leftView_);
    this->contentView()->addSubview(rightView_);
    this->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }

  // Connects a tile's taps; a twin that answers more taps adds its own after.
  virtual void wireTile(const std::shared_ptr<Tile>& tile) {
    tile->wireTaps();
    std::weak_ptr<ui::View> photo = tile->photoImageView();
    std::weak_ptr<ui::View> button = tile->playButton();
    tile->photoImageView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        nullptr, "maskButtonPressed:", fnd::guard(this, [photo](QVHalfTilesCell& cell, const fnd::ObjectRef&) {
          cell.maskButtonPressed(photo.lock());
        })));
    tile->playButton()->addTarget(
        nullptr, "playButtonPressed:",
        fnd::guard(this,
                   [button](QVHalfTilesCell& cell, const fnd::ObjectRef&) { cell.playButtonPressed(button.lock()); }),
        ui::ControlEvent::TouchUpInside);
  }

  // Fills the tiles from the row's list: the first entry left, the last right.
  void showEntries(const fnd::Value& rawObject, const std::function<void(Tile&, const fnd::Value&)>& fill) {
    const fnd::Array* list = rawObject.arrayPtr();
    if (!list || list->empty()) {
      leftView_->setHidden(true);
      rightView_->setHidden(true);
      return;
    }
    leftView_->setHidden(false);
    fill(*leftView_, list->front());
    rightView_->setHidden(list->size() < 2);
    if (list->size() >= 2) fill(*rightView_, list->back());
  }

  // The tiles' pictures for the row's list.
  void showImages(const fnd::Value& rawObject, int type) {
    const fnd::Array* list = rawObject.arrayPtr();
    if (!list || list->empty()) return;
    leftView_->setImageValuesWithItemType(list->front(), type);
    if (list->size() >= 2) rightView_->setImageValuesWithItemType(list->back(), type);
  }

 private:
  const char* playSelector_;
  std::shared_ptr<Tile> leftView_;
  std::shared_ptr<Tile> rightView_;
  // Controls are connected at the first setItem, once the cell is owned.
  bool wired_ = false;
};

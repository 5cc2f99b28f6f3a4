// QVNewTagHeaderCell: the channel page's header row: the cover picture with
// the description (links tappable), the editors' avatars, the post and
// subscriber counts and the operation bar (random play, follow and, for a hot
// channel, check-in) over its lower part; for a hot channel, the row of four
// buttons ("同时在线", "签到排行", "热播榜", "最新") and the group label below.
// The cell lays out and reports taps to the list; the channel page acts.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Channels/QVTagHeaderCell.h"

class QVFlatButton;
class QVOperationCollectionView;
namespace ui {
class Label;
class View;
}  // namespace ui

class QVNewTagHeaderCell : public QVTagHeaderCell {
 public:
  static constexpr const char* kTopTagImageViewPressed = "qvNewTagHeaderCellTopTagImageViewPressed:";
  static constexpr const char* kPersonItemViewPressed = "qvNewTagHeaderCellPersonItemViewPressed:";
  static constexpr const char* kAtUserLinkPressed = "qvNewTagHeaderCellAtUserLinkPressedWithInfo:";
  static constexpr const char* kRandomPlayButtonPressed = "qvNewTagHeaderCellRandomPlayButtonPressed:";
  static constexpr const char* kSettingsButtonPressed = "qvNewTagHeaderCellSettingsButtonPressed:";
  static constexpr const char* kTrackButtonPressed = "qvNewTagHeaderCellTrackButtonPressed:";
  static constexpr const char* kOnlineButtonPressed = "qvNewTagHeaderCellOnlineButtonPressed:";
  static constexpr const char* kRanklistButtonPressed = "qvNewTagHeaderCellRanklistButtonPressed:";
  static constexpr const char* kHotButtonPressed = "qvNewTagHeaderCellHotButtonPressed:";
  static constexpr const char* kNewButtonPressed = "qvNewTagHeaderCellNewButtonPressed:";
  static constexpr const char* kOnlineTitle = "同时在线";
  static constexpr const char* kGroupTitle = "    频道精选";
  // What a hot channel's lower part takes from the item's height (buttons and group label).
  static constexpr double kHotBottomHeight = 110;
  static constexpr double kBarHeight = 50;

  QVNewTagHeaderCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVNewTagHeaderCell() override;
  RUXI_CLASS(QVNewTagHeaderCell, QVTagHeaderCell)

  // type(): the channel's subscribed flag as last shown; the channel page sets
  // 1 when it sends a subscription.
  const std::shared_ptr<ui::Label>& editorLabel() const { return editorLabel_; }
  const std::shared_ptr<ui::View>& avatarsContentView() const { return avatarsContentView_; }
  const std::shared_ptr<ui::Label>& ruxiCountLabel() const { return ruxiCountLabel_; }
  const std::shared_ptr<ui::Label>& attentionCountLabel() const { return attentionCountLabel_; }
  const std::shared_ptr<QVOperationCollectionView>& bottomOperationCollectionView() const {
    return bottomOperationCollectionView_;
  }
  const std::shared_ptr<ui::View>& buttonView() const { return buttonView_; }
  const std::shared_ptr<QVFlatButton>& onlineButton() const { return onlineButton_; }
  const std::shared_ptr<QVFlatButton>& ranklistButton() const { return ranklistButton_; }
  const std::shared_ptr<QVFlatButton>& hotestButton() const { return hotestButton_; }
  const std::shared_ptr<QVFlatButton>& newestButton() const { return newestButton_; }
  const std::shared_ptr<ui::Label>& groupHeaderLabel() const { return groupHeaderLabel_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // An operation of the bar was tapped (types 4 to 9; others are ignored).
  void operationPressedWithType(uint64_t type);

 private:
  class Listener;
  void wire();
  std::shared_ptr<Listener> listener_;
  std::shared_ptr<ui::View> avatarsContentView_;
  std::shared_ptr<ui::Label> editorLabel_;
  std::shared_ptr<ui::Label> ruxiCountLabel_;
  std::shared_ptr<ui::Label> attentionCountLabel_;
  std::shared_ptr<QVOperationCollectionView> bottomOperationCollectionView_;
  std::shared_ptr<ui::View> buttonView_;
  std::shared_ptr<QVFlatButton> onlineButton_;
  std::shared_ptr<QVFlatButton> ranklistButton_;
  std::shared_ptr<QVFlatButton> hotestButton_;
  std::shared_ptr<QVFlatButton> newestButton_;
  std::shared_ptr<ui::Label> groupHeaderLabel_;
  bool wired_ = false;
};

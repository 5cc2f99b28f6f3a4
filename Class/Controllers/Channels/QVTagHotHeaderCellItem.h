// QVTagHotHeaderCellItem: the header of a channel's hot list: the list's
// picture, whether the play-all button and its label show, and the play-all
// state as a player state; as high as 0.7 of the screen width, not selectable,
// cell QVTagHotHeaderCell.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTagHotHeaderCellItem : public QVDefaultCellItem {
 public:
  QVTagHotHeaderCellItem();
  RUXI_CLASS(QVTagHotHeaderCellItem, QVDefaultCellItem)

  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> url) { imageUrl_ = std::move(url); }
  bool isShowPlyButton() const { return isShowPlyButton_; }
  void setIsShowPlyButton(bool v) { isShowPlyButton_ = v; }
  unsigned long playerState() const { return playerState_; }
  void setPlayerState(unsigned long s) { playerState_ = s; }

 private:
  std::optional<std::string> imageUrl_;
  bool isShowPlyButton_ = false;
  unsigned long playerState_ = 0;
};

// QVDiscoveryHalfCellItem: a row of the featured page with one or two tiles;
// its raw object is the array of entries (QVDiscoveryItem), the first on the
// left. A tile is a square picture with the entry's title and summary below;
// a post tile has a play button. The row is the player's object while one of
// its posts plays: playType tells which button started it (2 left, 4 right)
// and isPlayingLeft which tile plays.
//
// QVDiscoveryHalfCell reports a tile tap as "discoveryHalfCellPostPressedWithInfo:"
// (the tile's button tagged 10 left, 11 right), a play button as
// "discoveryHalfCellPlayButtonPressedWithInfo:" (user info 2 or 4) and a tap
// on a summary as "discoveryHalfCellDescriptionPressedWithInfo:" (user info the
// tile's index).
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVDiscoveryItem;
class QVFeedPlaying;
class QVPostItem;

class QVDiscoveryHalfCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kTileMargin = 5;
  static constexpr double kTextHeight = 48;

  QVDiscoveryHalfCellItem();
  RUXI_CLASS(QVDiscoveryHalfCellItem, QVDefaultCellItem)

  // The side of a tile's picture on this screen.
  static double tileSide();
  std::vector<std::shared_ptr<QVDiscoveryItem>> entries() const;
  void setEntries(const std::vector<std::shared_ptr<QVDiscoveryItem>>& entries);

  long playType() const { return playType_; }
  void setPlayType(long t) { playType_ = t; }
  bool isPlayingLeft() const { return isPlayingLeft_; }
  void setIsPlayingLeft(bool l) { isPlayingLeft_ = l; }
  // The post of the playing tile (nil when it is no post).
  std::shared_ptr<QVPostItem> playingPostItem() const;
  // The player's object for the playing tile's post.
  std::shared_ptr<QVFeedPlaying> playingObject() const;

 private:
  long playType_ = 0;
  bool isPlayingLeft_ = true;
};

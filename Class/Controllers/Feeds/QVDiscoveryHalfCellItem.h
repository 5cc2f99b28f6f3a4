// QVDiscoveryHalfCellItem: a row of the featured page with one or two tiles
// (QVDiscoveryHalfCell); its raw object is the list of entries
// (QVDiscoveryItem), the left one first.
//
// The row is also the player's object for the post of the tile that was
// started: playType is a bit set (1 after every setting of the entries, 2 the
// left post, 4 the right one; the featured page sets exactly 2 or 4 when a play
// button is pressed), isPlayingLeft tells which side plays when both are set.
//
// Heights (W the screen width): (W - 30) / 2 + 65 at creation and for a row of
// one; a row of two is one caption line lower when both summaries fit on one
// line, and 16 lower again when neither entry has a title.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Class/Controllers/Feeds/QVHalfTiles.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVDiscoveryHalfCell;
class QVDiscoveryItem;
class QVFeedPlaying;
class QVPostItem;
class QVUICharacter;

class QVDiscoveryHalfCellItem : public QVDefaultCellItem {
 public:
  using Characters = std::vector<std::shared_ptr<QVUICharacter>>;
  static constexpr unsigned long kPlayTypeNone = QVHalfTiles::kPlayTypeNone;
  static constexpr unsigned long kPlayTypeLeft = QVHalfTiles::kPlayTypeLeft;
  static constexpr unsigned long kPlayTypeRight = QVHalfTiles::kPlayTypeRight;

  QVDiscoveryHalfCellItem();
  RUXI_CLASS(QVDiscoveryHalfCellItem, QVDefaultCellItem)

  // The tile width of this screen, (W - 30) / 2.
  static double tileWidth();
  // The row height at creation, (W - 30) / 2 + 65.
  static double creationHeight();

  // The count words on an entry's picture, by its code (nil for other codes).
  static std::optional<Characters> charactersArrayWithDiscoveryItem(const std::shared_ptr<QVDiscoveryItem>& entry);
  // Each nil when the object is not of its class.
  static std::optional<Characters> charactersArrayWithPostItem(const fnd::ObjectRef& object);
  static std::optional<Characters> charactersArrayWithAlbumItem(const fnd::ObjectRef& object);
  static std::optional<Characters> charactersArrayWithTagItem(const fnd::ObjectRef& object);
  static std::optional<Characters> charactersArrayWithPersonItem(const fnd::ObjectRef& object);
  static std::optional<Characters> charactersArrayWithDiscoveryActivityItem(const fnd::ObjectRef& object);

  std::vector<std::shared_ptr<QVDiscoveryItem>> entries() const;
  void setEntries(const std::vector<std::shared_ptr<QVDiscoveryItem>>& entries);
  // A list recomputes the play bits (from the player) and the height; anything
  // else is only kept.
  void setRawObject(const fnd::Value& object) override;

  unsigned long playType() const { return playType_; }
  void setPlayType(unsigned long t) { playType_ = t; }
  bool isPlayingLeft() const { return isPlayingLeft_; }
  void setIsPlayingLeft(bool l) { isPlayingLeft_ = l; }
  // The row's cell when it is a half-tile cell, else nil.
  std::shared_ptr<QVDiscoveryHalfCell> postFeedCell() const;
  // The post the row plays by its bits (nil when the chosen entry is no post).
  std::shared_ptr<QVPostItem> playerPostItem() const;
  // The player's object for the row (one per row).
  std::shared_ptr<QVFeedPlaying> playingObject();

 private:
  unsigned long playType_ = kPlayTypeNone;
  bool isPlayingLeft_ = false;
  std::shared_ptr<QVFeedPlaying> playing_;
};

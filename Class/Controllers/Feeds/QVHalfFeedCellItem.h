// QVHalfFeedCellItem: a row of a two-column grid: one or two post entries
// (QVPostFeedItem, left first) as its raw object. It measures the row from the
// entries' descriptions and stands, for the player, for whichever of its posts
// was started: playType is a bit set (1 none, 2 the left post, 4 the right
// one), isPlayingLeft says which one was started last when both are set.
//
// Heights (W the screen width, w = (W - 30) / 2): a new row is w + 45; a row
// of two is w + 49, or one caption line less when both descriptions fit on one
// line; a row of one keeps its height.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVHalfTiles.h"
#include "Class/Controllers/Feeds/QVFeedCellItem.h"

class QVFeedPlaying;
class QVHalfFeedCell;
class QVPostFeedItem;
class QVPostItem;
class QVUICharacter;

class QVHalfFeedCellItem : public QVFeedCellItem {
 public:
  static constexpr unsigned long kPlayTypeNone = QVHalfTiles::kPlayTypeNone;
  static constexpr unsigned long kPlayTypeLeft = QVHalfTiles::kPlayTypeLeft;
  static constexpr unsigned long kPlayTypeRight = QVHalfTiles::kPlayTypeRight;

  QVHalfFeedCellItem();
  RUXI_CLASS(QVHalfFeedCellItem, QVFeedCellItem)

  // The tile width of this screen, (W - 30) / 2.
  static double tileWidth();
  // The text a tile shows under its photo: the editor's summary after room for
  // the badge, else the entry's own description.
  static std::string descriptionTextOfEntry(const QVPostFeedItem& entry);
  // The play-count word of a post (none when it was never played); nil for
  // anything that is no post.
  static std::optional<std::vector<std::shared_ptr<QVUICharacter>>> charactersArrayWithPostItem(
      const std::shared_ptr<fnd::Object>& object);

  // 0: tiles show the play-count line and the play button; 1: the author's avatar.
  int type() const { return type_; }
  void setType(int t) { type_ = t; }
  bool referTagHiden() const { return referTagHiden_; }
  // YES also lowers the height by 20; NO changes no height.
  void setReferTagHiden(bool hidden);
  const std::string& referTag() const { return referTag_; }
  void setReferTag(std::string tag) { referTag_ = std::move(tag); }
  double descriptionHeight() const { return descriptionHeight_; }
  unsigned long playType() const { return playType_; }
  void setPlayType(unsigned long t) { playType_ = t; }
  bool shouldShowHotIcon() const { return shouldShowHotIcon_; }
  void setShouldShowHotIcon(bool v) { shouldShowHotIcon_ = v; }
  bool isPlayingLeft() const { return isPlayingLeft_; }
  void setIsPlayingLeft(bool v) { isPlayingLeft_ = v; }

  // An array recomputes the play bits and the height; anything else is only kept.
  void setRawObject(const fnd::Value& object) override;
  std::vector<std::shared_ptr<QVPostFeedItem>> entries() const;
  // The cell showing the row, when it is a half-tile cell.
  std::shared_ptr<QVHalfFeedCell> postFeedCell() const;
  // The entry the player stands for (by the play bits), else nil.
  std::shared_ptr<QVPostFeedItem> postFeedItem() const;
  // The player's object for the row: its post follows postFeedItem().
  std::shared_ptr<QVFeedPlaying> playingObject();
  void loadResources() override;

 private:
  int type_ = 0;
  bool referTagHiden_ = false;
  std::string referTag_;
  double descriptionHeight_ = 0;
  unsigned long playType_ = kPlayTypeNone;
  bool shouldShowHotIcon_ = true;
  bool isPlayingLeft_ = false;
  std::shared_ptr<QVFeedPlaying> playing_;
};

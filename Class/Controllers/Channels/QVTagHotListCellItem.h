// QVTagHotListCellItem: one ranked post of a channel's hot list (raw object:
// the post): its 1-based rank, the channel's name as refer tag, no source type
// of its own, the author's name height; 100 points high, no accessory, cell
// QVTagHotListCell. playingObject() is the row for the player (the feed level,
// the row's post); its state changes reach the row's play button.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVFeedPlaying;
class QVPostItem;
class QVTagHotListCell;

class QVTagHotListCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 100;
  static constexpr const char* kAuthorTheme = "|Root|Album|AuthorLabel";
  // A width no line reaches: texts measured on one line.
  static constexpr double kUnlimitedWidth = 100000;

  QVTagHotListCellItem();
  RUXI_CLASS(QVTagHotListCellItem, QVDefaultCellItem)

  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVPostItem> postItem() const;
  long rank() const { return rank_; }
  void setRank(long r) { rank_ = r; }
  const std::optional<std::string>& referTag() const { return referTag_; }
  void setReferTag(std::optional<std::string> t) { referTag_ = std::move(t); }
  unsigned long playerFromType() const { return playerFromType_; }
  double authorHeight() const { return authorHeight_; }
  // The cell showing this row, when it shows this row.
  std::shared_ptr<QVTagHotListCell> hotListCell() const;
  // The player's object for the row.
  std::shared_ptr<QVFeedPlaying> playingObject();

 private:
  class Playing;
  long rank_ = 0;
  std::optional<std::string> referTag_;
  unsigned long playerFromType_ = 0;
  double authorHeight_ = 0;
  std::shared_ptr<Playing> playing_;
};

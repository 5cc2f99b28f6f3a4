// QVTagHotListCellItem: one ranked post of a channel's hot list (raw object:
// the post): its 1-based rank, the channel's name as refer tag, no source type
// of its own, the author's name height; 100 points high, no accessory, cell
// QVTagHotListCell. playingObject() is the row for the player (the feed level,
// the row's post); its state changes reach the row's play button.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVPostRowCellItem.h"

class QVTagHotListCell;

class QVTagHotListCellItem : public QVPostRowCellItem {
 public:
  // A width no line reaches: texts measured on one line.
  static constexpr double kUnlimitedWidth = 100000;

  QVTagHotListCellItem();
  RUXI_CLASS(QVTagHotListCellItem, QVPostRowCellItem)

  void setRawObject(const fnd::Value& object) override;
  long rank() const { return rank_; }
  void setRank(long r) { rank_ = r; }
  // The cell showing this row, when it shows this row.
  std::shared_ptr<QVTagHotListCell> hotListCell() const;

 protected:
  void playerStateDidChange(unsigned long state) override;

 private:
  long rank_ = 0;
};

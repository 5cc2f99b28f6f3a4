// QVPostAlbumCellItem: one post of the album screen: the post as its raw
// object, the album's id as refer tag, the author's and the title's heights
// worked out when the post is set; height 100, drawn by QVPostAlbumCell. Its
// playingObject() is the row for the player (the feed level, the row's post).
//
// QVPostAlbumCancelEditCellItem: the 50-point row with "取消编辑" that stands
// first while the album's owner manages its content.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVPostRowCellItem.h"

class QVPostAlbumCell;

class QVPostAlbumCellItem : public QVPostRowCellItem {
 public:
  static constexpr const char* kTitleTheme = "|Root|Album|TitleLabel";

  QVPostAlbumCellItem();
  RUXI_CLASS(QVPostAlbumCellItem, QVPostRowCellItem)

  void setRawObject(const fnd::Value& object) override;
  double titleHeight() const { return titleHeight_; }
  // The text widths of the row: the screen width less 165.
  static double textWidth();
  // The cell showing this row, when it is a post row's cell.
  std::shared_ptr<QVPostAlbumCell> postAlbumCell() const;

 protected:
  void playerStateDidChange(unsigned long state) override;

 private:
  double titleHeight_ = 0;
};

class QVPostAlbumCancelEditCellItem : public QVDefaultCellItem {
 public:
  QVPostAlbumCancelEditCellItem();
  RUXI_CLASS(QVPostAlbumCancelEditCellItem, QVDefaultCellItem)
};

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
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVFeedPlaying;
class QVPostAlbumCell;
class QVPostItem;

class QVPostAlbumCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 100;
  static constexpr const char* kAuthorTheme = "|Root|Album|AuthorLabel";
  static constexpr const char* kTitleTheme = "|Root|Album|TitleLabel";

  QVPostAlbumCellItem();
  RUXI_CLASS(QVPostAlbumCellItem, QVDefaultCellItem)

  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVPostItem> postItem() const;
  const std::optional<std::string>& referTag() const { return referTag_; }
  void setReferTag(std::optional<std::string> t) { referTag_ = std::move(t); }
  unsigned long playerFromType() const { return playerFromType_; }
  double authorHeight() const { return authorHeight_; }
  double titleHeight() const { return titleHeight_; }
  // The text widths of the row: the screen width less 165.
  static double textWidth();
  // The cell showing this row, when it is a post row's cell.
  std::shared_ptr<QVPostAlbumCell> postAlbumCell() const;
  // The player's object for the row.
  std::shared_ptr<QVFeedPlaying> playingObject();

 private:
  class Playing;
  std::optional<std::string> referTag_;
  unsigned long playerFromType_ = 0;
  double authorHeight_ = 0;
  double titleHeight_ = 0;
  std::shared_ptr<Playing> playing_;
};

class QVPostAlbumCancelEditCellItem : public QVDefaultCellItem {
 public:
  QVPostAlbumCancelEditCellItem();
  RUXI_CLASS(QVPostAlbumCancelEditCellItem, QVDefaultCellItem)
};

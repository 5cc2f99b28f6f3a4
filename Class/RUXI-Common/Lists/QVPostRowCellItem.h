// QVPostRowCellItem: what the post rows of the channel hot list
// (QVTagHotListCellItem) and of the album screen (QVPostAlbumCellItem) share:
// the post as raw object, 100 points high, a refer tag (the channel's name,
// the album's id), the player's statistics type, the author's name height
// worked out by the row, and playingObject(): the row for the player (the feed
// level, the row's post, the refer tag as channel), whose state changes reach
// playerStateDidChange.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVFeedPlaying;
class QVPostItem;

class QVPostRowCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 100;
  static constexpr const char* kAuthorTheme = "|Root|Album|AuthorLabel";

  QVPostRowCellItem();
  RUXI_CLASS(QVPostRowCellItem, QVDefaultCellItem)

  std::shared_ptr<QVPostItem> postItem() const;
  const std::optional<std::string>& referTag() const { return referTag_; }
  void setReferTag(std::optional<std::string> t) { referTag_ = std::move(t); }
  unsigned long playerFromType() const { return playerFromType_; }
  double authorHeight() const { return authorHeight_; }
  // The player's object for the row.
  std::shared_ptr<QVFeedPlaying> playingObject();

 protected:
  // The player's state for the row's post changed: the row's cell shows it.
  virtual void playerStateDidChange(unsigned long state) = 0;
  void setAuthorHeight(double h) { authorHeight_ = h; }

 private:
  std::optional<std::string> referTag_;
  unsigned long playerFromType_ = 0;
  double authorHeight_ = 0;
  std::shared_ptr<QVFeedPlaying> playing_;
};

// QVLikeAlbumCell: an album activity of a person in the feeds: the person,
// "创建%d张专辑" (albums made) or "喜欢%d张专辑" (albums liked) with the time,
// and up to three album tiles with their like counts. The tiles' pictures load
// only when the list asks for the visible rows' images. A tile's tap goes to
// the list ("likeAlbumCellPostViewPressed:" with the album), which opens
// nothing.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Feeds/QVLikeBaseCell.h"

class QVLikeActivityView;

class QVLikeAlbumCell : public QVLikeBaseCell {
 public:
  static constexpr const char* kAlbumViewPressed = "likeAlbumCellPostViewPressed:";
  static constexpr size_t kTileCount = 3;

  QVLikeAlbumCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVLikeAlbumCell() override;
  RUXI_CLASS(QVLikeAlbumCell, QVLikeBaseCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void albumViewPressed(long tag);

  const std::vector<std::shared_ptr<QVLikeActivityView>>& albumViews() const { return albumViews_; }

 private:
  std::vector<std::shared_ptr<QVLikeActivityView>> albumViews_;
};

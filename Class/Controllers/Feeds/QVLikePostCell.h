// QVLikePostCell: a like activity of posts: the person, "喜欢%d条Ruxi" with the
// time, and up to six photo tiles in two rows of three. A tap on a tile goes to
// the list with that post ("likePostCellPostViewPressed:").
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Feeds/QVLikeBaseCell.h"

class QVLikeActivityView;

class QVLikePostCell : public QVLikeBaseCell {
 public:
  static constexpr const char* kPostViewPressed = "likePostCellPostViewPressed:";
  static constexpr size_t kTileCount = 6;

  QVLikePostCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVLikePostCell() override;
  RUXI_CLASS(QVLikePostCell, QVLikeBaseCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  const std::vector<std::shared_ptr<QVLikeActivityView>>& postViews() const { return postViews_; }
  void postViewPressed(long tag);

 private:
  std::vector<std::shared_ptr<QVLikeActivityView>> postViews_;
};

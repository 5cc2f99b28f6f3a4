// QVPlayListCell: the playlist row: the post's 50-point picture, the author's
// name, the description and the sound's length in white over the blurred
// background, and the wave at the right while the player plays this post
// (still while it is paused).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
class QVWaveAnimationView;
namespace ui {
class Label;
}

class QVPlayListCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  QVPlayListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPlayListCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // Rows on screen: the picture, downloaded when not cached.
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& path) override;

  const std::shared_ptr<QVTImageView>& postImageView() const { return postImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<QVWaveAnimationView>& waveAnimationView() const { return waveAnimationView_; }

 private:
  std::shared_ptr<QVTImageView> postImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<QVWaveAnimationView> waveAnimationView_;
};

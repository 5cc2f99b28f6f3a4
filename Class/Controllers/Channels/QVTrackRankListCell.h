// QVTrackRankListCell: one row of a channel's check-in ranking: the avatar
// with the current medal as a crown at its top right, the name and the
// product's own verification mark, the medals held, "签到:%ld次", "连续:%ld天"
// and the score on its badge at the right. A tap on the avatar or the name
// reports qvTrackRankListCellAvatarButtonPressed: to the list.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;
class QVProfileVerifyView;
class QVTImageView;
class QVTrackMedalsView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVTrackRankListCell : public QVDefaultCell {
 public:
  static constexpr const char* kAvatarPressed = "qvTrackRankListCellAvatarButtonPressed:";
  static constexpr const char* kScoreIcon = "tag_track_rank_score_icon";

  QVTrackRankListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTrackRankListCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // The avatar's and the name's tap.
  void avatarViewPressed();

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<QVTImageView>& crownImageView() const { return crownImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<QVProfileVerifyView>& verifyView() const { return verifyView_; }
  const std::shared_ptr<QVTrackMedalsView>& trackMedalsView() const { return trackMedalsView_; }
  const std::shared_ptr<ui::Label>& trackTimesLabel() const { return trackTimesLabel_; }
  const std::shared_ptr<ui::Label>& trackDaysLabel() const { return trackDaysLabel_; }
  const std::shared_ptr<ui::ImageView>& scoreView() const { return scoreView_; }
  const std::shared_ptr<ui::Label>& scoreCountLabel() const { return scoreCountLabel_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<QVTImageView> crownImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<QVProfileVerifyView> verifyView_;
  std::shared_ptr<QVTrackMedalsView> trackMedalsView_;
  std::shared_ptr<ui::Label> trackTimesLabel_;
  std::shared_ptr<ui::Label> trackDaysLabel_;
  std::shared_ptr<ui::ImageView> scoreView_;
  std::shared_ptr<ui::Label> scoreCountLabel_;
};

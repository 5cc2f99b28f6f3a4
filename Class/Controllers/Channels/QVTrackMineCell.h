// QVTrackMineCell: the full-screen row of "我的影响力": the user's avatar and
// name over the banner, the medals held, three figures in boxes ("签到积分",
// "签到次数", "连续签到") and "本频道今日还可以打卡：%ld次" with the number in
// the brand red, 80 points above the row's bottom (30 on a 480-point screen).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;
class QVTrackMedalsView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVTrackMineCell : public QVDefaultCell {
 public:
  static constexpr const char* kBannerImage = "tag_track_mine_score_top_bg";
  static constexpr const char* kAllowFormat = "本频道今日还可以打卡：%ld次";

  QVTrackMineCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTrackMineCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<ui::ImageView>& topBackgroundImageView() const { return topBackgroundImageView_; }
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<QVTrackMedalsView>& trackMedalsView() const { return trackMedalsView_; }
  const std::shared_ptr<ui::View>& trackScoreView() const { return trackScoreView_; }
  const std::shared_ptr<ui::View>& trackTimesView() const { return trackTimesView_; }
  const std::shared_ptr<ui::View>& trackDaysView() const { return trackDaysView_; }
  const std::shared_ptr<ui::Label>& trackScoreLabel() const { return trackScoreLabel_; }
  const std::shared_ptr<ui::Label>& trackTimesLabel() const { return trackTimesLabel_; }
  const std::shared_ptr<ui::Label>& trackDaysLabel() const { return trackDaysLabel_; }
  const std::shared_ptr<ui::Label>& trackAllowLabel() const { return trackAllowLabel_; }

 private:
  std::shared_ptr<ui::ImageView> topBackgroundImageView_;
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<QVTrackMedalsView> trackMedalsView_;
  std::shared_ptr<ui::View> trackScoreView_;
  std::shared_ptr<ui::View> trackTimesView_;
  std::shared_ptr<ui::View> trackDaysView_;
  std::shared_ptr<ui::Label> trackScoreLabel_;
  std::shared_ptr<ui::Label> trackTimesLabel_;
  std::shared_ptr<ui::Label> trackDaysLabel_;
  std::shared_ptr<ui::Label> trackAllowLabel_;
};

// JXOneMusicCell: a music row: the song's name, its artist and length on the
// line under it, the tick of the chosen row and a small play button, which
// reports "musicTickCellPlayWithInfo:" to the list through the table.
//
// Threading: main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/JXBaseCell.h"

inline constexpr const char* kJXOneMusicCellPlaySelector = "musicTickCellPlayWithInfo:";

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class JXOneMusicCell : public JXBaseCell {
 public:
  JXOneMusicCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(JXOneMusicCell, JXBaseCell)

  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  void playButtonPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
  const std::shared_ptr<ui::ImageView>& tickView() const { return tickView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& artistLabel() const { return artistLabel_; }
  const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> artistLabel_;
  std::shared_ptr<ui::Label> durationLabel_;
  std::shared_ptr<ui::ImageView> tickView_;
  std::shared_ptr<ui::Button> playButton_;
};

// QVTagHotHeaderCell: the hot list's cover picture with a translucent bar at
// its bottom holding the play-all button and "播放全部" (both only when asked);
// the button reports qvTagHotHeaderCellPlayButtonPressed: to the list.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAudioPlayButton;
class QVTImageView;
namespace ui {
class Label;
}  // namespace ui

class QVTagHotHeaderCell : public QVDefaultCell {
 public:
  static constexpr const char* kPlayPressed = "qvTagHotHeaderCellPlayButtonPressed:";
  static constexpr const char* kPlayAllTitle = "播放全部";

  QVTagHotHeaderCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTagHotHeaderCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void playButtonPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<QVTImageView>& coverImageView() const { return coverImageView_; }
  const std::shared_ptr<ui::View>& bottomBar() const { return bottomBar_; }
  const std::shared_ptr<QVAudioPlayButton>& playButton() const { return playButton_; }
  const std::shared_ptr<ui::Label>& playDescriptionLabel() const { return playDescriptionLabel_; }

 private:
  std::shared_ptr<QVTImageView> coverImageView_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<QVAudioPlayButton> playButton_;
  std::shared_ptr<ui::Label> playDescriptionLabel_;
};

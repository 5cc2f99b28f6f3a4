// QVTimelineChannelCell: the full-width card of one channel on the channels
// page: the channel's picture across the row, a dark strip along its bottom
// with the channel's name, its post and subscriber counts (each only when not
// 0) and a round play button. The button only reports the tap to the list
// ("qvTimelineChannelCellPlayButtonPressedWithInfo:"); the card plays nothing.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAudioPlayButton;
class QVCharactersView;
class QVTImageView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVTimelineChannelCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPlayButtonPressed = "qvTimelineChannelCellPlayButtonPressedWithInfo:";
  static constexpr double kStripHeight = 56;

  QVTimelineChannelCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTimelineChannelCell, QVDefaultCell)

  const std::shared_ptr<QVTImageView>& backImageView() const { return backImageView_; }
  const std::shared_ptr<ui::ImageView>& shadowView() const { return shadowView_; }
  const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<QVCharactersView>& charactersView() const { return charactersView_; }
  const std::shared_ptr<QVAudioPlayButton>& audioPlayButton() const { return audioPlayButton_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void playButtonPressed();

 private:
  std::shared_ptr<QVTImageView> backImageView_;
  std::shared_ptr<ui::ImageView> shadowView_;
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<QVCharactersView> charactersView_;
  std::shared_ptr<QVAudioPlayButton> audioPlayButton_;
  // The button is connected at the first setItem, once the cell is owned.
  bool wired_ = false;
};

// QVRSSUserDetailCell: a person's header row: the large avatar, the name
// (sized to fit, the verified mark after it), a counts line of up to three
// words (followers "粉丝", posts "Ruxi", plays "播放", each only when not 0)
// and, right of the avatar's centre, the "送礼物" button and the settings
// button (made on first use; hidden for the signed-in user's own header).
//
// Taps report, with control event 64 and no user info, to a table that answers
// them: the avatar "rssUserDetailCellPhotoPressedWithInfo:", the gift button
// "rssUserDetailCellgiftButtonPressed:", the settings button
// "rssUserDetailCellsettingsButtonPressed:" (each with its view as control).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;
class QVCharactersView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVRSSUserDetailCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  QVRSSUserDetailCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVRSSUserDetailCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void photoImageViewPressed();

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::ImageView>& verifiedImageView() const { return verifiedImageView_; }
  const std::shared_ptr<QVCharactersView>& charactersView() const { return charactersView_; }
  // Made on first use.
  const std::shared_ptr<ui::Button>& giftButton();
  const std::shared_ptr<ui::Button>& settingsButton();

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> verifiedImageView_;
  std::shared_ptr<QVCharactersView> charactersView_;
  std::shared_ptr<ui::Button> giftButton_;
  std::shared_ptr<ui::Button> settingsButton_;
  double width_ = 0;
};

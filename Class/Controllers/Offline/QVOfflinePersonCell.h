// QVOfflinePersonCell: an author's row in the offline author list: the
// avatar, the name, "已缓存N条Ruxi", a badge with the number of never-played
// posts (the arrow shows only without one) and, while the post that played
// last is the author's, the wave in place of the badge. The row follows the
// manager's play-status notifications for the author's rows by itself. A left
// swipe reveals "删除".
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVAvatarView;
class QVBadgeButton;
class QVOfflinePersonCellItem;
class QVWaveAnimationView;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVOfflinePersonCell : public QVSubtitleCell, public QVCellImageShowing {
 public:
  QVOfflinePersonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVOfflinePersonCell() override;
  RUXI_CLASS(QVOfflinePersonCell, QVSubtitleCell)

  void itemDidSet(const std::shared_ptr<FWTableCellItem>& item) override;
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void updatePlayState(unsigned playState);
  void updateCellItemPlayState(const fnd::Notification& n);
  void deleteButtonPressed();

  std::shared_ptr<QVOfflinePersonCellItem> personCellItem() const;
  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<QVBadgeButton>& badgeView() const { return badgeView_; }
  const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
  const std::shared_ptr<QVWaveAnimationView>& waveAnimationView() const { return waveAnimationView_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<QVBadgeButton> badgeView_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
  std::shared_ptr<QVWaveAnimationView> waveAnimationView_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::vector<fnd::NotificationCenter::Token> observers_;
};

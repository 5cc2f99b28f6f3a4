// QVRSSFeedCell: a subscription entry's row: the avatar with its unread badge
// at the upper left, title and detail beside it, the latest post's thumbnail
// at the right (with its length), the disclosure arrow only without unread
// posts (the texts then run to 50 points from the right edge, else to 20
// points before the thumbnail) and the verified mark after the title.
//
// A tap on the thumbnail reports "rssFeedCellPostButtonPressedWithInfo:" (the
// thumbnail as control); photoImageViewPressed reports
// "rssFeedCellAvatarPressedWithInfo:" (nothing attaches it). Both with control
// event 64 and no user info, to a table that answers them.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;
class QVBadgeButton;
class QVRSSPostView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVRSSFeedCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  QVRSSFeedCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVRSSFeedCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void rssPostViewPressed();
  void photoImageViewPressed();

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& rssTitleLabel() const { return rssTitleLabel_; }
  const std::shared_ptr<ui::Label>& rssDetailLabel() const { return rssDetailLabel_; }
  const std::shared_ptr<QVBadgeButton>& badgeView() const { return badgeView_; }
  const std::shared_ptr<ui::ImageView>& verifiedImageView() const { return verifiedImageView_; }
  const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
  const std::shared_ptr<QVRSSPostView>& rssPostView() const { return rssPostView_; }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Label> rssTitleLabel_;
  std::shared_ptr<ui::Label> rssDetailLabel_;
  std::shared_ptr<QVBadgeButton> badgeView_;
  std::shared_ptr<ui::ImageView> verifiedImageView_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
  std::shared_ptr<QVRSSPostView> rssPostView_;
  double width_ = 0;
};

// QVChannelCell: the card of one channel: its name and post count ("N条Ruxi")
// on top, and below them up to four square photos of its preview posts in a
// row (from the cache while the row fills, downloaded in the list's image
// pass). A photo is a button whose tag is the post's index among the
// channel's preview posts; a tap on it reaches the list as
// "channelPostPressedWithInfo:" with the photo as the control.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class QVChannelCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPostPressed = "channelPostPressedWithInfo:";
  static constexpr size_t kPhotoCount = 4;
  static constexpr double kMargin = 15;
  static constexpr double kPhotoGap = 5;
  static constexpr double kPhotoTop = 42;

  QVChannelCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVChannelCell, QVDefaultCell)

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
  const std::vector<std::shared_ptr<ui::Button>>& photoButtons() const { return photoButtons_; }
  const std::vector<std::shared_ptr<QVTImageView>>& photoImageViews() const { return photoImageViews_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void photoPressed(const std::shared_ptr<ui::Button>& photo);

 private:
  void loadPhotos(bool download);
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> countLabel_;
  std::vector<std::shared_ptr<ui::Button>> photoButtons_;
  std::vector<std::shared_ptr<QVTImageView>> photoImageViews_;
  std::weak_ptr<FWTableCellItem> shownItem_;
  bool wired_ = false;
};

// QVChannelSubscribedCell: a subscribed channel's row: its recommendation
// picture (56 x 56, from the cache while filling; downloaded in the list's
// image pass), its name, and the number of unread posts ("10+" from 11) or,
// with none, an arrow.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVChannelSubscribedCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kDefaultImage = "channel_subscribed_default.png";

  QVChannelSubscribedCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVChannelSubscribedCell, QVDefaultCell)

  // The unread label's text: n for 1 to 10, "10+" from 11.
  static std::string unreadText(int64_t count);

  const std::shared_ptr<QVTImageView>& postImageView() const { return postImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& postCountLabel() const { return postCountLabel_; }
  const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<QVTImageView> postImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> postCountLabel_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
};

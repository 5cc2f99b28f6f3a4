// QVInboxRowCell: what the inbox's two rows (a notice, QVMessageCell; a
// conversation, QVPMSessionCell) share: a swipe row that never edits (its
// edit button hidden, 24 points of editing offset), the sender's 45-point
// avatar at (39, 15) with a button over it, and the unread dot touching the
// avatar's top-left corner. Each row adds these to its container with its own
// views, in its own order, and says when the dot shows.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"

class QVAvatarView;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVInboxRowCell : public QVRXSwipeCell {
 public:
  ~QVInboxRowCell() override;
  RUXI_CLASS(QVInboxRowCell, QVRXSwipeCell)

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::ImageView>& unreadImageView() const { return unreadImageView_; }

 protected:
  QVInboxRowCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);

  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<ui::Button> avatarButton_;
  std::shared_ptr<ui::ImageView> unreadImageView_;
};

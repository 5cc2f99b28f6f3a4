// QVNotificationPersonCell: the person row with the unread dot
// ("|Root|TableView|UnreadImageView") one point inside the avatar's top left
// corner, shown while the row item is unread.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Profile/QVPersonCell.h"

class QVNotificationPersonCell : public QVPersonCell {
 public:
  QVNotificationPersonCell(long style, const std::string& reuseIdentifier,
                           const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVNotificationPersonCell, QVPersonCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::ImageView>& unreadImageView() const { return unreadImageView_; }

 private:
  std::shared_ptr<ui::ImageView> unreadImageView_;
};

// RXOperationCollectionViewCell: an operation in the share sheet's row: its
// icon centred at y 25 and its title centred at y 60. The cache entry (bit
// 0x1) shows the post's download control over the cell instead, in the state
// the offline manager gives for the post, and follows that post's download
// while the cell lives: a finish sets it cached, progress downloading.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class QVPostDownloadAnimationView;
class RXOperationCollectionViewCellItem;

class RXOperationCollectionViewCell : public QVBaseCollectionCell {
 public:
  explicit RXOperationCollectionViewCell(const ui::Rect& frame = {});
  ~RXOperationCollectionViewCell() override;
  RUXI_CLASS(RXOperationCollectionViewCell, QVBaseCollectionCell)

  // Shows an RXOperationCollectionViewCellItem.
  void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;

  const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<QVPostDownloadAnimationView>& postDownloadAnimationView() const {
    return postDownloadAnimationView_;
  }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  // The entry shown.
  const std::shared_ptr<RXOperationCollectionViewCellItem>& cellItem() const { return cellItem_; }

 private:
  // A download notification of the post stored under `key` in its user info:
  // the control goes to `state` when that post is the entry's.
  void cachedFileNotification(const fnd::Notification& n, const char* key, unsigned long state);

  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<QVPostDownloadAnimationView> postDownloadAnimationView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<RXOperationCollectionViewCellItem> cellItem_;
  std::vector<fnd::NotificationCenter::Token> tokens_;
};

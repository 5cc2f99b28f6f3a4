// QVPresentGiftCell: "共收到 %d 件礼物" over the avatars of up to six givers
// (30 points, 44 apart from x 15) and, beyond six, a more button at the right.
// An avatar reports "giftIndexAvatarButtonPressed:" with its index, the more
// button "giftIndexMoreButtonPressed:".
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVFlatButton;
class QVTImageView;
namespace ui {
class Label;
}

class QVPresentGiftCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kAvatarPressed = "giftIndexAvatarButtonPressed:";
  static constexpr const char* kMorePressed = "giftIndexMoreButtonPressed:";
  static constexpr size_t kAvatarCount = 6;

  QVPresentGiftCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPresentGiftCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void avatarViewPressed(const fnd::ObjectRef& sender);
  void moreButtonPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<ui::Label>& totalGiftCountLabel() const { return totalGiftCountLabel_; }
  const std::vector<std::shared_ptr<QVTImageView>>& avatarViews() const { return avatarViews_; }
  const std::shared_ptr<QVFlatButton>& moreButton() const { return moreButton_; }

 private:
  void fill(bool download);
  std::shared_ptr<ui::Label> totalGiftCountLabel_;
  std::vector<std::shared_ptr<QVTImageView>> avatarViews_;
  std::shared_ptr<QVFlatButton> moreButton_;
  bool wired_ = false;
};

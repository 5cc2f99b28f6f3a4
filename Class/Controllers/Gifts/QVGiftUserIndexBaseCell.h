// QVGiftUserIndexBaseCell: the base of every giver row: the rank number at the
// left (red for 1 to 3, smaller for two digits, hidden from three), the
// person's name beside the avatar that each subclass supplies, a separator
// from x 15. The base loads no picture: loadAvatar is the subclasses'.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVAvatarView;
class QVGiftUserIndexItem;
namespace ui {
class Label;
}

class QVGiftUserIndexBaseCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr double kSeparatorLeft = 15;

  QVGiftUserIndexBaseCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVGiftUserIndexBaseCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::string& rank() const { return rank_; }
  // The rank text ("%lu"); applied only when it changes.
  void setRank(const std::string& rank);
  // Decimal digits of a rank (0 has one).
  static int digitWithRank(uint64_t rank);

  const std::shared_ptr<QVAvatarView>& avatar() const { return avatar_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& rankLabel() const { return rankLabel_; }

 protected:
  std::shared_ptr<QVGiftUserIndexItem> entry() const;
  // Puts the avatar in and the name label beside it.
  void setAvatar(std::shared_ptr<QVAvatarView> avatar);
  virtual void loadAvatar(bool download) {}
  double rowWidth() const;
  std::shared_ptr<QVAvatarView> avatar_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> rankLabel_;
  std::string rank_;
};

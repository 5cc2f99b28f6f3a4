// QVProfileGiftUserListCell: a profile's top givers, two to a 75-point line,
// at most six, with a separator under each line; a tapped giver is reported to
// the list as "frofileGiftUserViewPressedWithInfo:" with the giver as user info.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVGiftUserHalfSizeView;

class QVProfileGiftUserListCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kGiverPressed = "frofileGiftUserViewPressedWithInfo:";
  static constexpr size_t kMaxGivers = 6;

  QVProfileGiftUserListCell(long style, const std::string& reuseIdentifier,
                            const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVProfileGiftUserListCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void giftUserHalfSizeViewPressed(const fnd::ObjectRef& sender);

  const std::vector<std::shared_ptr<QVGiftUserHalfSizeView>>& giftUserViews() const { return giftUserViews_; }

 private:
  std::vector<std::shared_ptr<QVGiftUserHalfSizeView>> giftUserViews_;
  bool wired_ = false;
};

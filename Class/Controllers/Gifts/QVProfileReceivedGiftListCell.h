// QVProfileReceivedGiftListCell: a profile's received gifts as a paged
// QVProfileGiftScrollView with its page indicator under it; a tapped gift is
// reported to the list as "frofileReceivedGiftListGiftViewPressedWithInfo:"
// with the gift as user info.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVProfileGiftScrollViewDelegate.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVProfileGiftScrollView;

class QVProfileReceivedGiftListCell : public QVDefaultCell,
                                      public QVCellImageShowing,
                                      public QVProfileGiftScrollViewDelegate {
 public:
  static constexpr const char* kGiftPressed = "frofileReceivedGiftListGiftViewPressedWithInfo:";

  QVProfileReceivedGiftListCell(long style, const std::string& reuseIdentifier,
                                const std::shared_ptr<FWTableCellItem>& item);
  ~QVProfileReceivedGiftListCell() override;
  RUXI_CLASS(QVProfileReceivedGiftListCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void moveToPageIndexCaller(long pageIndex, QVProfileGiftScrollView& caller) override;
  void giftViewDidPressedGiftIndexItemCaller(const std::shared_ptr<QVGiftItemLargeView>& view,
                                             const std::shared_ptr<QVGiftIndexItem>& giftIndexItem,
                                             QVProfileGiftScrollView& caller) override;

  const std::shared_ptr<QVProfileGiftScrollView>& scrollView() const { return scrollView_; }

 private:
  std::shared_ptr<QVProfileGiftScrollView> scrollView_;
  bool wired_ = false;
};

// QVViewPagerCell: the tab-strip row. The strip spans the row; a tap on a tab
// is reported to the list screen as viewPagerCellSameTabTappedWithInfo: (the
// tab shown last) or viewPagerCellAnotherTabTappedWithInfo:, with all touch
// events as the control event. The cell does not clip, so the strip's shadow
// shows below the row.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVViewPagerCell : public QVDefaultCell, public QVViewPagerDelegate {
 public:
  static constexpr const char* kSameTabSelector = "viewPagerCellSameTabTappedWithInfo:";
  static constexpr const char* kAnotherTabSelector = "viewPagerCellAnotherTabTappedWithInfo:";

  QVViewPagerCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVViewPagerCell() override;
  RUXI_CLASS(QVViewPagerCell, QVDefaultCell)

  // The strip's display option for an item (type, switch animation, system).
  static unsigned displayOptionForItem(unsigned long type, bool switchAnimation);

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) override;

  const std::shared_ptr<QVViewPager>& viewPager() const { return viewPager_; }
  unsigned long lastSelectedIndex() const { return lastSelectedIndex_; }
  const std::shared_ptr<ui::ImageView>& albumNewView() const { return albumNewView_; }

 private:
  std::shared_ptr<QVViewPager> viewPager_;
  unsigned long lastSelectedIndex_ = 0;
  std::shared_ptr<ui::ImageView> albumNewView_;
  bool pagerDelegateSet_ = false;
};

// QVSegmentedControlCell: the segmented row. Every value change (also a
// second tap on the selected segment) is reported with
// segmentedControlCellSameTabTappedWithInfo: when the index is the one shown
// last, else segmentedControlCellAnotherTabTappedWithInfo:.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVSegmentedControl;

class QVSegmentedControlCell : public QVDefaultCell {
 public:
  static constexpr const char* kSameTabSelector = "segmentedControlCellSameTabTappedWithInfo:";
  static constexpr const char* kAnotherTabSelector = "segmentedControlCellAnotherTabTappedWithInfo:";

  QVSegmentedControlCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSegmentedControlCell() override;
  RUXI_CLASS(QVSegmentedControlCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void segmentedControlTapped(const fnd::ObjectRef& sender);
  const std::shared_ptr<QVSegmentedControl>& segmentedControl() const { return segmentedControl_; }
  unsigned long lastSelectedIndex() const { return lastSelectedIndex_; }

 private:
  std::shared_ptr<QVSegmentedControl> segmentedControl_;
  unsigned long lastSelectedIndex_ = 0;
};

/*
 * Puts a segmented control in a table row and reports whether a tap stayed on the same tab or
 * moved to another. The constructor makes the segments from the item's raw object; setItem then
 * changes only the selected index. Both setItem and the tap handler store the index in
 * lastSelectedIndex_, which the next tap is compared with.
 */
#include "Class/RUXI-Common/Lists/QVSegmentedControlCell.h"

#include "Class/Controllers/RUXI-Common/QVSegmentedControl.h"
#include "Class/RUXI-Common/Lists/QVSegmentedControlCellItem.h"
#include "Platform/UI/Geometry.h"

QVSegmentedControlCell::QVSegmentedControlCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  std::vector<std::string> titles;
  if (item) {
    if (const fnd::Array* list = item->rawObject().arrayPtr()) {
      for (const fnd::Value& v : *list) titles.push_back(v.description());
    }
  }
  double w = item ? item->cellWidth() : 320;
  double h = item ? item->cellHeight() : 60;
  // Centres the 34-point control, then lowers it by 3: in a 60-point row (60 - 34) * 0.5 is 13, so
  // y is 16.
  double y = ui::roundSingle((h - 34) * 0.5) + 3;
  segmentedControl_ = std::make_shared<QVSegmentedControl>(ui::Rect{10, y, w - 20, 34}, std::move(titles));
  // The control is the cell's own subview: it cannot outlive the cell.
  segmentedControl_->addTarget(
      nullptr, "segmentedControlTapped:", [this](const fnd::ObjectRef& s) { segmentedControlTapped(s); },
      ui::ControlEvent::ValueChanged);
  addSubview(segmentedControl_);
}

QVSegmentedControlCell::~QVSegmentedControlCell() = default;

void QVSegmentedControlCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVSegmentedControlCellItem>(item);
  if (!it) return;
  segmentedControl_->setSelectedSegmentIndex(it->currentIndex());
  // Read back from the control, not the item, so that the next tap is compared with the index the
  // control holds.
  lastSelectedIndex_ = static_cast<unsigned long>(segmentedControl_->selectedSegmentIndex());
}

void QVSegmentedControlCell::segmentedControlTapped(const fnd::ObjectRef&) {
  auto index = static_cast<unsigned long>(segmentedControl_->selectedSegmentIndex());
  reportSelectorAction(segmentedControl_, ui::ControlEvent::TouchUpInside, fnd::Value(),
                       index == lastSelectedIndex_ ? kSameTabSelector : kAnotherTabSelector);
  // Updated after the report, so the comparison above still sees the previous index.
  lastSelectedIndex_ = index;
}

// QVSwitchCell: the switch row: the flat switch 15 points from the right edge,
// vertically centred; a user change is reported as a plain action (the
// switch, value changed). While the item shows a spinner, the spinner turns in
// the switch's place.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class ActivityIndicatorView;
}
class QVFlatSwitch;

class QVSwitchCell : public QVDefaultCell {
 public:
  QVSwitchCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSwitchCell() override;
  RUXI_CLASS(QVSwitchCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void switchValueChanged(const fnd::ObjectRef& sender);
  bool switchOn() const;
  void setSwitchOn(bool on);
  const std::shared_ptr<QVFlatSwitch>& mySwitch() const { return mySwitch_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  std::shared_ptr<QVFlatSwitch> mySwitch_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};

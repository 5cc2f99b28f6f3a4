/*
 * Shows a text label with a switch at the right and passes each change of the switch on to the
 * table. The constructor builds the switch once and hooks its action; setItem then fills it from
 * the row's item, and nothing here writes a change back to the item.
 */
#include "Class/RUXI-Common/Lists/FWTableViewSwitchCell.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/FWTableSwitchCellItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Switch.h"

FWTableViewSwitchCell::FWTableViewSwitchCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : FWTableViewCell(style, reuseIdentifier, item) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView()->addSubview(mySwitch());
  mySwitch()->setOn(true);
  // The switch is the cell's own subview: it cannot outlive the cell.
  mySwitch()->addTarget(
      nullptr, "switchValueChanged:", [this](const fnd::ObjectRef& s) { switchValueChanged(s); },
      ui::ControlEvent::ValueChanged);
}

FWTableViewSwitchCell::~FWTableViewSwitchCell() = default;

const std::shared_ptr<ui::Switch>& FWTableViewSwitchCell::mySwitch() {
  if (!mySwitch_) {
    ui::Rect content = contentView()->bounds();
    // In a content view 320 wide and 44 high the switch starts at x 209 and y floor(7.5) = 7,
    // leaving 32 points free at the right.
    mySwitch_ = std::make_shared<ui::Switch>(
        ui::Rect{content.size.width - 111, std::floor((content.size.height - 27) / 2 - 1), 79, 27});
  }
  return mySwitch_;
}

void FWTableViewSwitchCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  FWTableViewCell::setItem(item);
  auto it = std::dynamic_pointer_cast<FWTableSwitchCellItem>(item);
  // An item of another kind leaves the switch, label and background as they were.
  if (!it) return;
  setBackgroundColor(ui::Color::whiteColor());
  mySwitch()->setOn(it->switchOn(), false);
  textLabel()->setText(it->switchName().value_or(""));
}

void FWTableViewSwitchCell::switchValueChanged(const fnd::ObjectRef& sender) {
  reportPlainAction(mySwitch(), ui::ControlEvent::ValueChanged, fnd::Value());
}

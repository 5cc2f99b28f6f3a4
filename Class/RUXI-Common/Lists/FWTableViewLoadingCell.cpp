/*
 * Shows a loading row whose label and spinner are created on first access and added once, in the
 * constructor. Each setItem then takes the frames, tip text and background from the loading item,
 * so the geometry is decided by the item and not here.
 */
#include "Class/RUXI-Common/Lists/FWTableViewLoadingCell.h"

#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

FWTableViewLoadingCell::FWTableViewLoadingCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : FWTableViewCell(style, reuseIdentifier, item) {
  contentView()->addSubview(tipLabel());
  contentView()->addSubview(spinner());
  spinner()->startAnimating();
}

FWTableViewLoadingCell::~FWTableViewLoadingCell() {
  // Tests the field instead of calling spinner(), which would build a new view during destruction.
  if (spinner_) spinner_->stopAnimating();
}

const std::shared_ptr<ui::Label>& FWTableViewLoadingCell::tipLabel() {
  if (!tipLabel_) tipLabel_ = std::make_shared<ui::Label>();
  return tipLabel_;
}

const std::shared_ptr<ui::ActivityIndicatorView>& FWTableViewLoadingCell::spinner() {
  if (!spinner_) {
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    spinner_->setBackgroundColor(ui::Color::clearColor());
  }
  return spinner_;
}

void FWTableViewLoadingCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  FWTableViewCell::setItem(item);
  auto it = std::dynamic_pointer_cast<FWTableLoadingCellItem>(item);
  if (!it) return;
  // Set on each fill, since a reused cell may carry the other colour: on a 320-point screen a
  // 300-point row turns white and a 320-point one clear.
  setBackgroundColor(it->cellWidth() != UIDeviceTools::screenWidth() ? ui::Color::whiteColor()
                                                                     : ui::Color::clearColor());
  tipLabel()->setFrame(it->tipLabelRect());
  // An item without a tip empties the label, so no text is left over from an earlier row.
  tipLabel()->setText(it->loadingTip().value_or(""));
  spinner()->setFrame(it->spinnerRect());
  if (it->showLoadingSpinner()) spinner()->startAnimating();
}

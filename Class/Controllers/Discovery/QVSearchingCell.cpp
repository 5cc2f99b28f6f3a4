/*
 * Adds a spinner to the default cell, placed once at construction and switched on or off by each
 * setItem.
 */
#include "Class/Controllers/Discovery/QVSearchingCell.h"

#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {
// Initialised for its side effect, which registers the cell class by name; the constructor's cast
// to void merely uses the constant.
const bool kQVSearchingCellNamed = FWCellClass::registerNamed<QVSearchingCell>();
}

QVSearchingCell::QVSearchingCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  (void)kQVSearchingCellNamed;
  defaultTitleLabel()->setFont(ui::Font::boldSystemFont(14));
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  double w = item ? item->cellWidth() : 320;
  double h = item ? item->cellHeight() : 50;
  // In a row 320 by 50 the spinner sits at x 280, y 15 and ends at 300. Without an item those same
  // sizes are assumed.
  spinner_->setFrame(ui::Rect{w - 20 - 20, (h - 20) * 0.5, 20, 20});
  contentView()->addSubview(spinner_);
}

QVSearchingCell::~QVSearchingCell() = default;

void QVSearchingCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVSearchingCellItem>(item);
  // A null item or one of another type counts as not spinning, so a reused cell does not keep an
  // earlier row's spinner.
  bool spinning = it && it->showSpinner();
  spinner_->setHidden(!spinning);
  if (spinning) {
    spinner_->startAnimating();
  } else {
    spinner_->stopAnimating();
  }
}

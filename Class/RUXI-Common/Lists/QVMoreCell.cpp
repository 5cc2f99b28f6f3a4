/*
 * Holds a spinner and a title in one row and picks between them from the item at each fill.
 * QVMoreCellItem fills the visible cell again after a tap, so one path serves both reuse and a
 * change of state.
 */
#include "Class/RUXI-Common/Lists/QVMoreCell.h"

#include "Class/RUXI-Common/Lists/QVMoreCellItem.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVMoreCell::QVMoreCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVHJBaseCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::clearColor());
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame(bounds());
  spinner_->setContentMode(ui::ContentMode::Center);
  UIViewVyAutoresizing::fullfillPrarentView(*spinner_);
  contentView()->addSubview(spinner_);
  // The first family's load-more title, as its row shows it; the row takes the tap.
  titleButton_ = std::make_shared<ui::Button>();
  UIButtonTheme::setThemeUIType(*titleButton_, "|Root|CommonView|MoreButton");
  titleButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  titleButton_->setTitle(fnd::localizedString(kTapText), ui::ControlState::Normal);
  // With its own touches off, the button leaves the tap to the row, whose selection block asks for
  // the page.
  titleButton_->setUserInteractionEnabled(false);
  titleButton_->setHidden(true);
  contentView()->addSubview(titleButton_);
}

void QVMoreCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVHJBaseCell::setValuesWithCellItem(item);
  auto more = std::dynamic_pointer_cast<QVMoreCellItem>(item);
  // A null item, or one of another type, gives no spinner and no title.
  const bool spinning = more && more->showSpinner();
  if (spinning) {
    spinner_->startAnimating();
  } else {
    // A reused cell may still be spinning for its last item.
    spinner_->stopAnimating();
  }
  titleButton_->setHidden(!more || !more->waitsForPerson());
}

void QVMoreCell::layoutSubviews() {
  QVHJBaseCell::layoutSubviews();
  // The button is made without a frame, so it gets its size here at each layout.
  titleButton_->setFrame(contentView()->bounds());
}

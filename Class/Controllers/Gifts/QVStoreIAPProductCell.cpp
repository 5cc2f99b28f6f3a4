/*
 * Lays a buy button and a spinner over the same spot at the right of a product row and shows one
 * of them at a time. setItem picks which one from the row item's showSpinner; a tap switches to
 * the spinner directly and then reports to the list. The tap changes the views only, so to keep
 * the spinner over the next setItem the item has to ask for it.
 */
#include "Class/Controllers/Gifts/QVStoreIAPProductCell.h"

#include <cmath>

#include "Class/Controllers/Gifts/QVStoreIAPProductCellItem.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVStoreIAPProductCell::QVStoreIAPProductCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVStoreProductCell(style, reuseIdentifier, item) {
  const double rowHeight = item ? item->cellHeight() : 60;
  const double rowWidth = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  // Both views share this frame, 10 points from the right edge and centred in height: a row of 320
  // x 60 gives x = 242 and y = 13. The floor keeps y on a whole point.
  const ui::Rect frame{rowWidth - 10 - 68, std::floor((rowHeight - 34) / 2), 68, 34};
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame(frame);
  spinner_->setContentMode(ui::ContentMode::Center);
  spinner_->setHidesWhenStopped(true);
  contentView()->addSubview(spinner_);
  buyButton_ = std::make_shared<ui::Button>(frame);
  // The theme must be applied before the images are cleared, or it would bring its own back.
  UIButtonTheme::setThemeUIType(*buyButton_, "|Root|Album|CreateAlbumButton");
  // The theme's look without its plus sign: the price takes the whole button.
  buyButton_->setImage(nullptr, ui::ControlState::Normal);
  buyButton_->setImage(nullptr, ui::ControlState::Highlighted);
  contentView()->addSubview(buyButton_);
}

void QVStoreIAPProductCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVStoreProductCell::setItem(item);
  // A reused cell gets setItem many times; the flag keeps the button from being given a further
  // target each time.
  if (!wired_) {
    wired_ = true;
    buyButton_->addTarget(nullptr, "buyButtonPressed:", fnd::guard(this, &QVStoreIAPProductCell::buyButtonPressed),
                          ui::ControlEvent::TouchUpInside);
  }
  auto row = std::dynamic_pointer_cast<QVStoreIAPProductCellItem>(item);
  auto product = row ? row->productItem() : nullptr;
  // The price is set even while the spinner covers the button, so it is right once the button
  // returns. Without a product the title is empty, which also clears the price of the row shown
  // before.
  buyButton_->setTitle(product ? product->localizedPriceString() : std::string(), ui::ControlState::Normal);
  // Both branches set both views in full, since a reused cell may arrive in either state.
  if (row && row->showSpinner()) {
    spinner_->startAnimating();
    spinner_->setHidden(false);
    buyButton_->setHidden(true);
  } else {
    spinner_->stopAnimating();
    spinner_->setHidden(true);
    buyButton_->setHidden(false);
  }
}

// The views switch before the report, so if the list sets the item again while handling it, the
// item's state wins. The user info is empty: the receiver has to find the product by other means.
void QVStoreIAPProductCell::buyButtonPressed(const fnd::ObjectRef&) {
  buyButton_->setHidden(true);
  spinner_->setHidden(false);
  spinner_->startAnimating();
  reportSelectorAction(buyButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kBuyPressed);
}

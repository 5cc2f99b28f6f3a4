/*
 * Builds the icon, button and spinner once, then lets setItem fill them for each item on top of
 * the default row's own filling. The item's state picks the button's look and size first, and
 * placeButton positions it afterwards, fitting the title and spinner to it. buttonShown_ carries
 * the item's choice over to layoutSubviews, which repeats the placing when the row is laid out
 * again. Presses leave through the base class's action reporting.
 */
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCell.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCellItem.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {
// Accepts a null item, since the constructor passes the result of a cast that can fail; the image
// view then starts without an image.
ui::ImageRef qvButtonAccessoryIcon(const std::shared_ptr<QVButtonAccessoryCellItem>& item) {
  return item && item->iconImageName() ? ui::Image::imageNamed(*item->iconImageName()) : nullptr;
}
}  // namespace

QVButtonAccessoryCell::QVButtonAccessoryCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto it = std::dynamic_pointer_cast<QVButtonAccessoryCellItem>(item);
  iconView_ = std::make_shared<ui::ImageView>(qvButtonAccessoryIcon(it));
  contentView()->addSubview(iconView_);
  defaultTitleLabel()->setFont(ui::Font::boldSystemFont(15));
  button_ = std::make_shared<QVFlatButton>(RoundedRectMake(0, 0, 57, 26));
  button_->setTitle(fnd::localizedString("绑定"), ui::ControlState::Normal);
  button_->setThemeUIType("|Root|Button|DefaultRedButton");
  // The button is the cell's own subview: it cannot outlive the cell.
  button_->addTarget(
      nullptr, "operationButtonPressed:", [this](const fnd::ObjectRef& s) { operationButtonPressed(s); },
      ui::ControlEvent::TouchUpInside);
  button_->setBorderless(true);
  addSubview(button_);
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  contentView()->addSubview(spinner_);
}

QVButtonAccessoryCell::~QVButtonAccessoryCell() = default;

// Fills the row in dependency order: the icon is sized before it is placed, the title starts from
// the icon's right edge, and the button comes last because the title's width ends at it. An item
// of another class gets only the default filling.
void QVButtonAccessoryCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVButtonAccessoryCellItem>(item);
  if (!it) return;
  iconView_->setImage(qvButtonAccessoryIcon(it));
  iconView_->sizeToFit();
  ui::Point offset = it->iconOffsetForLeftCenterPoint();
  UIViewTools::setLeftCenterPosition(*iconView_,
                                     RoundedPointMake(offset.x, UIViewTools::height(*iconView_) * 0.5 + offset.y));
  // Moves the icon down by 12 points after centring it on half its own height. With no offset, a
  // 36-point icon has its top at 0 and then at 12, which centres it in a 60-point row.
  UIViewTools::setTop(*iconView_, UIViewTools::top(*iconView_) + 12);
  auto title = defaultTitleLabel();
  UIViewTools::setLeft(*title, UIViewTools::right(*iconView_) + 5);
  // Kept for layoutSubviews, which has no item at hand; while it is false the title's width is not
  // cut to make room for a button.
  buttonShown_ = it->showButton();
  if (!it->showButton()) {
    button_->setHidden(true);
    spinner_->setHidden(true);
    return;
  }
  button_->setHidden(false);
  // The frame set here gives only the size, since placeButton replaces the origin. An unlisted
  // state leaves the size, theme and title from the previous fill.
  switch (it->buttonState()) {
    case 0:
    case 1:
      button_->setFrame(ui::Rect{0, 0, 57, 26});
      button_->setThemeUIType("|Root|Button|DefaultRedButton");
      button_->setTitle(it->buttonTitleOn().value_or(""), ui::ControlState::Normal);
      break;
    case 2:
      button_->setFrame(ui::Rect{0, 0, 57, 30});
      button_->setThemeUIType("|Root|Button|DefaultLightButton");
      button_->setTitle(it->buttonTitleOff().value_or(""), ui::ControlState::Normal);
      break;
    case 3:
      button_->setFrame(ui::Rect{0, 0, 57, 26});
      button_->setThemeUIType("|Root|Button|DefaultRedButton");
      button_->setTitle(fnd::localizedString("重新绑定"), ui::ControlState::Normal);
      break;
    default: break;
  }
  button_->titleLabel()->setFont(ui::Font::boldSystemFont(12));
  placeButton();
  // A disabled button is replaced by the running spinner; the other branch undoes all three
  // settings, because the cell may have shown a disabled item before.
  if (it->buttonDisabled()) {
    button_->setHidden(true);
    spinner_->setHidden(false);
    spinner_->startAnimating();
  } else {
    button_->setHidden(false);
    spinner_->setHidden(true);
    spinner_->stopAnimating();
  }
}

void QVButtonAccessoryCell::layoutSubviews() {
  // The base lays out first, so placeButton measures the content view afterwards.
  QVDefaultCell::layoutSubviews();
  if (buttonShown_) placeButton();
}

void QVButtonAccessoryCell::placeButton() {
  const double contentHeight = UIViewTools::height(*contentView());
  // Rounding down keeps the top on a whole point: height 60 gives 17 for a 26-point button, and
  // height 59 gives 16 instead of 16.5.
  UIViewTools::setTop(*button_, std::floor((contentHeight - UIViewTools::height(*button_)) * 0.5));
  UIViewTools::setRight(*button_, UIViewTools::width(*contentView()) - 15);
  auto title = defaultTitleLabel();
  // Needs the button's final left edge. In a 320-point content view the right edge is 305 and a
  // 57-point button starts at 248, so a title starting at 50 becomes 188 wide.
  UIViewTools::setWidth(*title, UIViewTools::left(*button_) - UIViewTools::left(*title) - 10);
  spinner_->setCenter(button_->center());
}

void QVButtonAccessoryCell::operationButtonPressed(const fnd::ObjectRef&) {
  // Reports the stored button whatever sender was passed, with an empty value as the extra
  // information.
  reportPlainAction(button_, ui::ControlEvent::TouchUpInside, fnd::Value());
}

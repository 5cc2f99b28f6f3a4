/*
 * Builds the cell's subviews once, in the constructor, and leaves to setItem what changes from row
 * to row. The base cell supplies the title label, whose text this code leaves to it; the border
 * band and the right button are added here. A tap on the button runs buttonPressed, which passes
 * it on through the base's selector reporting.
 */
#include "Class/Controllers/Discovery/QVSearchHeaderCell.h"

#include "Class/Controllers/Discovery/QVSearchHeaderCellItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSearchHeaderCell::QVSearchHeaderCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Frames come from the item given at construction; setItem below sets none. Without an item the
  // width is 0 and the height 32.
  const double width = item ? item->cellWidth() : 0;
  const double height = item ? item->cellHeight() : 32;
  if (auto line = separatorLineImageView()) UIViewTools::setLeft(*line, UIViewTools::left(*line) - 5);
  if (auto shadow = topShadowImageView()) shadow->removeFromSuperview();
  if (auto accessory = defaultAccessoryImageView()) accessory->removeFromSuperview();
  if (auto image = defaultImageView()) image->removeFromSuperview();
  borderImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, height});
  UIImageViewTheme::setThemeUIType(*borderImageView_, "|Root|Border|SeperatorBorderImageView");
  // Set again after the theme call, so this frame holds whatever the theme did to it.
  borderImageView_->setFrame({0, 0, width, height});
  borderImageView_->setUserInteractionEnabled(false);
  contentView()->insertSubview(borderImageView_, 0);
  auto title = defaultTitleLabel();
  UILabelTheme::setThemeUIType(*title, "|Root|TableView|GroupTableHeaderTitle");
  // Placed from the bottom edge: at height 32 the title starts at y 7 and the button at y 2.
  title->setFrame({16, height - 25, width - 16, 20});
  rightButton_ = std::make_shared<ui::Button>(ui::Rect{width - 70, height - 30, 70, 30});
  UIButtonTheme::setThemeUIType(*rightButton_, "|Root|Discovery|HeaderDustbinButton");
  rightButton_->setFrame({width - 70, height - 30, 70, 30});
  contentView()->addSubview(rightButton_);
}

QVSearchHeaderCell::~QVSearchHeaderCell() = default;

void QVSearchHeaderCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // setItem can run again on the same cell; the flag keeps the button from getting a second
  // target.
  if (!wired_) {
    // Wired once the cell is owned, so the action runs only while it lives.
    rightButton_->addTarget(nullptr, "buttonPressed:", fnd::guard(this, &QVSearchHeaderCell::buttonPressed),
                            ui::ControlEvent::TouchUpInside);
    wired_ = true;
  }
  auto header = std::dynamic_pointer_cast<QVSearchHeaderCellItem>(item);
  // A null item or one of another type fails the cast and hides the button.
  const bool hasButton = header && header->rightTitleString();
  rightButton_->setHidden(!hasButton);
  if (hasButton) rightButton_->setTitle(*header->rightTitleString(), ui::ControlState::Normal);
}

void QVSearchHeaderCell::buttonPressed(const fnd::ObjectRef&) {
  reportSelectorAction(rightButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kRightButtonPressed);
}

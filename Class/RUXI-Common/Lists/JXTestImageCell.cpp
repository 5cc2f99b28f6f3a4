/*
 * Builds a row whose content is fixed in the constructor and takes nothing from an item of its own
 * type. The button is inset by 10 points on each side, and its 80 points of height fit the item's
 * 100-point row.
 */
#include "Class/RUXI-Common/Lists/JXTestImageCell.h"

#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"

JXTestImageCell::JXTestImageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : JXBaseCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::lightGrayColor());
  darkButton_ = std::make_shared<ui::Button>(ui::Rect{10, 10, UIDeviceTools::screenWidth() - 20, 80});
  darkButton_->layer().setBorderColor(ui::Color::redColor());
  darkButton_->layer().setBorderWidth(2);
  // Without the image the button still has its border and title.
  if (auto image = ui::Image::imageNamed("darkview_bg.png")) {
    darkButton_->setBackgroundImage(image->stretchable(4, 4), ui::ControlState::Normal);
  }
  darkButton_->setTitle("Dark!", ui::ControlState::Normal);
  contentView()->addSubview(darkButton_);
}

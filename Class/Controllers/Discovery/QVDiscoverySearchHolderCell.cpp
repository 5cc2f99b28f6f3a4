/*
 * Lays out the search placeholder once, in the constructor, as nested views: the frame picture
 * sits in the content view, and the icon and hint label sit inside the frame picture. The label is
 * placed from the icon's right edge, so the icon must be positioned first.
 */
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCell.h"

#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVDiscoverySearchHolderCell::QVDiscoverySearchHolderCell(long style, const std::string& reuseIdentifier,
                                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // On a screen 320 points wide the frame is 290 wide; 7 above and 30 high leave 7 below in the
  // 44-point row.
  const ui::Rect frame{15, 7, UIDeviceTools::screenWidth() - 30, 30};
  searchImageView_ = std::make_shared<ui::ImageView>(frame);
  UIImageViewTheme::setThemeUIType(*searchImageView_, "|Root|CommonView|SearchFrameGrayImage");
  searchImageView_->setFrame(frame);
  contentView()->addSubview(searchImageView_);

  searchIcomImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("searchbar_icon"));
  UIViewTools::setLeft(*searchIcomImageView_, 9);
  // Measured in the frame's own coordinates, since the icon becomes its subview: the middle is 15.
  UIViewTools::setMiddleY(*searchIcomImageView_, frame.height() / 2);
  searchImageView_->addSubview(searchIcomImageView_);

  // An icon 14 wide ends at 23, so the label starts at 32 and gets 290 - 32 = 258 points.
  const double labelLeft = UIViewTools::right(*searchIcomImageView_) + 9;
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{labelLeft, 0, frame.width() - labelLeft, frame.height()});
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setTextColor(ui::Color::lightGrayColor());
  std::string hint;
  if (auto constants = WSQVUserSettings::getInstance()->constantItem())
    hint = constants->searchDefaultHint().value_or("");
  titleLabel_->setText(hint);
  searchImageView_->addSubview(titleLabel_);
}

QVDiscoverySearchHolderCell::~QVDiscoverySearchHolderCell() = default;

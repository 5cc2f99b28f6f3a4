/*
 * Builds the views of the large swipe row once, in the constructor, and leaves texts and inner
 * frames to subclasses. The photo comes first, since the content area takes its position and
 * height from the photo's frame.
 */
#include "Class/RUXI-Common/Lists/QVDefaultLargeCell.h"

#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVDefaultLargeCell::QVDefaultLargeCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVRXSwipeCell(style, reuseIdentifier, item) {
  auto def = std::dynamic_pointer_cast<QVDefaultCellItem>(item);
  // The size is read only here, so an item set later doesn't resize the photo. Without a
  // QVDefaultCellItem it is 0, and the content area has no height either.
  double size = def ? def->imageSize() : 0;
  photoImageView_ = std::make_shared<QVTImageView>(ui::Rect{55, 15, size, size}, true, true);
  const ui::Rect photo = photoImageView_->frame();
  // With the default image size 70 the photo spans x 55 to 125, so the content area starts at x
  // 135, y 15 and is 70 high.
  defaultContentView_ = std::make_shared<ui::View>(
      ui::Rect{photo.maxX() + 10, photo.minY(), UIDeviceTools::screenWidth() - 120, photo.height()});

  contentTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*contentTitleLabel_, "|Root|TableView|LargeDefault|TitleLabel");
  contentDetailLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*contentDetailLabel_, "|Root|TableView|LargeDefault|DetailLabel");
  contentCharactersView_ = std::make_shared<QVCharactersView>(ui::Rect{}, 4);
  contentCharactersView_->lineHeight = 10;

  // Frames given to these three are relative to the content area, not to the row.
  defaultContentView_->addSubview(contentTitleLabel_);
  defaultContentView_->addSubview(contentDetailLabel_);
  defaultContentView_->addSubview(contentCharactersView_);
  containerView()->addSubview(photoImageView_);
  containerView()->addSubview(defaultContentView_);
}

QVDefaultLargeCell::~QVDefaultLargeCell() = default;

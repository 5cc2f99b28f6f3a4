/*
 * Builds the row's title, image, separator and accessory views once, in the constructor, and lets
 * setItem fill them from each item the cell is given. Themes supply the look of the separator,
 * title and accessory, while the item supplies texts, visibility and height. Since a cell can pass
 * from one item to another, setItem writes the separator's and image's visibility both ways.
 */
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVDefaultCell::QVDefaultCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item)
    : FWTableViewCell(style, reuseIdentifier, item) {
  // Without an item the row falls back to the default height and the screen's width.
  double h = item ? item->cellHeight() : kDefaultHeight;
  double w = item ? item->cellWidth() : UIDeviceTools::screenWidth();
  // One point high at the row's bottom: a 60-point row puts its top at 59.
  separatorLineImageView_ = std::make_shared<ui::ImageView>(ui::Rect{14, h - 1, w, 1});
  UIImageViewTheme::setThemeUIType(*separatorLineImageView_, "|Root|TableView|SeperatorLightImageView");
  auto highlight = std::make_shared<ui::View>();
  highlight->setBackgroundColor(ui::Color::gray(1, 0.8));
  defaultAccessoryImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  UIViewTools::setWidth(*defaultAccessoryImageView_, 20);
  UIImageViewTheme::setThemeUIType(*defaultAccessoryImageView_, "|Root|TableView|Front|ArrowAccessoryImageView");
  defaultImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  defaultImageView_->setBackgroundColor(ui::Color::clearColor());
  defaultImageView_->setContentMode(ui::ContentMode::Center);
  double lineHeight = separatorLineImageView_->bounds().size.height;
  // Stops above the separator: a 60-point row with a 1-point line gives a 59-point title. On a
  // 320-point screen the label is 200 wide, and its left edge then moves from 15 to 13.
  defaultTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 0, UIDeviceTools::screenWidth() - 120, h - lineHeight});
  UILabelTheme::setThemeUIType(*defaultTitleLabel_, "|Root|TableView|Front|DefaultLabel");
  UIViewTools::setLeft(*defaultTitleLabel_, UIViewTools::left(*defaultTitleLabel_) - 2);
  setSelectedBackgroundView(highlight);
  setAccessoryView(defaultAccessoryImageView_);
  if (topShadowImageView_) addSubview(topShadowImageView_);
  addSubview(separatorLineImageView_);
  contentView()->addSubview(defaultTitleLabel_);
  contentView()->addSubview(defaultImageView_);
}

QVDefaultCell::~QVDefaultCell() = default;

void QVDefaultCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  FWTableViewCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVDefaultCellItem>(item);
  // Items of other classes get only the base class's handling and leave the views below as they
  // were.
  if (!it) return;
  if (it->boldFond() && defaultTitleLabel_->font()) {
    // Takes the size from the label's current font, so only the weight changes.
    defaultTitleLabel_->setFont(ui::Font::boldSystemFont(defaultTitleLabel_->font()->pointSize()));
  }
  if (topShadowImageView_) topShadowImageView_->setHidden(!it->showTopShadow());
  // The item's height may differ from the one used at construction, so the line moves to the new
  // bottom: for 44 points its top becomes 43.
  UIViewTools::setBottom(*separatorLineImageView_, it->cellHeight());
  separatorLineImageView_->setHidden(!it->showSeperatorLine());
  const std::optional<std::string>& accessory = it->accessoryThemeUIType();
  // No value means the default arrow, an empty string means no accessory, and any other string
  // names the theme of a custom image.
  if (!accessory) {
    setAccessoryView(defaultAccessoryImageView_);
  } else if (accessory->empty()) {
    setAccessoryView(nullptr);
  } else {
    // A separate view leaves the default arrow unchanged for later items.
    auto themed = std::make_shared<ui::ImageView>(ui::Rect{});
    UIImageViewTheme::setThemeUIType(*themed, *accessory);
    // Must come before the width is set: it takes the size from the themed image, and the width is
    // then forced to 20 while the height stays.
    themed->sizeToFit();
    UIViewTools::setWidth(*themed, 20);
    setAccessoryView(themed);
  }
  // A missing title clears the label, so the previous item's text does not remain.
  defaultTitleLabel_->setText(it->titleString().value_or(""));
  if (it->imageName()) {
    defaultImageView_->setHidden(false);
    defaultImageView_->setImage(ui::Image::imageNamed(*it->imageName()));
  } else {
    // Only hides the view; the old image stays in it until an item with an image name replaces it.
    defaultImageView_->setHidden(true);
  }
}

/*
 * Stacks a photo, a button, a count badge and a mark in one tile, and fills them in two passes.
 * setValuesWithCellItemItem picks the album or the post branch by the item's runtime type and sets
 * the local photo, the badge and the mark together. setImageValuesWithItem makes the same choice
 * of type and URL, but starts the full image load. An item of neither type leaves the photo, badge
 * and mark as they were.
 */
#include "Class/Controllers/Feeds/QVLikeActivityView.h"

#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kActivityMaskType = "|Root|Feeds|ActivityMaskButton";

}  // namespace

QVLikeActivityView::QVLikeActivityView(const ui::Rect& frame) : ui::View(frame) {
  // The box starts at 0,0 because subviews are placed in the tile's own coordinates, not in those
  // of the frame passed in. The badge strip takes the last 15 points: a tile 105 high puts it at y
  // 90.
  const ui::Rect box{0, 0, frame.width(), frame.height()};
  photoImageView_ = std::make_shared<QVTImageView>(box, true, true);
  photoImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  photoImageView_->setClipsToBounds(true);
  maskButton_ = std::make_shared<ui::Button>(box, ui::ButtonType::Custom);
  charactersView_ = std::make_shared<QVCharactersView>(ui::Rect{0, box.height() - 15, box.width(), 15}, 1);
  maskFlagImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  UIImageViewTheme::setThemeUIType(*maskFlagImageView_, "|Root|Album|MaskFlagImageView");
  maskFlagImageView_->sizeToFit();
  maskFlagImageView_->setHidden(true);
  // Later subviews lie on top, so the button covers the photo while the badge and the mark stay
  // visible above the button.
  addSubview(photoImageView_);
  addSubview(maskButton_);
  addSubview(charactersView_);
  addSubview(maskFlagImageView_);
}

QVLikeActivityView::~QVLikeActivityView() = default;

void QVLikeActivityView::setValuesWithCellItemItem(const fnd::ObjectRef&, const fnd::ObjectRef& item) {
  if (auto album = std::dynamic_pointer_cast<QVAlbumItem>(item)) {
    photoImageView_->loadLocalImageWithImageUrl(album->imageUrlA());
    // Both branches set the mark's hidden flag, because a reused tile may last have shown the
    // other kind of item.
    maskFlagImageView_->setHidden(false);
    const bool counted = album->likesCount() > 0;
    charactersView_->setHidden(!counted);
    if (counted) {
      charactersView_->setValuesWithCharacters(
          {QVUICharacter::withTitle(NSStringRUXI::stringLessThanFiveDigitsWithCount(album->likesCount()),
                                    "|Root|Feeds|HalfLikeWhiteButton", 15)});
    }
    // The button's theme follows the same count test as the badge, so a tile refilled with an
    // uncounted item does not keep the mask of the previous one.
    UIButtonTheme::setThemeUIType(*maskButton_, counted ? kActivityMaskType : "");
  } else if (auto post = std::dynamic_pointer_cast<QVPostItem>(item)) {
    photoImageView_->loadLocalImageWithImageUrl(post->imageUrlA());
    maskFlagImageView_->setHidden(true);
    const bool counted = post->playedCount() > 0;
    charactersView_->setHidden(!counted);
    if (counted) {
      std::string plays = NSStringRUXI::stringLessThanSixDigitsWithCount(post->playedCount());
      const char* theme = "|Root|Feeds|HalfPlayWhiteButton";
      // The word gets a fixed width, the text's width in this theme plus 17 points: a text 20
      // points wide gives 37.
      auto word =
          QVUICharacter::withTitleFixedWidth(plays, theme, 15, NSStringTheme::widthWithThemeUIType(plays, theme) + 17);
      word->lineMargin = 1;
      charactersView_->setValuesWithCharacters({word});
    }
    UIButtonTheme::setThemeUIType(*maskButton_, counted ? kActivityMaskType : "");
  }
  maskButton_->setFrame(photoImageView_->frame());
}

void QVLikeActivityView::setImageValuesWithItem(const fnd::ObjectRef& item) {
  if (auto album = std::dynamic_pointer_cast<QVAlbumItem>(item)) {
    photoImageView_->loadImageWithImageUrl(album->imageUrlA());
  } else if (auto post = std::dynamic_pointer_cast<QVPostItem>(item)) {
    photoImageView_->loadImageWithImageUrl(post->imageUrlA());
  }
}

/*
 * Builds the views an inbox row shares, placing the dot from the avatar's edges and giving the
 * button the avatar's frame; adding them to a container is left to the subclasses.
 */
#include "Class/Controllers/Messages/QVInboxRowCell.h"

#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVInboxRowCell::QVInboxRowCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVRXSwipeCell(style, reuseIdentifier, item) {
  setEditingModelOffset(-24);
  // These lists never edit: the edit button stays out of sight beside the closed row.
  editCellButton()->setHidden(true);
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{39, 15, 45, 45},
                                               std::string("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{}, 45);
  // Takes its frame from the avatar, so the avatar has to be made first.
  avatarButton_ = std::make_shared<ui::Button>(avatarView_->frame(), ui::ButtonType::Custom);
  unreadImageView_ = std::make_shared<ui::ImageView>();
  UIImageViewTheme::setThemeUIType(*unreadImageView_, "|Root|TableView|UnreadImageView");
  unreadImageView_->sizeToFit();
  // The dot is sized before it is placed, because its right edge depends on its width. With the
  // avatar at (39, 15), its top lands at 16 and its right edge at 38.
  UIViewTools::setTop(*unreadImageView_, UIViewTools::top(*avatarView_) + 1);
  UIViewTools::setRight(*unreadImageView_, UIViewTools::left(*avatarView_) - 1);
}

QVInboxRowCell::~QVInboxRowCell() = default;

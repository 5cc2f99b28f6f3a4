/*
 * Adds an unread dot to the person row. The constructor builds one hidden image view inside the
 * cell's container, and setItem then shows or hides it for the row at hand and moves it to the
 * avatar's corner.
 */
#include "Class/Controllers/Messages/QVNotificationPersonCell.h"

#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVNotificationPersonCell::QVNotificationPersonCell(long style, const std::string& reuseIdentifier,
                                                   const std::shared_ptr<FWTableCellItem>& item)
    : QVPersonCell(style, reuseIdentifier, item) {
  unreadImageView_ = std::make_shared<ui::ImageView>();
  UIImageViewTheme::setThemeUIType(*unreadImageView_, "|Root|TableView|UnreadImageView");
  unreadImageView_->sizeToFit();
  unreadImageView_->setHidden(true);
  containerView()->addSubview(unreadImageView_);
}

void QVNotificationPersonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVPersonCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVPersonCellItem>(item);
  // An item of another class counts as read, so a reused cell does not keep the dot of its earlier
  // row.
  unreadImageView_->setHidden(!row || !row->unread());
  // Placed after the base class has handled the item: an avatar at left 10, top 12 puts the dot at
  // 9, 13.
  UIViewTools::setLeft(*unreadImageView_, UIViewTools::left(*avatarView()) - 1);
  UIViewTools::setTop(*unreadImageView_, UIViewTools::top(*avatarView()) + 1);
  containerView()->bringSubviewToFront(unreadImageView_);
}

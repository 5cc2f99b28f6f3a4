/*
 * Draws an account row with an avatar and a name. The constructor makes both views but leaves them
 * empty; setItem fills them from the person its item carries, so a new cell needs a setItem call
 * before it shows anybody.
 */
#include "Class/Controllers/Profile/QVMyProfileSettingCell.h"

#include "Class/Controllers/Profile/QVMyProfileSettingCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVMyProfileSettingCell::QVMyProfileSettingCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{15, 25, 45, 45},
                                               std::string("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{}, 45);
  contentView()->addSubview(avatarView_);
  nameLabel_ = std::make_shared<ui::Label>(
      ui::Rect{UIViewTools::right(*avatarView_) + 10, UIViewTools::top(*avatarView_) + 3, 154, 40});
  UILabelTheme::setThemeUIType(*nameLabel_, "|Root|Profile|NameLabel");
  contentView()->addSubview(nameLabel_);
}

void QVMyProfileSettingCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // The base class has taken the item by now; without the label there is nothing here to fill.
  if (!nameLabel_) return;
  auto row = std::dynamic_pointer_cast<QVMyProfileSettingCellItem>(item);
  auto person = row ? row->personItem() : nullptr;
  // An item of another class, a missing person and a missing name all give an empty text, which
  // also clears the name left by a cell's earlier use.
  nameLabel_->setText(person ? person->name().value_or("") : "");
  // Nobody signed in: no address, nothing loads.
  if (person && person->avatarUrlM()) avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatarUrlM());
}

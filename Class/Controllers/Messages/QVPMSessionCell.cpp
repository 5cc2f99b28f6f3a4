/*
 * Draws one conversation row and its delete button. The constructor lays out the fixed parts
 * around the avatar and wires the two buttons, which report a selector name to the list instead of
 * acting themselves. setItem fills the row from the session item and places what depends on it,
 * the date and the delete button. The avatar comes in two steps: a local load in setItem, then the
 * load that showAvatarOnTableIndexPath starts.
 */
#include "Class/Controllers/Messages/QVPMSessionCell.h"

#include <cmath>

#include "Class/Controllers/Messages/QVPMSessionCellItem.h"
#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kNameType = "|Root|Message|MessageLabel";
constexpr const char* kTextType = "|Root|Message|AtPersonsLabel";
constexpr const char* kDateType = "|Root|Comment|AtPersonsLabel";

// Height of one text line in the theme's font, rounded up so that a fractional line height is not
// cut off; 18 when the theme gives no font for the type.
double oneLine(const char* type) {
  auto font = FWThemeCenter::getInstance()->fontOfThemeType(type);
  return font ? std::ceil(font->lineHeight()) : 18;
}

}  // namespace

QVPMSessionCell::QVPMSessionCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVInboxRowCell(style, reuseIdentifier, item) {
  const double w = UIDeviceTools::screenWidth();
  auto& container = containerView();

  const double textLeft = UIViewTools::right(*avatarView_) + 10;
  senderNameLabel_ =
      std::make_shared<ui::Label>(ui::Rect{textLeft, UIViewTools::top(*avatarView_) + 2, w - 120, oneLine(kNameType)});
  UILabelTheme::setThemeUIType(*senderNameLabel_, kNameType);
  const double textHeight = oneLine(kTextType);
  // The name hangs 2 points below the avatar's top and this line ends 2 points above its bottom,
  // so the two lines stay within the avatar's height.
  messageLabel_ = std::make_shared<ui::Label>(
      ui::Rect{textLeft, UIViewTools::bottom(*avatarView_) - 2 - textHeight, w - 120, textHeight});
  UILabelTheme::setThemeUIType(*messageLabel_, kTextType);
  messageLabel_->setNumberOfLines(1);
  // No width or place yet: setItem sizes the label to its text and then positions it.
  dateLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 0, oneLine(kDateType)});
  UILabelTheme::setThemeUIType(*dateLabel_, kDateType);
  dateLabel_->setTextAlignment(ui::TextAlignment::Right);

  // Without an item the width is the screen plus 80, the menu width the row item uses; a 320 point
  // screen gives 400 and the button starts at 345. An item given here must be a QVRXSwipeCellItem,
  // as the cast result is used directly.
  const double containerWidth = item ? std::dynamic_pointer_cast<QVRXSwipeCellItem>(item)->containerWidth() : w + 80;
  deleteMessgaeButton_ = std::make_shared<ui::Button>(
      ui::Rect{containerWidth - 55, 0, 55, QVPMSessionCellItem::kRowHeight}, ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*deleteMessgaeButton_, "|Root|Comment|DeleteButton");
  deleteMessgaeButton_->setTitle("删除", ui::ControlState::Normal);

  // The buttons are the cell's own: they cannot outlive it.
  deleteMessgaeButton_->addTarget(
      nullptr, kDeleteButtonPressed,
      [this](const fnd::ObjectRef&) {
        reportSelectorAction(deleteMessgaeButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kDeleteButtonPressed);
      },
      ui::ControlEvent::TouchUpInside);
  avatarButton_->addTarget(
      nullptr, kAvatarButtonPressed,
      [this](const fnd::ObjectRef&) {
        // The avatar view is reported as the sender, not the button that took the tap.
        reportSelectorAction(avatarView_, ui::ControlEvent::TouchUpInside, fnd::Value(), kAvatarButtonPressed);
      },
      ui::ControlEvent::TouchUpInside);

  // The order is the stacking order: the avatar button lies over the avatar and takes its taps,
  // and the dot is drawn over both.
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{avatarView_, avatarButton_, unreadImageView_, senderNameLabel_,
                                                        messageLabel_, dateLabel_, deleteMessgaeButton_})
    container->addSubview(v);
}

QVPMSessionCell::~QVPMSessionCell() = default;

void QVPMSessionCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVRXSwipeCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVPMSessionCellItem>(item);
  auto session = it ? it->pmSessionItem() : nullptr;
  if (!it || !session) return;
  auto person = session->personItem();
  // Only the local load is asked for while the row is being filled; showAvatarOnTableIndexPath
  // asks for the same address again with the general load.
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(person ? person->avatarUrlM() : std::nullopt);
  unreadImageView_->setHidden(session->unreadCount() == 0);
  senderNameLabel_->setText(person ? person->name().value_or("") : "");

  const bool hasMessage = session->latestMessage() != nullptr;
  messageLabel_->setHidden(!hasMessage);
  messageLabel_->setText(hasMessage ? it->descriptionString().value_or("") : "");
  // A missing update time hides the label too, and the block below relies on that when it reads
  // the time.
  dateLabel_->setHidden(!hasMessage || !session->updateTime());
  if (!dateLabel_->isHidden()) {
    dateLabel_->setText(NSStringRUXI::stringWithRXDate(*session->updateTime()));
    dateLabel_->sizeToFit();
    // The right edge is set after sizeToFit, because the width changes with the text. On a 320
    // point screen the label ends at 334 whatever its length.
    UIViewTools::setRight(*dateLabel_, UIDeviceTools::screenWidth() + 14);
    // Reusing the label's own x keeps the right edge just set, so only the vertical place changes.
    dateLabel_->setCenter({dateLabel_->center().x, avatarView_->center().y});
  }
  // Taken from the item rather than from the constructor's figures, so a reused cell fits the row
  // it now shows.
  UIViewTools::setLeft(*deleteMessgaeButton_, it->containerWidth() - 55);
  UIViewTools::setHeight(*deleteMessgaeButton_, it->cellHeight());
}

void QVPMSessionCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  // The session is looked up from the table by path, not from the item last set on the cell; a row
  // of another class or a session without a partner loads nothing.
  auto it = std::dynamic_pointer_cast<QVPMSessionCellItem>(table.itemForIndexPath(indexPath));
  auto session = it ? it->pmSessionItem() : nullptr;
  auto person = session ? session->personItem() : nullptr;
  if (person) avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatarUrlM());
}

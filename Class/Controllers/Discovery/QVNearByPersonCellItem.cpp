/*
 * Shows a nearby person as a row with avatar, name, distance badge, signature and chat button. The
 * item measures the texts when it receives its relation object, and the cell only applies those
 * sizes, so setRawObject has to run before the cell is filled. The constructor creates the views
 * with first positions; setItem then moves them to suit each person. The avatar is requested in
 * two steps, locally in setItem and by a full load in showAvatarOnTableIndexPath.
 */
#include "Class/Controllers/Discovery/QVNearByPersonCellItem.h"

#include <algorithm>

#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+AttributeString.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// The item measures with these themes and the cell draws with them; were the two to differ, the
// stored sizes would no longer fit the text.
constexpr const char* kNameTheme = "|Root|NearBy|NameLabel";
constexpr const char* kDistanceTheme = "|Root|NearBy|DistanceLabel";
constexpr const char* kSignatureTheme = "|Root|NearBy|SignatureLabel";

// A theme without a font gives a height of 0.
double nearbyLineHeight(const char* theme) {
  auto font = UIFontTheme::fontWithThemeUIType(theme);
  return font ? font->lineHeight() : 0;
}

}  // namespace

// ---- The item ---------------------------------------------------------------------------------------

QVNearByPersonCellItem::QVNearByPersonCellItem() {
  setCellClass<QVNearByPersonCell>();
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setAccessoryThemeUIType(std::string());
  setSelectable(true);
  setCellHeight(kHeight);
  setShowSeperatorLine(true);
}

// A cell width of 0 means none has been set yet, and the screen width stands in for it.
double QVNearByPersonCellItem::rowWidth() const { return cellWidth() > 0 ? cellWidth() : UIDeviceTools::screenWidth(); }

std::shared_ptr<QVRelationItem> QVNearByPersonCellItem::relationItem() const {
  return rawObject().objectAs<QVRelationItem>();
}

// Null when the raw object is not a relation or the relation has no person; callers check for it.
std::shared_ptr<QVPersonItem> QVNearByPersonCellItem::personItem() const {
  auto relation = relationItem();
  return relation ? relation->personItem() : nullptr;
}

void QVNearByPersonCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto relation = object.objectAs<QVRelationItem>();
  if (!relation) return;
  auto person = relation->personItem();
  const double width = rowWidth();
  distanceString_ = NSStringRUXI::stringWithRXDistance(relation->distance());
  // The limit of 1000 leaves a short text its natural width, and 10 points are added as room
  // around it: a text 40 wide gives 50. This must come before the name, whose limit depends on it.
  distanceLabelWidth_ =
      NSStringTheme::sizeConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(distanceString_, kDistanceTheme, 1000)
          .width +
      10;
  const std::string name = person ? person->name().value_or("") : "";
  // In a row 320 wide with a distance label of 50, the name gets at most 320 - 120 - 50 = 150
  // points, or kNameMaxWidth if that is less. Starting at 70, it ends at 220; the badge then runs
  // from 225 to 275, clear of the chat button at 280.
  nameLabelWidth_ = std::min(
      NSStringAttributeString::boundingSizeForUITypeWidth(name, kNameTheme, width - 120 - distanceLabelWidth_).width,
      kNameMaxWidth);
  const std::string signature = person ? person->signature().value_or("") : "";
  // The width has to equal that of the cell's descriptionLabel_, or the text would wrap
  // differently from what was measured here.
  signatureLabelHeight_ =
      NSStringTheme::sizeConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(signature, kSignatureTheme, width - 120)
          .height;
}

// ---- The cell ---------------------------------------------------------------------------------------

QVNearByPersonCell::QVNearByPersonCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Another kind of item, or none, still yields a complete cell: the screen width is used and the
  // name and distance start with no width.
  auto row = std::dynamic_pointer_cast<QVNearByPersonCellItem>(item);
  const double width = row ? row->rowWidth() : UIDeviceTools::screenWidth();
  const double height = item ? item->cellHeight() : QVNearByPersonCellItem::kHeight;
  if (auto line = separatorLineImageView()) UIViewTools::setLeft(*line, 15);

  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{15, 15, 45, 45},
                                               std::string("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{0, 0}, 45);
  contentView()->addSubview(avatarView_);

  const double nameLine = nearbyLineHeight(kNameTheme);
  // The name's bottom edge starts on the middle line of the row; setItem replaces this position.
  nameLabel_ = std::make_shared<ui::Label>(
      ui::Rect{avatarView_->frame().maxX() + 10, height / 2 - nameLine, row ? row->nameLabelWidth() : 0, nameLine});
  UILabelTheme::setThemeUIType(*nameLabel_, kNameTheme);
  contentView()->addSubview(nameLabel_);

  distanceBgimageView_ = std::make_shared<ui::ImageView>(
      ui::Rect{nameLabel_->frame().maxX(), nameLabel_->frame().origin.y + 5, row ? row->distanceLabelWidth() : 0, 12});
  UIImageViewTheme::setThemeUIType(*distanceBgimageView_, "|Root|NearBy|DistanceBGImageView");
  distanceLabel_ = std::make_shared<ui::Label>(distanceBgimageView_->bounds());
  // With this mask the label follows its background, so setItem need only change the background's
  // width.
  distanceLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  UILabelTheme::setThemeUIType(*distanceLabel_, kDistanceTheme);
  UIViewTools::setHeight(*distanceLabel_, nearbyLineHeight(kDistanceTheme));
  // Both heights are set before the label becomes a subview; afterwards the mask would resize the
  // label along with the background.
  UIViewTools::setHeight(*distanceBgimageView_, distanceLabel_->frame().size.height);
  distanceBgimageView_->addSubview(distanceLabel_);
  contentView()->addSubview(distanceBgimageView_);

  // With the avatar ending at 60 this is the row width less 120, the width the signature was
  // measured with: 200 points in a row of 320, from 70 to 270.
  descriptionLabel_ = std::make_shared<ui::Label>(ui::Rect{nameLabel_->frame().origin.x, nameLabel_->frame().maxY() + 5,
                                                           width - avatarView_->frame().maxX() - 60,
                                                           nearbyLineHeight(kSignatureTheme)});
  UILabelTheme::setThemeUIType(*descriptionLabel_, kSignatureTheme);
  contentView()->addSubview(descriptionLabel_);

  pmButton_ = std::make_shared<ui::Button>(ui::Rect{width - 10 - 30, (height - 30) / 2, 30, 30});
  // Negative insets widen the touch area by 20 points on each side, so the 30-point button answers
  // in a 70-point square.
  pmButton_->setHitTestEdgeInsets(ui::EdgeInsets{-20, -20, -20, -20});
  UIButtonTheme::setThemeUIType(*pmButton_, "|Root|NearBy|ChatButton");
  contentView()->addSubview(pmButton_);
}

void QVNearByPersonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // setItem runs again whenever the cell is reused, so the flag keeps the button from getting a
  // second target and reporting one tap twice.
  if (!wired_) {
    wired_ = true;
    pmButton_->addTarget(
        nullptr, "pmButtonPressed:",
        fnd::guard(this, [](QVNearByPersonCell& cell, const fnd::ObjectRef&) { cell.pmButtonPressed(); }),
        ui::ControlEvent::TouchUpInside);
  }
  auto row = std::dynamic_pointer_cast<QVNearByPersonCellItem>(item);
  auto person = row ? row->personItem() : nullptr;
  if (!row) return;
  const std::string signature = person ? person->signature().value_or("") : "";
  const double rowHeight = row->cellHeight();
  // A signature of white space alone counts as none, and the name and distance are then centred in
  // the row.
  if (!NSStringTools::trim(signature).empty()) {
    descriptionLabel_->setHidden(false);
    // A signature taller than one line moves the name up 5 points to make room. With a name 18
    // high, one line of 14 sits at 20 + 18 + 5 = 43, and two lines start at 38 and end at 66.
    const double top = row->signatureLabelHeight() > nearbyLineHeight(kSignatureTheme) ? 15 : 20;
    UIViewTools::setTop(*nameLabel_, top);
    UIViewTools::setTop(*distanceBgimageView_, top + 3);
    UIViewTools::setHeight(*descriptionLabel_, row->signatureLabelHeight());
    // Reads the name's bottom edge, so the name must have its new top already.
    UIViewTools::setTop(*descriptionLabel_, nameLabel_->frame().maxY() + 5);
  } else {
    descriptionLabel_->setHidden(true);
    // A name 18 high in a row of 76 gets its top at 29.
    UIViewTools::setTop(*nameLabel_, (rowHeight - nameLabel_->frame().size.height) / 2);
    UIViewTools::setTop(*distanceBgimageView_, (rowHeight - distanceBgimageView_->frame().size.height) / 2);
  }
  UIViewTools::setWidth(*nameLabel_, row->nameLabelWidth());
  UIViewTools::setWidth(*distanceBgimageView_, row->distanceLabelWidth());
  // The name's width must be set first, as its right edge places the badge: a name from 70 that is
  // 100 wide puts it at 175.
  UIViewTools::setLeft(*distanceBgimageView_, nameLabel_->frame().maxX() + 5);

  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(person ? person->avatarUrlM() : std::nullopt);
  // Without a person the text is cleared, so a reused cell does not keep the previous name.
  nameLabel_->setText(person ? person->name().value_or("") : "");
  distanceLabel_->setText(row->distanceString());
  descriptionLabel_->setText(signature);
}

void QVNearByPersonCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  // The person comes from the table's item at this index path, not from what the cell was last
  // filled with; a row of another kind or without a person loads nothing.
  auto row = std::dynamic_pointer_cast<QVNearByPersonCellItem>(table.itemForIndexPath(indexPath));
  auto person = row ? row->personItem() : nullptr;
  if (person) avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatarUrlM());
}

void QVNearByPersonCell::pmButtonPressed() {
  // Passes the avatar view, not the button, along with the action; kPMPressed tells the receiver
  // which action it was.
  reportSelectorAction(avatarView_, ui::ControlEvent::TouchUpInside, fnd::Value(), kPMPressed);
}

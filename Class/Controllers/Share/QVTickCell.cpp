/*
 * Builds the list rows that pair a person or choice with a tick box, and switches each row between
 * two stacked images by hiding one of them. Constructors create the views once and fix their
 * geometry from the item's cell size, or from fallback sizes without an item; setItem then refills
 * the same views each time the row is given an item. The person cells fill in two passes: setItem
 * asks for the local picture only, and showAvatarOnTableIndexPath starts the full load for the row
 * the table holds at that index path. The contact cell stands apart from the shared base and keeps
 * its own boxes.
 */
#include "Class/Controllers/Share/QVTickCell.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVTickCellItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// Initialised for its side effect: the bool only gives the registration call a place to run at
// namespace scope.
const bool kQVTickCellNamed = FWCellClass::registerNamed<QVTickCell>();

// The view starts with an empty frame and takes its size from the image, so callers can read its
// height and centre straight away when placing it.
std::shared_ptr<ui::ImageView> boxImageView(const char* name) {
  auto box = std::make_shared<ui::ImageView>(ui::Rect{});
  box->setImage(ui::Image::imageNamed(name));
  box->sizeToFit();
  return box;
}

}  // namespace

// ---- QVTickCell -----------------------------------------------------------------------------------

QVTickCell::QVTickCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  (void)kQVTickCellNamed;
  // The item gives the row size; without one the screen width and a height of 65 stand in. On a
  // row 320 wide the box's right edge lands at 306.
  auto title = defaultTitleLabel();
  UILabelTheme::setThemeUIType(*title, "|Root|CommonView|LightGreyTitleLabel");
  UIViewTools::setLeft(*title, 16);
  UIViewTools::setWidth(*title, 250);
  const double width = item ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double height = item ? item->cellHeight() : 65;
  auto& box = checkboxImageView();
  UIViewTools::setRight(*box, width - 14);
  UIViewTools::setTop(*box, centredTop(height, UIViewTools::height(*box)));
  auto& tick = tickImageView();
  // The ticked image is centred on the box rather than aligned by an edge, so the two stay
  // concentric even if their images differ in size. The box must therefore be placed first.
  UIViewTools::setMiddleX(*tick, UIViewTools::middleX(*box));
  UIViewTools::setMiddleY(*tick, UIViewTools::middleY(*box));
  contentView()->addSubview(box);
  contentView()->addSubview(tick);
  tick->setHidden(!itemTicked(item));
  box->setHidden(itemTicked(item));
}

QVTickCell::~QVTickCell() = default;

// Rounds down to a whole point: a 30-point view in a 75-point row gives 22.5, so its top is 22.
double QVTickCell::centredTop(double rowHeight, double viewHeight) {
  return std::floor(static_cast<float>((rowHeight - viewHeight) / 2));
}

// Created on first use, which lets the constructor and the subclasses call this without caring
// about order; later calls return the same view.
const std::shared_ptr<ui::ImageView>& QVTickCell::checkboxImageView() {
  if (!checkboxImageView_) checkboxImageView_ = boxImageView("icon_at_normal");
  return checkboxImageView_;
}

const std::shared_ptr<ui::ImageView>& QVTickCell::tickImageView() {
  if (!tickImageView_) tickImageView_ = boxImageView("icon_at_selected");
  return tickImageView_;
}

// The tick lives in different item classes, so each is tried in turn. A null item or one of
// another class counts as not ticked, which leaves the empty box showing.
bool QVTickCell::itemTicked(const std::shared_ptr<FWTableCellItem>& item) {
  if (auto tick = std::dynamic_pointer_cast<QVTickCellItem>(item)) return tick->ticked();
  if (auto person = std::dynamic_pointer_cast<QVPersonTickCellItem>(item)) return person->ticked();
  if (auto contact = std::dynamic_pointer_cast<QVAddressbookPersonCellItem>(item)) return contact->ticked();
  return false;
}

// Both flags are set on every call, because a reused cell still carries the visibility of its
// previous row.
void QVTickCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  const bool ticked = itemTicked(item);
  tickImageView()->setHidden(!ticked);
  checkboxImageView()->setHidden(ticked);
}

// ---- QVPersonTickCell ----------------------------------------------------------------------------

QVPersonTickCell::QVPersonTickCell(long style, const std::string& reuseIdentifier,
                                   const std::shared_ptr<FWTableCellItem>& item)
    : QVTickCell(style, reuseIdentifier, item) {
  // Runs after the base constructor, which has already placed and added the title and both boxes;
  // what follows adjusts that layout.
  const double height = item ? item->cellHeight() : 65;
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{16, 0, 45, 45},
                                               std::string("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{}, 45);
  avatarView_->avatarImageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
  // In a 65-point row this gives 10 - 1 = 9.
  UIViewTools::setTop(*avatarView_, centredTop(height, 45) - 1);
  auto title = defaultTitleLabel();
  // With the avatar spanning 16 to 61 the name starts at 71; on a 320-point screen it is 190 wide
  // and ends at 261, clear of the boxes.
  UIViewTools::setLeft(*title, UIViewTools::right(*avatarView_) + 10);
  UIViewTools::setWidth(*title, UIDeviceTools::screenWidth() - 130);
  // The name starts beside the avatar.
  title->setTextAlignment(ui::TextAlignment::Left);
  auto& box = checkboxImageView();
  auto& tick = tickImageView();
  // Only the vertical positions are redone here; the horizontal ones from the base constructor
  // stay.
  UIViewTools::setTop(*box, centredTop(height, UIViewTools::height(*box)));
  UIViewTools::setTop(*tick, centredTop(height, UIViewTools::height(*tick)) + 1);
  // Stacked as: empty box, avatar, ticked box.
  box->removeFromSuperview();
  // Both boxes are already subviews, so they are taken out and added again around the avatar to
  // get this stacking.
  tick->removeFromSuperview();
  contentView()->addSubview(box);
  contentView()->addSubview(avatarView_);
  contentView()->addSubview(tick);
}

// The base call sets both boxes from the row item, then the ticked box is set again from the
// person object itself. A row without a person returns early and keeps what the base call set.
void QVPersonTickCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVTickCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVPersonTickCellItem>(item);
  auto person = row ? row->personTickItem() : nullptr;
  if (!person) return;
  defaultTitleLabel()->setText(person->nickname().value_or(""));
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(person->avatar());
  tickImageView()->setHidden(!person->ticked());
}

// The person is looked up through the table by index path, not remembered by the cell, so the
// picture belongs to whatever row the table now has there.
void QVPersonTickCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVPersonTickCellItem>(table.itemForIndexPath(indexPath));
  auto person = row ? row->personTickItem() : nullptr;
  if (person) avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatar());
}

// ---- QVExternalPersonCell ------------------------------------------------------------------------

QVExternalPersonCell::QVExternalPersonCell(long style, const std::string& reuseIdentifier,
                                           const std::shared_ptr<FWTableCellItem>& item)
    : QVTickCell(style, reuseIdentifier, item) {
  const double height = item ? item->cellHeight() : 75;
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{16, 0, 30, 30}, 30);
  avatarView_->avatarImageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
  UIViewTools::setTop(*avatarView_, centredTop(height, 30));
  auto title = defaultTitleLabel();
  // The title fills the row's height less the separator line, taken as 1 point when the cell has
  // no separator view.
  const double line = separatorLineImageView() ? UIViewTools::height(*separatorLineImageView()) : 1;
  title->setFrame({15, 0, UIDeviceTools::screenWidth() - 120, height - line});
  UILabelTheme::setThemeUIType(*title, "|Root|TableView|Front|DefaultLabel");
  // Has to follow setFrame, which would put the left edge back to 15. With the avatar spanning 16
  // to 46 the title starts at 56.
  UIViewTools::setLeft(*title, UIViewTools::right(*avatarView_) + 10);
  contentView()->addSubview(avatarView_);
}

// Unlike the mention row, the ticked box is left as the base call set it, from the row item.
void QVExternalPersonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVTickCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVPersonTickCellItem>(item);
  auto person = row ? row->personTickItem() : nullptr;
  if (!person) return;
  defaultTitleLabel()->setText(person->nickname().value_or(""));
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(person->avatar());
}

void QVExternalPersonCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVExternalPersonCellItem>(table.itemForIndexPath(indexPath));
  auto person = row ? row->personTickItem() : nullptr;
  if (person) avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatar());
}

// ---- QVAddressbookPersonCell ---------------------------------------------------------------------

QVAddressbookPersonCell::QVAddressbookPersonCell(long style, const std::string& reuseIdentifier,
                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // The row's tick is not applied in this constructor; setItem sets which box shows, along with
  // the texts and the label heights.
  const double width = item ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double height = item ? item->cellHeight() : 55;
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{16, 0, 30, 30}, 33);
  UIViewTools::setTop(*avatarView_, std::floor(static_cast<float>((height - 30) / 2)));
  auto title = defaultTitleLabel();
  UILabelTheme::setThemeUIType(*title, "|Root|Person|NameLabel");
  signatureLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 0});
  UILabelTheme::setThemeUIType(*signatureLabel_, "|Root|Person|SignatureLabel");
  checkboxImageView_ = boxImageView("icon_invite_normal");
  UIViewTools::setRight(*checkboxImageView_, width - 14);
  UIViewTools::setTop(*checkboxImageView_,
                      std::floor(static_cast<float>((height - UIViewTools::height(*checkboxImageView_)) / 2)));
  tickImageView_ = boxImageView("icon_invite_selected");
  UIViewTools::setMiddleX(*tickImageView_, UIViewTools::middleX(*checkboxImageView_));
  UIViewTools::setMiddleY(*tickImageView_, UIViewTools::middleY(*checkboxImageView_));
  // The list is typed as views so that the different pointer types can share one loop. Order
  // matters: the ticked box is added last and lies above the empty one.
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           avatarView_, checkboxImageView_, signatureLabel_, tickImageView_})
    contentView()->addSubview(v);
  showPicture(item);
}

// An image is set in every case, so a reused cell cannot keep the previous contact's face. The
// default covers both a missing contact and a contact without a picture.
void QVAddressbookPersonCell::showPicture(const std::shared_ptr<FWTableCellItem>& item) {
  auto row = std::dynamic_pointer_cast<QVAddressbookPersonCellItem>(item);
  auto contact = row ? row->contact() : nullptr;
  ui::ImageRef picture = contact ? contact->personImage() : nullptr;
  avatarView_->avatarImageView()->setImage(picture ? picture : ui::Image::imageNamed("login_avatar_default"));
}

void QVAddressbookPersonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  showPicture(item);
  auto row = std::dynamic_pointer_cast<QVAddressbookPersonCellItem>(item);
  auto contact = row ? row->contact() : nullptr;
  auto title = defaultTitleLabel();
  // Line heights are read from the theme fonts so that the two labels stack without a gap: the
  // name starts level with the avatar's top and the number starts at the name's bottom.
  const double nameHeight = UIFontTheme::fontWithThemeUIType("|Root|Person|NameLabel")->lineHeight();
  const double signatureHeight =
      UIFontTheme::fontWithThemeUIType("|Root|Person|TopRankingSignatureLabel")->lineHeight();
  title->setText(contact ? contact->name() : std::string());
  title->setFrame(
      {UIViewTools::right(*avatarView_) + 10, UIViewTools::top(*avatarView_), UIViewTools::width(*title), nameHeight});
  // Guards front(), which must not be called on an empty list; without a number the label is
  // cleared.
  const bool hasNumber = contact && !contact->fixedPhoneNumbers().empty();
  signatureLabel_->setText(hasNumber ? contact->fixedPhoneNumbers().front() : std::string());
  // Reads the title's left and bottom, so the title's frame must be set before this.
  signatureLabel_->setFrame({UIViewTools::left(*title), UIViewTools::bottom(*title), 200, signatureHeight});
  const bool ticked = row && row->ticked();
  tickImageView_->setHidden(!ticked);
  checkboxImageView_->setHidden(ticked);
}

/*
 * Lays out a person's avatar and name, and fills them from the row's like activity. setItem asks
 * only for the locally held avatar, while showAvatarOnTableIndexPath starts the full load for a
 * row of the table. The line of words under the name is not built until charactersView() is first
 * called, so a subclass that wants it calls that method while filling. Taps on the avatar are
 * passed on through reportSelectorAction.
 */
#include "Class/Controllers/Feeds/QVLikeBaseCell.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVLikeBaseCell::QVLikeBaseCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  avatarView_ = std::make_shared<QVAvatarView>(
      ui::Rect{10, 10, 35, 35}, std::optional<std::string>("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{0, 0}, 35);
  avatarView_->setUserInteractionEnabled(true);
  // The recognizer is the row's own: it cannot outlive it.
  avatarTap_ = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "avatarViewPressed:", [this](const fnd::ObjectRef& s) { avatarViewPressed(s); });
  avatarView_->addGestureRecognizer(avatarTap_);
  const double cellWidth = item ? item->cellWidth() : 0;
  const double avatarRight = UIViewTools::right(*avatarView_);
  auto& title = defaultTitleLabel();
  // The avatar ends at x 45, so the name starts at 52. In a cell 320 wide it gets 320 - 45 - 20 =
  // 255 points and ends at 307, 13 short of the edge.
  title->setFrame(ui::Rect{avatarRight + 7, UIViewTools::top(*avatarView_), cellWidth - avatarRight - 20, 18});
  UILabelTheme::setThemeUIType(*title, "|Root|Feeds|AuthorNameLabel");
  // The theme has to be applied first, since it decides the font this height is taken from.
  // Without a font the height stays 18.
  UIViewTools::setHeight(*title, std::ceil(title->font() ? title->font()->lineHeight() : 18));
  title->setNumberOfLines(1);
  contentView()->addSubview(avatarView_);
}

QVLikeBaseCell::~QVLikeBaseCell() = default;

const std::shared_ptr<QVCharactersView>& QVLikeBaseCell::charactersView() {
  if (!charactersView_) {
    auto& title = defaultTitleLabel();
    charactersView_ =
        std::make_shared<QVCharactersView>(ui::Rect{UIViewTools::left(*title), 0, UIViewTools::width(*title), 12}, 2);
    // The view is made at y 0 and then moved so that its bottom meets the avatar's: with the
    // avatar ending at 45 and a height of 12, its top is 33.
    UIViewTools::setBottom(*charactersView_, UIViewTools::bottom(*avatarView_));
    contentView()->addSubview(charactersView_);
  }
  return charactersView_;
}

void QVLikeBaseCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto entry = item ? item->as<QVLikeFeedItem>() : nullptr;
  // A row without a like activity returns here, and the avatar and name keep their earlier values.
  if (!entry) return;
  const auto& author = entry->author();
  // A missing author still goes through the image view with no URL, and the name becomes empty, so
  // a reused row does not keep the previous person.
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(author ? author->avatarUrlI() : std::nullopt);
  defaultTitleLabel()->setText(author && author->name() ? *author->name() : std::string());
}

void QVLikeBaseCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto items = table.items();
  // The row is checked while still signed, because a negative value cast to size_t would become a
  // huge index.
  if (!items || indexPath.row < 0 || indexPath.row >= static_cast<long>(items->size())) return;
  auto item = FWCellItemOf((*items)[static_cast<size_t>(indexPath.row)]);
  auto entry = item ? item->as<QVLikeFeedItem>() : nullptr;
  // The activity comes from the table's list at this index path, not from the cell's own item.
  if (entry && entry->author()) avatarView_->avatarImageView()->loadImageWithImageUrl(entry->author()->avatarUrlI());
}

void QVLikeBaseCell::avatarViewPressed(const fnd::ObjectRef&) {
  reportSelectorAction(avatarView_, ui::ControlEvent::TouchUpInside, {}, kAvatarButtonPressed);
}

/*
 * Shows the givers of a gift two to a line in one table cell and reports a tap on one of them. The
 * constructor creates the giver views from the first item, setItem fills them on each reuse, and
 * avatar pictures are requested separately. A view's tag is its giver's index in the row item,
 * which links a tap back to the entry.
 */
#include "Class/Controllers/Gifts/QVProfileGiftUserListCell.h"

#include <cmath>

#include "Class/Controllers/Gifts/QVGiftUserHalfSizeView.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Gifts/QVProfileGiftUserListCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVProfileGiftUserListCell::QVProfileGiftUserListCell(long style, const std::string& reuseIdentifier,
                                                     const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double rowWidth = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  auto row = std::dynamic_pointer_cast<QVProfileGiftUserListCellItem>(item);
  // The number of views is fixed here for the life of the cell; an item of another type gives
  // none.
  const size_t n = std::min(kMaxGivers, row ? row->giftUserIndexItems().size() : 0);
  // At row width 375 this is floor(177.5) = 177, so the left view spans 10 to 187 and the right
  // one 197 to 374.
  const double g = std::floor(rowWidth / 2 - 10);
  for (size_t i = 0; i < n; ++i) {
    const double r = static_cast<double>(i / 2);
    // One separator per line of givers, added at its second giver or at the last giver when that
    // line is half full. With 5 givers, lines are added at i = 1, 3 and 4, at y 75, 150 and 225.
    if (i % 2 == 1 || i == n - 1) {
      auto line = std::make_shared<ui::ImageView>(ui::Rect{20, (r + 1) * 75, rowWidth, 1});
      UIImageViewTheme::setThemeUIType(*line, "|Root|TableView|SeperatorLightImageView");
      contentView()->addSubview(line);
    }
    auto giver = std::make_shared<QVGiftUserHalfSizeView>(ui::Rect{i % 2 == 0 ? 10 : g + 20, r * 75 + 15, g, 45});
    giver->setTag(static_cast<int64_t>(i));
    contentView()->addSubview(giver);
    giftUserViews_.push_back(std::move(giver));
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVProfileGiftUserListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // Wired once, since the giver views outlive each item; repeating it on reuse would add another
  // tap action every time.
  if (!wired_) {
    wired_ = true;
    for (const auto& giver : giftUserViews_) {
      std::weak_ptr<ui::View> weakGiver = giver;
      UIViewVyTouch::addTapActionTarget(*giver,
                                        fnd::guard(this,
                                                   [weakGiver](QVProfileGiftUserListCell& cell, const fnd::ObjectRef&) {
                                                     if (auto v = weakGiver.lock()) cell.giftUserHalfSizeViewPressed(v);
                                                   }),
                                        nullptr, "giftUserHalfSizeViewPressed:");
    }
  }
  auto row = std::dynamic_pointer_cast<QVProfileGiftUserListCellItem>(item);
  auto givers = row ? row->giftUserIndexItems() : std::vector<std::shared_ptr<QVGiftUserIndexItem>>{};
  // Views beyond the new item's givers are given null rather than left with the previous row's
  // giver; givers beyond the views are not shown.
  for (size_t i = 0; i < giftUserViews_.size(); ++i)
    giftUserViews_[i]->setValuesWithItemIndex(i < givers.size() ? givers[i] : nullptr, static_cast<long>(i));
}

void QVProfileGiftUserListCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  auto row = std::dynamic_pointer_cast<QVProfileGiftUserListCellItem>(cellItem());
  auto givers = row ? row->giftUserIndexItems() : std::vector<std::shared_ptr<QVGiftUserIndexItem>>{};
  // Bounded by both lists, as a reused cell may have more views than its item has givers, or
  // fewer. A giver without a person passes no address to the image view.
  for (size_t i = 0; i < giftUserViews_.size() && i < givers.size(); ++i) {
    auto person = givers[i]->personItem();
    giftUserViews_[i]->avatarView()->avatarImageView()->loadImageWithImageUrl(person ? person->avatarUrlM()
                                                                                     : std::nullopt);
  }
}

void QVProfileGiftUserListCell::giftUserHalfSizeViewPressed(const fnd::ObjectRef& sender) {
  auto view = std::dynamic_pointer_cast<QVGiftUserHalfSizeView>(sender);
  // Read from the current item at the time of the tap, so reuse needs no rewiring.
  auto row = std::dynamic_pointer_cast<QVProfileGiftUserListCellItem>(cellItem());
  if (!view || !row) return;
  auto givers = row->giftUserIndexItems();
  const auto index = static_cast<size_t>(view->tag());
  // A view left without a giver does nothing: in a cell of 4 views showing 3 givers, tag 3 stops
  // here.
  if (index >= givers.size()) return;
  // The giver's entry travels as the value of the action, so the receiver needs no index.
  reportSelectorAction(view, ui::ControlEvent::TouchUpInside,
                       fnd::Value(std::static_pointer_cast<fnd::Object>(givers[index])), kGiverPressed);
}

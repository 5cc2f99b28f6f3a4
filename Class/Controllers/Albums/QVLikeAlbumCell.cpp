/*
 * Builds a feed row with up to three album tiles and fills it from a QVLikeFeedItem. The
 * constructor makes the tiles once, setItem puts words and albums into them on each fill, and
 * showAvatarOnTableIndexPath hands them their albums again for the pictures. Tile taps pass
 * through albumViewPressed, which turns the button's tag into an album and reports it. Position k
 * means the same album in all of these, so the tile order and the tag offset of 10 must stay in
 * step.
 */
#include "Class/Controllers/Albums/QVLikeAlbumCell.h"

#include "Class/Controllers/Feeds/QVLikeActivityView.h"
#include "Class/Controllers/Feeds/QVLikeFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {
const bool kQVLikeAlbumCellNamed = FWCellClass::registerNamed<QVLikeAlbumCell>();
constexpr const char* kWordTheme = "|Root|Feeds|ActivityPlainButton";
}  // namespace

QVLikeAlbumCell::QVLikeAlbumCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVLikeBaseCell(style, reuseIdentifier, item) {
  (void)kQVLikeAlbumCellNamed;
  // Without a QVLikeFeedItem no tiles are made; setItem and showAvatarOnTableIndexPath then loop
  // over an empty albumViews_.
  if (!item || !item->as<QVLikeFeedItem>()) return;
  const double t = (UIDeviceTools::screenWidth() - 10) / 3;
  const double top = UIViewTools::bottom(*avatarView()) + 5 + 8.5;
  for (size_t i = 0; i < kTileCount; ++i) {
    // Left edges step by t + 2.5: on a screen 320 wide t is about 103.3, so tiles start at 10,
    // 115.8 and 221.7.
    auto tile =
        std::make_shared<QVLikeActivityView>(ui::Rect{10 + static_cast<double>(i) * (t + 2.5), top, t, t + 2.5});
    tile->setHidden(true);
    // Tags run from 10 to 12 and albumViewPressed subtracts the same 10, so both places must
    // change together.
    const long tag = static_cast<long>(i) + 10;
    tile->maskButton()->setTag(tag);
    // The tiles are the row's own: they cannot outlive it.
    tile->maskButton()->addTarget(
        nullptr, "albumViewPressed:", [this, tag](const fnd::ObjectRef&) { albumViewPressed(tag); },
        ui::ControlEvent::TouchUpInside);
    contentView()->addSubview(tile);
    albumViews_.push_back(std::move(tile));
  }
}

QVLikeAlbumCell::~QVLikeAlbumCell() = default;

void QVLikeAlbumCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVLikeBaseCell::setItem(item);
  auto entry = item ? item->as<QVLikeFeedItem>() : nullptr;
  if (!entry) return;
  auto& words = charactersView();
  const double height = UIViewTools::height(*words);
  // Type 3 counts albums made; any other type is worded as liked.
  const char* format = entry->likeType() == 3 ? "创建%d张专辑" : "喜欢%d张专辑";
  auto count =
      std::make_shared<QVUICharacter>(fnd::format(fnd::localizedString(format), static_cast<int>(entry->likesCount())),
                                      kWordTheme, height, 0, 90, 0, 5);
  // An entry without a create time still gets its second character view, with empty text.
  auto when = std::make_shared<QVUICharacter>(
      entry->createTime() ? NSStringRUXI::stringWithRXDate(*entry->createTime()) : std::string(), kWordTheme, height, 0,
      90, 0, 3);
  words->setValuesWithCharacters({count, when});
  const auto& albums = entry->postItems();
  const size_t n = albums ? albums->size() : 0;
  for (size_t k = 0; k < albumViews_.size(); ++k) {
    auto& tile = albumViews_[k];
    // With two albums, tiles 0 and 1 show and tile 2 is hidden and filled with null, so a reused
    // row keeps no earlier album there.
    tile->setHidden(k >= n);
    const ui::Rect frame = tile->frame();
    tile->setValuesWithCellItemItem(item, k < n ? (*albums)[k] : nullptr);
    // Putting the frame back keeps the constructor's layout, whatever the fill did to it.
    tile->setFrame(frame);
  }
}

void QVLikeAlbumCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  QVLikeBaseCell::showAvatarOnTableIndexPath(table, indexPath);
  auto items = table.items();
  // The index path is checked against the current items, since the row may no longer be in the
  // list.
  if (!items || indexPath.row < 0 || indexPath.row >= static_cast<long>(items->size())) return;
  auto item = std::dynamic_pointer_cast<QVLikeFeedCellItem>(FWCellItemOf((*items)[static_cast<size_t>(indexPath.row)]));
  auto entry = item ? item->likeFeedItem() : nullptr;
  if (!entry) return;
  const size_t n = entry->postItems() ? entry->postItems()->size() : 0;
  for (size_t k = 0; k < albumViews_.size(); ++k)
    albumViews_[k]->setImageValuesWithItem(k < n ? (*entry->postItems())[k] : nullptr);
}

void QVLikeAlbumCell::albumViewPressed(long tag) {
  auto item = cellItem();
  auto entry = item ? item->as<QVLikeFeedItem>() : nullptr;
  fnd::Value album;
  // A tag below 10 becomes a huge unsigned index, fails the bounds check and leaves the album
  // value empty; the report still goes out.
  const size_t index = static_cast<size_t>(tag - 10);
  if (entry && entry->postItems() && index < entry->postItems()->size())
    album = fnd::Value((*entry->postItems())[index]);
  auto button = albumViews_[index < albumViews_.size() ? index : 0]->maskButton();
  reportSelectorAction(button, ui::ControlEvent::TouchUpInside, album, kAlbumViewPressed);
}

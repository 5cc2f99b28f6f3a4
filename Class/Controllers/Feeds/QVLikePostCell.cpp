/*
 * Shows a like activity of posts as a line of words and a fixed grid of reusable tiles. The
 * constructor builds the tiles once, hidden, and setItem then reveals and fills as many as there
 * are posts. showAvatarOnTableIndexPath later starts the full image loads for the same positions.
 * Tile position, button tag and post index are tied together: position i has tag i + 10, and
 * postViewPressed turns the tag back into the index.
 */
#include "Class/Controllers/Feeds/QVLikePostCell.h"

#include "Class/Controllers/Feeds/QVLikeActivityView.h"
#include "Class/Controllers/Feeds/QVLikeFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVLikePostCell::QVLikePostCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVLikeBaseCell(style, reuseIdentifier, item) {
  // Without a like activity no tiles are made and postViews_ stays empty, so the loops over it do
  // nothing.
  if (!item || !item->as<QVLikeFeedItem>()) return;
  const double side = QVLikeFeedCellItem::tileSide();
  const double pitch = QVLikeFeedCellItem::tilePitch();
  // The grid starts 13.5 points under the avatar, which ends at 45, so the first row of tiles is
  // at y 58.5.
  const double top = UIViewTools::bottom(*avatarView()) + 5 + 8.5;
  for (size_t i = 0; i < kTileCount; ++i) {
    // i % 3 is the column and i / 3 the row: tile 4 lies in column 1 of row 1, one pitch to the
    // right and one down from the first tile.
    auto tile = std::make_shared<QVLikeActivityView>(
        ui::Rect{static_cast<double>(i % 3) * pitch + 2.5, top + static_cast<double>(i / 3) * pitch, side, side});
    tile->setHidden(true);
    const long tag = static_cast<long>(i) + 10;
    tile->maskButton()->setTag(tag);
    // The tiles are the row's own: they cannot outlive it.
    tile->maskButton()->addTarget(
        nullptr, "postViewPressed:", [this, tag](const fnd::ObjectRef&) { postViewPressed(tag); },
        ui::ControlEvent::TouchUpInside);
    contentView()->addSubview(tile);
    postViews_.push_back(std::move(tile));
  }
}

QVLikePostCell::~QVLikePostCell() = default;

void QVLikePostCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVLikeBaseCell::setItem(item);
  auto entry = item ? item->as<QVLikeFeedItem>() : nullptr;
  if (!entry) return;
  // This call also creates the words view on first use, and its height then sizes both words.
  auto& words = charactersView();
  const double height = UIViewTools::height(*words);
  const char* theme = "|Root|Feeds|ActivityPlainButton";
  auto liked = std::make_shared<QVUICharacter>(fnd::format("喜欢%ld条Ruxi", static_cast<long>(entry->likesCount())),
                                               theme, height, 0, 90, 0, 5);
  auto when = std::make_shared<QVUICharacter>(
      entry->createTime() ? NSStringRUXI::stringWithRXDate(*entry->createTime()) : std::string(), theme, height, 0, 90,
      0, 5);
  // An activity without a creation time still gets a second word, with empty text, so an old time
  // does not stay on a reused row.
  words->setValuesWithCharacters({liked, when});
  const auto& posts = entry->postItems();
  const size_t count = posts ? posts->size() : 0;
  for (size_t i = 0; i < postViews_.size(); ++i) {
    auto& tile = postViews_[i];
    // Tiles past the last post are hidden, not removed, so that a row reused for a longer activity
    // can show them again. With 4 posts, tiles 4 and 5 are hidden.
    tile->setHidden(i >= count);
    if (i >= count) continue;
    // The frame is kept and put back around the filling, so the tile holds its place in the grid
    // whatever the filling does.
    ui::Rect frame = tile->frame();
    tile->setValuesWithCellItemItem(item, (*posts)[i]);
    tile->setFrame(frame);
  }
}

void QVLikePostCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  QVLikeBaseCell::showAvatarOnTableIndexPath(table, indexPath);
  auto items = table.items();
  if (!items || indexPath.row < 0 || indexPath.row >= static_cast<long>(items->size())) return;
  auto item = std::dynamic_pointer_cast<QVLikeFeedCellItem>(FWCellItemOf((*items)[static_cast<size_t>(indexPath.row)]));
  auto entry = item ? item->likeFeedItem() : nullptr;
  if (!entry || !entry->postItems()) return;
  // Both limits are needed: an activity with 9 posts loads images for the six tiles only, and one
  // with 2 posts leaves the other tiles alone.
  for (size_t i = 0; i < postViews_.size() && i < entry->postItems()->size(); ++i)
    postViews_[i]->setImageValuesWithItem((*entry->postItems())[i]);
}

void QVLikePostCell::postViewPressed(long tag) {
  auto item = cellItem();
  auto entry = item ? item->as<QVLikeFeedItem>() : nullptr;
  fnd::Value post;
  // Tag 14 gives index 4. A tag below 10 wraps round to a huge unsigned value, which fails the
  // range checks below.
  size_t index = static_cast<size_t>(tag - 10);
  if (entry && entry->postItems() && index < entry->postItems()->size())
    post = fnd::Value((*entry->postItems())[index]);
  // The tap is reported even when no post was found, with an empty value. An index beyond the
  // tiles falls back to the first tile's button as the control.
  auto button = postViews_[index < postViews_.size() ? index : 0]->maskButton();
  reportSelectorAction(button, ui::ControlEvent::TouchUpInside, post, kPostViewPressed);
}

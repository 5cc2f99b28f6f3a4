/*
 * Works out what a row of two tiles needs from its raw list: the height, the bits that say which
 * tile is playing, and the count words for each kind of entry. Height and play bits are computed
 * in setRawObject and then stored, so they are only as fresh as its last run; the cell has the row
 * reload on each binding for that reason. For playback, playingObject hands the player a set of
 * hooks that ask playerPostItem for the post and pass state changes on to the cell currently
 * showing the row.
 */
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"

#include <algorithm>

#include "Class/Controllers/Discovery/QVDiscoveryActivityItem.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"
#include "Class/Controllers/Feeds/QVHalfSizeView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVOwnedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIImage+Theme.h"
#include "Platform/UI/Image.h"

// ---- The row -------------------------------------------------------------------------------

namespace {

constexpr double kHalfNoTitlesLower = 16;

std::shared_ptr<QVPostItem> halfPostOfEntry(const std::shared_ptr<QVDiscoveryItem>& entry) {
  // Only type 2 carries a post; other kinds give nullptr and so cannot count as playing.
  if (!entry || entry->type() != 2) return nullptr;
  return std::dynamic_pointer_cast<QVPostItem>(entry->baseItem());
}

bool halfEntryIsPlaying(const std::shared_ptr<QVDiscoveryItem>& entry) {
  auto post = halfPostOfEntry(entry);
  if (!post || !post->audioItem()) return false;
  // The match is by url, so two tiles with the same audio are both marked as playing.
  return QVTFeedPlayer::getInstance()->isPlayingWithUrl(post->audioItem()->url());
}

double halfSummaryHeight(const std::shared_ptr<QVDiscoveryItem>& entry) {
  // A missing summary is measured as empty text. The width has to be the tile's own, or the line
  // count would differ from what is drawn.
  return NSStringTheme::heightWithThemeUITypeConstrainedWidth(
      entry->summary().value_or(""), QVHalfSizeView::kCaptionTheme, QVDiscoveryHalfCellItem::tileWidth());
}

// One count word: the count as "%ld" (or "%ld万"), 15 high, room for an icon
// 15 wide unless told; the post, album and channel words carry their icon right
// of the number. The room is never less than the theme's icon, so the number is
// never cut for it.
std::shared_ptr<QVUICharacter> halfCountWord(int64_t count, const char* theme, double iconWidth,
                                             bool imageRight = false) {
  auto word = QVUICharacter::withTitle(NSStringRUXI::stringLessThanSixDigitsWithCount(count), theme, 15);
  // A width of 0 keeps the word's default. When 11 is asked for and the theme's icon is 14 wide,
  // the word ends up with 14.
  if (iconWidth > 0) word->iconWidth = iconWidth;
  if (auto icon = UIImageTheme::imageWithThemeUIType(theme))
    word->iconWidth = std::max(word->iconWidth, icon->size().width);
  word->imageRight = imageRight;
  word->lineMargin = 1;
  return word;
}

}  // namespace

QVDiscoveryHalfCellItem::QVDiscoveryHalfCellItem() {
  setCellClass<QVDiscoveryHalfCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
  setShowSeperatorLine(false);
  // A starting value: setRawObject replaces it only when the list has at least two entries.
  setCellHeight(creationHeight());
}

// On a screen 320 wide each tile is 145; with 10 between the tiles, 20 remain for the outer edges.
double QVDiscoveryHalfCellItem::tileWidth() { return (UIDeviceTools::screenWidth() - 30) / 2; }

// At a tile width of 145 this is 210, the full height from which setRawObject takes away unused
// lines.
double QVDiscoveryHalfCellItem::creationHeight() { return tileWidth() + 65; }

std::optional<QVDiscoveryHalfCellItem::Characters> QVDiscoveryHalfCellItem::charactersArrayWithDiscoveryItem(
    const std::shared_ptr<QVDiscoveryItem>& entry) {
  // Here and in the builders below, no value means the entry is missing or of an unexpected kind,
  // while an empty list means a known kind whose counts are zero.
  if (!entry) return std::nullopt;
  switch (entry->type()) {
    case 2: return charactersArrayWithPostItem(entry->baseItem());
    case 3: return charactersArrayWithAlbumItem(entry->baseItem());
    case 4: return charactersArrayWithTagItem(entry->baseItem());
    case 5: return charactersArrayWithPersonItem(entry->baseItem());
    // The activity is the entry itself, not its base item, so the whole entry is passed on.
    case 6: return charactersArrayWithDiscoveryActivityItem(entry);
    default: return std::nullopt;
  }
}

std::optional<QVDiscoveryHalfCellItem::Characters> QVDiscoveryHalfCellItem::charactersArrayWithPostItem(
    const fnd::ObjectRef& object) {
  auto post = std::dynamic_pointer_cast<QVPostItem>(object);
  if (!post) return std::nullopt;
  Characters words;
  // A count of zero adds no word, so the tile does not show a bare 0.
  if (post->playedCount() != 0)
    words.push_back(halfCountWord(post->playedCount(), "|Root|Feeds|HalfPlayWhiteButton", 11, true));
  return words;
}

std::optional<QVDiscoveryHalfCellItem::Characters> QVDiscoveryHalfCellItem::charactersArrayWithAlbumItem(
    const fnd::ObjectRef& object) {
  auto album = std::dynamic_pointer_cast<QVAlbumItem>(object);
  if (!album) return std::nullopt;
  Characters words;
  if (album->likesCount() != 0)
    words.push_back(halfCountWord(album->likesCount(), "|Root|Feeds|HalfLikeWhiteButton", 11, true));
  return words;
}

std::optional<QVDiscoveryHalfCellItem::Characters> QVDiscoveryHalfCellItem::charactersArrayWithTagItem(
    const fnd::ObjectRef& object) {
  auto tag = std::dynamic_pointer_cast<QVTagItem>(object);
  if (!tag) return std::nullopt;
  Characters words;
  if (tag->count() != 0) words.push_back(halfCountWord(tag->count(), "|Root|Feeds|HalfRUXIWhiteButton", 11, true));
  return words;
}

std::optional<QVDiscoveryHalfCellItem::Characters> QVDiscoveryHalfCellItem::charactersArrayWithPersonItem(
    const fnd::ObjectRef& object) {
  auto person = std::dynamic_pointer_cast<QVPersonItem>(object);
  if (!person) return std::nullopt;
  Characters words;
  // Up to two words, plays before followers; each is left out on its own when its count is zero.
  if (person->totalPlayedCount() != 0)
    words.push_back(halfCountWord(person->totalPlayedCount(), "|Root|Feeds|HalfPlayWhiteButton", 11));
  if (person->followerCount() != 0)
    words.push_back(halfCountWord(person->followerCount(), "|Root|Feeds|HalfFollowerWhiteButton", 0));
  return words;
}

std::optional<QVDiscoveryHalfCellItem::Characters> QVDiscoveryHalfCellItem::charactersArrayWithDiscoveryActivityItem(
    const fnd::ObjectRef& object) {
  auto activity = std::dynamic_pointer_cast<QVDiscoveryActivityItem>(object);
  if (!activity) return std::nullopt;
  Characters words;
  const auto count = static_cast<int64_t>(activity->count());
  if (count == 0) return words;
  // The count type picks only the icon theme and its width; a value outside 0 to 2 is shown as
  // followers.
  switch (activity->countType()) {
    case 0: words.push_back(halfCountWord(count, "|Root|Feeds|HalfPlayWhiteButton", 11)); break;
    case 1: words.push_back(halfCountWord(count, "|Root|Feeds|HalfLikeWhiteButton", 0)); break;
    case 2: words.push_back(halfCountWord(count, "|Root|Feeds|HalfCommentWhiteButton", 0)); break;
    default: words.push_back(halfCountWord(count, "|Root|Feeds|HalfFollowerWhiteButton", 0)); break;
  }
  return words;
}

std::vector<std::shared_ptr<QVDiscoveryItem>> QVDiscoveryHalfCellItem::entries() const {
  std::vector<std::shared_ptr<QVDiscoveryItem>> out;
  // Entries of another type are dropped, so the first and last places in the result refer to those
  // kept.
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto item = entry.objectAs<QVDiscoveryItem>()) out.push_back(std::move(item));
  return out;
}

void QVDiscoveryHalfCellItem::setEntries(const std::vector<std::shared_ptr<QVDiscoveryItem>>& entries) {
  fnd::Array list;
  for (const auto& entry : entries) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(entry)));
  // Going through setRawObject brings the height and the play bits up to date with the new
  // entries.
  setRawObject(fnd::Value(std::move(list)));
}

void QVDiscoveryHalfCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  // A value that is not a list leaves the earlier play bits and height in place.
  if (!object.isArray()) return;
  // Cleared before the checks, so a tile that has stopped playing loses its bit.
  playType_ = kPlayTypeNone;
  auto list = entries();
  if (list.empty()) return;
  if (halfEntryIsPlaying(list.front())) playType_ |= kPlayTypeLeft;
  // With a single entry, front and back are the same object, and going on would mark the right
  // tile as playing too. The height stays as it was.
  if (list.size() < 2) return;
  const double oneLine = QVHalfTiles::oneCaptionLine();
  const double base = creationHeight();
  // Both tiles share one row height, so a line is saved only when neither summary needs more than
  // one.
  const bool oneLineEach = halfSummaryHeight(list.front()) <= oneLine && halfSummaryHeight(list.back()) <= oneLine;
  // With a base of 210 and a caption line of, say, 15, two short summaries give 195, and 179 if
  // both titles are missing as well. One title is enough to keep the 16 points.
  double height = oneLineEach ? base - oneLine : base;
  if (!list.front()->title() && !list.back()->title()) height -= kHalfNoTitlesLower;
  setCellHeight(height);
  if (halfEntryIsPlaying(list.back())) playType_ |= kPlayTypeRight;
}

std::shared_ptr<QVDiscoveryHalfCell> QVDiscoveryHalfCellItem::postFeedCell() const {
  // Gives nullptr when no cell shows the row or the cell is of another kind, so callers have to
  // check.
  return std::dynamic_pointer_cast<QVDiscoveryHalfCell>(cell());
}

std::shared_ptr<QVPostItem> QVDiscoveryHalfCellItem::playerPostItem() const {
  // The chosen entry may be no post at all, in which case the result is nullptr.
  return halfPostOfEntry(QVHalfTiles::playingEntry(entries(), playType_, isPlayingLeft_));
}

std::shared_ptr<QVFeedPlaying> QVDiscoveryHalfCellItem::playingObject() {
  // Made once and kept, so repeated calls hand out the same object.
  if (playing_) return playing_;
  using Playing = QVOwnedPostPlaying<QVDiscoveryHalfCellItem>;
  // shared_from_this needs the row to be owned by a shared pointer already. The hooks capture
  // nothing and receive the row as an argument, so they do not themselves keep it alive.
  playing_ = std::make_shared<Playing>(
      std::static_pointer_cast<QVDiscoveryHalfCellItem>(shared_from_this()),
      Playing::Hooks{.post = [](QVDiscoveryHalfCellItem& item) { return item.playerPostItem(); },
                     .stateDidChange =
                         [](QVDiscoveryHalfCellItem& item, const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) {
                           // Without a cell on screen the change is not drawn; the next binding
                           // recomputes the play bits.
                           if (auto cell = item.postFeedCell()) cell->playerStateDidChange(item.playType(), state);
                         },
                     .referTag = [](QVDiscoveryHalfCellItem& item) -> std::shared_ptr<QVTagItem> {
                       auto post = item.playerPostItem();
                       // A post without a refer tag gives nullptr, and the check has to come
                       // before the tag is dereferenced below.
                       if (!post || !post->myReferTag()) return nullptr;
                       return QVTagItemFactory::getInstance()->tagItemWithTag(*post->myReferTag());
                     },
                     .statisticsFromType = [](QVDiscoveryHalfCellItem&) { return 1ul; },
                     .statisticsFromTypeWhenGone = 1});
  return playing_;
}

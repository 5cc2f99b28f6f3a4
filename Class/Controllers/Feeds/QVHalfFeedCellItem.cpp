/*
 * Keeps the posts of a two-column row together with what the cell and the player need to know
 * about them. Setting an array as the raw object runs it through entries(), which feeds both the
 * play bits and the row height. The bits and isPlayingLeft_ then decide which post postFeedItem()
 * returns, and the object from playingObject() passes that post to the player and state changes
 * back to the cell.
 */
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"

#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfSizeView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVOwnedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

// ---- The row -------------------------------------------------------------------------------

namespace {

std::optional<std::string> halfRowAudioUrl(const std::shared_ptr<QVPostFeedItem>& entry) {
  auto post = entry ? entry->postItem() : nullptr;
  return post && post->audioItem() ? post->audioItem()->url() : std::nullopt;
}

// The full height, not held to two lines, of the text the tile draws; setRawObject compares it
// with one line to choose the row height.
double halfRowDescriptionHeight(const std::shared_ptr<QVPostFeedItem>& entry) {
  if (!entry) return 0;
  return NSStringTheme::heightWithThemeUITypeConstrainedWidth(QVHalfFeedCellItem::descriptionTextOfEntry(*entry),
                                                              QVHalfSizeView::kCaptionTheme,
                                                              QVHalfFeedCellItem::tileWidth());
}

}  // namespace

QVHalfFeedCellItem::QVHalfFeedCellItem() {
  setCellClass<QVHalfFeedCell>();
  setCellHeight(tileWidth() + 65);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  setSelectable(false);
  // Takes 20 off the height set above, so it must follow setCellHeight: on a screen 320 points
  // wide, 145 + 65 - 20 = 190.
  setReferTagHiden(true);
}

double QVHalfFeedCellItem::tileWidth() { return (UIDeviceTools::screenWidth() - 30) / 2; }

// The leading spaces count in measuring as well as drawing, so both must take the text from here.
// A summary that is present but empty still gets them.
std::string QVHalfFeedCellItem::descriptionTextOfEntry(const QVPostFeedItem& entry) {
  // Room for the editor badge over the start of the line.
  if (entry.summary()) return "             " + *entry.summary();
  return entry.describeText().value_or("");
}

std::optional<std::vector<std::shared_ptr<QVUICharacter>>> QVHalfFeedCellItem::charactersArrayWithPostItem(
    const std::shared_ptr<fnd::Object>& object) {
  auto post = std::dynamic_pointer_cast<QVPostItem>(object);
  if (!post) return std::nullopt;
  std::vector<std::shared_ptr<QVUICharacter>> words;
  if (post->playedCount() != 0) {
    auto word = QVUICharacter::withTitle(NSStringRUXI::stringLessThanSixDigitsWithCount(post->playedCount()),
                                         "|Root|Feeds|HalfPlayWhiteButton", 15);
    // Room for the theme's play icon (14 points wide) beside the count.
    word->iconWidth = 14;
    word->imageRight = true;
    words.push_back(std::move(word));
  }
  return words;
}

void QVHalfFeedCellItem::setReferTagHiden(bool hidden) {
  referTagHiden_ = hidden;
  if (hidden) setCellHeight(cellHeight() - 20);
}

// Elements of another class are skipped, so front() and back() are the first and last post
// entries, not fixed array positions.
std::vector<std::shared_ptr<QVPostFeedItem>> QVHalfFeedCellItem::entries() const {
  std::vector<std::shared_ptr<QVPostFeedItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto item = entry.objectAs<QVPostFeedItem>()) out.push_back(std::move(item));
  return out;
}

void QVHalfFeedCellItem::setRawObject(const fnd::Value& object) {
  // Stored first, because entries() reads the raw object back.
  QVFeedCellItem::setRawObject(object);
  if (!object.isArray()) return;
  auto list = entries();
  auto player = QVTFeedPlayer::getInstance();
  // Starts again from none and adds sides: with the header's values 1, 2 and 4, the left post
  // playing gives 3 and both give 7.
  playType_ = kPlayTypeNone;
  if (list.empty()) return;
  if (player->isPlayingWithUrl(halfRowAudioUrl(list.front()))) playType_ |= kPlayTypeLeft;
  const double first = halfRowDescriptionHeight(list.front());
  descriptionHeight_ = first;
  if (list.size() < 2) return;
  const double last = halfRowDescriptionHeight(list.back());
  const double oneLine = QVHalfTiles::oneCaptionLine();
  const double w = tileWidth();
  // With w = 145 and a caption line of 15 the row is 194, or 179 when both descriptions fit on one
  // line; one longer text is enough for 194.
  setCellHeight(first <= oneLine && last <= oneLine ? w + 49 - oneLine : w + 49);
  if (player->isPlayingWithUrl(halfRowAudioUrl(list.back()))) playType_ |= kPlayTypeRight;
}

std::shared_ptr<QVHalfFeedCell> QVHalfFeedCellItem::postFeedCell() const {
  return std::dynamic_pointer_cast<QVHalfFeedCell>(cell());
}

std::shared_ptr<QVPostFeedItem> QVHalfFeedCellItem::postFeedItem() const {
  return QVHalfTiles::playingEntry(entries(), playType_, isPlayingLeft_);
}

std::shared_ptr<QVFeedPlaying> QVHalfFeedCellItem::playingObject() {
  // Made once and kept, so the row hands out the same object each time. The first call needs the
  // row to be held by a shared_ptr already, as shared_from_this() fails otherwise.
  if (playing_) return playing_;
  using Playing = QVOwnedPostPlaying<QVHalfFeedCellItem>;
  playing_ = std::make_shared<Playing>(
      std::static_pointer_cast<QVHalfFeedCellItem>(shared_from_this()),
      Playing::Hooks{.post = [](QVHalfFeedCellItem& item) -> std::shared_ptr<QVPostItem> {
                       // Looked up on each call, so the one object follows the play bits when the
                       // other side is started.
                       auto entry = item.postFeedItem();
                       return entry ? entry->postItem() : nullptr;
                     },
                     .stateDidChange =
                         [](QVHalfFeedCellItem& item, const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) {
                           if (auto cell = item.postFeedCell()) cell->playerStateDidChange(item.playType(), state);
                         },
                     .referTag = [](QVHalfFeedCellItem& item) -> std::shared_ptr<QVTagItem> {
                       if (item.referTag().empty()) return nullptr;
                       return QVTagItemFactory::getInstance()->tagItemWithTag(item.referTag());
                     },
                     .statisticsFromType = [](QVHalfFeedCellItem& item) { return item.playerFromType(); }});
  return playing_;
}

void QVHalfFeedCellItem::loadResources() {
  for (const auto& entry : entries()) {
    auto post = entry->postItem();
    // Fake posts are skipped here as they are for the photo in the tile's
    // setImageValuesWithItemType.
    if (post && !post->isFake()) QVResourceLoader::loadImageWithUrl(post->imageUrlM());
  }
}

#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfSizeView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVPostPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Platform/UI/Font.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

// ---- The row as the player's object ------------------------------------------------------

class QVHalfFeedCellItem::Playing : public QVPostPlaying {
 public:
  explicit Playing(const std::shared_ptr<QVHalfFeedCellItem>& item) : item_(item) {}
  RUXI_CLASS(Playing, QVPostPlaying)

  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) override {
    auto item = item_.lock();
    auto cell = item ? item->postFeedCell() : nullptr;
    if (cell) cell->playerStateDidChange(item->playType(), state);
  }
  long playerLevel() const override { return kQVPlayerLevelFeed; }
  std::shared_ptr<ui::Slider> playerSlider() const override { return nullptr; }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> playedLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> leftLabel() const override { return nullptr; }
  std::shared_ptr<QVPostItem> playerPostItem() const override {
    auto item = item_.lock();
    auto entry = item ? item->postFeedItem() : nullptr;
    return entry ? entry->postItem() : nullptr;
  }
  bool respondsToPlayerReferTag() const override { return true; }
  std::shared_ptr<QVTagItem> playerReferTag() const override {
    auto item = item_.lock();
    if (!item || item->referTag().empty()) return nullptr;
    return QVTagItemFactory::getInstance()->tagItemWithTag(item->referTag());
  }
  bool respondsToPlayerStatisticsFromType() const override { return true; }
  unsigned long playerStatisticsFromType() const override {
    auto item = item_.lock();
    return item ? item->playerFromType() : 0;
  }

 private:
  std::weak_ptr<QVHalfFeedCellItem> item_;
};

// ---- The row -------------------------------------------------------------------------------

namespace {

std::optional<std::string> halfRowAudioUrl(const std::shared_ptr<QVPostFeedItem>& entry) {
  auto post = entry ? entry->postItem() : nullptr;
  return post && post->audioItem() ? post->audioItem()->url() : std::nullopt;
}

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
  setReferTagHiden(true);
}

double QVHalfFeedCellItem::tileWidth() { return (UIDeviceTools::screenWidth() - 30) / 2; }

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

std::vector<std::shared_ptr<QVPostFeedItem>> QVHalfFeedCellItem::entries() const {
  std::vector<std::shared_ptr<QVPostFeedItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto item = entry.objectAs<QVPostFeedItem>()) out.push_back(std::move(item));
  return out;
}

void QVHalfFeedCellItem::setRawObject(const fnd::Value& object) {
  QVFeedCellItem::setRawObject(object);
  if (!object.isArray()) return;
  auto list = entries();
  auto player = QVTFeedPlayer::getInstance();
  playType_ = kPlayTypeNone;
  if (list.empty()) return;
  if (player->isPlayingWithUrl(halfRowAudioUrl(list.front()))) playType_ |= kPlayTypeLeft;
  const double first = halfRowDescriptionHeight(list.front());
  descriptionHeight_ = first;
  if (list.size() < 2) return;
  const double last = halfRowDescriptionHeight(list.back());
  auto font = UIFontTheme::fontWithThemeUIType(QVHalfSizeView::kCaptionTheme);
  const double oneLine = std::floor(font ? font->lineHeight() : 0) + 2;
  const double w = tileWidth();
  setCellHeight(first <= oneLine && last <= oneLine ? w + 49 - oneLine : w + 49);
  if (player->isPlayingWithUrl(halfRowAudioUrl(list.back()))) playType_ |= kPlayTypeRight;
}

std::shared_ptr<QVHalfFeedCell> QVHalfFeedCellItem::postFeedCell() const {
  return std::dynamic_pointer_cast<QVHalfFeedCell>(cell());
}

std::shared_ptr<QVPostFeedItem> QVHalfFeedCellItem::postFeedItem() const {
  auto list = entries();
  if (list.empty()) return nullptr;
  const bool left = (playType_ & kPlayTypeLeft) != 0;
  const bool right = (playType_ & kPlayTypeRight) != 0;
  if (left && right) return isPlayingLeft_ ? list.front() : list.back();
  if (left) return list.front();
  if (right) return list.back();
  return nullptr;
}

std::shared_ptr<QVFeedPlaying> QVHalfFeedCellItem::playingObject() {
  if (!playing_) playing_ = std::make_shared<Playing>(std::static_pointer_cast<QVHalfFeedCellItem>(shared_from_this()));
  return playing_;
}

void QVHalfFeedCellItem::loadResources() {
  for (const auto& entry : entries()) {
    auto post = entry->postItem();
    if (post && !post->isFake()) QVResourceLoader::loadImageWithUrl(post->imageUrlM());
  }
}

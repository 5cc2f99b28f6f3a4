#include "Class/Controllers/Channels/QVTagHotListCellItem.h"

#include "Class/Controllers/Channels/QVTagHotListCell.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVPostPlaying.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

class QVTagHotListCellItem::Playing : public QVPostPlaying {
 public:
  explicit Playing(const std::shared_ptr<QVTagHotListCellItem>& item) : item_(item) {}
  RUXI_CLASS(Playing, QVPostPlaying)

  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) override {
    auto item = item_.lock();
    auto cell = item ? item->hotListCell() : nullptr;
    if (cell) cell->playButton()->updateWithPlayerState(state);
  }
  long playerLevel() const override { return kQVPlayerLevelFeed; }
  std::shared_ptr<ui::Slider> playerSlider() const override { return nullptr; }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> playedLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> leftLabel() const override { return nullptr; }
  std::shared_ptr<QVPostItem> playerPostItem() const override {
    auto item = item_.lock();
    return item ? item->postItem() : nullptr;
  }
  bool respondsToPlayerReferTag() const override { return true; }
  std::shared_ptr<QVTagItem> playerReferTag() const override {
    auto item = item_.lock();
    if (!item || !item->referTag() || item->referTag()->empty()) return nullptr;
    return QVTagItemFactory::getInstance()->tagItemWithTag(*item->referTag());
  }
  bool respondsToPlayerStatisticsFromType() const override { return true; }
  unsigned long playerStatisticsFromType() const override {
    auto item = item_.lock();
    return item ? item->playerFromType() : 0;
  }

 private:
  std::weak_ptr<QVTagHotListCellItem> item_;
};

QVTagHotListCellItem::QVTagHotListCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellHeight(kHeight);
  setCellAccessoryType(0);
  setCellClass<QVTagHotListCell>();
}

void QVTagHotListCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto post = postItem();
  if (!post) return;
  const std::string author = post->author() ? post->author()->name().value_or("") : "";
  authorHeight_ = NSStringTheme::heightWithThemeUITypeConstrainedWidth(author, kAuthorTheme, kUnlimitedWidth);
}

std::shared_ptr<QVPostItem> QVTagHotListCellItem::postItem() const { return rawObject().objectAs<QVPostItem>(); }

std::shared_ptr<QVTagHotListCell> QVTagHotListCellItem::hotListCell() const {
  auto shown = std::dynamic_pointer_cast<QVTagHotListCell>(cell());
  return shown && shown->cellItem().get() == this ? shown : nullptr;
}

std::shared_ptr<QVFeedPlaying> QVTagHotListCellItem::playingObject() {
  if (!playing_)
    playing_ = std::make_shared<Playing>(std::static_pointer_cast<QVTagHotListCellItem>(shared_from_this()));
  return playing_;
}

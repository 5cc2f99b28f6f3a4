#include "Class/RUXI-Common/Lists/QVPostRowCellItem.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVPostPlaying.h"

class QVPostRowCellItem::Playing : public QVPostPlaying {
 public:
  explicit Playing(const std::shared_ptr<QVPostRowCellItem>& item) : item_(item) {}
  RUXI_CLASS(Playing, QVPostPlaying)

  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) override {
    if (auto item = item_.lock()) item->playerStateDidChange(state);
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
  std::weak_ptr<QVPostRowCellItem> item_;
};

QVPostRowCellItem::QVPostRowCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellHeight(kHeight);
}

std::shared_ptr<QVPostItem> QVPostRowCellItem::postItem() const { return rawObject().objectAs<QVPostItem>(); }

std::shared_ptr<QVFeedPlaying> QVPostRowCellItem::playingObject() {
  if (!playing_) playing_ = std::make_shared<Playing>(std::static_pointer_cast<QVPostRowCellItem>(shared_from_this()));
  return playing_;
}

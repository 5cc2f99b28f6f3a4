#include "Class/Controllers/Messages/QVMessageCellItem.h"

#include <algorithm>

#include "Class/Controllers/Messages/QVMessageCell.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "Platform/UI/Font.h"

// The voice comment as the player sees it.
class QVMessageCellItem::Playing : public QVFeedPlaying {
 public:
  explicit Playing(const std::shared_ptr<QVMessageCellItem>& item) : item_(item) {}
  RUXI_CLASS(Playing, QVFeedPlaying)

  std::optional<std::string> currentPlayUrl() const override { return playerAudioUrl(); }
  std::optional<std::string> playerAudioUrl() const override {
    auto message = messageOf();
    return message && message->audioItem() ? message->audioItem()->url() : std::nullopt;
  }
  long playerAudioLength() const override {
    auto message = messageOf();
    return message && message->audioItem() ? static_cast<long>(message->audioItem()->length()) : 0;
  }
  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long state) override {
    auto item = item_.lock();
    auto cell = item ? item->showingCell() : nullptr;
    // A cell reused for another row keeps its own button.
    if (cell && cell->cellItem() == item) cell->audioCommentButton()->updateWithPlayerState(state);
  }
  long playerLevel() const override { return kQVPlayerLevelNormal; }
  std::shared_ptr<ui::Slider> playerSlider() const override { return nullptr; }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> playedLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> leftLabel() const override { return nullptr; }
  std::shared_ptr<QVPostItem> playerPostItem() const override { return nullptr; }

 private:
  std::shared_ptr<QVMessageItem> messageOf() const {
    auto item = item_.lock();
    return item ? item->messageItem() : nullptr;
  }
  std::weak_ptr<QVMessageCellItem> item_;
};

QVMessageCellItem::QVMessageCellItem() : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  const double w = UIDeviceTools::screenWidth();
  setCellClass<QVMessageCell>();
  setCellSelectionStyle(1);
  setCellAccessoryType(0);
  setCellHeight(kRowHeight);
  setCellWidth(w);
  setContainerWidth(w + 80);
  setContainerheight(kRowHeight);
  setConstainerSwipeLength(w);
  setSelectable(true);
}

QVMessageCellItem::~QVMessageCellItem() = default;

std::shared_ptr<QVMessageItem> QVMessageCellItem::messageItem() const { return as<QVMessageItem>(); }

std::shared_ptr<QVFeedPlaying> QVMessageCellItem::playingObject() {
  if (!playing_) playing_ = std::make_shared<Playing>(std::static_pointer_cast<QVMessageCellItem>(shared_from_this()));
  return playing_;
}

void QVMessageCellItem::setRawObject(const fnd::Value& object) {
  QVRXSwipeCellItem::setRawObject(object);
  if (auto message = messageItem()) measure(*message);
}

void QVMessageCellItem::measure(const QVMessageItem& message) {
  if (message.type() == 8) {
    setCellClass<QVMessagePlainTextCell>();
  } else {
    setCellClass<QVMessageCell>();
  }
  const double w = UIDeviceTools::screenWidth();
  const double textWidth = w - 134;
  auto theme = FWThemeCenter::getInstance();
  auto font = theme->fontOfThemeType(kMessageLabelType);

  messageString_ = NSStringRUXI::stringWithRXMessageItem(&message);
  std::vector<std::shared_ptr<QVPersonItem>> people;
  if (message.atPersonItems()) people = *message.atPersonItems();
  atPersonsString_ = people.empty() ? NSStringRUXI::descriptionStringWithRXMessageItem(&message)
                                    : NSStringRUXI::stringWithRXPersonItems(people);

  commentWidth_ = textWidth;
  commentHeight_ =
      NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines(messageString_, font, textWidth, 20);
  if (message.type() == 11) {
    // Room for the editor icon after the name, on one line.
    const double oneLine = NSStringVyLabelHeight::widthWithFontConstrainedheight(messageString_, font, kCommentHeight);
    commentWidth_ = oneLine + 61 > textWidth ? textWidth - 61 - 22 : oneLine;
    commentHeight_ = font ? std::ceil(font->lineHeight()) : commentHeight_;
  } else if (message.type() == 2) {
    const double button = static_cast<double>(QVAudioCommentButton::buttonWidthWithAudioLength(
        message.audioItem() ? static_cast<long>(message.audioItem()->length()) : 0));
    const double oneLine = NSStringVyLabelHeight::widthWithFontConstrainedheight(messageString_, font, kCommentHeight);
    commentWidth_ = std::min(oneLine + 5, textWidth - button);
    commentHeight_ = std::max(commentHeight_, kCommentHeight);
  }
  if (atPersonsString_) {
    auto atFont = theme->fontOfThemeType(kAtPersonsLabelType);
    atPersonHeight_ = std::max(20.0, NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines(
                                         *atPersonsString_, atFont, w - 144, 20));
  } else {
    atPersonHeight_ = 0;
    commentHeight_ = std::max(commentHeight_, kCommentHeight);
  }
  setCellHeight(std::max(kRowHeight, commentHeight_ + atPersonHeight_ + 30));
  setContainerheight(cellHeight());
}

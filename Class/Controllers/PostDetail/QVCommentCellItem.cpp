/*
 * Measures a comment row ahead of display and lends the row to the audio player as a playable
 * object. The constructor sets starting sizes, then setRawObject stores the object through the
 * base and hands a comment to measure(), which fills the strings, text sizes and container sizes
 * that the accessors return. The cell link is weak and set from outside, while the playing object
 * is built on first request.
 */
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"

#include <algorithm>

#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVVoiceCommentPlaying.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

QVCommentCellItem::QVCommentCellItem(bool deletable)
    : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string()), deletable_(deletable) {
  setCellClass<QVCommentCell>();
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setCellHeight(kRowHeight);
  setCellWidth(UIDeviceTools::screenWidth());
  setContainerheight(kRowHeight);
  setConstainerSwipeLength(UIDeviceTools::screenWidth());
  setSelectable(true);
}

QVCommentCellItem::~QVCommentCellItem() = default;

std::shared_ptr<QVCommentItem> QVCommentCellItem::commentItem() const { return as<QVCommentItem>(); }

std::shared_ptr<QVCommentCell> QVCommentCellItem::showingCell() const { return cell_.lock(); }

std::shared_ptr<QVFeedPlaying> QVCommentCellItem::playingObject() {
  // Built once and kept, so repeated calls return the same object. shared_from_this() needs the
  // item to be owned by a shared_ptr already, so this can't be called from the constructor.
  if (!playing_)
    playing_ = voiceCommentPlaying(std::static_pointer_cast<QVCommentCellItem>(shared_from_this()),
                                   &QVCommentCellItem::commentItem);
  return playing_;
}

void QVCommentCellItem::setRawObject(const fnd::Value& object) {
  // The base goes first because commentItem() reads the raw object it stores. An object that isn't
  // a comment leaves the earlier strings and text sizes as they were.
  QVRXSwipeCellItem::setRawObject(object);
  if (auto comment = commentItem()) measure(*comment);
}

void QVCommentCellItem::measure(const QVCommentItem& comment) {
  const double w = UIDeviceTools::screenWidth();
  const double textWidth = w - kTextInset;
  auto theme = FWThemeCenter::getInstance();
  auto font = theme->fontOfThemeType(kCommentLabelType);
  const bool voice = comment.audioItem() != nullptr;

  commentString_ = NSStringRUXI::stringWithRXCommentItem(&comment);
  std::vector<std::shared_ptr<QVPersonItem>> people;
  if (comment.atPersonItems()) people = *comment.atPersonItems();
  atPersonsString_ = NSStringRUXI::stringWithRXPersonItems(people);
  commentWidth_ = textWidth;
  commentHeight_ = NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines(commentString_, font, textWidth,
                                                                                      voice ? 1 : 20);
  if (voice) {
    // The button's width depends on the recording's length, and the text gives up that much room.
    const long button = QVAudioCommentButton::buttonWidthWithAudioLength(
        static_cast<long>(comment.audioItem() ? comment.audioItem()->length() : 0));
    commentHeight_ = std::max(commentHeight_, 30.0);
    // The height has to be final here, since it bounds the width measurement. With 210 points of
    // text room and an 80-point button, a 95-point line keeps 95 and a 170-point line is cut to
    // 130.
    const double oneLine = NSStringVyLabelHeight::widthWithFontConstrainedheight(commentString_, font, commentHeight_);
    commentWidth_ = std::min(oneLine, textWidth - static_cast<double>(button));
  }
  if (atPersonsString_) {
    auto atFont = theme->fontOfThemeType(kAtPersonsLabelType);
    atPersonHeight_ = std::max(20.0, NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines(
                                         *atPersonsString_, atFont, textWidth, 20));
  } else {
    atPersonHeight_ = 0;
    // Without a reply line the text takes at least 30 points, so the row comes to 30 + 0 + 30 =
    // 60, which is kRowHeight.
    commentHeight_ = std::max(commentHeight_, 30.0);
  }

  double container = w + 40;
  // Login is read at measuring time, so a later login or logout changes this width only at the
  // next setRawObject.
  if (WSQVAccountItem::getInstance()->isLoggedIn() && deletable_) container += 50;
  // A comment without an author counts as someone else's and can be complained about.
  complainable_ = !(comment.author() && comment.author()->isMyself());
  if (complainable_) container += 50;
  setContainerWidth(container);
  // Reading the current cellHeight() is what keeps a reused item from shrinking. The container
  // height below copies the result, so it must be set afterwards.
  setCellHeight(std::max(cellHeight(), commentHeight_ + atPersonHeight_ + 30));
  setContainerheight(cellHeight());
  setCellWidth(w);
}

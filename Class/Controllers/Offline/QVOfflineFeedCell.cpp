/*
 * Draws one cached post in a swipe row and keeps it current while the post downloads or plays. The
 * constructor lays out the subviews and subscribes to four notifications; setItem then fills the
 * views from the row's item. setItem and the download handlers share one method that sets buttons,
 * bar and texts for a download state and leads on to updatePlayState, which settles the wave and
 * the marks. A tap on the pause or continue button redraws the cell at once and then reports a
 * selector name for the screen to act on.
 */
#include "Class/Controllers/Offline/QVOfflineFeedCell.h"

#include <cmath>

#include "Class/Controllers/Offline/QVOfflineFeedCellItem.h"
#include "Class/Controllers/Offline/QVOfflineFeedItem.h"
#include "Class/Controllers/RUXI-Common/QVDarkButtonLabel.h"
#include "Class/Controllers/RUXI-Common/QVProgressBar.h"
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kDetailTheme = "|Root|Feeds|SimplePostDetailLabel";
constexpr const char* kDetailShortTheme = "|Root|Feeds|SimplePostDetailShortLabel";
constexpr double kButtonSide = 40;
constexpr double kTouchMargin = 28;

}  // namespace

QVOfflineFeedCell::QVOfflineFeedCell(long style, const std::string& reuseIdentifier,
                                     const std::shared_ptr<FWTableCellItem>& item)
    : QVRXSwipeCell(style, reuseIdentifier, item) {
  const double screenWidth = UIDeviceTools::screenWidth();
  const double rowHeight = item ? item->cellHeight() : QVOfflineFeedCellItem::kRowHeight;
  auto& container = *containerView();

  photoImageView_ = std::make_shared<QVTImageView>(ui::Rect{55, 20, 70, 70}, false, true);
  container.addSubview(photoImageView_);

  authorNameLabel_ = std::make_shared<ui::Label>();
  UILabelTheme::setThemeUIType(*authorNameLabel_, "|Root|Feeds|SimplePostTitleLabel");
  // On a 320-point screen the name runs from x 135 (55 + 70 + 10) to 285. The caption, the size
  // line and the bar reuse this left edge and width, so a change here moves them too.
  authorNameLabel_->setFrame({UIViewTools::right(*photoImageView_) + 10, UIViewTools::top(*photoImageView_),
                              screenWidth - 170, lineHeightOf(*authorNameLabel_)});
  container.addSubview(authorNameLabel_);

  contentLabel_ = std::make_shared<QVDarkButtonLabel>();
  container.addSubview(contentLabel_);

  dataLabel_ = std::make_shared<ui::Label>();
  UILabelTheme::setThemeUIType(*dataLabel_, "|Root|Offline|FeedFileDescriptionLabel");
  const double dataHeight = lineHeightOf(*dataLabel_);
  // Bottom-aligned with the photo, which ends at y 90: a 15-point line starts at 75, and the bar
  // above it covers 67 to 73.
  dataLabel_->setFrame({UIViewTools::left(*authorNameLabel_), UIViewTools::bottom(*photoImageView_) - dataHeight,
                        UIViewTools::width(*authorNameLabel_), dataHeight});
  container.addSubview(dataLabel_);

  downloadTimeLabel_ = std::make_shared<ui::Label>(dataLabel_->frame());
  UILabelTheme::setThemeUIType(*downloadTimeLabel_, "|Root|Offline|FeedFileDescriptionLabel");
  downloadTimeLabel_->setTextAlignment(ui::TextAlignment::Right);
  container.addSubview(downloadTimeLabel_);

  progressBar_ = std::make_shared<QVProgressBar>(ui::Rect{UIViewTools::left(*authorNameLabel_),
                                                          UIViewTools::top(*dataLabel_) - 2 - 6,
                                                          UIViewTools::width(*authorNameLabel_), 6});
  container.addSubview(progressBar_);

  // In a 100-point row this gives y 33: floor((100 - 40) / 2) + 3. Both buttons share the frame,
  // so no more than one may be visible at a time. The negative insets widen the touch area from 40
  // to 96 points a side.
  const ui::Rect buttonFrame{screenWidth - 5, std::floor((rowHeight - kButtonSide) / 2) + 3, kButtonSide, kButtonSide};
  const ui::EdgeInsets larger{-kTouchMargin, -kTouchMargin, -kTouchMargin, -kTouchMargin};
  // The cell owns its buttons: they cannot outlive it.
  downloadButton_ = std::make_shared<ui::Button>(buttonFrame);
  UIButtonTheme::setThemeUIType(*downloadButton_, "|Root|Offline|DownloadButton");
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*downloadButton_, larger);
  downloadButton_->setHidden(true);
  // The download button runs pauseButtonPressed and the pause button runs downLoadButtonPressed.
  // Each handler reports the selector that fits the button tapped, so change targets and selectors
  // together.
  downloadButton_->addTarget(
      nullptr, "pauseButtonPressed:", [this](const fnd::ObjectRef&) { pauseButtonPressed(); },
      ui::ControlEvent::TouchUpInside);
  container.addSubview(downloadButton_);
  pauseButton_ = std::make_shared<ui::Button>(buttonFrame);
  UIButtonTheme::setThemeUIType(*pauseButton_, "|Root|Offline|PauseButton");
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*pauseButton_, larger);
  pauseButton_->setHidden(true);
  pauseButton_->addTarget(
      nullptr, "downLoadButtonPressed:", [this](const fnd::ObjectRef&) { downLoadButtonPressed(); },
      ui::ControlEvent::TouchUpInside);
  container.addSubview(pauseButton_);

  playStateImageView_ = std::make_shared<ui::ImageView>(
      ui::Rect{UIViewTools::right(*authorNameLabel_) + 10, std::floor((rowHeight - 16) / 2), 16, 16});
  UIImageViewTheme::setThemeUIType(*playStateImageView_, "|Root|Offline|NeverPlayedState");
  playStateImageView_->setHidden(true);
  container.addSubview(playStateImageView_);
  waveAnimationView_ = std::make_shared<QVWaveAnimationView>(
      ui::Rect{UIViewTools::right(*authorNameLabel_) + 10, std::floor((rowHeight - 20) / 2), 16, 20},
      UIColorRUXI::ruxiRedColor());
  container.addSubview(waveAnimationView_);

  deleteButton_ = addMenuDeleteButton({screenWidth + 65, 0, 65, rowHeight}, [this] { deleteButtonPressed(); });

  auto cellItem = std::dynamic_pointer_cast<QVOfflineFeedCellItem>(item);
  placeContentLabel(cellItem && cellItem->noAuthorName());

  // The cell is not owned yet: its observers end with it (the tokens).
  auto& center = fnd::NotificationCenter::defaultCenter();
  // The subscriptions are by name, not by row, so the handlers check isOwnRow before they touch
  // the cell.
  observers_.push_back(
      center.observe(kQVCachedFileDownloadFinish, [this](const fnd::Notification& n) { cellItemDownloadFinshed(n); }));
  observers_.push_back(
      center.observe(kQVCachedFileDownloadError, [this](const fnd::Notification& n) { cellItemDownloadError(n); }));
  observers_.push_back(
      center.observe(kQVCachedFileDownloading, [this](const fnd::Notification& n) { cellItemDownloading(n); }));
  observers_.push_back(
      center.observe(kQVCachedFilePlayStatus, [this](const fnd::Notification& n) { updateCellItemPlayState(n); }));
}

QVOfflineFeedCell::~QVOfflineFeedCell() = default;

// Rounds the line height up to a whole point, 16.2 becoming 17, and takes 15 for a label without a
// font. The theme has to be set before this is called, since it brings the font.
double QVOfflineFeedCell::lineHeightOf(const ui::Label& label) const {
  return label.font() ? std::ceil(label.font()->lineHeight()) : 15;
}

// Without an author name the caption moves up to the photo's top edge, into the place of the
// hidden name; otherwise it starts 2 points below the name.
void QVOfflineFeedCell::placeContentLabel(bool noAuthorName) {
  UILabelTheme::setThemeUIType(*contentLabel_, noAuthorName ? kDetailTheme : kDetailShortTheme);
  const double top = noAuthorName ? UIViewTools::top(*photoImageView_) : UIViewTools::bottom(*authorNameLabel_) + 2;
  contentLabel_->setFrame(
      {UIViewTools::left(*authorNameLabel_), top, UIViewTools::width(*authorNameLabel_), lineHeightOf(*contentLabel_)});
}

std::shared_ptr<QVOfflineFeedItem> QVOfflineFeedCell::offlineFeedItem() const {
  auto item = std::dynamic_pointer_cast<QVOfflineFeedCellItem>(cellItem());
  return item ? item->offlineFeedItem() : nullptr;
}

// Also serves reused cells, so the name's visibility and the caption's place are set again here.
// An item of another class, or one without data, returns before any label is touched. The base
// call comes first because the play state is later looked up through cellItem(), not through the
// argument.
void QVOfflineFeedCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVRXSwipeCell::setItem(item);
  setAccessoryView(nullptr);
  auto cellItem = std::dynamic_pointer_cast<QVOfflineFeedCellItem>(item);
  auto data = cellItem ? cellItem->offlineFeedItem() : nullptr;
  if (!data) return;
  authorNameLabel_->setHidden(cellItem->noAuthorName());
  placeContentLabel(cellItem->noAuthorName());
  const unsigned state = data->downloadState();
  switch (state) {
    case 0:
    case 1:
    case 2:
      adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(state, data);
      setDataLabelTextWithFileSizeDownloadSizeDownLoadFinishNeedTimeDownloadState(
          data->totalFileSize(), data->downloadFileSize(), data->downloadLeftTime(), state);
      break;
    // A cached post shows its total size alone. The floor of 0 keeps a negative size from turning
    // into a huge unsigned number.
    case 3:
      dataLabel_->setText(
          NSStringRUXI::stringWithFileSize(static_cast<uint64_t>(std::max<int64_t>(0, data->totalFileSize()))));
      adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(3, data);
      break;
    default: break;
  }
  updatePlayState(data->playState());
  photoImageView_->loadLocalImageWithImageUrl(data->postTinyImageUrl());
}

void QVOfflineFeedCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  if (auto data = offlineFeedItem()) photoImageView_->loadImageWithImageUrl(data->postTinyImageUrl());
}

// States 0 and 1 show the download button, 2 shows the pause button, and 3 hides both together
// with the bar and the speed. The state comes from the caller and may run ahead of the row's own,
// as it does after a tap. A null item leaves the name and caption alone.
void QVOfflineFeedCell::adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(
    unsigned state, const std::shared_ptr<QVOfflineFeedItem>& item) {
  downloadButton_->setHidden(state == 2);
  downloadButton_->setEnabled(state != 3);
  pauseButton_->setHidden(state != 2);
  progressBar_->setHidden(state == 3);
  downloadTimeLabel_->setHidden(progressBar_->isHidden());
  if (state == 3) {
    progressBar_->setProgress(0);
    downloadTimeLabel_->setText("");
    downloadButton_->setHidden(true);
    pauseButton_->setHidden(true);
  } else {
    waveAnimationView_->setHidden(true);
    waveAnimationView_->stopAnimation();
  }
  if (item) {
    authorNameLabel_->setText(item->name().value_or(""));
    const std::string length = NSStringRUXI::stringWithRXAudioLength(static_cast<double>(item->audioLength()));
    const std::string caption = item->caption().value_or("");
    contentLabel_->setSummary(length, caption);
    // With the bar hidden the caption may take its full height; in the other states it is held to
    // one line to stay clear of the bar.
    if (state == 3) {
      UIViewTools::setHeight(*contentLabel_,
                             QVDarkButtonLabel::heightWithThemeUIType(UIViewTheme::themeType(*contentLabel_), length,
                                                                      caption, UIViewTools::width(*contentLabel_)));
    } else {
      UIViewTools::setHeight(*contentLabel_, lineHeightOf(*contentLabel_));
    }
  }
  adjustAccessoryView();
  // This needs the final visibility of the buttons. On a 320-point screen the icon covers x 295 to
  // 311 beside a visible button, which starts at 315; with both buttons hidden it moves to 315,
  // into their place.
  const double iconLeft =
      UIViewTools::right(*authorNameLabel_) + (downloadButton_->isHidden() && pauseButton_->isHidden() ? 30 : 10);
  UIViewTools::setLeft(*playStateImageView_, iconLeft);
  UIViewTools::setLeft(*waveAnimationView_, iconLeft);
}

// A negative total leaves everything as it is. A total of 0 clears the sizes and the bar and so
// avoids the division. With 3 of 12 MB loaded the bar stands at 0.25.
void QVOfflineFeedCell::setDataLabelTextWithFileSizeDownloadSizeDownLoadFinishNeedTimeDownloadState(
    int64_t fileSize, int64_t downloadSize, double bytesPerSecond, unsigned state) {
  if (fileSize < 0) return;
  if (fileSize == 0) {
    dataLabel_->setText("");
    progressBar_->setProgress(0);
    return;
  }
  progressBar_->setProgress(static_cast<double>(downloadSize) / static_cast<double>(fileSize));
  dataLabel_->setText(
      fnd::format("%@/%@", NSStringRUXI::stringWithFileSize(static_cast<uint64_t>(std::max<int64_t>(0, downloadSize))),
                  NSStringRUXI::stringWithFileSize(static_cast<uint64_t>(fileSize))));
  // A paused row shows speed 0 whatever the last rate was. The negated test sends NaN as well as
  // negative rates to 0, since neither can be relied on to convert to an unsigned number.
  const uint64_t speed = state == 1 || !(bytesPerSecond > 0) ? 0 : static_cast<uint64_t>(bytesPerSecond);
  downloadTimeLabel_->setText(fnd::format("%@/S", NSStringRUXI::stringWithFileSize(speed)));
}

void QVOfflineFeedCell::updatePlayState(unsigned playState) {
  auto data = offlineFeedItem();
  auto player = QVTFeedPlayer::getInstance();
  auto last = player->lastPlayingPostItem();
  const auto lastUrl = last && last->audioItem() ? last->audioItem()->url() : std::nullopt;
  const auto rowUrl =
      data && data->cachedPost() ? items::textOrWholeNumberOf(data->cachedPost()->audioUrl()) : std::nullopt;
  // The row counts as last played when its audio address equals that of the player's last post. An
  // address missing on either side means no match.
  const bool lastPlayed = lastUrl && rowUrl && *lastUrl == *rowUrl;
  // The wave also needs a finished download, while the mark is hidden for the last-played row in
  // any state. A last-played row still in state 2 therefore shows neither.
  waveAnimationView_->setHidden(!(lastPlayed && data && data->downloadState() == 3));
  playStateImageView_->setHidden(lastPlayed);
  auto playing = player->playingItemWithPlayerLevel(1);
  // With nothing playing at level 1 the value is 0, so the wave of the last-played row still
  // moves; 3 is the one value that keeps it still.
  const int levelState = playing ? player->playerPlayStateWithObject(*playing) : 0;
  waveAnimationView_->stopAnimation();
  if (lastPlayed && levelState != 3 && !waveAnimationView_->isHidden()) waveAnimationView_->beginAnimation();
  // These cases can hide the mark but do not unhide it, so the last-played test above keeps its
  // effect. A value above 3 leaves the previous picture.
  switch (playState) {
    case 0: UIImageViewTheme::setThemeUIType(*playStateImageView_, "|Root|Offline|NeverPlayedState"); break;
    case 2: UIImageViewTheme::setThemeUIType(*playStateImageView_, "|Root|Offline|PlayedHalfState"); break;
    case 1:
    case 3: playStateImageView_->setHidden(true); break;
    default: break;
  }
}

void QVOfflineFeedCell::adjustAccessoryView() {
  if (auto data = offlineFeedItem()) updatePlayState(data->playState());
}

// The cell removes nothing itself. The string has to match a name the screen registers in
// registerOfflineFeedSelectors, as do the two strings below.
void QVOfflineFeedCell::deleteButtonPressed() {
  reportSelectorAction(deleteButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), "offlineFeedCellDelete:");
}

// Runs for the download button, despite its name: it draws state 2 before the download has
// resumed, then asks the screen to continue it.
void QVOfflineFeedCell::pauseButtonPressed() {
  adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(2, offlineFeedItem());
  reportSelectorAction(downloadButton_, ui::ControlEvent::TouchUpInside, fnd::Value(),
                       "offlineFeedCellContinueDownload:");
}

// The counterpart for the pause button: it draws state 1, then asks the screen to pause.
void QVOfflineFeedCell::downLoadButtonPressed() {
  adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(1, offlineFeedItem());
  reportSelectorAction(pauseButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), "offlineFeedCellPauseDownload:");
}

// The notification carries its CachedPost under a key equal to its own name. Rows are compared by
// pointer, so another object for the same post does not match. A true result means
// offlineFeedItem() is not null, and the handlers use it unchecked on that ground.
bool QVOfflineFeedCell::isOwnRow(const fnd::Notification& n, const char* name) const {
  auto data = offlineFeedItem();
  if (!data || !data->cachedPost()) return false;
  auto row = n.userInfo[name].objectAs<CachedPost>();
  return row && row == data->cachedPost();
}

void QVOfflineFeedCell::cellItemDownloadFinshed(const fnd::Notification& n) {
  if (!isOwnRow(n, kQVCachedFileDownloadFinish)) return;
  auto data = offlineFeedItem();
  dataLabel_->setText(
      NSStringRUXI::stringWithFileSize(static_cast<uint64_t>(std::max<int64_t>(0, data->totalFileSize()))));
  adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(3, data);
  adjustAccessoryView();
}

void QVOfflineFeedCell::cellItemDownloadError(const fnd::Notification& n) {
  if (!isOwnRow(n, kQVCachedFileDownloadError)) return;
  auto data = offlineFeedItem();
  // A cancelled download is drawn as paused, with its sizes and a speed of 0. Another error
  // replaces the sizes with the failure text and clears the speed, while the buttons and the bar
  // stay as they were.
  if (n.userInfo["cancelDownload"].boolValue()) {
    adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(1, data);
    setDataLabelTextWithFileSizeDownloadSizeDownLoadFinishNeedTimeDownloadState(
        data->totalFileSize(), data->downloadFileSize(), data->downloadLeftTime(), 1);
  } else {
    dataLabel_->setText(kDownloadFailed);
    downloadTimeLabel_->setText("");
  }
  adjustAccessoryView();
}

void QVOfflineFeedCell::cellItemDownloading(const fnd::Notification& n) {
  if (!isOwnRow(n, kQVCachedFileDownloading)) return;
  auto data = offlineFeedItem();
  adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(2, data);
  setDataLabelTextWithFileSizeDownloadSizeDownLoadFinishNeedTimeDownloadState(
      data->totalFileSize(), data->downloadFileSize(), data->downloadLeftTime(), 2);
  adjustAccessoryView();
}

void QVOfflineFeedCell::updateCellItemPlayState(const fnd::Notification& n) {
  if (!isOwnRow(n, kQVCachedFilePlayStatus)) return;
  updatePlayState(offlineFeedItem()->playState());
}

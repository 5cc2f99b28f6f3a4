/*
 * Draws one publishing post as photo, bar and tip, and moves between three looks: bar, finished
 * tip with spinner, failed tip with arrow. Both setItem and the upload notification set the bar
 * and ask for the finished tip; the failed tip is asked for by the constructor or setItem. Those
 * requests pass through a delay or a fade to showTipLableTitleIndicatorAccessoryAnimated, which
 * does the switching. The hidden state of the bar and the two tip flags are the shared memory that
 * decides which change comes next.
 */
#include "Class/Controllers/Publish/QVPublishProgressCell.h"

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/RUXI-Common/QVProgressBar.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// The vertical middle is 7 + 45 / 2 = 29.5; the bar, tip, spinner and arrow are all placed from
// it, so moving the photo moves them too.
ui::Rect progressPhotoFrame() { return {10, 7, 45, 45}; }
constexpr double kProgressBarLeft = 59;
constexpr double kProgressBarWidth = 240;
constexpr double kProgressBarHeight = 10;
constexpr double kProgressTipDelay = 1.0;
constexpr double kProgressTipFade = 0.3;
double progressPhotoMiddle() { return progressPhotoFrame().midY(); }
}  // namespace

QVPublishProgressCell::QVPublishProgressCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  rowHeight_ = item ? item->cellHeight() : QVPublishProgressCellItem::kCellHeight;
  // Without an item the width comes from the cell's own bounds, which also places the spinner and
  // arrow.
  const double rowWidth = item ? item->cellWidth() : bounds().width();
  shouldProcessNotification_ = true;
  avatarView_ = std::make_shared<QVTImageView>(progressPhotoFrame(), true, true);
  contentView()->addSubview(avatarView_);
  progressBar_ = std::make_shared<QVProgressBar>(
      ui::Rect{kProgressBarLeft, progressPhotoMiddle() - kProgressBarHeight / 2, kProgressBarWidth, kProgressBarHeight},
      0, 1);
  contentView()->addSubview(progressBar_);
  tipLable_ = std::make_shared<ui::Label>(ui::Rect{kProgressBarLeft, 0, kProgressBarWidth, rowHeight_ - 20});
  UILabelTheme::setThemeUIType(*tipLable_, "|Root|Feeds|ProgressBarTitle");
  tipLable_->setHidden(true);
  tipLable_->setAlpha(0);
  contentView()->addSubview(tipLable_);
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame({rowWidth - 54, progressPhotoMiddle() - 22, 44, 44});
  // Stopping does not hide the spinner by itself, so toggleSpinner sets the hidden flag by hand,
  // and setItem can read that flag to know whether it should be turning.
  spinner_->setHidesWhenStopped(false);
  spinner_->stopAnimating();
  spinner_->setHidden(true);
  contentView()->addSubview(spinner_);
  separatorView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 60, rowWidth, 10});
  UIImageViewTheme::setThemeUIType(*separatorView_, "|Root|Border|SeperatorBorderImageView");
  separatorView_->setUserInteractionEnabled(false);
  addSubview(separatorView_);
  // The arrow of a failed row, at the row's right edge beside the tip.
  arrowView_ = std::make_shared<ui::ImageView>(ui::Rect{rowWidth - 30, progressPhotoMiddle() - 10, 20, 20});
  UIImageViewTheme::setThemeUIType(*arrowView_, "|Root|TableView|Front|ArrowAccessoryImageView");
  arrowView_->setContentMode(ui::ContentMode::Center);
  arrowView_->setHidden(true);
  contentView()->addSubview(arrowView_);
  setSelectedBackgroundView(nullptr);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  auto progress = item ? item->as<QVPublishProgressItem>() : nullptr;
  uniqueId_ = progress ? progress->qvId() : std::nullopt;
  // A row built for a post that has already failed or filled its bar shows its tip at once,
  // without the delay or the fade.
  if (progress && progress->publishFailed()) {
    toggleUserInteraction(true);
    showPostFailedTipAnimated(false);
  } else if (progress && progress->uploadProgress() >= progressBar_->maxProgressValue()) {
    toggleUserInteraction(false);
    showFinishedTipAnimatedFlag(false, false);
  }
}

QVPublishProgressCell::~QVPublishProgressCell() { fnd::RunLoop::main().cancelPerforms(this); }

// The flag keeps a reused cell to one subscription, since setItem calls this for each new item.
void QVPublishProgressCell::follow() {
  if (following_) return;
  following_ = true;
  progressToken_ = fnd::NotificationCenter::defaultCenter().observe(kQVPostUploadProgressNotification, this,
                                                                    &QVPublishProgressCell::progressChanged);
}

std::shared_ptr<QVPublishProgressItem> QVPublishProgressCell::shownItem() const {
  auto item = cellItem();
  return item ? item->as<QVPublishProgressItem>() : nullptr;
}

void QVPublishProgressCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // The standard accessory stays hidden; the row's own arrow shows with the failure tip.
  setAccessoryView(nullptr);
  follow();
  auto progress = item ? item->as<QVPublishProgressItem>() : nullptr;
  if (!progress) return;
  uniqueId_ = progress->qvId();
  // The failed branch leaves the bar alone and skips the call when the failed tip is already up,
  // so reloading the row does not replay it.
  if (progress->publishFailed()) {
    toggleUserInteraction(true);
    if (!sendFailedTipShowing_) showPostFailedTipAnimated(true);
  } else {
    toggleUserInteraction(false);
    // The spinner shows only beside the finished tip; a row shown again with that tip gets its
    // animation started again.
    if (!spinner_->isHidden()) spinner_->startAnimating();
    // A hidden bar means a tip is up. Progress below 1 then belongs to a running upload, as after
    // reuse for another post or a new try, so the row goes back to the bar first.
    if (progressBar_->isHidden() && progress->uploadProgress() < 1) {
      showTipLableTitleIndicatorAccessoryAnimated(false, "", false, false, false);
    }
    // Read before setProgress so that only the step to full counts. Going from 0.8 to 1 gives full
    // = false and schedules the tip; a second report of 1 gives full = true and leaves the running
    // delay alone.
    const bool full = progressBar_->progress() >= 1;
    progressBar_->setProgress(progress->uploadProgress());
    showFinishedTipAnimatedFlag(true, !full);
  }
  showAvatarOnTable();
}

void QVPublishProgressCell::showAvatarOnTable() {
  auto progress = shownItem();
  if (!progress || !progress->postItem()) return;
  // The job's own photo file (a small JPEG), read as the row shows.
  const auto& path = progress->postItem()->imageUrlL();
  // A missing or empty path clears the image, so a reused cell does not keep the photo of the post
  // it showed before.
  avatarView_->setImage(path && !path->empty() ? ui::Image::fromFile(*path) : nullptr);
}

void QVPublishProgressCell::progressChanged(const fnd::Notification& n) {
  if (!shouldProcessNotification_) return;
  const fnd::Value& id = n.userInfo.get("sessionID");
  // A cell without an id matches no session, because an empty optional differs from any string.
  if (!id.isString() || uniqueId_ != id.string()) return;
  // Narrowed to float just as QVPublishProgressCellItem does, so row and item hold the same
  // number. A value such as 0.99999999 rounds to 1 here and counts as full.
  const double p = static_cast<float>(n.userInfo.get("uploadProgress").doubleValue());
  if (p < 1 && progressBar_->isHidden()) showTipLableTitleIndicatorAccessoryAnimated(false, "", false, false, false);
  const bool full = progressBar_->progress() >= 1;
  progressBar_->setProgress(p);
  showFinishedTipAnimatedFlag(true, !full);
}

// ---- The tip machine ----

void QVPublishProgressCell::toggleUserInteraction(bool on) {
  // Touch and progress exclude each other: a failed row stops listening, so a late progress report
  // cannot replace its tip with the bar.
  shouldProcessNotification_ = !on;
  setUserInteractionEnabled(on);
  setSelectionStyle(on ? ui::TableViewCellSelectionStyle::Gray : ui::TableViewCellSelectionStyle::None);
}

void QVPublishProgressCell::toggleSpinner(bool on) {
  if (on) {
    spinner_->startAnimating();
    spinner_->setHidden(false);
  } else {
    spinner_->stopAnimating();
    spinner_->setHidden(true);
  }
}

// Without animation the tip appears at once and flag is not looked at. With it, three things must
// hold: the caller saw the bar become full, no tip is visible, and the bar stands at its maximum.
void QVPublishProgressCell::showFinishedTipAnimatedFlag(bool animated, bool flag) {
  if (!animated) {
    setFinishedTip(false);
    return;
  }
  if (!flag || !tipLable_->isHidden() || progressBar_->progress() < progressBar_->maxProgressValue()) return;
  auto& loop = fnd::RunLoop::main();
  // Both tips are scheduled under this cell, so cancelling first leaves at most one waiting. A
  // failure seen within the second after the bar filled thus replaces the pending finished tip.
  loop.cancelPerforms(this);
  loop.performAfterDelay(this, kProgressTipDelay,
                         fnd::guard(this, [](QVPublishProgressCell& cell) { cell.setFinishedTip(true); }));
}

void QVPublishProgressCell::showPostFailedTipAnimated(bool animated) {
  // With the finished tip up there is no 1.0 s wait: it fades out in 0.3 s and the failed tip
  // fades in over another 0.3 s.
  if (finishUpTipShowing_) {
    fadeOutCurrentTipAndFadeInNewTip();
    return;
  }
  if (!tipLable_->isHidden()) return;
  if (animated) {
    auto& loop = fnd::RunLoop::main();
    loop.cancelPerforms(this);
    loop.performAfterDelay(this, kProgressTipDelay,
                           fnd::guard(this, [](QVPublishProgressCell& cell) { cell.setPostFailedTip(true); }));
  } else {
    setPostFailedTip(false);
  }
}

void QVPublishProgressCell::setFinishedTip(bool animated) {
  // Set before the fade begins, so a failure arriving during those 0.3 s already takes the path
  // that fades this tip out.
  finishUpTipShowing_ = true;
  sendFailedTipShowing_ = false;
  showTipLableTitleIndicatorAccessoryAnimated(true, kFinishedTip, true, false, animated);
}

void QVPublishProgressCell::setPostFailedTip(bool animated) {
  finishUpTipShowing_ = false;
  sendFailedTipShowing_ = true;
  auto progress = shownItem();
  // A row without a progress item is worded as if the draft was kept.
  const bool kept = !progress || progress->draftKept();
  showTipLableTitleIndicatorAccessoryAnimated(true, kept ? kFailedTip : kFailedUnkeptTip, false, true, animated);
}

void QVPublishProgressCell::fadeOutCurrentTipAndFadeInNewTip() {
  // The animation holds the label itself, so the label lives through the fade even if the cell
  // does not.
  auto label = tipLable_;
  ui::View::animate(
      kProgressTipFade, 0, ui::AnimationOption::CurveLinear,
      [label] {
        UIViewTools::setTop(*label, UIViewTools::top(*label) + 15);
        label->setAlpha(0);
      },
      fnd::guard(this, [](QVPublishProgressCell& cell, bool) {
        // Hidden and transparent, the label is ready for the next tip, which starts again from
        // above the row.
        cell.tipLable_->setHidden(true);
        cell.setPostFailedTip(true);
      }));
}

void QVPublishProgressCell::placeTipOnPhoto() { UIViewTools::setMiddleY(*tipLable_, progressPhotoMiddle()); }

// With show false the row returns to the bar, and title and animated are ignored. With show true
// the tip replaces the bar, either in one step or by a fade in which both slide downwards.
void QVPublishProgressCell::showTipLableTitleIndicatorAccessoryAnimated(bool show, const std::string& title,
                                                                        bool indicator, bool accessory, bool animated) {
  if (!show) {
    finishUpTipShowing_ = false;
    sendFailedTipShowing_ = false;
    tipLable_->setHidden(true);
    progressBar_->setHidden(false);
    progressBar_->setAlpha(1);
    // An absolute position, (70 - 10) * 0.5 = 30 at the usual height, because each animated tip
    // pushes the bar 15 points further down. The alpha is restored for the same reason.
    UIViewTools::setTop(*progressBar_, (rowHeight_ - kProgressBarHeight) * 0.5);
    // False hides the spinner or arrow; true would leave it as it is rather than show it.
    if (!indicator) toggleSpinner(false);
    if (!accessory) arrowView_->setHidden(true);
    placeTipOnPhoto();
    return;
  }
  if (animated) {
    arrowView_->setAlpha(0);
    arrowView_->setHidden(!accessory);
    tipLable_->setText(title);
    // The label starts at -10 and, being 50 high in a 70-point row, ends at 29.5 - 25 = 4.5, a
    // slide of 14.5 points beside the bar's 15.
    UIViewTools::setTop(*tipLable_, -10);
    tipLable_->setAlpha(0);
    tipLable_->setHidden(false);
    auto label = tipLable_;
    auto bar = progressBar_;
    auto arrow = arrowView_;
    ui::View::animate(
        kProgressTipFade, 0, ui::AnimationOption::CurveLinear,
        [label, bar, arrow, accessory] {
          // The tip ends centred on the photo.
          UIViewTools::setMiddleY(*label, progressPhotoMiddle());
          label->setAlpha(1);
          UIViewTools::setTop(*bar, UIViewTools::top(*bar) + 15);
          bar->setAlpha(0);
          if (accessory) arrow->setAlpha(1);
        },
        fnd::guard(this, [indicator, accessory](QVPublishProgressCell& cell, bool) {
          // The bar is hidden only after the fade; from then on setItem and progressChanged see
          // that a tip has taken its place. The spinner waits for this moment too.
          cell.progressBar_->setHidden(true);
          cell.toggleSpinner(indicator);
          cell.arrowView_->setHidden(!accessory);
        }));
    return;
  }
  progressBar_->setHidden(true);
  tipLable_->setText(title);
  // An earlier fade may have left the label or the arrow transparent, so both alphas are set along
  // with the hidden flags.
  tipLable_->setAlpha(1);
  tipLable_->setHidden(false);
  placeTipOnPhoto();
  toggleSpinner(indicator);
  arrowView_->setAlpha(1);
  arrowView_->setHidden(!accessory);
}

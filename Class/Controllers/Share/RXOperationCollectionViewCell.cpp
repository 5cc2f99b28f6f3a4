/*
 * Shows one entry of an operation grid, either as an icon with a title or, for the cache entry, as
 * a download control for the entry's post. Each fill resets the shared views to the plain look and
 * then switches to the control if the type calls for it. After the first fill the cell also
 * listens for cached-file notifications and moves the control along when one concerns its own
 * post.
 */
#include "Class/Controllers/Share/RXOperationCollectionViewCell.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"
#include "Class/Controllers/Share/RXOperationCollectionViewCellItem.h"
#include "Class/Controllers/Share/RXShareCollectionViewCell.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"

RXOperationCollectionViewCell::RXOperationCollectionViewCell(const ui::Rect& frame) : QVBaseCollectionCell(frame) {
  iconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  postDownloadAnimationView_ =
      std::make_shared<QVPostDownloadAnimationView>(bounds(), QVPostDownloadAnimationView::kStateWaiting);
  // The control only displays progress; with interaction off it does not take touches itself.
  postDownloadAnimationView_->setUserInteractionEnabled(false);
  postDownloadAnimationView_->setHidden(true);
  titleLabel_ = RXShareCollectionViewCell::makeEntryTitleLabel(bounds().width());
  contentView()->addSubview(postDownloadAnimationView_);
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(titleLabel_);
}

RXOperationCollectionViewCell::~RXOperationCollectionViewCell() = default;

void RXOperationCollectionViewCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  QVBaseCollectionCell::setValuesWithCellItem(item);
  auto entry = std::dynamic_pointer_cast<RXOperationCollectionViewCellItem>(item);
  // An item of another class leaves the previous entry and its views in place.
  if (!entry) return;
  cellItem_ = entry;
  // The token list doubles as the "already observing" flag, so refilling a reused cell does not
  // register the handlers again.
  if (tokens_.empty()) {
    // Observed from the first fill on, once the cell is owned (its handlers
    // run while it lives). An error's post is under its own name, which
    // neither handler reads: an error leaves the control as it was.
    auto& nc = fnd::NotificationCenter::defaultCenter();
    using Self = RXOperationCollectionViewCell;
    auto finished = [](Self& self, const fnd::Notification& n) {
      self.cachedFileNotification(n, kQVCachedFileDownloadFinish, QVPostDownloadAnimationView::kStateCached);
    };
    tokens_.push_back(nc.observe(kQVCachedFileDownloadFinish, this, finished));
    tokens_.push_back(nc.observe(kQVCachedFileDownloadError, this, finished));
    tokens_.push_back(nc.observe(kQVCachedFileDownloading, this, [](Self& self, const fnd::Notification& n) {
      self.cachedFileNotification(n, kQVCachedFileDownloading, QVPostDownloadAnimationView::kStateDownloading);
    }));
  }
  // Rounded up to a whole point: a width of 75 gives 38.
  const double centreX = std::ceil(bounds().width() / 2);
  iconImageView_->setImage(entry->iconImageName().empty() ? nullptr : ui::Image::imageNamed(entry->iconImageName()));
  // The icon is sized before it is centred, because the centring depends on its final size.
  iconImageView_->sizeToFit();
  // Shown again explicitly, as the cell may last have displayed the cache entry, which hides icon
  // and title.
  iconImageView_->setHidden(false);
  UIViewTools::setMiddleX(*iconImageView_, centreX);
  UIViewTools::setMiddleY(*iconImageView_, 25);
  titleLabel_->setText(entry->titleName());
  titleLabel_->setHidden(false);
  UIViewTools::setMiddleY(*titleLabel_, 60);
  UIViewTools::setMiddleX(*titleLabel_, centreX);
  postDownloadAnimationView_->setHidden(true);
  if (entry->type() == 0x1) {
    // The cache entry shows the post's download control instead of its icon and title.
    iconImageView_->setHidden(true);
    titleLabel_->setHidden(true);
    auto post = entry->rawObject().objectAs<QVPostItem>();
    // The starting state comes from the file manager, since notifications sent before this fill
    // may have been missed or concerned another post.
    const auto state = QVOfflineFileManager::getInstance()->cachePostStateWithPostItem(post.get());
    postDownloadAnimationView_->setDownloadState(static_cast<unsigned long>(state));
    postDownloadAnimationView_->setHidden(false);
  }
}

// The key names the userInfo slot holding the cached row. Every observing cell receives the
// notification, so the row's id is compared with the post's id and the state changes only on a
// match; a missing row, post or id, or an id that is not a string, is ignored.
void RXOperationCollectionViewCell::cachedFileNotification(const fnd::Notification& n, const char* key,
                                                           unsigned long state) {
  if (!cellItem_) return;
  auto post = cellItem_->rawObject().objectAs<QVPostItem>();
  const fnd::Value* stored = n.userInfo.find(key);
  auto row = stored ? stored->objectAs<CachedPost>() : nullptr;
  if (!row || !post || !post->qvId()) return;
  const fnd::Value id = row->qvId();
  if (id.isString() && id.string() == *post->qvId()) postDownloadAnimationView_->setDownloadState(state);
}

#include "Class/Controllers/Share/RXShareActivityView.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Localization.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

double sheetLabelHeight() { return std::ceil(ui::Font::systemFont(12)->lineHeight()); }

std::shared_ptr<ui::Label> sheetEntryLabel(double width) {
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, width, sheetLabelHeight()});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::darkGrayColor());
  label->setFont(ui::Font::systemFont(12));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setUserInteractionEnabled(false);
  return label;
}

}  // namespace

RXShareActivityView::RXShareActivityView(std::shared_ptr<RXShareActivityViewItem> item,
                                         const std::shared_ptr<RXShareActivityViewDelegate>& delegate)
    : ui::View(ui::Screen::main().bounds()), shareItem_(std::move(item)), delegate_(delegate) {
  fnd::assertMainThread();
  const double w = bounds().width();
  const double h = bounds().height();
  setBackgroundColor(ui::Color::clearColor());

  backgroundView_ = std::make_shared<ui::View>(bounds());
  backgroundView_->setBackgroundColor(ui::Color::blackColor());
  backgroundView_->setAlpha(0);
  // The sheet owns its backdrop, panel and buttons: their actions may hold it plainly.
  UIViewVyTouch::addTargetTapAction(*backgroundView_, nullptr,
                                    [this](const fnd::ObjectRef&) { dismissViewControllerAnimated(true); });

  contentView_ = std::make_shared<ui::ImageView>(ui::Rect{0, h - kPanelHeight, w, kPanelHeight});
  contentView_->setUserInteractionEnabled(true);
  if (auto bg = ui::Image::imageNamed("shareactivity_background")) contentView_->setImage(bg->stretchable(0, 14));
  buildRow();

  auto separator = std::make_shared<ui::ImageView>(ui::Rect{0, kPanelHeight - 51, w, 0.5});
  UIViewTheme::setThemeUIType(*separator, "|Root|TableView|SeperatorLightImageView");
  cancelButton_ =
      std::make_shared<ui::Button>(ui::Rect{0, UIViewTools::bottom(*separator), w, 50}, ui::ButtonType::Custom);
  cancelButton_->setTitle(fnd::localizedString("完成"), ui::ControlState::Normal);
  cancelButton_->setTitleColor(ui::Color::blackColor(), ui::ControlState::Normal);
  cancelButton_->addTarget(
      nullptr, "cancelButtonPressed:", [this](const fnd::ObjectRef&) { dismissViewControllerAnimated(true); },
      ui::ControlEvent::TouchUpInside);
  contentView_->addSubview(separator);
  contentView_->addSubview(cancelButton_);
  addSubview(backgroundView_);
  addSubview(contentView_);

  auto& nc = fnd::NotificationCenter::defaultCenter();
  using Self = RXShareActivityView;
  tokens_.push_back(nc.observe(kQVCachedFileDownloadFinish, this, [](Self& self, const fnd::Notification& n) {
    self.cachedFileNotification(n, QVPostDownloadAnimationView::kStateCached);
  }));
  tokens_.push_back(nc.observe(kQVCachedFileDownloadError, this, [](Self& self, const fnd::Notification& n) {
    self.cachedFileNotification(n, QVPostDownloadAnimationView::kStateCached);
  }));
  tokens_.push_back(nc.observe(kQVCachedFileDownloading, this, [](Self& self, const fnd::Notification& n) {
    self.cachedFileNotification(n, QVPostDownloadAnimationView::kStateDownloading);
  }));
}

RXShareActivityView::~RXShareActivityView() = default;

void RXShareActivityView::buildRow() {
  const double w = contentView_->bounds().width();
  const bool operations = shareItem_ && shareItem_->activityType() == 1;
  const auto& entries = operations ? shareItem_->opreationCCCellItems() : shareItem_->shareCCCellItems();
  const auto n = static_cast<double>(entries.size());
  double inset = 10;
  double spacing = operations ? 0 : 10;
  if (operations && entries.size() <= 4) {
    inset = (w - kEntryWidth * n - (10 * n - 10)) / 2;
    spacing = 10;
  }
  rowView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 45, w, kEntryHeight});
  rowView_->setBackgroundColor(ui::Color::clearColor());
  rowView_->setShowsHorizontalScrollIndicator(false);
  rowView_->setTag(operations ? kOperationRowTag : kShareRowTag);
  double x = inset;
  for (const auto& entry : entries) {
    auto cell = makeCell(entry, !operations, x);
    rowView_->addSubview(cell);
    cells_.push_back(cell);
    x += kEntryWidth + spacing;
  }
  rowView_->setContentSize({std::max(w, x - spacing + inset), kEntryHeight});
  if (!operations) {
    shareTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 10, w, 30});
    shareTitleLabel_->setText(fnd::localizedString("分享到:"));
    shareTitleLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
    shareTitleLabel_->setFont(ui::Font::systemFont(12));
    shareTitleLabel_->setBackgroundColor(ui::Color::clearColor());
    shareTitleLabel_->setTextAlignment(ui::TextAlignment::Left);
    contentView_->addSubview(shareTitleLabel_);
  }
  contentView_->addSubview(rowView_);
}

std::shared_ptr<ui::Button> RXShareActivityView::makeCell(const RXShareActivityViewItem::Entry& entry, bool share,
                                                          double x) {
  auto cell = std::make_shared<ui::Button>(ui::Rect{x, 0, kEntryWidth, kEntryHeight}, ui::ButtonType::Custom);
  const double centreX = std::ceil(kEntryWidth / 2);
  auto icon = std::make_shared<ui::ImageView>(share ? ui::Rect{0, 0, 54, 54} : ui::Rect{});
  icon->setUserInteractionEnabled(false);
  icon->setImage(entry.iconImageName.empty() ? nullptr : ui::Image::imageNamed(entry.iconImageName));
  auto title = sheetEntryLabel(kEntryWidth);
  title->setText(entry.titleName);
  if (share) {
    UIViewTools::setMiddleX(*icon, centreX);
    UIViewTools::setTop(*title, UIViewTools::bottom(*icon) + 10);
    UIViewTools::setMiddleX(*title, centreX);
  } else {
    icon->sizeToFit();
    UIViewTools::setMiddleX(*icon, centreX);
    UIViewTools::setMiddleY(*icon, 25);
    UIViewTools::setMiddleY(*title, 60);
    UIViewTools::setMiddleX(*title, centreX);
    if (entry.type == RXShareActivityViewItem::kOperationCache) {
      // The cache entry shows the post's download control instead of its icon and title.
      auto post = std::dynamic_pointer_cast<QVPostItem>(shareItem_->originItem());
      const auto state = QVOfflineFileManager::getInstance()->cachePostStateWithPostItem(post.get());
      downloadView_ = std::make_shared<QVPostDownloadAnimationView>(cell->bounds(), static_cast<unsigned long>(state));
      downloadView_->setUserInteractionEnabled(false);
      cell->addSubview(downloadView_);
      icon->setHidden(true);
      title->setHidden(true);
    }
  }
  cell->addSubview(icon);
  cell->addSubview(title);
  const size_t index = cells_.size();
  cell->addTarget(
      nullptr, "entryPressed:", [this, index](const fnd::ObjectRef&) { pickEntryAtIndex(index); },
      ui::ControlEvent::TouchUpInside);
  return cell;
}

void RXShareActivityView::pickEntryAtIndex(size_t index) {
  auto keep = std::static_pointer_cast<RXShareActivityView>(shared_from_this());
  const bool operations = shareItem_->activityType() == 1;
  const auto& entries = operations ? shareItem_->opreationCCCellItems() : shareItem_->shareCCCellItems();
  if (index >= entries.size()) return;
  const unsigned long type = entries[index].type;
  const fnd::ObjectRef origin = shareItem_->originItem();
  if (!operations) {
    dismissViewControllerAnimated(true);
    if (auto d = delegate()) d->rxShareActivityViewShareItemPressWithType(type, origin);
    return;
  }
  if (type != RXShareActivityViewItem::kOperationCache) dismissViewControllerAnimated(true);
  if (auto d = delegate()) d->rxShareActivityViewOperationItemPressWithType(type, origin);
  reloadOperations();
}

void RXShareActivityView::reloadOperations() {
  if (!downloadView_) return;
  auto post = std::dynamic_pointer_cast<QVPostItem>(shareItem_->originItem());
  downloadView_->setDownloadState(
      static_cast<unsigned long>(QVOfflineFileManager::getInstance()->cachePostStateWithPostItem(post.get())));
}

void RXShareActivityView::cachedFileNotification(const fnd::Notification& n, unsigned long state) {
  if (!downloadView_) return;
  auto post = std::dynamic_pointer_cast<QVPostItem>(shareItem_->originItem());
  // The finished or progressing row is under the notification's own name (an
  // error's too, which the finished handler never finds under its name).
  const char* key =
      state == QVPostDownloadAnimationView::kStateDownloading ? kQVCachedFileDownloading : kQVCachedFileDownloadFinish;
  const fnd::Value* entry = n.userInfo.find(key);
  auto row = entry ? entry->objectAs<CachedPost>() : nullptr;
  if (!row || !post || !post->qvId()) return;
  const fnd::Value id = row->qvId();
  if (id.isString() && id.string() == *post->qvId()) downloadView_->setDownloadState(state);
}

void RXShareActivityView::showInView(ui::View& view) {
  fnd::assertMainThread();
  view.addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  UIViewTools::setTop(*contentView_, bounds().height());
  auto keep = std::static_pointer_cast<RXShareActivityView>(shared_from_this());
  ui::View::animate(kShowDuration, [keep] {
    keep->backgroundView_->setAlpha(0.4);
    UIViewTools::setBottom(*keep->contentView_, keep->bounds().height());
  });
}

void RXShareActivityView::dismissViewControllerAnimated(bool animated) {
  auto keep = std::static_pointer_cast<RXShareActivityView>(shared_from_this());
  auto hide = [keep] {
    keep->backgroundView_->setAlpha(0);
    UIViewTools::setTop(*keep->contentView_, keep->bounds().height());
  };
  auto done = [keep](bool) {
    if (!keep->superview()) {
      LOG::debug("share", "already removed");
      return;
    }
    keep->removeFromSuperview();
  };
  if (!animated) {
    hide();
    done(true);
    return;
  }
  ui::View::animate(kShowDuration, hide, done);
}

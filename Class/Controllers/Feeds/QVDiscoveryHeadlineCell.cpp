#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCell.h"

#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"

QVDiscoveryHeadlineCell::QVDiscoveryHeadlineCell(long style, const std::string& reuseIdentifier,
                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double width = ui::Screen::main().size().width;
  const double height = item ? item->cellHeight() : width * QVDiscoveryHeadlineCellItem::kHeightRatio;
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, width, height});
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  contentView()->addSubview(scrollView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVDiscoveryHeadlineCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto row = std::dynamic_pointer_cast<QVDiscoveryHeadlineCellItem>(item);
  auto banners = row ? row->banners() : std::vector<std::shared_ptr<QVBannerItem>>{};
  const ui::Rect b = scrollView_->bounds();
  while (bannerButtons_.size() < banners.size()) {
    const size_t i = bannerButtons_.size();
    auto image = std::make_shared<QVTImageView>(ui::Rect{b.width() * static_cast<double>(i), 0, b.width(), b.height()});
    image->setUserInteractionEnabled(false);
    image->setContentMode(ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    auto button = std::make_shared<ui::Button>(image->frame());
    button->setTag(kBannerTagBase + static_cast<int>(i));
    std::weak_ptr<ui::Button> weakButton = button;
    button->addTarget(nullptr, "bannerPressed:",
                      fnd::guard(this,
                                 [weakButton](QVDiscoveryHeadlineCell& cell, const fnd::ObjectRef&) {
                                   if (auto pressed = weakButton.lock()) cell.bannerPressed(pressed);
                                 }),
                      ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(image);
    scrollView_->addSubview(button);
    bannerImageViews_.push_back(image);
    bannerButtons_.push_back(button);
  }
  for (size_t i = 0; i < bannerButtons_.size(); ++i) {
    const bool shown = i < banners.size();
    bannerButtons_[i]->setHidden(!shown);
    bannerImageViews_[i]->setHidden(!shown);
    bannerImageViews_[i]->loadLocalImageWithImageUrl(shown ? banners[i]->imageUrl() : std::nullopt);
  }
  scrollView_->setContentSize({b.width() * static_cast<double>(std::max<size_t>(banners.size(), 1)), b.height()});
}

void QVDiscoveryHeadlineCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVDiscoveryHeadlineCellItem>(table.itemForIndexPath(indexPath));
  if (!row) return;
  auto banners = row->banners();
  for (size_t i = 0; i < banners.size() && i < bannerImageViews_.size(); ++i)
    bannerImageViews_[i]->loadImageWithImageUrl(banners[i]->imageUrl());
}

void QVDiscoveryHeadlineCell::bannerPressed(const std::shared_ptr<ui::Button>& button) {
  reportSelectorAction(button, ui::ControlEvent::TouchUpInside, fnd::Value(), kBannerPressed);
}

#include "Class/Controllers/Feeds/QVAdCell.h"

#include "Class/App/QVAdTimelineItem.h"
#include "Class/Controllers/Feeds/QVAdCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Screen.h"

QVAdCell::QVAdCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double width = ui::Screen::main().size().width;
  const double height = QVAdCellItem::kCellHeight;
  adImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, width, height});
  adImageView_->setUserInteractionEnabled(false);
  adImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  adImageView_->setClipsToBounds(true);
  contentView()->addSubview(adImageView_);
  imageButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, width, height});
  contentView()->addSubview(imageButton_);
  closeButton_ = std::make_shared<ui::Button>(ui::Rect{width - 50, 0, 40, height});
  closeButton_->setImage(ui::Image::imageNamed("ad_close_icon.png"), 0);
  contentView()->addSubview(closeButton_);
  if (item) item->setCellSelectionStyle(0);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVAdCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  if (!buttonsWired_) {
    imageButton_->addTarget(nullptr, "imageButtonPressed:",
                            fnd::guard(this, [](QVAdCell& cell, const fnd::ObjectRef&) { cell.imageButtonPressed(); }),
                            ui::ControlEvent::TouchUpInside);
    closeButton_->addTarget(nullptr, "closeButtonPressed:",
                            fnd::guard(this, [](QVAdCell& cell, const fnd::ObjectRef&) { cell.closeButtonPressed(); }),
                            ui::ControlEvent::TouchUpInside);
    buttonsWired_ = true;
  }
  auto row = std::dynamic_pointer_cast<QVAdCellItem>(item);
  closeButton_->setHidden(!row || !row->showCloseButton());
  auto ad = row ? row->shownAd() : nullptr;
  adImageView_->loadLocalImageWithImageUrl(ad ? ad->url() : std::nullopt);
}

void QVAdCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVAdCellItem>(table.itemForIndexPath(indexPath));
  auto ad = row ? row->shownAd() : nullptr;
  if (ad) adImageView_->loadImageWithImageUrl(ad->url());
}

void QVAdCell::imageButtonPressed() {
  auto row = std::dynamic_pointer_cast<QVAdCellItem>(cellItem());
  auto ad = row ? row->shownAd() : nullptr;
  reportSelectorAction(imageButton_, ui::ControlEvent::TouchUpInside,
                       ad ? fnd::Value(std::static_pointer_cast<fnd::Object>(ad)) : fnd::Value(), kAdPressed);
}

void QVAdCell::closeButtonPressed() {
  reportSelectorAction(closeButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kClosePressed);
}

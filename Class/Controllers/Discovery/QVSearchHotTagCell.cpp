#include "Class/Controllers/Discovery/QVSearchHotTagCell.h"

#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Discovery/QVSearchHotTagCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kHotTagLabelType = "|Root|Search|TagLabel";

std::string hotTagNameOf(const fnd::Value& entry) {
  if (auto channel = entry.objectAs<QVChannelItem>()) {
    if (channel->tagName()) return *channel->tagName();
    return channel->tagItem() ? channel->tagItem()->tag().value_or("") : std::string();
  }
  if (auto tag = entry.objectAs<QVTagItem>()) return tag->tag().value_or("");
  return std::string();
}
}  // namespace

QVSearchHotTagCell::QVSearchHotTagCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double width = item ? item->cellWidth() : 0;
  const double height = item ? item->cellHeight() : 35;
  auto left = defaultTitleLabel();
  UILabelTheme::setThemeUIType(*left, kHotTagLabelType);
  left->setFrame({35, 0, width / 2 - 35, height});
  left->setUserInteractionEnabled(true);
  std::weak_ptr<ui::Label> weakLeft = left;
  leftTap_ =
      std::make_shared<ui::TapGestureRecognizer>(nullptr, "labelPressed:", [this, weakLeft](const fnd::ObjectRef&) {
        if (auto l = weakLeft.lock()) labelPressed(l);
      });
  left->addGestureRecognizer(leftTap_);

  rightTitleLabel_ = std::make_shared<ui::Label>(
      ui::Rect{UIViewTools::right(*left) + 30, left->frame().y(), left->frame().width(), left->frame().height()});
  UILabelTheme::setThemeUIType(*rightTitleLabel_, kHotTagLabelType);
  rightTitleLabel_->setFrame(
      {UIViewTools::right(*left) + 30, left->frame().y(), left->frame().width(), left->frame().height()});
  rightTitleLabel_->setUserInteractionEnabled(true);
  std::weak_ptr<ui::Label> weakRight = rightTitleLabel_;
  rightTap_ =
      std::make_shared<ui::TapGestureRecognizer>(nullptr, "labelPressed:", [this, weakRight](const fnd::ObjectRef&) {
        if (auto r = weakRight.lock()) labelPressed(r);
      });
  rightTitleLabel_->addGestureRecognizer(rightTap_);
  contentView()->addSubview(rightTitleLabel_);

  sepImageView_ = std::make_shared<ui::ImageView>(
      ui::Rect{UIViewTools::right(*left) + 15, UIViewTools::top(*left) + 12, 1, left->frame().height() - 20});
  UIImageViewTheme::setThemeUIType(*sepImageView_, "|Root|TableView|SeperatorLightVImageView");
  sepImageView_->setFrame(
      {UIViewTools::right(*left) + 15, UIViewTools::top(*left) + 12, 1, left->frame().height() - 20});
  contentView()->addSubview(sepImageView_);
}

QVSearchHotTagCell::~QVSearchHotTagCell() = default;

void QVSearchHotTagCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  const fnd::Array* pair = item ? item->rawObject().arrayPtr() : nullptr;
  if (!pair || pair->empty()) return;
  defaultTitleLabel()->setText(hotTagNameOf(pair->front()));
  rightTitleLabel_->setText(hotTagNameOf(pair->back()));
  const bool single = pair->size() == 1;
  rightTitleLabel_->setHidden(single);
  sepImageView_->setHidden(single);
}

void QVSearchHotTagCell::labelPressed(const std::shared_ptr<ui::Label>& label) {
  auto item = cellItem();
  const fnd::Array* pair = item ? item->rawObject().arrayPtr() : nullptr;
  if (!pair || pair->empty()) return;
  const fnd::Value& tapped = label == defaultTitleLabel() ? pair->front() : pair->back();
  reportSelectorAction(label, static_cast<uint32_t>(ui::ControlEvent::TouchUpInside), tapped, kTagPressed);
}

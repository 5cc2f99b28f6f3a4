/*
 * Holds a channel header's cover, description and editor avatars, and turns taps on them into the
 * selectors in taps_. The description and avatars views are handed in by setters that attach one
 * shared listener, while the cover is made here and gets its tap in setItem, so makeCoverImageView
 * has to run before that. Pictures are loaded separately: showAvatarOnTableIndexPath takes them
 * from the tag item in the table.
 */
#include "Class/Controllers/Channels/QVTagHeaderCell.h"

#include <string>

#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/AttributedLabel.h"
#include "Platform/UI/Control.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

// The description's links and the editors' taps.
class QVTagHeaderCell::Listener final : public ui::AttributedLabelDelegate, public QVPostAvatarsViewDelegate {
 public:
  explicit Listener(QVTagHeaderCell* cell) : cell_(cell) {}
  void attributedLabelDidSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) override {
    cell_->reportSelectorAction(cell_->descriptionLabel_, ui::ControlEvent::TouchUpInside, fnd::Value(url),
                                cell_->taps_.atUserLink);
  }
  void postAvatarsViewPersonItemDidPressed(QVPostAvatarsView&, const std::shared_ptr<QVPersonItem>& person) override {
    cell_->reportSelectorAction(cell_->avatarsView_, ui::ControlEvent::TouchUpInside,
                                fnd::Value(std::static_pointer_cast<fnd::Object>(person)), cell_->taps_.personItemView);
  }

 private:
  // A plain pointer, because the cell owns the listener: a shared_ptr back would be a cycle that
  // keeps both alive.
  QVTagHeaderCell* cell_;
};

QVTagHeaderCell::QVTagHeaderCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item, TapSelectors taps)
    : QVDefaultCell(style, reuseIdentifier, item), taps_(taps), listener_(std::make_shared<Listener>(this)) {}

QVTagHeaderCell::~QVTagHeaderCell() = default;

void QVTagHeaderCell::makeCoverImageView(const ui::Rect& frame) {
  coverImageView_ = std::make_shared<QVTImageView>(frame);
  // Aspect fill can draw past the frame, hence the clipping. Touches are turned on because setItem
  // puts a tap on this view.
  coverImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  coverImageView_->setClipsToBounds(true);
  coverImageView_->setUserInteractionEnabled(true);
  contentView()->addSubview(coverImageView_);
}

void QVTagHeaderCell::setDescriptionLabel(std::shared_ptr<QVAttributedLabel> label) {
  descriptionLabel_ = std::move(label);
  // The label is used at once, so it must not be null.
  descriptionLabel_->setDelegate(listener_);
}

void QVTagHeaderCell::setAvatarsView(std::shared_ptr<QVPostAvatarsView> view) {
  avatarsView_ = std::move(view);
  avatarsView_->setDelegate(listener_);
}

void QVTagHeaderCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // The flag is set only once a cover exists, so a cell without one is tried again at the next
  // setItem, and a reused cell does not get a second tap action.
  if (coverWired_ || !coverImageView_) return;
  coverWired_ = true;
  std::string selector(taps_.topTagImageView);
  UIViewVyTouch::addTapActionTarget(*coverImageView_,
                                    fnd::guard(this,
                                               [selector](QVTagHeaderCell& cell, const fnd::ObjectRef& sender) {
                                                 cell.reportSelectorAction(sender, ui::ControlEvent::TouchUpInside,
                                                                           fnd::Value(), selector);
                                               }),
                                    nullptr, "topTagImageViewPressed:");
}

void QVTagHeaderCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = table.itemForIndexPath(indexPath);
  auto tag = row ? row->as<QVTagItem>() : nullptr;
  // A row that holds no QVTagItem leaves the pictures as they are.
  if (!tag) return;
  // This cover wins over the plain URL and is asked for at the view's width, cut to a whole
  // number: 320.5 asks for 320. The view therefore needs its proper width by now.
  if (tag->coverV51ImageItem()) {
    coverImageView_->loadImageWithImageUrl(
        tag->coverV51ImageItem()->imageUrlWithSide(static_cast<uint64_t>(coverImageView_->bounds().width())));
  } else if (coverFallsBackToImageUrl_ && tag->imageUrlCover()) {
    coverImageView_->loadImageWithImageUrl(tag->imageUrlCover());
  }
  const auto& editors = tag->editorPersonItems();
  // With no editors the avatars view is not touched, so it may be absent then.
  if (editors && !editors->empty())
    avatarsView_->setPersonItems(*editors, static_cast<int64_t>(editors->size()), false);
}

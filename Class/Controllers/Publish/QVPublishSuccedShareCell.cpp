/*
 * Builds a row that shows a published post's picture beside a success text, then flips to a pair
 * of share buttons. The constructor creates both faces once over the same text area, with the
 * share face hidden. Each setItem call brings the success face back, loads the picture and
 * restarts the delay, after which changeAnimation swaps the two hidden flags inside a flip
 * transition. Taps go through viewTapped, which passes the tapped button on as an action message.
 */
#include "Class/Controllers/Publish/QVPublishSuccedShareCell.h"

#include <algorithm>

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"

namespace {
constexpr double kShareRowHeight = 70;
constexpr double kShareButtonSide = 33;
constexpr double kShareButtonGap = 12;

std::shared_ptr<ui::Label> shareRowLabel(const ui::Rect& frame, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::blackColor());
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setText(text);
  return label;
}
}  // namespace

QVPublishSuccedShareCell::QVPublishSuccedShareCell(long style, const std::string& reuseIdentifier,
                                                   const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Without an item, or with one whose width is not positive, the cell's own bounds decide;
  // without an item the height falls back to 70.
  const double rowWidth = item && item->cellWidth() > 0 ? item->cellWidth() : bounds().width();
  const double rowHeight = item ? item->cellHeight() : kShareRowHeight;
  postImageView_ = std::make_shared<QVTImageView>(ui::Rect{20, 10, 50, 50});
  contentView()->addSubview(postImageView_);
  const double textLeft = postImageView_->frame().maxX() + 10;
  const ui::Rect textFrame{textLeft, 0, rowWidth - textLeft, rowHeight};
  successLabel_ = shareRowLabel(textFrame, "发布成功");
  successLabel_->setBackgroundColor(ui::Color::whiteColor());
  contentView()->addSubview(successLabel_);

  shareContentView_ = std::make_shared<ui::View>(textFrame);
  shareContentView_->setBackgroundColor(ui::Color::clearColor());
  auto shareLabel = shareRowLabel({10, 0, 45, rowHeight}, "分享到:");
  // 45 points wide, or the text's width when that is more (the whole text shows).
  shareLabel->sizeToFit();
  shareLabel->setFrame({10, 0, std::max(45.0, shareLabel->frame().size.width), rowHeight});
  shareContentView_->addSubview(shareLabel);
  double x = shareLabel->frame().maxX();
  const double y = (rowHeight - kShareButtonSide) / 2;
  // Each call moves x along, so the buttons stand in call order: after a label ending at 55, the
  // first spans 67 to 100 and the second 112 to 145.
  auto makeButton = [&](int tag, const char* image) {
    x += kShareButtonGap;
    auto button = std::make_shared<ui::Button>(ui::Rect{x, y, kShareButtonSide, kShareButtonSide});
    button->setTag(tag);
    button->setImage(ui::Image::imageNamed(image), 0);
    button->setHitTestEdgeInsets({-10, -10, -10, -10});
    shareContentView_->addSubview(button);
    x += kShareButtonSide;
    return button;
  };
  friendsButton_ = makeButton(kFriendsTag, "publish_share_weixin_friend");
  momentsButton_ = makeButton(kMomentsTag, "publish_share_weixin_timeline");
  shareContentView_->setHidden(true);
  contentView()->addSubview(shareContentView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// The delayed flip is registered under this pointer, so it is dropped before the cell goes away.
QVPublishSuccedShareCell::~QVPublishSuccedShareCell() { fnd::RunLoop::main().cancelPerforms(this); }

void QVPublishSuccedShareCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  for (const auto& button : {friendsButton_, momentsButton_}) {
    // setItem runs again on reuse, and adding the handlers again could report one tap twice. The
    // flag is set after the loop, so the first pass still wires both buttons.
    if (buttonsWired_) break;
    // The button keeps this handler, so a strong capture would make the button own itself.
    std::weak_ptr<ui::Button> weakButton = button;
    button->addTarget(nullptr, "viewTapped:",
                      fnd::guard(this,
                                 [weakButton](QVPublishSuccedShareCell& cell, const fnd::ObjectRef&) {
                                   if (auto b = weakButton.lock()) cell.viewTapped(b);
                                 }),
                      ui::ControlEvent::TouchUpInside);
  }
  buttonsWired_ = true;
  auto post = item ? item->as<QVPostItem>() : nullptr;
  // A reused cell may already have flipped to the share face.
  successLabel_->setHidden(false);
  shareContentView_->setHidden(true);
  postImageView_->loadImageWithImageUrl(post ? post->imageUrlK() : std::nullopt);
  auto& loop = fnd::RunLoop::main();
  // Cancelling first restarts the wait: a cell bound at 0 s and again at 1.5 s flips at 3.5 s, not
  // at 2.0 s.
  loop.cancelPerforms(this);
  loop.performAfterDelay(this, kFlipDelay, fnd::guard(this, &QVPublishSuccedShareCell::changeAnimation));
}

void QVPublishSuccedShareCell::changeAnimation() {
  auto label = successLabel_;
  auto share = shareContentView_;
  ui::View::transition(contentView(), kFlipDuration, ui::AnimationOption::TransitionFlipFromTop, [label, share] {
    label->setHidden(true);
    share->setHidden(false);
  });
}

void QVPublishSuccedShareCell::viewTapped(const std::shared_ptr<ui::Button>& button) {
  // Both buttons send the same message, so the receiver has to tell them apart by the button, for
  // instance by its tag.
  reportSelectorAction(button, ui::ControlEvent::TouchUpInside, fnd::Value(), "publishSuccedShareCellDidTapWithInfo:");
}

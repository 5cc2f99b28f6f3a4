/*
 * Lays out a row of channel tags that wraps over several lines, folds the surplus behind a "more"
 * button and sets its own height to fit. Titles go from setTagTitles to
 * calculateButtonRectsWithTagTitles, which works out the rectangles, and then to layoutViews,
 * which applies them to buttons made in advance. Without titles a placeholder shows instead. The
 * tag buttons take no touches, so a tap anywhere counts as a press on the whole row and goes to
 * the delegate.
 */
#include "Class/Controllers/Publish/QVPublishChannelView.h"

#include <algorithm>

#include "Class/Controllers/Channels/QVTagButton.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr double kChannelFirstLeft = 15;
constexpr double kChannelLaterLeft = 10;
constexpr double kChannelGap = 5;
}  // namespace

// The fold limit and the views must be in place before titles are set; the other constructor
// relies on this by delegating here first.
QVPublishChannelView::QVPublishChannelView(const ui::Rect& frame, uint64_t maxTagCount) : ui::View(frame) {
  maxTagCount_ = maxTagCount;
  foldLineNumber_ = UIDeviceFWAdditions::largerThan3InchesScreen() ? 3 : 2;
  initViews();
  // Made without titles: the placeholder shows.
  layoutViews();
}

QVPublishChannelView::QVPublishChannelView(const ui::Rect& frame, const std::vector<std::string>& tagTitles,
                                           uint64_t maxTagCount)
    : QVPublishChannelView(frame, maxTagCount) {
  setTagTitles(tagTitles);
}

void QVPublishChannelView::initViews() {
  const double w = bounds().width();
  addChannelImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 8, w - 30, 33});
  UIImageViewTheme::setThemeUIType(*addChannelImageView_, "|Root|Channel|NameBgImageView");
  addSubview(addChannelImageView_);
  addChannelLabel_ = std::make_shared<ui::Label>(ui::Rect{(w - 30 - 60) / 2, 0, 60, 33});
  addChannelLabel_->setFont(ui::Font::boldSystemFont(13));
  addChannelLabel_->setBackgroundColor(ui::Color::clearColor());
  addChannelLabel_->setTextColor(ui::Color::whiteColor());
  addChannelLabel_->setTextAlignment(ui::TextAlignment::Center);
  addChannelLabel_->setText("添加频道");
  addChannelImageView_->addSubview(addChannelLabel_);

  rightArrow_ = std::make_shared<ui::ImageView>(ui::Rect{});
  rightArrow_->setImage(ui::Image::imageNamed("pub_special_next"));
  rightArrow_->sizeToFit();
  const ui::Size arrow = rightArrow_->bounds().size;
  rightArrow_->setFrame(
      {frame().width() - arrow.width - 22.5, bounds().height() / 2 - arrow.height / 2, arrow.width, arrow.height});
  addSubview(rightArrow_);

  moreButton_ = std::make_shared<QVTagButton>(moreString_);
  moreButton_->setUserInteractionEnabled(false);
  addSubview(moreButton_);
  // The buttons are made once, one for each tag allowed, and reused for every set of titles;
  // layoutViews hides the spare ones.
  for (uint64_t i = 0; i < maxTagCount_; ++i) {
    auto button = std::make_shared<QVTagButton>();
    button->setUserInteractionEnabled(false);
    tagButtons_.push_back(button);
    addSubview(button);
  }

  separator_ = std::make_shared<ui::ImageView>(ui::Rect{15, bounds().height() - 1, UIDeviceTools::screenWidth(), 1});
  UIImageViewTheme::setThemeUIType(*separator_, "|Root|TableView|SeperatorLightImageView");
  addSubview(separator_);

  // The view is not yet shared while it is made: the tap finds it from the sender.
  UIViewVyTouch::addTapActionTarget(
      *this,
      [](const fnd::ObjectRef& sender) {
        auto tap = std::dynamic_pointer_cast<ui::GestureRecognizer>(sender);
        if (auto* row = tap ? dynamic_cast<QVPublishChannelView*>(tap->view()) : nullptr) row->viewTapped();
      },
      nullptr, "viewTapped:");
}

// Changes the height of the view before it returns, so an owner that places things below it should
// read the frame afterwards.
void QVPublishChannelView::setTagTitles(const std::vector<std::string>& titles) {
  // Stored before the layout runs, since layoutViews reads tagTitles_. The full list is passed on,
  // but the same limit is applied there, so titles and rectangles share their indexes.
  tagTitles_.assign(titles.begin(), titles.begin() + static_cast<long>(std::min<size_t>(maxTagCount_, titles.size())));
  calculateButtonRectsWithTagTitles(titles);
}

void QVPublishChannelView::calculateButtonRectsWithTagTitles(const std::vector<std::string>& titles) {
  if (titles.empty()) {
    contentHeight_ = bounds().height();
    layoutViews();
    return;
  }
  contentHeight_ = kFirstLineTop;
  const double lineWidth = bounds().width() - rightArrow_->bounds().width() - 30;
  // The width left on the current line; x is where the next tag would start.
  double free = lineWidth;
  double x = kChannelFirstLeft;
  long breaks = 0;
  std::vector<ui::Rect> rects;
  const size_t n = std::min<size_t>(maxTagCount_, titles.size());
  for (size_t i = 0; i < n; ++i) {
    const ui::Size size = QVTagButton::buttonSizeWithTitleConstrainedToWidth(titles[i], lineWidth);
    if (size.width > free) {
      ++breaks;
      // With a fold limit of 3, the first and second breaks open lines two and three, and the
      // third break folds. displayAllTags_ lifts the limit.
      if (breaks < foldLineNumber_ || displayAllTags_) {
        contentHeight_ += kButtonLineHeight;
        free = lineWidth;
        x = kChannelLaterLeft;
        moreButtonRect_ = {};
      } else {
        const ui::Size more = QVTagButton::buttonSizeWithTitleConstrainedToWidth(moreString_, lineWidth);
        // The space left for the "more" button, keeping 10 free at the end. With a line of 280, x
        // = 115 and a button 40 wide, room is 155 and d is 115, so the current tag is squeezed to
        // 115 and the button goes to x = 235. With x = 210, d is only 20, so the tag is left out
        // and the button takes its place.
        const double room = lineWidth - x - 10;
        const double d = room - more.width;
        if (room >= more.width) {
          if (d > more.width) {
            rects.push_back({x, contentHeight_, d, size.height});
            x += d + kChannelGap;
          }
        } else if (!rects.empty()) {
          ui::Rect last = rects.back();
          rects.pop_back();
          // Here d is negative: with x = 250 room is 20 and d is -20, so a last tag 90 wide
          // shrinks to 70 and the button moves back to x = 230.
          const double narrowed = last.width() + d;
          if (narrowed > more.width) {
            last.size.width = narrowed;
            rects.push_back(last);
            x += d;
          } else {
            x -= narrowed + kChannelGap;
          }
        }
        moreButtonRect_ = {x, contentHeight_, more.width, more.height};
        break;
      }
    } else {
      // An empty rectangle means that nothing folds. Clearing it here removes what an earlier set
      // of titles left behind.
      moreButtonRect_ = {};
    }
    rects.push_back({x, contentHeight_, size.width, size.height});
    x += size.width + kChannelGap;
    free -= size.width + kChannelGap;
  }
  tagButtonRects_ = std::move(rects);
  // Until now the height was the top of the last line; this adds that line itself.
  contentHeight_ += kButtonLineHeight;
  layoutViews();
}

// Chooses between tags and placeholder by tagTitles_, and changes only the height of the frame.
void QVPublishChannelView::layoutViews() {
  ui::Rect frame = this->frame();
  if (!tagTitles_.empty()) {
    addChannelImageView_->setHidden(true);
    rightArrow_->setHidden(false);
    const bool folds = !displayAllTags_ && moreButtonRect_ != ui::Rect{};
    moreButton_->setHidden(!folds);
    if (folds) {
      moreButton_->setFrame(moreButtonRect_);
      moreButton_->setTitle(moreString_, ui::ControlState::Normal);
    }
    // After a fold there can be fewer rectangles than titles; a button without a rectangle is
    // hidden.
    const size_t shown = std::min<size_t>(maxTagCount_, tagButtonRects_.size());
    for (size_t i = 0; i < tagButtons_.size(); ++i) {
      const auto& button = tagButtons_[i];
      if (i < shown && i < tagTitles_.size()) {
        button->setHidden(false);
        button->setUserInteractionEnabled(false);
        button->setTitle(tagTitles_[i], ui::ControlState::Normal);
        button->setFrame(tagButtonRects_[i]);
      } else {
        button->setHidden(true);
      }
    }
    frame.size.height = contentHeight_ + 5;
  } else {
    moreButton_->setHidden(true);
    for (const auto& button : tagButtons_) button->setHidden(true);
    addChannelImageView_->setHidden(false);
    rightArrow_->setHidden(true);
    frame.size.height = kEmptyHeight;
  }
  setFrame(frame);
  // Moved after the height is settled, so that the line stays on the bottom edge.
  const ui::Rect line = separator_->frame();
  separator_->setFrame({line.x(), frame.height() - 1, line.width(), line.height()});
}

// Does nothing without a delegate.
void QVPublishChannelView::viewTapped() {
  if (auto d = delegate()) d->publishChannelViewPressed(*this);
}

/*
 * Lays out and paints a navigation bar from a stack of items, of which the top one supplies the
 * side items and title and the one beneath it the back button. Setters store values and mark the
 * bar for layout or display; layoutSubviews() then reconciles the subviews with the items, reusing
 * the buttons and views of the previous pass. The background is painted by the bar itself, or by a
 * separate view at the back when it must reach above the bar, and both go through
 * paintBackground().
 */
#include "Platform/UI/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Button.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace ui {

namespace {
ColorRef navBarDefaultTint() { return Color::rgb(0, 122 / 255.0, 1); }

// The bar's background where it reaches above the bar: painted by the bar.
class NavigationBarBackground : public View {
 public:
  explicit NavigationBarBackground(std::function<void(GraphicsContext&, const Rect&)> paint)
      : paint_(std::move(paint)) {
    setOpaque(false);
    setUserInteractionEnabled(false);
  }
  std::string className() const override { return "NavigationBarBackground"; }
  // Passes the full bounds rather than the rectangle asked for, so a background image is scaled to
  // the whole area even on a partial redraw.
  void drawRect(GraphicsContext& context, const Rect&) override { paint_(context, bounds()); }

 private:
  std::function<void(GraphicsContext&, const Rect&)> paint_;
};
}  // namespace

NavigationBar::NavigationBar() : NavigationBar(Rect{0, 0, 320, kHeight}) {}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) { build(); }

void NavigationBar::build() {
  setOpaque(false);
  titleLabel_ = std::make_shared<Label>(Rect{0, 0, 0, 0});
  titleLabel_->setTextAlignment(TextAlignment::Center);
  defaultTitleFont_ = Font::boldSystemFont(17);
  defaultTitleColor_ = Color::blackColor();
  titleLabel_->setFont(defaultTitleFont_);
  titleLabel_->setTextColor(defaultTitleColor_);
  // Starts at y = height, just below the bar's own bounds, so it takes no space from the items.
  hairline_ = std::make_shared<ImageView>(Rect{0, bounds().height(), bounds().width(), kHairlineHeight});
  hairline_->setBackgroundColor(Color::gray(0, 0.3));
  hairline_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
  addSubview(hairline_);
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
  // With fewer than two items there is nothing to go back to; the check also keeps size() - 2 from
  // wrapping.
  return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
  // Later code dereferences items without checking, so nulls are dropped here.
  std::erase(items, nullptr);
  items_ = std::move(items);
  // Needs the bar to be owned by a shared_ptr already, so this cannot be called from the
  // constructor.
  auto self = std::static_pointer_cast<View>(shared_from_this());
  for (auto& item : items_) item->setBar(self);
  setNeedsLayout();
  layoutIfNeeded();
}

void NavigationBar::setBarTintColor(ColorRef c) {
  barTintColor_ = std::move(c);
  setNeedsDisplay();
  if (backgroundView_) backgroundView_->setNeedsDisplay();
}

void NavigationBar::setBackgroundExtension(double points) {
  // Negative values count as 0, which removes the background view and hands painting back to
  // drawRect().
  points = std::max(0.0, points);
  if (points == backgroundExtension_) return;
  backgroundExtension_ = points;
  if (points > 0 && !backgroundView_) {
    // The bar owns the background view, which owns this closure; a weak reference avoids a cycle.
    auto weak = weak_from_this();
    backgroundView_ = std::make_shared<NavigationBarBackground>([weak](GraphicsContext& context, const Rect& area) {
      if (auto self = weak.lock()) static_cast<const NavigationBar&>(*self).paintBackground(context, area);
    });
    insertSubview(backgroundView_, 0);
  } else if (points == 0 && backgroundView_) {
    backgroundView_->removeFromSuperview();
    backgroundView_.reset();
  }
  setNeedsDisplay();
  setNeedsLayout();
  layoutIfNeeded();
}

// Index at which new item views are inserted: 1 when the background view occupies index 0, so that
// they land above it, else 0.
size_t NavigationBar::itemsBaseIndex() const {
  return backgroundView_ && backgroundView_->superviewPtr() == this ? 1 : 0;
}

ImageRef NavigationBar::backgroundImage(BarMetrics metrics) const {
  return metrics == BarMetrics::Default ? backgroundImage_ : compactBackgroundImage_;
}

void NavigationBar::setBackgroundImage(ImageRef image, BarMetrics metrics) {
  (metrics == BarMetrics::Default ? backgroundImage_ : compactBackgroundImage_) = std::move(image);
  setNeedsDisplay();
  if (backgroundView_) backgroundView_->setNeedsDisplay();
}

void NavigationBar::setShadowImage(ImageRef image) {
  shadowImage_ = std::move(image);
  hairline_->setImage(shadowImage_);
  // The grey line and the image exclude each other: a null image brings the grey back.
  hairline_->setBackgroundColor(shadowImage_ ? nullptr : Color::gray(0, 0.3));
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
  titleAttributes_ = std::move(attributes);
  setNeedsLayout();
}

// Returns a custom view untouched, else the button kept for this item from the last layout, or a
// new one. The button's look is refreshed from the item at each call, so changes to the item show
// after the next layout.
std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItemRef& item) {
  if (item->customView()) return item->customView();
  std::shared_ptr<Button> button;
  if (auto it = itemButtons_.find(item.get()); it != itemButtons_.end()) button = it->second;
  if (!button) {
    button = Button::buttonWithType(ButtonType::Custom);
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget(
        nullptr, "barItemTapped",
        [weak](const fnd::ObjectRef&) {
          if (auto i = weak.lock()) i->sendAction();
        },
        ControlEvent::TouchUpInside);
  }
  // The item's own tint wins, then the bar's, then the default blue.
  ColorRef tint = item->tintColor() ? item->tintColor() : (tintColor() ? tintColor() : navBarDefaultTint());
  button->setImage(item->image(), ControlState::Normal);
  button->setTitle(item->title(), ControlState::Normal);
  button->setTitleColor(tint, ControlState::Normal);
  // A disabled item is drawn dimmed, as the platform draws it.
  if (tint) button->setTitleColor(tint->withAlpha(0.35), ControlState::Disabled);
  button->titleLabel()->setFont(item->style() == BarButtonItemStyle::Done ? Font::boldSystemFont(17)
                                                                          : Font::systemFont(17));
  button->setEnabled(item->isEnabled());
  item->setDrawnButton(button);
  button->sizeToFit();
  // Comes after sizeToFit(), which would otherwise overwrite the fixed width. The fitted height is
  // kept.
  if (item->width() > 0) button->setFrame({0, 0, item->width(), button->bounds().height()});
  return button;
}

void NavigationBar::layoutSubviews() {
  // Views shown now are kept in place; only new ones are inserted (below the
  // views callers added) and only views no longer shown are taken out, so a
  // layout pass that changes nothing marks nothing.
  std::vector<std::shared_ptr<View>> shown;
  // Collects only the buttons used in this pass. It replaces itemButtons_ at the end, so buttons
  // of items no longer shown are let go.
  std::map<const BarButtonItem*, std::shared_ptr<Button>> buttons;
  leftViews_.clear();
  rightViews_.clear();
  titleView_.reset();
  hairline_->setFrame({0, bounds().height(), bounds().width(), kHairlineHeight});
  if (backgroundView_) {
    if (backgroundView_->superviewPtr() != this) insertSubview(backgroundView_, 0);
    // An extension of 20 on a bar 44 high gives y = -20 and height 64, so the bottom edges still
    // meet.
    const Rect under{0, -backgroundExtension_, bounds().width(), bounds().height() + backgroundExtension_};
    if (!(backgroundView_->frame() == under)) backgroundView_->setFrame(under);
  }
  // Read after the background view has been put back, since its presence shifts the index.
  const size_t itemsBase = itemsBaseIndex();
  const double h = bounds().height();
  // Centres a view vertically and keeps its size: a view 33 high in a bar of 44 gets y =
  // floor(5.5) = 5. The frame is set only if it differs, and the view inserted only if it is not
  // already in this bar.
  auto place = [&](const std::shared_ptr<View>& v, double x) {
    Rect f = v->frame();
    Rect want{x, std::floor((h - f.height()) / 2), f.width(), f.height()};
    if (!(f == want)) v->setFrame(want);
    if (v->superviewPtr() != this) insertSubview(v, itemsBase);
    shown.push_back(v);
  };
  auto itemView = [&](const BarButtonItemRef& item) {
    auto v = viewForItem(item);
    if (auto b = std::dynamic_pointer_cast<Button>(v); b && !item->customView()) buttons[item.get()] = b;
    return v;
  };

  bool showBack = false;
  if (auto top = topItem()) {
    const double margin = itemMargin(bounds().width());
    double leftEdge = margin;
    // Left items of the top item take the place of the back button, even when there is an item to
    // go back to.
    if (!top->leftBarButtonItems().empty()) {
      for (auto& item : top->leftBarButtonItems()) {
        auto v = itemView(item);
        place(v, leftEdge);
        leftEdge += v->frame().width() + kItemSpacing;
        leftViews_.push_back(v);
      }
    } else if (auto back = backItem(); back && !top->hidesBackButton()) {
      showBack = true;
      // The label comes from the previous item: its back button item's title if not empty, else
      // its own title, else "Back".
      std::string title = back->backBarButtonItem() && !back->backBarButtonItem()->title().empty()
                              ? back->backBarButtonItem()->title()
                              : (back->title().empty() ? "Back" : back->title());
      if (!backButton_) {
        backButton_ = Button::buttonWithType(ButtonType::Custom);
        backButton_->titleLabel()->setFont(Font::systemFont(17));
        backButton_->addTarget(
            nullptr, "backTapped",
            [this](const fnd::ObjectRef&) {
              // Holds a strong reference during the action, so the bar outlives the call even if
              // the action drops its last other owner.
              auto keep = weak_from_this().lock();
              if (keep && backAction_) backAction_();
            },
            ControlEvent::TouchUpInside);
      }
      backButton_->setTitle(title, ControlState::Normal);
      backButton_->setTitleColor(tintColor() ? tintColor() : navBarDefaultTint(), ControlState::Normal);
      backButton_->sizeToFit();
      leftEdge = kBackButtonMargin;
      place(backButton_, leftEdge);
      leftEdge += backButton_->frame().width() + kItemSpacing;
    }

    // Right items are placed from the edge inwards, so the first in the list is the outermost.
    // rightEdge ends up as the limit for the title.
    double rightEdge = bounds().width() - margin;
    for (auto& item : top->rightBarButtonItems()) {
      auto v = itemView(item);
      rightEdge -= v->frame().width();
      place(v, rightEdge);
      rightEdge -= kItemSpacing;
      rightViews_.push_back(v);
    }

    // The title centred on the bar, kept between the side items.
    std::shared_ptr<View> title;
    if (top->titleView()) {
      title = top->titleView();
      titleView_ = title;
    } else {
      // Label setters mark this bar for layout: set only what changed.
      FontRef font = titleAttributes_.font ? titleAttributes_.font : defaultTitleFont_;
      ColorRef color = titleAttributes_.foregroundColor ? titleAttributes_.foregroundColor : defaultTitleColor_;
      if (titleLabel_->text() != top->title()) titleLabel_->setText(top->title());
      if (titleLabel_->font() != font) titleLabel_->setFont(font);
      if (titleLabel_->textColor() != color) titleLabel_->setTextColor(color);
      // Applied only when a shadow is given; without one, the label's current shadow settings are
      // left as they are.
      if (titleAttributes_.shadow) {
        titleLabel_->setShadowColor(titleAttributes_.shadow->color);
        titleLabel_->setShadowOffset(titleAttributes_.shadow->offset);
      }
      titleLabel_->sizeToFit();
      title = titleLabel_;
    }
    Rect f = title->frame();
    double width = std::min(f.width(), std::max(0.0, rightEdge - leftEdge));
    // In a bar 320 wide with edges at 100 and 300, a title of 160 would centre at x = 80 but is
    // moved to 100. The inner max keeps the upper bound from falling below the lower, which
    // std::clamp requires.
    double x = std::clamp(std::floor((bounds().width() - width) / 2), leftEdge, std::max(leftEdge, rightEdge - width));
    // The narrowed width must be set first, because place() takes the size from the frame. It then
    // corrects y.
    title->setFrame({x, f.y(), width, f.height()});
    place(title, x);
  }
  // When no back button is due, the old one is dropped, and a later pass builds a fresh one.
  if (!showBack && backButton_) {
    if (backButton_->superviewPtr() == this) backButton_->removeFromSuperview();
    backButton_.reset();
  }
  // The superview check leaves alone a view that has meanwhile been moved into another parent,
  // such as a custom view reused elsewhere.
  for (auto& v : shownViews_)
    if (std::find(shown.begin(), shown.end(), v) == shown.end() && v->superviewPtr() == this) v->removeFromSuperview();
  shownViews_ = std::move(shown);
  itemButtons_ = std::move(buttons);
}

void NavigationBar::drawRect(GraphicsContext& context, const Rect&) {
  // With an extension the background view paints it all, the strip above included.
  if (!backgroundView_) paintBackground(context, bounds());
}

void NavigationBar::paintBackground(GraphicsContext& context, const Rect& area) const {
  // An image takes precedence over the tint colour, which is then not painted at all.
  if (backgroundImage_) {
    context.drawImage(*backgroundImage_, area);
    return;
  }
  ColorRef fill = barTintColor_ ? barTintColor_ : Color::gray(0.97);
  context.fillRect(area, *fill);
}

}  // namespace ui

/*
 * Creates all its tabs in the constructor, lays them side by side in a scroll view and then moves
 * the selection among them. Taps and selectTabAtIndex run through setActiveTabIndexWithMovedRatio,
 * which updates the selected look, the sliding indicator and the scroll position, and only then
 * reach the delegate. The tabs' positions and the scrollable width are fixed at construction,
 * while titles and the display option can be changed later on the existing tabs.
 */
#include "Class/Controllers/RUXI-Common/QVViewPager.h"

#include <algorithm>

#include "Class/Controllers/RUXI-Common/TabView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/ScrollView.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVViewPager::QVViewPager(const ui::Rect& frame, std::vector<std::string> tabItems, unsigned displayOption,
                         ui::FontRef font, std::vector<std::string> tabImages)
    : ui::View(frame), tabItems_(std::move(tabItems)), displayOption_(displayOption) {
  tabFont_ = font ? std::move(font) : ui::Font::boldSystemFont(15);
  tabCount_ = tabItems_.size();
  const double W = frame.width(), H = frame.height();
  tabHeight_ = H;
  // The check avoids dividing by zero when there are no tabs.
  minTabWidth_ = tabCount_ ? W / static_cast<double>(tabCount_) : W;
  switch (displayOption_ & 0xF0000u) {
    case 0: setBackgroundColor(UIColorRUXI::ruxiTransparentWhiteColor()); break;
    case 0x20000:
    case 0x30000: setBackgroundColor(ui::Color::clearColor()); break;
    default: setBackgroundColor(ui::Color::whiteColor()); break;
  }
  auto line = [this](const ui::Rect& r, const char* type) {
    auto v = std::make_shared<ui::ImageView>(r);
    UIImageViewTheme::setThemeUIType(*v, type);
    v->setFrame(r);
    addSubview(v);
  };
  if (displayOption_ & 0x1) line({0, 0, W, 1}, "|Root|TableView|SeperatorLightImageView");
  // This line starts at y = H, just below the strip's own bounds, so it shows only while the strip
  // does not clip its subviews.
  if (displayOption_ & 0x2) line({0, H, UIDeviceTools::screenWidth(), 8}, "|Root|NavigationBar|ShadowImageView");
  if (displayOption_ & 0x4) line({0, H - 1, W, 1}, "|Root|TableView|SeperatorLightImageView");
  pagerView_ = std::make_shared<ui::ScrollView>(RoundedRectMake(0, 0, W, H));
  pagerView_->setScrollsToTop(false);
  pagerView_->setShowsHorizontalScrollIndicator(false);
  pagerView_->setShowsVerticalScrollIndicator(false);
  addSubview(pagerView_);
  if (minTabWidth_ < kMinTabWidth) minTabWidth_ = kMinTabWidth;
  // The slots must exist before the loop below, because tabViewAtIndex indexes this list to see
  // whether a tab is already built.
  tabs_.assign(tabCount_, nullptr);
  if (!tabImages.empty()) {
    // Padding to one entry per tab lets tabViewAtIndex index the list freely when fewer images
    // than tabs are given; surplus images are dropped.
    images_.assign(tabCount_, "");
    for (size_t i = 0; i < tabCount_ && i < tabImages.size(); ++i) images_[i] = tabImages[i];
  }
  setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  centerCurrentTab_ = true;
  double x = 0;
  for (unsigned long i = 0; i < tabCount_; ++i) {
    double textWidth =
        NSStringVyLabelHeight::widthWithFontConstrainedheight(tabItems_[i], tabFont_, tabFont_->lineHeight());
    // tabViewAtIndex reads this member for the new tab's size, so it is set first, and after the
    // loop it holds the last tab's width. With W 320 and 4 tabs the minimum is 80: a title 50 wide
    // gives 80, one 75 wide gives 95. With 8 tabs the share of 40 is raised to 60, and the row of
    // at least 480 scrolls.
    tabWidth_ = std::max(textWidth + 20, minTabWidth_);
    auto tab = tabViewAtIndex(i);
    tab->setTitle(tabItems_[i]);
    tab->setFrame({x, 0, tabWidth_, H});
    pagerView_->addSubview(tab);
    // The strip is found from the tapped tab (tab, row, strip), as the strip
    // cannot be referred to while it is being made.
    tab->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(nullptr, "tabViewTapped:", [](const fnd::ObjectRef& sender) {
          auto g = std::dynamic_pointer_cast<ui::GestureRecognizer>(sender);
          ui::View* row = g && g->view() ? g->view()->superviewPtr() : nullptr;
          if (auto* strip = dynamic_cast<QVViewPager*>(row ? row->superviewPtr() : nullptr))
            strip->tabViewTapped(sender);
        }));
    x += tab->frame().width();
  }
  pagerView_->setContentSize({x, tabHeight_});
}

std::shared_ptr<TabView> QVViewPager::tabViewAtIndex(unsigned long index) {
  if (index >= tabCount_) return nullptr;
  if (tabs_[index]) return tabs_[index];
  std::string image = images_.empty() ? "" : images_[index];
  auto tab = std::make_shared<TabView>(ui::Rect{0, 0, tabWidth_, tabHeight_}, tabFont_, image,
                                       (displayOption_ & 0xF0000u) == 0x30000u);
  // The last tab has no neighbour to be separated from, so its line is hidden under every option.
  tab->setHideSeperator(index + 1 == tabCount_ || (displayOption_ & 0x100u));
  tab->setClipsToBounds(true);
  tab->setTag(static_cast<long>(index));
  tab->setDisplayOption(displayOption_);
  tabs_[index] = tab;
  return tab;
}

void QVViewPager::setActiveTabIndexWithMovedRatio(unsigned long index, double ratio) {
  // Deselecting comes before selecting, so activating the tab that is already active leaves it
  // selected.
  if (auto old = tabViewAtIndex(activeTabIndex_)) old->setSelected(false);
  auto tab = tabViewAtIndex(index);
  if (tab) tab->setSelected(true);
  // Clearing the low 20 bits leaves the indicator style: 0x400104 gives 0x400000. Only the two
  // sliding styles are handled here; the tabs receive the whole option themselves.
  const unsigned style = displayOption_ & ~0xFFFFFu;
  if (tab && (style == 0x300000 || style == 0x400000)) {
    const ui::Rect t = tab->frame();
    ui::Rect target = RoundedRectMake(t.x(), t.maxY() - (style == 0x300000 ? 2 : 3), t.width(), 2);
    if (!underlineImageView_) {
      // The first indicator is created at its target, so it appears in place and slides only on
      // later changes.
      underlineImageView_ = std::make_shared<ui::ImageView>(target);
      if (style == 0x300000) {
        underlineImageView_->setImage(UIImageDrawing::imageWithColor(UIColorRUXI::ruxiRedColor()));
      } else {
        underlineImageView_->setImage(ui::Image::imageNamed("viewpager_bottom_dot"));
        underlineImageView_->setContentMode(ui::ContentMode::Center);
      }
    }
    if (!underlineImageView_->superviewPtr()) addSubview(underlineImageView_);
    // The animation block holds its own reference to the image view and does not depend on this
    // object.
    auto underline = underlineImageView_;
    ui::View::animate(0.2, 0, ui::AnimationOption::BeginFromCurrentState,
                      [underline, target] { underline->setFrame(target); });
  }
  activeTabIndex_ = index;
  if (!tab) return;
  // Centre the active tab in the strip as far as the row allows.
  ui::Rect r = tab->frame();
  const double tw = r.width();
  // A positive ratio shifts the centring target by that share of the tab's width, so 0.5 on a tab
  // 80 wide moves it 40 to the right; setActiveTabIndex passes -1 for no shift.
  if (ratio > 0) r = r.offsetBy(ratio * tw, 0);
  const double W = bounds().width();
  // The left edge that centres the tab is kept within the row. In a strip 320 wide with 8 tabs of
  // 60, tab 3 at 180 gives 180 + 30 - 160 = 50, while tab 6 at 360 gives 230, which would end at
  // 550 and is pulled back to 480 - 320 = 160.
  double x = std::max(0.0, r.x() + tw / 2 - W / 2);
  const double content = pagerView_->contentSize().width;
  if (x + W > content) x = content - W;
  pagerView_->scrollRectToVisible({x, r.y(), W, r.height()}, true);
}

void QVViewPager::selectTabAtIndex(unsigned long index) {
  setActiveTabIndex(index);
  // The delegate hears after the switch, so activeTabIndex() already answers the new tab.
  if (auto d = delegate()) d->viewPagerDidChangeTabToIndex(*this, activeTabIndex_);
}

void QVViewPager::tabViewTapped(const fnd::ObjectRef& recognizer) {
  auto g = std::dynamic_pointer_cast<ui::GestureRecognizer>(recognizer);
  if (!g || !g->view()) return;
  // The tapped view is matched by identity, and a recognizer on a view that is not one of the tabs
  // selects nothing.
  for (unsigned long i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].get() == g->view()) return selectTabAtIndex(i);
}

void QVViewPager::resetTabItems(std::vector<std::string> titles) {
  tabItems_ = std::move(titles);
  // Both lengths bound the loop, and titles beyond the existing tabs create no new ones.
  for (unsigned long i = 0; i < tabs_.size() && i < tabItems_.size(); ++i)
    if (tabs_[i]) tabs_[i]->setTitle(tabItems_[i]);
}

void QVViewPager::setDisplayOption(unsigned option) {
  // The indicator style is read from here at the next activation, but the background and edge
  // lines were chosen in the constructor and stay as they are.
  displayOption_ = option;
  for (const auto& tab : tabs_)
    if (tab) tab->setDisplayOption(option);
}

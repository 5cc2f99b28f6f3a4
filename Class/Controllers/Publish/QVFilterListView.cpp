/*
 * Shows filter items as a horizontal strip of equally spaced switches and keeps their on and off
 * states consistent. The item's selection style decides the rule: style 0 allows one selected
 * switch, tracked by a pointer; style 1 switches form a group where turning one on turns the
 * others off; style 2 is left unchanged by a tap. A tap asks the delegate first and then applies
 * the answer, while the toggle methods set the state without asking. Items are matched by pointer,
 * not by content, and positions follow from the order of filterSwitchViews_.
 */
#include "Class/Controllers/Publish/QVFilterListView.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Publish/QVFilterItem.h"
#include "Class/Controllers/Publish/QVFilterSwitchView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ScrollView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

std::shared_ptr<QVFilterListView> QVFilterListView::make(const ui::Rect& frame,
                                                         const std::vector<std::shared_ptr<QVFilterItem>>& items,
                                                         const std::shared_ptr<QVFilterListViewDelegate>& delegate,
                                                         const std::shared_ptr<QVFilterItem>& initialItem,
                                                         ui::Size switchSize, double horizontalSpacing) {
  // The switches are built by setUp and not in the constructor, because an object can't hand out
  // shared pointers to itself until a shared_ptr owns it.
  auto list = std::make_shared<QVFilterListView>(frame);
  list->setUp(items, delegate, initialItem, switchSize, horizontalSpacing);
  return list;
}

void QVFilterListView::setUp(const std::vector<std::shared_ptr<QVFilterItem>>& items,
                             const std::shared_ptr<QVFilterListViewDelegate>& delegate,
                             const std::shared_ptr<QVFilterItem>& initialItem, ui::Size switchSize,
                             double horizontalSpacing) {
  filterDelegate_ = delegate;
  // The sizes and the spacing must be set before build, which computes every frame from them.
  switchViewWidth_ = switchSize.width;
  switchViewHeight_ = switchSize.height;
  horizontalSpacing_ = std::round(horizontalSpacing);
  build(items, initialItem);
}

QVFilterListView::QVFilterListView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::blackColor());
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, frame.width(), frame.height()});
  scrollView_->setShowsHorizontalScrollIndicator(false);
  addSubview(scrollView_);
}

QVFilterListView::~QVFilterListView() = default;

// One gap precedes each switch. With a gap of 10 and switches 60 wide, index 2 starts at 10 + 2 *
// 70 = 150. Vertically the switch is centred: 80 high in a strip of 100 gives y = 10.
ui::Rect QVFilterListView::switchFrame(size_t index) const {
  const double x = horizontalSpacing_ + static_cast<double>(index) * (horizontalSpacing_ + switchViewWidth_);
  const double y = (bounds().height() - switchViewHeight_) / 2;
  return {std::round(x), std::round(y), std::round(switchViewWidth_), std::round(switchViewHeight_)};
}

// Counts a gap after the last switch as well: five switches of 60 with gaps of 10 need 10 + 5 * 70
// = 360.
ui::Size QVFilterListView::contentSizeForCount(size_t n) const {
  return {horizontalSpacing_ + static_cast<double>(n) * (horizontalSpacing_ + switchViewWidth_), bounds().height()};
}

// Chooses the first scroll position for selected index c of n switches. With steps of 70 and ten
// switches, index 5 gives (5 - 2) * 70 = 210, which leaves two switches visible before it. Index 7
// is among the last three, so the strip goes to its end: 710 - 320 = 390 on a screen 320 wide. The
// content size must be set before this is called.
double QVFilterListView::initialOffset(size_t c, size_t n) const {
  // The end of the strip; never before its start when the strip is narrower than the screen.
  if (n >= 4 && c + 3 >= n) return std::max(0.0, scrollView_->contentSize().width - UIDeviceTools::screenWidth());
  return c > 2 ? static_cast<double>(c - 2) * (horizontalSpacing_ + switchViewWidth_) : 0;
}

// Leaves the gap before the switch in view: index 2 scrolls to 140 while the switch itself starts
// at 150. The result is not limited to the scrollable range.
double QVFilterListView::offsetOfIndex(size_t index) const {
  return static_cast<double>(index) * (horizontalSpacing_ + switchViewWidth_);
}

std::shared_ptr<QVFilterSwitchView> QVFilterListView::makeSwitch(const std::shared_ptr<QVFilterItem>& item,
                                                                 size_t index) {
  auto view = std::make_shared<QVFilterSwitchView>(switchFrame(index), item);
  // The tap action belongs to the switch, so a strong pointer captured in it would make the switch
  // keep itself alive.
  std::weak_ptr<QVFilterSwitchView> weakSwitch = view;
  UIViewVyTouch::addTapActionTarget(*view,
                                    fnd::guard(this,
                                               [weakSwitch](QVFilterListView& list, const fnd::ObjectRef&) {
                                                 if (auto tapped = weakSwitch.lock()) list.filterViewTapped(tapped);
                                               }),
                                    nullptr, "filterViewTapped:");
  return view;
}

// Needed after each insertion or removal, since a switch's frame depends on its index and the
// content width on the count.
void QVFilterListView::layoutSwitches() {
  for (size_t i = 0; i < filterSwitchViews_.size(); ++i) filterSwitchViews_[i]->setFrame(switchFrame(i));
  scrollView_->setContentSize(contentSizeForCount(filterSwitchViews_.size()));
}

void QVFilterListView::build(const std::vector<std::shared_ptr<QVFilterItem>>& items,
                             const std::shared_ptr<QVFilterItem>& initialItem) {
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    // At the item's first place in the list (an item given twice shares it).
    const auto first = static_cast<size_t>(std::find(items.begin(), items.end(), item) - items.begin());
    auto view = makeSwitch(item, first);
    // A null initial item leaves every switch off.
    view->setOn(item && item == initialItem);
    if (item && item->selectionStyle() == 0 && view->isOn()) currentSelectedSingletonSwitchView_ = view;
    if (item && item->selectionStyle() == 1) mutipleSelectionSwitchViews_.push_back(view);
    filterSwitchViews_.push_back(view);
    scrollView_->addSubview(view);
  }
  // Comes before the offset below, because initialOffset reads the content width to find the end
  // of the strip.
  scrollView_->setContentSize(contentSizeForCount(items.size()));
  const auto found = std::find(items.begin(), items.end(), initialItem);
  // An initial item that isn't in the list counts as index 0, so the strip starts at its
  // beginning.
  const size_t c = initialItem && found != items.end() ? static_cast<size_t>(found - items.begin()) : 0;
  scrollView_->setContentOffset({initialOffset(c, items.size()), 0});
}

void QVFilterListView::reloadFilterItems(const std::vector<std::shared_ptr<QVFilterItem>>& items) {
  for (const auto& item : items) {
    // Items not shown in the list are skipped; an item shown twice has only its first switch
    // refreshed.
    const long index = filterViewIndexWithFilterItem(item);
    if (index >= 0) filterSwitchViews_[static_cast<size_t>(index)]->reloadWithFilterItem(item);
  }
}

void QVFilterListView::insertFilterItems(const std::vector<std::shared_ptr<QVFilterItem>>& items, size_t fromIndex,
                                         bool scroll) {
  // An index equal to the count appends; a larger one inserts nothing.
  if (fromIndex > filterSwitchViews_.size()) return;
  for (size_t i = 0; i < items.size(); ++i) {
    auto view = makeSwitch(items[i], fromIndex + i);
    view->setOn(false);
    // Each new switch goes one place after the previous one, which keeps the given order. Two
    // items inserted at 1 take indexes 1 and 2, and the switch that was at 1 moves to 3. The old
    // frames are corrected by layoutSwitches after the loop.
    filterSwitchViews_.insert(filterSwitchViews_.begin() + static_cast<long>(fromIndex + i), view);
    scrollView_->addSubview(view);
    if (items[i] && items[i]->selectionStyle() == 1) mutipleSelectionSwitchViews_.push_back(view);
  }
  layoutSwitches();
  if (scroll) scrollView_->setContentOffset({offsetOfIndex(fromIndex), 0}, true);
}

void QVFilterListView::removeFilterItems(const std::vector<std::shared_ptr<QVFilterItem>>& items) {
  auto removed = [&](const std::shared_ptr<QVFilterSwitchView>& view) {
    return std::find(items.begin(), items.end(), view->filterItem()) != items.end();
  };
  // The views are taken off the screen before the erase, while the vector still holds all of them.
  for (const auto& view : filterSwitchViews_)
    if (removed(view)) view->removeFromSuperview();
  filterSwitchViews_.erase(std::remove_if(filterSwitchViews_.begin(), filterSwitchViews_.end(), removed),
                           filterSwitchViews_.end());
  // The style 1 group has its own list and must drop the same switches, or later selections would
  // go on changing removed views.
  mutipleSelectionSwitchViews_.erase(
      std::remove_if(mutipleSelectionSwitchViews_.begin(), mutipleSelectionSwitchViews_.end(), removed),
      mutipleSelectionSwitchViews_.end());
  layoutSwitches();
}

void QVFilterListView::scrollToFilterIndex(size_t index, bool animated) {
  if (index >= filterSwitchViews_.size()) return;
  scrollView_->setContentOffset({offsetOfIndex(index), 0}, animated);
}

void QVFilterListView::scrollToFilterItem(const std::shared_ptr<QVFilterItem>& item, bool animated) {
  const long index = filterViewIndexWithFilterItem(item);
  if (index >= 0) scrollToFilterIndex(static_cast<size_t>(index), animated);
}

void QVFilterListView::toggleFilterItem(const std::shared_ptr<QVFilterItem>& item, bool on) {
  const long index = filterViewIndexWithFilterItem(item);
  if (index >= 0) toggleFilterSwitchView(filterSwitchViews_[static_cast<size_t>(index)], on);
}

// Acts on the first switch whose text equals the name; an item without text never matches.
void QVFilterListView::toggleFilterWithName(const std::string& name, bool on) {
  const long index = filterViewIndexWithFilterName(name);
  if (index >= 0) toggleFilterSwitchView(filterSwitchViews_[static_cast<size_t>(index)], on);
}

void QVFilterListView::toggleFilterItems(const std::vector<std::shared_ptr<QVFilterItem>>& items, bool on) {
  for (const auto& item : items)
    if (item && item->selectionStyle() != 2) toggleFilterItem(item, on);
}

// A switch without an item is handled as style 0. Turning a style 0 switch on turns off the
// tracked one and takes its place; turning the tracked one off leaves no selection. Turning a
// style 1 switch off doesn't affect the rest of its group.
void QVFilterListView::toggleFilterSwitchView(const std::shared_ptr<QVFilterSwitchView>& view, bool on) {
  view->setOn(on);
  const uint64_t style = view->filterItem() ? view->filterItem()->selectionStyle() : 0;
  if (on) {
    if (style == 1) {
      for (const auto& other : mutipleSelectionSwitchViews_)
        if (other != view) other->setOn(false);
    } else if (style == 0) {
      if (currentSelectedSingletonSwitchView_ && currentSelectedSingletonSwitchView_ != view)
        currentSelectedSingletonSwitchView_->setOn(false);
      currentSelectedSingletonSwitchView_ = view;
    }
  } else if (style == 0 && currentSelectedSingletonSwitchView_ == view) {
    currentSelectedSingletonSwitchView_.reset();
  }
}

void QVFilterListView::filterViewTapped(const std::shared_ptr<QVFilterSwitchView>& view) {
  auto delegate = filterDelegate();
  if (!delegate || !view) return;
  // Keeps the list alive through the call, in case the delegate lets go of its last reference.
  auto self = std::static_pointer_cast<QVFilterListView>(shared_from_this());
  const bool accepted = delegate->filterListViewSelectedFilterWithFilterSwitchView(*this, view->filterItem(), *view);
  const uint64_t style = view->filterItem() ? view->filterItem()->selectionStyle() : 0;
  // For style 2 the delegate has been told and that is all; its answer is ignored.
  if (style == 2) return;
  if (accepted) {
    view->setOn(true);
    if (style == 0) {
      if (currentSelectedSingletonSwitchView_ != view) {
        if (currentSelectedSingletonSwitchView_) currentSelectedSingletonSwitchView_->setOn(false);
        currentSelectedSingletonSwitchView_ = view;
      }
    } else if (style == 1) {
      for (const auto& other : mutipleSelectionSwitchViews_)
        if (other != view) other->setOn(false);
    }
  } else if (style == 1 || currentSelectedSingletonSwitchView_ != view) {
    // A refusal turns the switch off, except for the selected style 0 switch, which stays on. A
    // style 1 switch that is on can thus be turned off by a refused tap.
    view->setOn(false);
  }
}

// Returns -1 when nothing matches, so callers test the sign before converting the result to an
// unsigned index.
long QVFilterListView::filterViewIndexWithFilterItem(const std::shared_ptr<QVFilterItem>& item) const {
  for (size_t i = 0; i < filterSwitchViews_.size(); ++i)
    if (filterSwitchViews_[i]->filterItem() == item) return static_cast<long>(i);
  return -1;
}

long QVFilterListView::filterViewIndexWithFilterName(const std::string& name) const {
  for (size_t i = 0; i < filterSwitchViews_.size(); ++i) {
    const auto& item = filterSwitchViews_[i]->filterItem();
    if (item && item->btnText() == name) return static_cast<long>(i);
  }
  return -1;
}

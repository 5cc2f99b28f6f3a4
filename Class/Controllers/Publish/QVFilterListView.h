// QVFilterListView: a horizontal, scrollable strip of filter switches, one per
// filter item, in strip order. An item's selection style rules a tap:
// 0 one choice among all style-0 items; 1 one choice within the group of
// style-1 items; 2 a tap only asks the delegate and switches nothing. The
// delegate is asked on every tap and may refuse: a refused style-0 tap turns
// the switch off unless it is the current single choice, a refused style-1 tap
// turns it off. Items are compared by identity; "by name" is the button text.
//
// Switch i sits at (spacing + i x (spacing + width), centred in the strip's
// height); the content is spacing + n x (spacing + width) wide. The strip
// opens at the end when it has at least four items and the initial item is one
// of the last three, else two switches before the initial one (or at 0).
// Nothing in the client shows the strip yet. QVMultilineFilterListView lays
// the same switches out as a paged grid through the protected geometry hooks.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVFilterItem;
class QVFilterListView;
class QVFilterSwitchView;
namespace ui {
class ScrollView;
}

class QVFilterListViewDelegate {
 public:
  virtual ~QVFilterListViewDelegate() = default;
  // Whether the tapped choice is accepted.
  virtual bool filterListViewSelectedFilterWithFilterSwitchView(QVFilterListView& list,
                                                                const std::shared_ptr<QVFilterItem>& item,
                                                                QVFilterSwitchView& switchView) = 0;
};

class QVFilterListView : public ui::View {
 public:
  static constexpr double kSwitchWidth = 60;
  static constexpr double kSwitchHeight = 85;
  static constexpr double kSpacing = 12;

  // initWithFrame:filterItems:filterDelegate:initialFilterItem:[filterSwitchSize:horizontalSpacing:]
  // (the spacing is taken as a whole number).
  static std::shared_ptr<QVFilterListView> make(const ui::Rect& frame,
                                                const std::vector<std::shared_ptr<QVFilterItem>>& items,
                                                const std::shared_ptr<QVFilterListViewDelegate>& delegate,
                                                const std::shared_ptr<QVFilterItem>& initialItem,
                                                ui::Size switchSize = {kSwitchWidth, kSwitchHeight},
                                                double horizontalSpacing = kSpacing);
  explicit QVFilterListView(const ui::Rect& frame);
  ~QVFilterListView() override;
  RUXI_CLASS(QVFilterListView, ui::View)

  std::shared_ptr<QVFilterListViewDelegate> filterDelegate() const { return filterDelegate_.lock(); }
  void setFilterDelegate(const std::shared_ptr<QVFilterListViewDelegate>& d) { filterDelegate_ = d; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::vector<std::shared_ptr<QVFilterSwitchView>>& filterSwitchViews() const { return filterSwitchViews_; }
  const std::vector<std::shared_ptr<QVFilterSwitchView>>& mutipleSelectionSwitchViews() const {
    return mutipleSelectionSwitchViews_;
  }
  const std::shared_ptr<QVFilterSwitchView>& currentSelectedSingletonSwitchView() const {
    return currentSelectedSingletonSwitchView_;
  }
  double horizontalSpacing() const { return horizontalSpacing_; }
  double switchViewWidth() const { return switchViewWidth_; }
  double switchViewHeight() const { return switchViewHeight_; }

  void reloadFilterItems(const std::vector<std::shared_ptr<QVFilterItem>>& items);
  void insertFilterItems(const std::vector<std::shared_ptr<QVFilterItem>>& items, size_t fromIndex, bool scroll);
  void removeFilterItems(const std::vector<std::shared_ptr<QVFilterItem>>& items);
  void scrollToFilterIndex(size_t index, bool animated);
  void scrollToFilterItem(const std::shared_ptr<QVFilterItem>& item, bool animated);
  void toggleFilterItem(const std::shared_ptr<QVFilterItem>& item, bool on);
  void toggleFilterWithName(const std::string& name, bool on);
  // Skips items of style 2.
  void toggleFilterItems(const std::vector<std::shared_ptr<QVFilterItem>>& items, bool on);
  // A switch was tapped.
  void filterViewTapped(const std::shared_ptr<QVFilterSwitchView>& switchView);
  // The first switch with that item or button text, -1 when there is none.
  long filterViewIndexWithFilterItem(const std::shared_ptr<QVFilterItem>& item) const;
  long filterViewIndexWithFilterName(const std::string& name) const;

 protected:
  // Keeps the delegate, switch size and (whole) spacing, then builds the switches.
  void setUp(const std::vector<std::shared_ptr<QVFilterItem>>& items,
             const std::shared_ptr<QVFilterListViewDelegate>& delegate,
             const std::shared_ptr<QVFilterItem>& initialItem, ui::Size switchSize, double horizontalSpacing);
  // The geometry: where switch `index` sits, the content size for n switches,
  // the first offset with the initial item at c, the offset that shows a switch.
  virtual ui::Rect switchFrame(size_t index) const;
  virtual ui::Size contentSizeForCount(size_t n) const;
  virtual double initialOffset(size_t c, size_t n) const;
  virtual double offsetOfIndex(size_t index) const;

 private:
  void build(const std::vector<std::shared_ptr<QVFilterItem>>& items, const std::shared_ptr<QVFilterItem>& initialItem);
  std::shared_ptr<QVFilterSwitchView> makeSwitch(const std::shared_ptr<QVFilterItem>& item, size_t index);
  void layoutSwitches();
  void toggleFilterSwitchView(const std::shared_ptr<QVFilterSwitchView>& switchView, bool on);
  std::weak_ptr<QVFilterListViewDelegate> filterDelegate_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<QVFilterSwitchView>> filterSwitchViews_;
  std::vector<std::shared_ptr<QVFilterSwitchView>> mutipleSelectionSwitchViews_;
  std::shared_ptr<QVFilterSwitchView> currentSelectedSingletonSwitchView_;
  double horizontalSpacing_ = kSpacing;
  double switchViewWidth_ = kSwitchWidth;
  double switchViewHeight_ = kSwitchHeight;
};

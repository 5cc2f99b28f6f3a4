// The filter strip, as truth tables: a tap by selection style (single, group,
// ask-only) accepted or refused, from each starting state; switching by item
// and by name; inserting above the count changes nothing; inserting and
// removing move the switches; the first offset (eight items with the initial
// item 6 at the end, 3 at one step, three items never scrolled). Drawn: the
// strip with its chosen switch framed in red.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/QVFilterItem.h"
#include "Class/Controllers/Publish/QVFilterListView.h"
#include "Class/Controllers/Publish/QVFilterSwitchView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "tests/support/client/ScreenTest.h"

namespace {

class HostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(HostScreen, QVRXBaseViewController)
};

class Answers : public QVFilterListViewDelegate {
 public:
  bool filterListViewSelectedFilterWithFilterSwitchView(QVFilterListView&, const std::shared_ptr<QVFilterItem>& item,
                                                        QVFilterSwitchView& view) override {
    asked.push_back(item->btnText().value_or(""));
    EXPECT_EQ(view.filterItem(), item);
    return accept;
  }
  bool accept = true;
  std::vector<std::string> asked;
};

std::vector<std::shared_ptr<QVFilterItem>> itemsOf(const std::vector<uint64_t>& styles) {
  std::vector<std::shared_ptr<QVFilterItem>> items;
  for (size_t i = 0; i < styles.size(); ++i)
    items.push_back(std::make_shared<QVFilterItem>("滤镜" + std::to_string(i), std::nullopt, styles[i]));
  return items;
}

std::string states(const QVFilterListView& list) {
  std::string out;
  for (const auto& view : list.filterSwitchViews()) out += view->isOn() ? '1' : '0';
  return out;
}

class QVFilterListViewTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override { screen = host.open<HostScreen>(); }
  std::shared_ptr<QVFilterListView> strip(const std::vector<std::shared_ptr<QVFilterItem>>& items,
                                          const std::shared_ptr<QVFilterItem>& initial) {
    auto list = QVFilterListView::make({0, 300, UIDeviceTools::screenWidth(), 100}, items, answers, initial);
    screen->view()->addSubview(list);
    return list;
  }
  void tap(const std::shared_ptr<QVFilterListView>& list, size_t index) {
    const auto& view = list->filterSwitchViews()[index];
    host.driver().tap(view->convertPointToView({30, 40}, nullptr));
  }
  std::shared_ptr<HostScreen> screen;
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(QVFilterListViewTest, TapsByStyleAndAnswer) {
  // Items: 0 and 1 single (style 0), 2 and 3 a group (style 1), 4 ask-only (style 2).
  struct Case {
    const char* start;  // switched on before the tap (index 0 is the initial item when set)
    size_t tapped;
    bool accept;
    const char* after;
    int current;  // the current single choice afterwards, -1 none
  };
  const std::vector<Case> cases = {
      {"10000", 1, true, "01000", 1},   // single: the new choice, the old one off
      {"10000", 0, true, "10000", 0},   // single: the current one again stays
      {"10000", 1, false, "10000", 0},  // single refused: stays off
      {"10000", 0, false, "10000", 0},  // single refused on the current choice: stays on
      {"10100", 3, true, "10010", 0},   // group: one of the group, the other off; singles untouched
      {"10100", 2, false, "10000", 0},  // group refused: off even though it was on
      {"10001", 4, true, "10001", 0},   // ask-only: nothing changes
      {"10000", 4, false, "10000", 0},  // ask-only refused: nothing changes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " tap " + std::to_string(c.tapped) + (c.accept ? " yes" : " no"));
    auto items = itemsOf({0, 0, 1, 1, 2});
    auto list = strip(items, items[0]);
    for (size_t i = 1; i < items.size(); ++i)
      if (c.start[i] == '1') list->filterSwitchViews()[i]->setOn(true);
    ASSERT_EQ(list->currentSelectedSingletonSwitchView(), list->filterSwitchViews()[0]);
    ASSERT_EQ(list->mutipleSelectionSwitchViews().size(), 2u);
    answers->accept = c.accept;
    answers->asked.clear();
    tap(list, c.tapped);
    EXPECT_EQ(answers->asked, std::vector<std::string>{"滤镜" + std::to_string(c.tapped)});
    EXPECT_EQ(states(*list), c.after);
    EXPECT_EQ(list->currentSelectedSingletonSwitchView(),
              c.current < 0 ? nullptr : list->filterSwitchViews()[static_cast<size_t>(c.current)]);
    list->removeFromSuperview();
  }
}

TEST_F(QVFilterListViewTest, WithoutADelegateATapDoesNothing) {
  auto items = itemsOf({0, 0});
  auto list = QVFilterListView::make({0, 300, 320, 100}, items, nullptr, items[0]);
  screen->view()->addSubview(list);
  tap(list, 1);
  EXPECT_EQ(states(*list), "10");
}

TEST_F(QVFilterListViewTest, SwitchingByItemAndByName) {
  auto items = itemsOf({0, 0, 1, 1, 2});
  auto list = strip(items, nullptr);
  EXPECT_EQ(states(*list), "00000");
  EXPECT_FALSE(list->currentSelectedSingletonSwitchView());
  list->toggleFilterWithName("滤镜1", true);
  EXPECT_EQ(list->currentSelectedSingletonSwitchView(), list->filterSwitchViews()[1]);
  list->toggleFilterItem(items[0], true);
  EXPECT_EQ(states(*list), "10000");
  list->toggleFilterItems({items[2], items[3], items[4]}, true);  // the last of a group wins; style 2 skipped
  EXPECT_EQ(states(*list), "10010");
  list->toggleFilterItem(items[0], false);
  EXPECT_FALSE(list->currentSelectedSingletonSwitchView());
  list->toggleFilterWithName("没有这个", true);
  list->toggleFilterItem(std::make_shared<QVFilterItem>("外来", std::nullopt, 0), true);
  EXPECT_EQ(states(*list), "00010");
  EXPECT_EQ(list->filterViewIndexWithFilterName("滤镜3"), 3);
  EXPECT_EQ(list->filterViewIndexWithFilterName("没有这个"), -1);
  EXPECT_EQ(list->filterViewIndexWithFilterItem(nullptr), -1);
}

TEST_F(QVFilterListViewTest, InsertingAndRemovingMoveTheSwitches) {
  auto items = itemsOf({0, 0, 0});
  auto list = strip(items, items[1]);
  const double step = 12 + 60;
  EXPECT_EQ(list->filterSwitchViews()[2]->frame(), (ui::Rect{12 + 2 * step, 8, 60, 85}));
  EXPECT_EQ(list->scrollView()->contentSize(), (ui::Size{12 + 3 * step, 100}));
  // Above the count: nothing.
  list->insertFilterItems(itemsOf({1}), 4, true);
  EXPECT_EQ(list->filterSwitchViews().size(), 3u);
  EXPECT_EQ(list->scrollView()->contentSize().width, 12 + 3 * step);
  // At 1: two new switches (off), the others moved on.
  auto added = itemsOf({1, 1});
  list->insertFilterItems(added, 1, false);
  ASSERT_EQ(list->filterSwitchViews().size(), 5u);
  EXPECT_EQ(list->filterSwitchViews()[1]->filterItem(), added[0]);
  EXPECT_EQ(states(*list), "00010");
  EXPECT_EQ(list->filterSwitchViews()[3]->frame().x(), 12 + 3 * step);
  EXPECT_EQ(list->mutipleSelectionSwitchViews().size(), 2u);
  EXPECT_EQ(list->scrollView()->contentSize().width, 12 + 5 * step);
  // Removing the current choice keeps it as the current choice.
  const auto current = list->currentSelectedSingletonSwitchView();
  list->removeFilterItems({items[1], added[0]});
  ASSERT_EQ(list->filterSwitchViews().size(), 3u);
  EXPECT_EQ(list->currentSelectedSingletonSwitchView(), current);
  EXPECT_FALSE(current->superview());
  EXPECT_EQ(list->filterSwitchViews()[1]->filterItem(), added[1]);
  EXPECT_EQ(list->filterSwitchViews()[2]->frame().x(), 12 + 2 * step);
  EXPECT_EQ(list->mutipleSelectionSwitchViews().size(), 1u);
  EXPECT_EQ(list->scrollView()->contentSize().width, 12 + 3 * step);
  // Scrolling to an index past the end does nothing.
  list->scrollToFilterIndex(7, false);
  EXPECT_EQ(list->scrollView()->contentOffset().x, 0);
  list->scrollToFilterItem(added[1], false);
  EXPECT_EQ(list->scrollView()->contentOffset().x, step);
}

TEST_F(QVFilterListViewTest, FirstOffsetFollowsTheInitialItem) {
  const double step = 12 + 60;
  const double width = UIDeviceTools::screenWidth();
  struct Case {
    size_t count;
    int initial;  // -1: none
    double offset;
  };
  for (const auto& c : {Case{8, 6, 12 + 8 * step - width}, Case{8, 5, 12 + 8 * step - width}, Case{8, 3, step},
                        Case{8, 4, 2 * step}, Case{8, 2, 0}, Case{8, -1, 0}, Case{3, 2, 0}, Case{3, 1, 0},
                        Case{3, 0, 0}, Case{4, 3, std::max(0.0, 12 + 4 * step - width)}}) {
    SCOPED_TRACE(std::to_string(c.count) + " items, initial " + std::to_string(c.initial));
    auto items = itemsOf(std::vector<uint64_t>(c.count, 0));
    auto list = strip(items, c.initial < 0 ? nullptr : items[static_cast<size_t>(c.initial)]);
    EXPECT_DOUBLE_EQ(list->scrollView()->contentOffset().x, c.offset);
    list->removeFromSuperview();
  }
}

TEST_F(QVFilterListViewTest, DrawnWithTheChosenSwitchFramed) {
  auto items = itemsOf({0, 0, 0, 0});
  auto list = strip(items, items[1]);
  host.settle();
  auto picture = host.render();
  picture.write("filter-strip");
  const auto redFrame = [](uint32_t p) {
    return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 90 && testsupport::pixels::blue(p) < 90;
  };
  auto chosen = list->filterSwitchViews()[1];
  auto other = list->filterSwitchViews()[2];
  EXPECT_GT(picture.countWhere(chosen->convertRectToView(chosen->bounds(), nullptr), redFrame), 40u);
  EXPECT_EQ(picture.countWhere(other->convertRectToView(other->bounds(), nullptr), redFrame), 0u);
  // The strip is black between the switches.
  EXPECT_TRUE(picture.isNear(list->convertPointToView({6, 50}, nullptr), 0x000000));
}

}  // namespace

// The paged filter picker and the mini preview view.
//
// Picker: rows and columns per page from the view's size; switch frames page
// by page, centred; the content is whole pages; it opens on the initial
// item's page; taps keep the strip's rules; inserting and removing re-lay the
// grid (and an index past the count changes nothing); scrolling turns to a
// switch's page. Drawn: a page of switches with the chosen one framed in red,
// and the second page after scrolling.
//
// Mini view: only a black layer at half opacity over what is under it (no
// faces, no progress line, no time row); a press still reaches the delegate
// with the flags the player's reports set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/JXPublishAudioPlayMiniView.h"
#include "Class/Controllers/Publish/QVFilterItem.h"
#include "Class/Controllers/Publish/QVFilterSwitchView.h"
#include "Class/Controllers/Publish/QVMultilineFilterListView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/ScreenTest.h"

namespace picker_test {

class PickerHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(PickerHostScreen, QVRXBaseViewController)
};

class PickerAnswers : public QVFilterListViewDelegate {
 public:
  bool filterListViewSelectedFilterWithFilterSwitchView(QVFilterListView&, const std::shared_ptr<QVFilterItem>& item,
                                                        QVFilterSwitchView&) override {
    asked.push_back(item->btnText().value_or(""));
    return accept;
  }
  bool accept = true;
  std::vector<std::string> asked;
};

std::vector<std::shared_ptr<QVFilterItem>> itemsOf(size_t count, uint64_t style = 0,
                                                   const std::string& prefix = "滤镜") {
  std::vector<std::shared_ptr<QVFilterItem>> items;
  for (size_t i = 0; i < count; ++i)
    items.push_back(std::make_shared<QVFilterItem>(prefix + std::to_string(i), std::nullopt, style));
  return items;
}

std::string pickerStates(const QVFilterListView& list) {
  std::string out;
  for (const auto& view : list.filterSwitchViews()) out += view->isOn() ? '1' : '0';
  return out;
}

class QVMultilineFilterListViewTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override { screen = host.open<PickerHostScreen>(); }
  // 320 x 210 with 60 x 85 switches 12 apart: four columns, two rows, eight a page;
  // the grid (4 x 60 + 3 x 12 = 276 by 2 x 85 + 12 = 182) centred: 22 from the left, 14 from the top.
  std::shared_ptr<QVMultilineFilterListView> picker(const std::vector<std::shared_ptr<QVFilterItem>>& items,
                                                    const std::shared_ptr<QVFilterItem>& initial) {
    auto list = QVMultilineFilterListView::make({0, 200, 320, 210}, items, answers, initial);
    screen->view()->addSubview(list);
    return list;
  }
  std::shared_ptr<PickerHostScreen> screen;
  std::shared_ptr<PickerAnswers> answers = std::make_shared<PickerAnswers>();
};

TEST_F(QVMultilineFilterListViewTest, PagesOfRowsAndColumns) {
  auto items = itemsOf(12);
  auto list = picker(items, nullptr);
  EXPECT_EQ(list->columnsPerPage(), 4u);
  EXPECT_EQ(list->rowsPerPage(), 2u);
  EXPECT_EQ(list->pageCount(), 2u);
  EXPECT_TRUE(list->scrollView()->isPagingEnabled());
  EXPECT_EQ(list->scrollView()->contentSize(), (ui::Size{640, 210}));
  struct Place {
    size_t index;
    ui::Rect frame;
  };
  for (const auto& p : {Place{0, {22, 14, 60, 85}}, Place{3, {22 + 3 * 72, 14, 60, 85}},
                        Place{4, {22, 14 + 97, 60, 85}}, Place{7, {22 + 3 * 72, 14 + 97, 60, 85}},
                        Place{8, {320 + 22, 14, 60, 85}}, Place{11, {320 + 22 + 3 * 72, 14, 60, 85}}})
    EXPECT_EQ(list->filterSwitchViews()[p.index]->frame(), p.frame) << p.index;
  EXPECT_EQ(list->scrollView()->contentOffset().x, 0);

  // A view smaller than one switch still holds one a page.
  auto narrow = QVMultilineFilterListView::make({0, 0, 50, 50}, itemsOf(3), answers, nullptr);
  EXPECT_EQ(narrow->switchesPerPage(), 1u);
  EXPECT_EQ(narrow->scrollView()->contentSize().width, 150);
  // Without items: one empty page.
  auto empty = QVMultilineFilterListView::make({0, 0, 320, 210}, {}, answers, nullptr);
  EXPECT_EQ(empty->scrollView()->contentSize().width, 320);
}

TEST_F(QVMultilineFilterListViewTest, OpensOnTheInitialItemsPage) {
  struct Case {
    size_t count;
    int initial;
    double offset;
  };
  for (const auto& c :
       {Case{12, 9, 320}, Case{12, 8, 320}, Case{12, 7, 0}, Case{20, 19, 640}, Case{12, -1, 0}, Case{3, 2, 0}}) {
    SCOPED_TRACE(std::to_string(c.count) + " items, initial " + std::to_string(c.initial));
    auto items = itemsOf(c.count);
    auto list = picker(items, c.initial < 0 ? nullptr : items[static_cast<size_t>(c.initial)]);
    EXPECT_DOUBLE_EQ(list->scrollView()->contentOffset().x, c.offset);
    if (c.initial >= 0) {
      EXPECT_TRUE(list->filterSwitchViews()[static_cast<size_t>(c.initial)]->isOn());
    }
    list->removeFromSuperview();
  }
}

TEST_F(QVMultilineFilterListViewTest, TapsFollowTheStripsRules) {
  auto items = itemsOf(3);
  auto group = itemsOf(2, 1, "组");
  items.insert(items.end(), group.begin(), group.end());
  auto list = picker(items, items[0]);
  const auto tap = [&](size_t index) {
    host.driver().tap(list->filterSwitchViews()[index]->convertPointToView({30, 40}, nullptr));
  };
  tap(1);
  EXPECT_EQ(pickerStates(*list), "01000");
  EXPECT_EQ(list->currentSelectedSingletonSwitchView(), list->filterSwitchViews()[1]);
  tap(3);  // on the second row
  tap(4);
  EXPECT_EQ(pickerStates(*list), "01001");
  answers->accept = false;
  tap(4);  // refused group choice: off
  tap(2);  // refused single choice: stays off
  EXPECT_EQ(pickerStates(*list), "01000");
  EXPECT_EQ(answers->asked, (std::vector<std::string>{"滤镜1", "组0", "组1", "组1", "滤镜2"}));
}

TEST_F(QVMultilineFilterListViewTest, InsertingRemovingAndScrollingByPage) {
  auto items = itemsOf(7);
  auto list = picker(items, items[2]);
  EXPECT_EQ(list->scrollView()->contentSize().width, 320);
  list->insertFilterItems(itemsOf(1, 0, "多"), 8, true);  // past the count: nothing
  EXPECT_EQ(list->filterSwitchViews().size(), 7u);
  auto added = itemsOf(3, 1, "新");
  list->insertFilterItems(added, 1, false);
  ASSERT_EQ(list->filterSwitchViews().size(), 10u);
  EXPECT_EQ(list->filterSwitchViews()[1]->filterItem(), added[0]);
  EXPECT_EQ(list->mutipleSelectionSwitchViews().size(), 3u);
  // The old item 2 moved to 5 (second row), item 6 to the second page.
  EXPECT_EQ(list->filterSwitchViews()[5]->filterItem(), items[2]);
  EXPECT_EQ(list->filterSwitchViews()[5]->frame().origin, (ui::Point{22 + 72, 14 + 97}));
  EXPECT_EQ(list->filterSwitchViews()[9]->frame().origin, (ui::Point{320 + 22 + 72, 14}));
  EXPECT_EQ(list->scrollView()->contentSize().width, 640);
  list->scrollToFilterItem(items[6], false);
  EXPECT_EQ(list->scrollView()->contentOffset().x, 320);
  list->scrollToFilterIndex(3, false);
  EXPECT_EQ(list->scrollView()->contentOffset().x, 0);
  list->scrollToFilterIndex(10, false);  // past the end: nothing
  EXPECT_EQ(list->scrollView()->contentOffset().x, 0);
  list->insertFilterItems(itemsOf(1, 0, "末"), 10, true);
  host.waitFor([&] { return list->scrollView()->contentOffset().x == 320; }, 2);
  EXPECT_EQ(list->scrollView()->contentOffset().x, 320);

  list->removeFilterItems({added[0], added[1], added[2], items[0]});
  ASSERT_EQ(list->filterSwitchViews().size(), 7u);
  EXPECT_EQ(list->filterSwitchViews()[0]->filterItem(), items[1]);
  EXPECT_EQ(list->filterSwitchViews()[0]->frame().origin, (ui::Point{22, 14}));
  EXPECT_EQ(list->filterSwitchViews()[6]->frame().origin, (ui::Point{22 + 2 * 72, 14 + 97}));
  EXPECT_TRUE(list->mutipleSelectionSwitchViews().empty());
  EXPECT_EQ(list->scrollView()->contentSize().width, 320);
}

TEST_F(QVMultilineFilterListViewTest, DrawnPageByPage) {
  auto items = itemsOf(12);
  auto list = picker(items, items[5]);
  host.settle();
  auto picture = host.render();
  picture.write("multiline-filter-picker");
  const auto redFrame = [](uint32_t p) {
    return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 90 && testsupport::pixels::blue(p) < 90;
  };
  const auto area = [](const std::shared_ptr<QVFilterSwitchView>& v) {
    return v->convertRectToView(v->bounds(), nullptr);
  };
  EXPECT_GT(picture.countWhere(area(list->filterSwitchViews()[5]), redFrame), 40u);
  EXPECT_EQ(picture.countWhere(area(list->filterSwitchViews()[4]), redFrame), 0u);
  // The grey pictures of both rows show; black around the grid.
  EXPECT_TRUE(picture.isNear(list->filterSwitchViews()[0]->convertPointToView({30, 30}, nullptr), 0x4C4C4C, 6));
  EXPECT_TRUE(picture.isNear(list->filterSwitchViews()[7]->convertPointToView({30, 30}, nullptr), 0x4C4C4C, 6));
  EXPECT_TRUE(picture.isNear(list->convertPointToView({10, 100}, nullptr), 0x000000));
  // Turned to the second page: its first switch where the first one was.
  const auto firstPlace = area(list->filterSwitchViews()[0]);
  list->scrollToFilterIndex(8, false);
  host.settle();
  auto second = host.render();
  second.write("multiline-filter-picker-page-2");
  EXPECT_EQ(area(list->filterSwitchViews()[8]), firstPlace);
  EXPECT_TRUE(second.isNear(list->convertPointToView({22 + 30, 14 + 30}, nullptr), 0x4C4C4C, 6));
  EXPECT_TRUE(second.isNear(list->convertPointToView({22 + 3 * 72 + 30, 14 + 97 + 30}, nullptr), 0x000000));
}

class JXPublishAudioPlayMiniViewTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override { screen = host.open<PickerHostScreen>(); }
  std::shared_ptr<PickerHostScreen> screen;
};

class Presses : public QVPublishAudioPreviewButtonDelegate {
 public:
  void publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing, bool paused) override {
    seen.emplace_back(playing, paused);
  }
  std::vector<std::pair<bool, bool>> seen;
};

TEST_F(JXPublishAudioPlayMiniViewTest, AHalfDarkLayerWithTheButtonsFlags) {
  auto photo = std::make_shared<ui::View>(ui::Rect{20, 150, 300, 300});
  photo->setBackgroundColor(ui::Color::rgb(0xE0 / 255.0, 0x60 / 255.0, 0x20 / 255.0));
  screen->view()->addSubview(photo);
  auto mini = std::make_shared<JXPublishAudioPlayMiniView>(ui::Rect{0, 200, 300, 100});
  photo->addSubview(mini);
  EXPECT_TRUE(mini->subviews().empty());
  EXPECT_FALSE(mini->bigContainerView());
  EXPECT_FALSE(mini->progressBar());
  EXPECT_FALSE(mini->timeLabelContainerView());

  auto presses = std::make_shared<Presses>();
  mini->setDelegate(presses);
  mini->setShowType(2);
  mini->setDuration(600);
  mini->injectMiniTitle(std::string("歌"));
  mini->playerIsCaching();
  mini->playButtonTouched();
  mini->playerDidPlay();
  mini->playerDidUpdateProgress(0.5);
  mini->playerDidPaused();
  mini->playButtonTouched();
  mini->displayLoadingTip("加载中");
  mini->playerDidStop(true);
  mini->dismissLoadingTip();
  mini->playButtonTouched();
  EXPECT_EQ(mini->showType(), 2);
  EXPECT_EQ(mini->totalDuration(), 480);
  EXPECT_EQ(mini->miniTitle(), "");
  EXPECT_TRUE(mini->subviews().empty());
  EXPECT_EQ(presses->seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));

  host.settle();
  auto picture = host.render();
  picture.write("mini-preview");
  // Over the orange picture the layer halves each channel; above it the picture shows as it is.
  EXPECT_TRUE(picture.isNear(mini->convertPointToView({150, 50}, nullptr), 0x703010, 3));
  EXPECT_TRUE(picture.isNear(mini->convertPointToView({2, 2}, nullptr), 0x703010, 3));
  EXPECT_TRUE(picture.isNear(photo->convertPointToView({150, 100}, nullptr), 0xE06020, 3));
  // Even across the whole layer: no face, line or row drawn into it.
  const auto area = mini->convertRectToView(mini->bounds(), nullptr);
  EXPECT_EQ(picture.countWhere(area,
                               [](uint32_t p) {
                                 return std::abs(testsupport::pixels::red(p) - 0x70) > 3 ||
                                        std::abs(testsupport::pixels::green(p) - 0x30) > 3 ||
                                        std::abs(testsupport::pixels::blue(p) - 0x10) > 3;
                               }),
            0u);
}

}  // namespace picker_test

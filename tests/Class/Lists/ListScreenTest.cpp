// The list screen base: its table and inset, a refresh over a request model
// on a loopback server (header, rings), image loads of the visible rows,
// action routing up the controllers, the empty-list guard of scrolling to the
// bottom, appearing and going away.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/SystemSound.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

// A page of the first family's timeline: 20 a page under "feeds".
class ListScreenTimelineModel : public WSQVBaseRequestModel {
 public:
  RUXI_CLASS(ListScreenTimelineModel, WSQVBaseRequestModel)
  ListScreenTimelineModel() {
    // The tests register their replies under GET /api/v2/timeline, so this name and those routes
    // have to change together.
    setModelName("v2/timeline");
    setCount(20);
    // Has to match the key that listScreenPage puts around the list; lastPage is filled from the
    // entries found under it.
    setListKeyword("feeds");
    setNeedLogin(false);
    setMainRequestForCurrentVC(true);
    setDefaultRing(true);
  }
  // Keeps the entries of the latest reply. The screen builds one row for each of them in
  // webServiceCallerDidGetResults, so this has to run before that callback.
  void listWillHandleWithInfoArray(const fnd::Array& list) override { lastPage = list; }
  fnd::Array lastPage;
};

// A row that counts its image requests.
class ListScreenImageCell : public FWTableViewCell, public QVCellImageShowing {
 public:
  using FWTableViewCell::FWTableViewCell;
  RUXI_CLASS(ListScreenImageCell, FWTableViewCell)
  void showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) override { ++*loads; }
  // The table creates the cells from their class, so a test cannot hand them a counter; the
  // fixture's constructor points this at its own one. A cell of this class asked for an image
  // before that would write through null.
  static inline int* loads = nullptr;
};

// A timeline screen: page one on refresh, further pages from the load-more row.
class ListScreenTimelineViewController : public QVListTableViewController {
 public:
  RUXI_CLASS(ListScreenTimelineViewController, QVListTableViewController)
  std::shared_ptr<ListScreenTimelineModel> model = std::make_shared<ListScreenTimelineModel>();
  // The callbacks in the order they came. Tests count entries and also look at positions, so a new
  // entry here shifts what they see.
  std::vector<std::string> heard;

  void itemsWillReloadWithTableView(FWTableView&) override {
    heard.push_back("reload");
    start(false);
  }
  void moreItemsWillLoadWithTableView(FWTableView&) override {
    heard.push_back("more");
    start(true);
  }
  // Both ways of loading share the one model, and the flag tells page one from a further page. The
  // results callback later reads the same choice back through isLoadingMore().
  void start(bool more) { loadRequestModel(model, more); }
  // Notes the error code, or 0 without an error, and then passes the failure on, since the base
  // has its own handling of a failed request.
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override {
    heard.push_back("failed " + std::to_string(error ? error->code() : 0));
    QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  }
  using QVListTableViewController::webServiceCallerDidFailGetResultsWithError;
  // Turns a reply into rows: a page one replaces the old rows, a further page is added behind
  // them. The base is called last, when the table already shows the new rows.
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::Value& r) override {
    heard.push_back("results");
    if (!model->isLoadingMore()) dataSource()->clear();
    // Takes the old load-more row off the end before appending; otherwise it would stay stuck
    // between two pages. For a second page: 21 rows become 20, then 20 new ones and a new
    // load-more row make 41.
    tableView()->trimDataSource(*dataSource());
    // Items added through this object land in dataSource(), which is what the table reads at the
    // reload below.
    auto page = rows();
    for (size_t i = 0; i < model->lastPage.size(); ++i) {
      auto item = std::make_shared<FWTableCellItem>();
      item->setCellClass<ListScreenImageCell>();
      page.addCellItem(item);
    }
    // Without more data there is no such row, and so nothing that would ask for a further page.
    if (model->hasMoreData()) page.addCellItem(FWTableMoreCellItem::cellItem());
    tableView()->reloadData();
    QVListTableViewController::webServiceCallerDidGetResults(caller, r);
  }
};

namespace {

// Builds the JSON of one reply. Two entries give {"id":"f0"},{"id":"f1"}; the ids start at f0 in
// each page. An empty cursor leaves the nextCursorId key out altogether instead of sending an
// empty string.
std::string listScreenPage(int entries, bool hasMore, const std::string& cursor) {
  std::string list;
  for (int i = 0; i < entries; ++i) list += (i ? "," : "") + std::string("{\"id\":\"f") + std::to_string(i) + "\"}";
  std::string paging = std::string("\"hasMore\":") + (hasMore ? "true" : "false");
  if (!cursor.empty()) paging += ",\"nextCursorId\":\"" + cursor + "\"";
  return "{\"meta\":{\"status\":200,\"msg\":\"\",\"request\":\"r1\",\"cost\":1,\"host\":\"api1\"},\"response\":"
         "{\"feeds\":{\"list\":[" +
         list + "]," + paging + "}}}";
}

// Runs a screen in a 320 x 480 host against a loopback server. Each test gets a new fixture, so
// routes, image count and screen host start afresh.
class ListScreenTest : public ::testing::Test {
 protected:
  ListScreenTest() { ListScreenImageCell::loads = &imageLoads; }
  void showScreen(const std::shared_ptr<ui::ViewController>& vc) { host.open(vc); }
  bool waitFor(const std::function<bool()>& done) { return host.waitFor(done); }
  static void wait(double seconds) { fnd::RunLoop::main().runFor(seconds); }
  // Counts the sounds played so far whose name begins with the given text; rfind with position 0
  // matches at the start only. The count is cumulative, so a step that must stay silent is checked
  // by an unchanged number.
  size_t rings(const std::string& name) const {
    size_t n = 0;
    for (const auto& s : media::SystemSound::played()) n += s.rfind(name, 0) == 0;
    return n;
  }
  int imageLoads = 0;
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host{{.size = {320, 480}}};
  // Members are built from top to bottom: this reference needs api and the driver pointer needs
  // host, so both have to stay below them.
  testsupport::ApiRoutes& routes = api.routes;
  ui::TestDriver* driver = &host.driver();
};

}  // namespace

// The screen is never shown here: asking for tableView() is enough to get a table with its frame
// and insets in place.
TEST_F(ListScreenTest, TheTableTakesTheInsetUnderTheNavigationArea) {
  auto screen = std::make_shared<ListScreenTimelineViewController>();
  auto table = screen->tableView();
  EXPECT_NE(std::dynamic_pointer_cast<FWListTableView>(table), nullptr);
  EXPECT_EQ(table->frame(), (ui::Rect{0, 0, 320, 480}));
  EXPECT_TRUE(table->dragDownRefresh());
  EXPECT_EQ(table->contentInset().top, 64);
  EXPECT_EQ(table->scrollIndicatorInsets().top, 64);
  // The offset is the negative inset, so the first row starts just below the 64 points instead of
  // behind them.
  EXPECT_EQ(table->contentOffset().y, -64);
  // The cast picks the delegate part of the screen, whose address may differ from that of the
  // whole object.
  EXPECT_EQ(table->fwDelegate().get(), static_cast<FWTableViewDelegate*>(screen.get()));
  screen->setAutomaticallyAdjustTableContentInset(false);
  screen->setAutomaticallyAdjustTableContentInset(true);
  EXPECT_EQ(table->contentInset().top, 0) << "off and on again leaves a zero inset";
}

// Follows one screen through four loads: a fresh page one, a further page, a cached page one and a
// fresh page one with the ring off. Only the first may add to ring_no_update, so its count stays
// at 1 to the end.
TEST_F(ListScreenTest, RefreshLoadsPageOneClosesTheHeaderAndRingsOnlyForAFreshPageOne) {
  // The same reply answers each request, so the second page again brings 20 entries and says there
  // is more.
  routes.add("GET", "/api/v2/timeline", testsupport::RouteReply{200, listScreenPage(20, true, "c2"), {}});
  auto screen = std::make_shared<ListScreenTimelineViewController>();
  showScreen(screen);
  auto table = screen->tableView();
  EXPECT_EQ(table->numberOfRowsInSection(0), 1) << "the loading row";
  screen->fakeDragdownRefrash();
  EXPECT_EQ(rings("ring_pull"), 1u);
  // The run loop has not run since the first pull, so that refresh is still waiting for its reply.
  screen->fakeDragdownRefrash();
  EXPECT_EQ(rings("ring_pull"), 1u) << "a running refresh: nothing";
  bool got = waitFor([&] { return std::count(screen->heard.begin(), screen->heard.end(), "results") == 1; });
  ASSERT_TRUE(got);
  EXPECT_EQ(std::count(screen->heard.begin(), screen->heard.end(), "reload"), 1);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Normal) << "closed by the main model's reply";
  EXPECT_EQ(rings("ring_no_update"), 1u) << "a fresh page one";
  // 20 entries and the load-more row.
  EXPECT_EQ(table->numberOfRowsInSection(0), 21);

  // Brings the load-more row on screen, which is what starts the next request; the test does not
  // call for the page itself.
  screen->scrollToBottom();
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return std::count(screen->heard.begin(), screen->heard.end(), "results") == 2; }))
      << "the load-more row asks for the next page";
  // The log so far is reload, results, more, results; position 2 shows that the second load came
  // from the row and not from another refresh.
  EXPECT_EQ(screen->heard[2], "more");
  EXPECT_EQ(rings("ring_no_update"), 1u) << "a further page never rings";
  EXPECT_EQ(screen->dataSource()->size(), 41u) << "trimmed before the page was appended";

  screen->model->loadLocalData();
  // From here on the waits take "at least" counts: if two reports came between two checks, an
  // exact count would be skipped over and never met.
  ASSERT_TRUE(waitFor([&] { return std::count(screen->heard.begin(), screen->heard.end(), "results") >= 3; }));
  ASSERT_NE(screen->model->httpRequest(), nullptr);
  EXPECT_TRUE(screen->model->httpRequest()->didUseCachedResponse());
  EXPECT_EQ(rings("ring_no_update"), 1u) << "a cached page one does not ring";

  // The refresh below brings a fresh page one, which rang earlier in this test, so the silence can
  // only come from the setting.
  WSQVUserSettings::getInstance()->setRingOn(false);
  screen->refresh();
  ASSERT_TRUE(waitFor([&] { return std::count(screen->heard.begin(), screen->heard.end(), "results") >= 4; }));
  EXPECT_EQ(rings("ring_no_update"), 1u) << "the ring setting is off";
}

TEST_F(ListScreenTest, AFailedMainRequestClosesTheHeaderAndReloadsLater) {
  routes.add("GET", "/api/v2/timeline", testsupport::RouteReply{500, "oops", {}});
  auto screen = std::make_shared<ListScreenTimelineViewController>();
  showScreen(screen);
  screen->model->setSimpleRemoveFromRequestPoolWhenFail(true);
  screen->tableView()->doDragDownRefresh();
  // A failed request need not count as loaded, so the wait also ends once the model is no longer
  // in progress.
  ASSERT_TRUE(waitFor([&] { return screen->model->didLoad() || !screen->model->inProgress(); }));
  // The header may close some time after the request has ended. The loop therefore runs until it
  // is back to normal, with 30 as the limit, and the check below reports a header that never
  // closes.
  fnd::RunLoop::main().runUntil(
      [&] { return screen->tableView()->headerView()->state() == FWRefreshTableHeaderView::Normal; }, 30);
  EXPECT_EQ(screen->tableView()->headerView()->state(), FWRefreshTableHeaderView::Normal);
  EXPECT_TRUE(screen->requestPool().empty());
}

TEST_F(ListScreenTest, GoingAwayCancelsThePool) {
  routes.add("GET", "/api/v2/timeline", testsupport::RouteReply{200, listScreenPage(3, false, ""), {}});
  auto screen = std::make_shared<ListScreenTimelineViewController>();
  showScreen(screen);
  screen->refresh();
  // The model is in the pool as soon as the refresh starts, before any reply, so there is
  // something to cancel.
  EXPECT_EQ(screen->requestPool().size(), 1u);
  screen->cancelAppRequests();
  EXPECT_TRUE(screen->requestPool().empty());
  // Gives a reply time to arrive. Checked at once, the count would be 0 even if cancelling had
  // done nothing.
  wait(5);
  EXPECT_EQ(std::count(screen->heard.begin(), screen->heard.end(), "results"), 0) << "no report after cancelling";
  // Loading the cancelled model again takes it back: its reply reaches the screen.
  screen->refresh();
  EXPECT_EQ(screen->requestPool().size(), 1u);
  EXPECT_TRUE(waitFor([&] { return std::count(screen->heard.begin(), screen->heard.end(), "results") == 1; }));
}

TEST_F(ListScreenTest, ImagesAreAskedAtMostOncePer028SecondsAndNeverDuringFastDrags) {
  auto screen = std::make_shared<ListScreenTimelineViewController>();
  // 40 rows are more than the screen can show, so the count below tells the visible rows from the
  // whole list. They are added before showing, so the first load already finds them.
  for (int i = 0; i < 40; ++i) {
    auto item = std::make_shared<FWTableCellItem>();
    item->setCellClass<ListScreenImageCell>();
    screen->rows().addCellItem(item);
  }
  showScreen(screen);
  wait(0.31);
  int visible = static_cast<int>(screen->tableView()->indexPathsForVisibleRows().size());
  EXPECT_GT(visible, 0);
  EXPECT_EQ(imageLoads, visible) << "0.3 s after appearing";
  // The first load came about 0.3 s after appearing. 0.1 s later is within the 0.28 s pause and is
  // ignored; with the further 0.3 s about 0.4 s have passed, and each visible row is asked once
  // more.
  wait(0.1);
  screen->loadImagesForOnscreenRows();
  EXPECT_EQ(imageLoads, visible) << "0.1 s later: nothing";
  wait(0.3);
  screen->loadImagesForOnscreenRows();
  EXPECT_EQ(imageLoads, 2 * visible);

  // Lets the pause run out first, so that the missing loads during the drag are due to its speed
  // alone.
  wait(1);
  int before = imageLoads;
  // The finger moves up 300 points and stays down, so the count is read before any deceleration
  // begins.
  driver->dragAndHold({160, 400}, {160, 100}, 2000, 8);
  EXPECT_EQ(imageLoads, before) << "a fast drag asks nothing";
  driver->touchUp({160, 100});
  driver->advanceFrames(400);
  EXPECT_GT(imageLoads, before) << "once deceleration ended";
}

TEST_F(ListScreenTest, ReappearingReloadsOnlyAListWithItems) {
  auto screen = std::make_shared<ListScreenTimelineViewController>();
  showScreen(screen);
  // The baseline: a reload shows up as further cell requests, since the table asks for its visible
  // cells again.
  size_t asked = screen->tableView()->cellRequestCount();
  screen->viewWillAppear(false);
  driver->settle();
  EXPECT_EQ(screen->tableView()->cellRequestCount(), asked) << "empty: no reload";
  // The row goes into the data source only; it is the next viewWillAppear that has to make the
  // table show it.
  screen->rows().addCellItem(std::make_shared<FWTableCellItem>());
  screen->viewWillAppear(false);
  driver->settle();
  EXPECT_GT(screen->tableView()->cellRequestCount(), asked);
  screen->scrollToBottomAnimated(false);
  screen->dataSource()->clear();
  screen->tableView()->reloadData();
  driver->settle();
  // Read after the emptied table has settled, so that only the scroll call below could still
  // change it.
  ui::Point offset = screen->tableView()->contentOffset();
  screen->scrollToBottomAnimated(true);  // nothing on an empty list
  driver->settle();
  // Leaves time for an animated scroll, which would not show in the offset at once.
  wait(1);
  EXPECT_EQ(screen->tableView()->contentOffset(), offset);
}

// A container that handles one selector of its children.
class ListScreenContainerViewController : public QVRXBaseViewController {
 public:
  RUXI_CLASS(ListScreenContainerViewController, QVRXBaseViewController)
};

TEST_F(ListScreenTest, ActionsGoToTheNearestAncestorThatAnswersThenTheScreen) {
  std::vector<std::string> log;
  // Selectors are registered under the class name as text, so these strings have to match the
  // classes. "both:" is known to container and screen, to show that the ancestor is preferred and
  // the screen then hears nothing.
  NSObjectTools::registerSelector("ListScreenContainerViewController",
                                  "both:", [&log](fnd::Object&, const fnd::Array& a) {
                                    log.push_back("container " + std::to_string(a.size()));
                                    return fnd::Value();
                                  });
  NSObjectTools::registerSelector("ListScreenTimelineViewController", "both:", [&log](fnd::Object&, const fnd::Array&) {
    log.push_back("screen both");
    return fnd::Value();
  });
  NSObjectTools::registerSelector("ListScreenTimelineViewController", "mine:", [&log](fnd::Object&, const fnd::Array&) {
    log.push_back("screen mine");
    return fnd::Value();
  });
  auto container = std::make_shared<ListScreenContainerViewController>();
  auto screen = std::make_shared<ListScreenTimelineViewController>();
  // Makes the container the screen's ancestor; it has to be in place before the actions are sent,
  // as they are routed along this link.
  container->addChildViewController(screen);
  auto table = screen->tableView();
  fnd::Value info = fnd::Value::dict({{"FWTableCell", fnd::Value()}});
  screen->tableViewActionWithSelectorInfo(*table, "both:", info);
  screen->tableViewActionWithSelectorInfo(*table, "mine:", info);
  // Answered by neither: the call has no effect, and the log below holds just the first two
  // actions. The 1 in "container 1" is the number of arguments, the info dictionary alone.
  screen->tableViewActionWithSelectorInfo(*table, "nobody:", info);
  EXPECT_EQ(log, (std::vector<std::string>{"container 1", "screen mine"}));
  EXPECT_TRUE(NSObjectTools::respondsToSelector(*screen, "swipeCellDidCloseWithInfo:")) << "inherited from the base";
}

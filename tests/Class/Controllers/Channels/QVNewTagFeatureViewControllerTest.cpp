// The channel page against the local service: the channel information on
// every appearance, then the hot or newest grid under the header; an empty
// name loads nothing; two quick follow taps send one subscription, then the
// sheet; unsubscribing lowers the count by one and clears the pinned flag; an
// editor's sheet; random play; the header drawn over the cover, checked by
// pixels; and the channels page's card opening the page.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/JXTrackResultViewManager.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCellItem.h"
#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "tests/Class/Controllers/Channels/ChannelServiceTest.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"
#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// The sheet shown last.
std::shared_ptr<ui::ActionSheet> lastSheet() {
  // Null when no sheet is visible, so the tests assert the result before they use it.
  auto sheets = ui::ActionSheet::visibleSheets();
  return sheets.empty() ? nullptr : sheets.back();
}

// The fixture the tests against the local service share. It picks channels by SQL, opens the page
// in the host and reads the header's bar. Loading is asynchronous, so a test opens a page, waits
// for loaded() and then fetches the header cell.
class ChannelPageTest : public feedstest::FeedsServiceTest {
 protected:
  // A channel that is not hot and that the demo account does not edit.
  static std::string otherChannel() {
    // ORDER BY id with LIMIT 1 makes the choice repeatable: a second call in the same test gives
    // the same name as long as the tables it reads do not change.
    return q1("SELECT name FROM tags WHERE name<>'" + busiestChannel() +
              "' AND id NOT IN (SELECT tag_id FROM tag_editors WHERE user_id=(SELECT id FROM users WHERE "
              "mobile='13800000001')) ORDER BY id LIMIT 1");
  }
  // Returns as soon as the host has the page, without waiting for replies; callers that need
  // content wait for loaded() themselves.
  std::shared_ptr<QVNewTagFeatureViewController> openChannel(const std::string& name) {
    auto page = QVNewTagFeatureViewController::initWithTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(name));
    host.open(page);
    return page;
  }
  // The page shows its header and its first page of posts.
  bool loaded(const QVNewTagFeatureViewController& page) {
    // Three things must hold: row 0 is the header item, some row holds posts, and the current
    // request has ended. The request model is read only after a post row is found, because a page
    // without a channel name has none. A channel without posts therefore never counts as loaded.
    auto rows = page.rows();
    if (rows.isEmpty() || !std::dynamic_pointer_cast<QVNewTagHeaderCellItem>(rows.cellItemForRow(0))) return false;
    for (const auto& row : rows)
      if (std::dynamic_pointer_cast<QVHalfFeedCellItem>(row)) return !page.requestModel()->inProgress();
    return false;
  }
  void tapOperation(QVNewTagHeaderCell& cell, uint64_t type) { channeltest::tapOperation(host, cell, type); }
  // Keeps the order of the bar's items, so tests can check a position, such as the first or third
  // item, as well as the number.
  std::vector<uint64_t> operationTypes(QVNewTagHeaderCell& cell) {
    std::vector<uint64_t> types;
    for (const auto& item : cell.bottomOperationCollectionView()->items()) types.push_back(item->type());
    return types;
  }
};

TEST_F(ChannelPageTest, InformationThenTheHotGridUnderTheHeaderDrawnOverTheCover) {
  const std::string name = busiestChannel();
  // Both counts are taken before the page opens, so the checks below measure the growth it causes
  // and not requests already in the log.
  const size_t infoBefore = loggedRequests("/api/v2/tag/info");
  const size_t gridBefore = loggedRequests("/api/v2/timeline/tag/hot_new");
  auto page = openChannel(name);
  EXPECT_EQ(page->title(), name);
  // (Before the information arrives only the loading row shows: below, with the reply held.)
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  EXPECT_EQ(loggedRequests("/api/v2/tag/info"), infoBefore + 1);
  EXPECT_EQ(loggedRequests("/api/v2/timeline/tag/hot_new"), gridBefore + 1);
  // Compares object identity, not content: the page must have switched to its hot grid's own
  // request model. The cast brings both pointers to the base type for the comparison.
  EXPECT_EQ(page->requestModel(), std::static_pointer_cast<WSQVFeedsRequestModel>(page->featureTagFeedsRequestModel()));
  ASSERT_TRUE(page->tagItem()->hot());
  // Every post is stamped with the channel and listed once, in order.
  std::vector<std::string> gridIds;
  // The ids are collected in grid order, so the comparison with the play list below also fails
  // when the same posts come in a different order.
  for (const auto& post : page->playlistPostItemsFromIndex(0)) {
    EXPECT_EQ(post->myReferTag().value_or(""), name);
    gridIds.push_back(post->qvId().value_or(""));
  }
  std::vector<std::string> listed;
  for (const auto& post : page->playListArray()) listed.push_back(post->qvId().value_or(""));
  EXPECT_EQ(listed, gridIds);
  // A set drops repeats, so equal sizes mean no id occurs twice. Posts without an id would all
  // read as "" and so would also show up as repeats.
  EXPECT_EQ(std::set<std::string>(gridIds.begin(), gridIds.end()).size(), gridIds.size());

  // The header: the hot height, the counts of the service, a bar of three.
  auto header = page->tagHeaderCellItem();
  const double w = page->tableView()->bounds().width();
  // The cover takes 0.703125 of the width and a hot channel adds 105 below it: at a width of 320
  // that is 225 + 105 = 330.
  EXPECT_DOUBLE_EQ(header->cellHeight(), w * 0.703125 + 105);
  auto cell = channeltest::headerCell(*page);
  ASSERT_TRUE(cell);
  // Counted directly in the tables, without deleted posts, so the label is checked against a
  // figure the page had no part in.
  const std::string count =
      q1("SELECT COUNT(*) FROM post_tags pt JOIN posts p ON p.id=pt.post_id JOIN tags t ON "
         "t.id=pt.tag_id WHERE p.deleted=0 AND t.name='" +
         name + "'");
  EXPECT_EQ(cell->ruxiCountLabel()->text(), "Ruxi:" + count);
  using Op = QVOperationCollectionCellItem;
  EXPECT_EQ(operationTypes(*cell).size(), 3u);
  EXPECT_FALSE(cell->buttonView()->isHidden());
  EXPECT_FALSE(cell->groupHeaderLabel()->isHidden());
  EXPECT_EQ(operationTypes(*cell).front(), Op::kShuffle);

  // The cover picture fills the top; the count text is drawn light over it.
  const ui::Rect cover = cell->coverImageView()->convertRectToView(cell->coverImageView()->bounds(), nullptr);
  // Renders again on each try, since the cover may arrive after the rows. More than a third of its
  // area must be coloured: for a cover of 320 by 225, more than 24000 of 72000 pixels.
  ASSERT_TRUE(host.waitFor([&] {
    return host.render().countWhere(cover, feedstest::colourful) > cover.size.width * cover.size.height / 3;
  }));
  // A fresh render taken once the cover is there; the grey band is read from this one.
  auto picture = host.render();
  picture.write("channel-page");
  // The group label's grey band under the buttons.
  const ui::Rect group = cell->groupHeaderLabel()->convertRectToView(cell->groupHeaderLabel()->bounds(), nullptr);
  // Samples one point 5 in from the band's right edge and 5 below its top, and accepts a
  // difference of up to 3 from the grey.
  EXPECT_TRUE(picture.isNear({group.origin.x + group.size.width - 5, group.origin.y + 5}, 0xEEEEEE, 3));
  // The four flat buttons' titles under their pictures are drawn whole, not cut at the buttons' edges.
  for (const auto& button :
       {cell->onlineButton(), cell->ranklistButton(), cell->hotestButton(), cell->newestButton()}) {
    // Adds the button's title to a failure message, since the same check runs for four buttons.
    SCOPED_TRACE(button->titleForState(ui::ControlState::Normal));
    EXPECT_TRUE(testsupport::titleDrawnWhole(host, *button));
  }
}

// The information's reply held at a loopback route: until it comes, only the loading row shows.
using ChannelPageLoadingTest = testsupport::ScreenTest;

TEST_F(ChannelPageLoadingTest, BeforeTheInformationOnlyTheLoadingRowShows) {
  // The final true holds the reply until release() is called on the server at the end of the test.
  api.routes.add("*", "/api/v2/tag/info", testsupport::RouteReply{200, "{}", {}, true});
  auto page = QVNewTagFeatureViewController::initWithTagItem(QVTagItemFactory::getInstance()->tagItemWithTag("频道"));
  host.open(page);
  // Waits until the request has reached the route. The row check then falls while the reply is
  // outstanding, not before the page has asked for anything.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/tag/info") == 1; }));
  ASSERT_EQ(page->rows().cellItemsCount(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableLoadingCellItem>(page->rows().cellItemForRow(0)));
  // Lets the held reply go once the rows are checked, so no connection is left waiting when the
  // fixture is torn down.
  api.server().release();
}

TEST_F(ChannelPageTest, AChannelThatIsNotHotShowsTheNewestGridAndATwoItemBar) {
  auto page = openChannel(otherChannel());
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  // The counterpart of the hot case: here the current model must be the page's newest-posts model,
  // again compared by identity.
  EXPECT_EQ(page->requestModel(), std::static_pointer_cast<WSQVFeedsRequestModel>(page->tagNewFeedsRequestModel()));
  auto cell = channeltest::headerCell(*page);
  ASSERT_TRUE(cell);
  EXPECT_EQ(operationTypes(*cell).size(), 2u);
  EXPECT_TRUE(cell->buttonView()->isHidden());
  EXPECT_TRUE(cell->descriptionLabel()->isHidden());
  // Without the buttons and group label there is no extra 105, so the height is the cover alone:
  // 225 at a width of 320.
  EXPECT_DOUBLE_EQ(page->tagHeaderCellItem()->cellHeight(), page->tableView()->bounds().width() * 0.703125);
}

TEST_F(ChannelPageTest, AnEmptyNameShowsOnlyTheLoadingRowAndLoadsNothing) {
  const size_t before = loggedRequests("/api/v2/tag/info");
  // A null tag item stands for the missing name; the page must accept it and show an empty title.
  auto page = QVNewTagFeatureViewController::initWithTagItem(nullptr);
  host.open(page);
  // Gives the page time to send something, as the checks below are that nothing was sent.
  host.settle();
  EXPECT_EQ(page->title(), "");
  ASSERT_EQ(page->rows().cellItemsCount(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableLoadingCellItem>(page->rows().cellItemForRow(0)));
  EXPECT_EQ(loggedRequests("/api/v2/tag/info"), before);
  // No model is created at all, which is why loaded() must not touch it before it has seen a post
  // row.
  EXPECT_FALSE(page->requestModel());
}

// The client's requests passed on to the local service by a loopback server
// that holds the reply of one path until the test releases it.
class HoldingRelay {
 public:
  // The handler runs for each request the client makes. With "/api/v1/tag/subscribe" held, a
  // request for "/api/v2/tag/info" goes straight through while a subscription waits.
  HoldingRelay(int upstreamPort, std::string heldPath)
      : upstreamPort_(upstreamPort), heldPath_(std::move(heldPath)), server_([this](auto& c, const auto& r) {
          // The wait comes before the request is passed on, so the local service does not see a
          // held request until the release. If the wait ends without a release, the handler
          // returns and nothing is forwarded.
          if (testsupport::ApiRoutes::pathOf(r.target) == heldPath_ && !c.waitForRelease()) return;
          pass(c, r);
        }) {}
  // Host and port in the form setWSURLStringHost() takes, which sends the client's calls through
  // the relay.
  std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
  void release() { server_.release(); }

 private:
  // HTTP field names do not depend on case, so "content-type" and "Content-Type" must match.
  static bool is(const std::string& field, const char* name) { return strcasecmp(field.c_str(), name) == 0; }
  // Fields of one connection, and a body's framing or coding, are not passed on (the body arrives decoded).
  static bool ownField(const std::string& field) {
    // Content-Type is listed although it does matter: pass() handles it separately in both
    // directions, and listing it here keeps it from being sent twice.
    for (const char* name : {"Connection", "Keep-Alive", "Content-Length", "Transfer-Encoding", "Content-Encoding",
                             "Accept-Encoding", "Host", "Content-Type"})
      if (is(field, name)) return true;
    return false;
  }
  void pass(testsupport::ScriptedServer::Connection& c, const testsupport::ScriptedServer::Request& r) {
    // A new client for each request, so requests handled at the same time share no upstream
    // connection.
    httplib::Client upstream("127.0.0.1", upstreamPort_);
    upstream.set_read_timeout(60);
    httplib::Headers headers;
    // Used when the request names no type of its own, because the POST call needs one.
    std::string type = "application/octet-stream";
    for (const auto& [field, value] : r.headers) {
      // The type is set aside because Post() takes it as an argument of its own; for a GET it is
      // not used.
      if (is(field, "Content-Type")) type = value;
      if (!ownField(field)) headers.emplace(field, value);
    }
    auto res =
        r.method == "GET" ? upstream.Get(r.target, headers) : upstream.Post(r.target, headers, r.body, type.c_str());
    if (!res) {
      // With no answer from the service the client's connection is reset, so it meets a failed
      // transfer and not an invented status.
      c.reset();
      return;
    }
    testsupport::ScriptedServer::Fields fields;
    // Content-Type is let through here although ownField() lists it, since the client needs it to
    // read the body. A list of pairs keeps repeated fields, such as several Set-Cookie, apart.
    for (const auto& [field, value] : res->headers)
      if (!ownField(field) || is(field, "Content-Type")) fields.emplace_back(field, value);
    c.respond(res->status, res->body, fields);
  }
  int upstreamPort_;
  std::string heldPath_;
  // Declared last on purpose: members are built in this order and destroyed in reverse, so the
  // port and the held path exist for as long as the server's handler can read them.
  testsupport::ScriptedServer server_;
};

TEST_F(ChannelPageTest, TwoQuickFollowTapsSubscribeOnceThenTheSheetUnsubscribes) {
  const std::string name = otherChannel();
  // Removes a subscription left by earlier use, as the bar offers the follow item only to someone
  // who has not subscribed.
  service_->execute("DELETE FROM tag_subscriptions WHERE tag_id=(SELECT id FROM tags WHERE name='" + name +
                    "') AND user_id=(SELECT id FROM users WHERE mobile='13800000001')");
  // The subscription's reply waits until both taps are in: the second comes before it.
  HoldingRelay relay(service_->httpPort(), "/api/v1/tag/subscribe");
  // Must come before the page opens, so that its requests go through the relay.
  setWSURLStringHost(relay.host());
  auto page = openChannel(name);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  // Read after loading, since the information's reply may set it; the later checks are relative to
  // this value.
  const int64_t countBefore = page->tagItem()->subscribeCount();
  using Op = QVOperationCollectionCellItem;
  // The header's bar is laid out a moment after the rows (slower under load).
  std::shared_ptr<QVNewTagHeaderCell> cell;
  // Fetches the cell anew on each try and goes on only when the follow item is in its bar, because
  // the taps below need that item.
  ASSERT_TRUE(host.waitFor([&] {
    cell = channeltest::headerCell(*page);
    if (!cell) return false;
    const auto types = operationTypes(*cell);
    return std::find(types.begin(), types.end(), Op::kFollow) != types.end();
  }));
  const size_t before = loggedRequests("/api/v1/tag/subscribe");
  // Both taps fall while the first one's reply is held. The first sends the subscription; the
  // second must open the sheet without sending another.
  tapOperation(*cell, Op::kFollow);
  tapOperation(*cell, Op::kFollow);
  ASSERT_TRUE(lastSheet()) << "the second tap opens the sheet";
  relay.release();
  ASSERT_TRUE(host.waitFor([&] { return page->tagItem()->subscribed(); }));
  // Exactly one more request, although there were two taps. The count is read after the release,
  // when the held request has reached the service.
  EXPECT_EQ(loggedRequests("/api/v1/tag/subscribe"), before + 1);
  EXPECT_EQ(page->tagItem()->subscribeCount(), countBefore + 1);
  EXPECT_TRUE(testsupport::toastReads(host, "关注成功！ \n可在【我的】看到该频道"));

  // The second tap opened the sheet: apply and unsubscribe, then cancel.
  auto sheet = std::dynamic_pointer_cast<QVRXTActionSheet>(lastSheet());
  ASSERT_TRUE(sheet);
  std::vector<std::string> titles;
  for (const auto& item : sheet->actionSheetItems()) titles.push_back(item->buttonTitle());
  EXPECT_EQ(titles, (std::vector<std::string>{"申请小编", "取消关注", "取消"}));
  // Set by hand so that the false expected below proves unsubscribing cleared the flag, and not
  // merely that it was never set.
  page->tagItem()->setTop(true);
  // Index 1 is the second title in the list above, 取消关注. The sheet's handler is called directly,
  // without a tap on the screen.
  sheet->actionSheetClickedButtonAtIndex(*sheet, 1);
  ASSERT_TRUE(host.waitFor([&] { return !page->tagItem()->subscribed(); }));
  // Back to the starting value: a count of 7 would have gone to 8 and then to 7 again.
  EXPECT_EQ(page->tagItem()->subscribeCount(), countBefore);
  EXPECT_FALSE(page->tagItem()->top());
  // Looks for the row in the service's own table, so a change made only in the client's tag item
  // would not pass.
  EXPECT_EQ(q1("SELECT COUNT(*) FROM tag_subscriptions s JOIN tags t ON t.id=s.tag_id WHERE t.name='" + name +
               "' AND s.user_id=(SELECT id FROM users WHERE mobile='13800000001')"),
            "0");
}

TEST_F(ChannelPageTest, ACheckInShowsItsResultOnTheSharedCardAndASecondTapDoesNotCheckInAgain) {
  const std::string name = busiestChannel();
  // Clears an earlier check-in by the demo account, so that the first tap is a real one and the
  // row count below can be exactly 1.
  service_->execute("DELETE FROM checkins WHERE tag_id=(SELECT id FROM tags WHERE name='" + name +
                    "') AND user_id=(SELECT id FROM users WHERE mobile='13800000001')");
  auto page = openChannel(name);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  auto cell = channeltest::headerCell(*page);
  ASSERT_TRUE(cell);
  using Op = QVOperationCollectionCellItem;
  tapOperation(*cell, Op::kCheckIn);
  // The one card of the program shows the reply: 10 points at the local service.
  auto card = JXTrackResultViewManager::getInstance();
  // The card is a shared object that may exist without being shown, so the wait asks for its title
  // and for its container to be in a window.
  ASSERT_TRUE(host.waitFor([&] {
    return card->titleLabel() && card->containerView() && card->containerView()->window();
  })) << "the shared result card";
  EXPECT_EQ(card->titleLabel()->text(), "获得10分");
  EXPECT_EQ(q1("SELECT COUNT(*) FROM checkins c JOIN tags t ON t.id=c.tag_id WHERE t.name='" + name +
               "' AND c.user_id=(SELECT id FROM users WHERE mobile='13800000001')"),
            "1");
  host.driver().tapView(*card->closeButton());
  // Closed means that the container is gone or no longer in a window. The same test is used again
  // at the end to show that no second card appeared.
  auto closed = [&] { return !card->containerView() || !card->containerView()->window(); };
  ASSERT_TRUE(host.waitFor(closed));
  // Checked in: the bar says so and a second tap sends nothing.
  ASSERT_TRUE(host.waitFor([&] {
    // The cell is fetched again because the bar changes after the check-in. The size is tested
    // before index 2 is read, so a shorter bar just means another try.
    cell = channeltest::headerCell(*page);
    return cell && operationTypes(*cell).size() == 3 && operationTypes(*cell)[2] == Op::kCheckedIn;
  }));
  const size_t before = loggedRequests("POST /api/v2/track");
  tapOperation(*cell, Op::kCheckedIn);
  // A condition that never holds makes this wait last its full limit, giving a request sent by
  // mistake time to reach the log.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(loggedRequests("POST /api/v2/track"), before);
  EXPECT_TRUE(closed()) << "no second card";
}

TEST_F(ChannelPageTest, AnEditorOfTheChannelIgnoringCaseSeesOnlyUnsubscribeAndCancel) {
  const std::string name = otherChannel();
  auto page = openChannel(name);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  // Marks the channel as subscribed in the client only; the reload then rebuilds the header so
  // that its bar offers the settings item tapped below.
  page->tagItem()->setSubscribed(true);
  page->reloadTableView();
  host.settle();
  // The channel is second in the list, after an unrelated "x", so the lookup has to go past the
  // first entry. It is set after the bar was built and before the tap that opens the sheet.
  WSQVAccountItem::getInstance()->setEditorTags(fnd::Value(fnd::Array{fnd::Value(std::string("x")), fnd::Value(name)}));
  auto cell = channeltest::headerCell(*page);
  ASSERT_TRUE(cell);
  tapOperation(*cell, QVOperationCollectionCellItem::kSettings);
  auto sheet = std::dynamic_pointer_cast<QVRXTActionSheet>(lastSheet());
  ASSERT_TRUE(sheet);
  std::vector<std::string> titles;
  for (const auto& item : sheet->actionSheetItems()) titles.push_back(item->buttonTitle());
  // The same sheet without 申请小编, the application to become an editor, which someone who already
  // edits the channel does not need.
  EXPECT_EQ(titles, (std::vector<std::string>{"取消关注", "取消"}));
}

TEST_F(ChannelPageTest, RandomPlayPlaysThePagesPostsShuffledAndASecondPressStops) {
  auto page = openChannel(busiestChannel());
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  auto cell = channeltest::headerCell(*page);
  ASSERT_TRUE(cell);
  using Op = QVOperationCollectionCellItem;
  tapOperation(*cell, Op::kShuffle);
  auto player = QVTFeedPlayer::getInstance();
  // Checked straight after the tap without a wait, so the playlist must be set up during the tap
  // itself.
  ASSERT_TRUE(player->playlistTag());
  EXPECT_EQ(player->playlistTag()->tag(), page->tagItem()->tag());
  EXPECT_EQ(player->playerFromType(), 5u);
  EXPECT_EQ(page->tagHeaderCellItem()->playerState(), 2u);
  // Multisets ignore order but count repeats: a shuffled b, a matches a, b, while a, b, b would
  // not. The order itself is not checked, as a shuffle may happen to keep it.
  std::multiset<std::string> listed, played;
  for (const auto& post : page->playListArray()) listed.insert(post->qvId().value_or(""));
  for (const auto& post : player->playlist()->playlistPostItems()) played.insert(post->qvId().value_or(""));
  EXPECT_EQ(listed, played);
  // Fetched again after the state change, so that the check reads the bar now shown and not a cell
  // the table may have replaced.
  cell = channeltest::headerCell(*page);
  EXPECT_EQ(operationTypes(*cell).front(), Op::kStop);
  tapOperation(*cell, Op::kStop);
  // The header's state goes from 2 while playing back to 0, and its first item returns to shuffle.
  EXPECT_EQ(page->tagHeaderCellItem()->playerState(), 0u);
  cell = channeltest::headerCell(*page);
  EXPECT_EQ(operationTypes(*cell).front(), Op::kShuffle);
}

TEST_F(ChannelPageTest, TheChannelsPagesCardOpensTheChannel) {
  auto channels = std::make_shared<QVTimelineChannelViewController>();
  host.open(channels);
  // Searches the rows afresh on each call, since loading can replace them; null until the first
  // card is there.
  auto card = [&]() -> std::shared_ptr<QVTimelineChannelCellItem> {
    for (const auto& row : channels->rows())
      if (auto c = std::dynamic_pointer_cast<QVTimelineChannelCellItem>(row)) return c;
    return nullptr;
  };
  // Also waits for the request to end, so that the rows do not change between measuring the card's
  // place and tapping it.
  ASSERT_TRUE(host.waitFor([&] { return card() && !channels->generalTagRequestModel()->inProgress(); }));
  const std::string name = card()->tagItem()->tag().value_or("");
  // The card's own row (the search row stands above the cards).
  const auto row = static_cast<long>(channels->rows().rowIndexForCellItem(card()));
  const ui::Rect r = channels->tableView()->rectForRowAtIndexPath({0, row});
  // The tap needs screen coordinates, while the row's rectangle is in the table's own; the point
  // tapped lies 40 in from the card's top left corner.
  const ui::Rect onScreen = channels->tableView()->convertRectToView(r, nullptr);
  host.driver().tap({onScreen.origin.x + 40, onScreen.origin.y + 40});
  ASSERT_TRUE(host.waitFor([&] {
    // The cast gives null for any other screen, so the wait ends only when a channel page is on
    // top.
    return std::dynamic_pointer_cast<QVNewTagFeatureViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  auto page =
      std::dynamic_pointer_cast<QVNewTagFeatureViewController>(host.navigationController()->topViewController());
  EXPECT_EQ(page->tagName(), name);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
}

TEST_F(ChannelPageTest, ThePostScreensChannelButtonOpensTheChannel) {
  const std::string name = busiestChannel();
  auto post = std::make_shared<QVPostItem>();
  // Any post of the channel that is not deleted will do; taking the lowest id keeps the choice
  // repeatable.
  post->setQvId(
      q1("SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id JOIN tags t ON t.id=pt.tag_id "
         "WHERE p.deleted=0 AND t.name='" +
         name + "' ORDER BY p.id LIMIT 1"));
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPostItem(post);
  host.open(screen);
  host.settle();
  fnd::Value info = fnd::Value::dict({{"FWTableUserInfo", name}});
  // Sends the button's message directly to the screen. The channel name travels in the dictionary
  // under FWTableUserInfo, the key that the card's message in the last test uses as well.
  NSObjectTools::performSelector(*screen, QVFeedDetailCell::kTagButtonPressed, fnd::Array{info});
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVNewTagFeatureViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  auto page =
      std::dynamic_pointer_cast<QVNewTagFeatureViewController>(host.navigationController()->topViewController());
  EXPECT_EQ(page->tagName(), name);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
}

TEST_F(ChannelPageTest, ACardsChannelLabelOpensTheChannel) {
  // Through the home timelines' channel slot, as the main tabs fill it.
  QVHomeTimelineServices::shared().pushTagScreen = [](const QVHomeTimelineServices::Nav& nav,
                                                      const std::shared_ptr<QVTagItem>& tag) {
    // Does nothing without a navigation controller; otherwise it builds the page from the tag item
    // it is handed.
    if (nav) nav->pushViewController(QVNewTagFeatureViewController::initWithTagItem(tag), false);
  };
  auto list = std::make_shared<QVFeedsTableViewController>();
  host.open(list);
  host.settle();
  // The list gets the label's message with just a channel name, and the page must come up through
  // the slot filled above.
  NSObjectTools::performSelector(*list, QVPostFeedCell::kReferTagPressed,
                                 fnd::Array{fnd::Value::dict({{"FWTableUserInfo", otherChannel()}})});
  host.settle();
  auto second =
      std::dynamic_pointer_cast<QVNewTagFeatureViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(second);
  // Asks the database again for the name; the fixed order of the query makes it the same channel
  // as the one sent.
  EXPECT_EQ(second->tagName(), otherChannel());
}

}  // namespace

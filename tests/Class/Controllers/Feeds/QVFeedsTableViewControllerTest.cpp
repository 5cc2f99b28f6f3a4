// The feed list base against the loopback API: a stored page then exactly one
// network reload, the rows a page makes (cards, 10-point separators, load-more
// or an end spacer), loading more, a page size of 2 asking 20, a post deleted
// elsewhere losing its row and separator, footprints 0.9 s after display, only
// the first card measured at once, play handing every post of the list in
// order, and likes that show at once and roll back when the service refuses.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Feeds/QVLikeFeedCellItem.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/ProgressHUD.h"
#include "tests/support/client/FeedsListScreen.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Serves both to set the reply and to count the loads. The count ignores the query string, since
// loads with different count and cursor values all add up under this one path.
constexpr const char* kFeedsListPath = "/api/v2/timeline/recommend";

using testsupport::FeedsListScreen;

// A reply page: posts "p<first>".. with captions naming person 7, each with its
// own voice "/a/p<n>.mp3" on the audio host, and the given extra entries of
// other types.
std::string feedsPage(int first, int count, bool hasMore, int otherEntries = 0, int likeEntries = 0,
                      const std::string& audioHost = "127.0.0.1:9") {
  // Ids run on from first, so feedsPage(1, 2) followed by feedsPage(3, 2) gives p1 to p4 with no
  // gap or repeat. The order in the list is fixed: posts, then entries of the unknown type, then
  // like activity, which is what lets a test name a row by its number.
  std::string list;
  for (int i = first; i < first + count; ++i) {
    // The comma goes before an entry and is left out while the list is still empty. The two loops
    // below use the same check, so a page with no posts at all, such as feedsPage(1, 0, false, 3),
    // is still valid JSON.
    if (!list.empty()) list += ",";
    // The mention in captionEx carries just the id 7; its name comes from the "at" array, so the
    // caption shown reads "@Ann". likesCount is i % 3, which gives p1 one like, p2 two and p3
    // none; the like tests count from these numbers.
    list += R"({"type":"Post","createTime":1418000000000,"post":{"id":"p)" + std::to_string(i) +
            R"(","captionEx":"第)" + std::to_string(i) + R"(条 {@_h:7} 😀好听","at":[{"id":"7","name":"Ann"}],)" +
            R"("author":{"id":"a)" + std::to_string(i) + R"(","name":"作者)" + std::to_string(i) + R"("},)" +
            R"("audio":{"url":"http://)" + audioHost + "/a/p" + std::to_string(i) +
            R"(.mp3","length":2},"likesCount":)" + std::to_string(i % 3) +
            R"(,"favored":false,"playedCount":5,"commentsCount":1}})";
  }
  for (int i = 0; i < otherEntries; ++i) list += std::string(list.empty() ? "" : ",") + R"({"type":"Banner"})";
  for (int i = 0; i < likeEntries; ++i) {
    list += std::string(list.empty() ? "" : ",") +
            R"({"type":"Likes","createTime":1418000000000,"user":{"id":"9","name":"Bo"},"likes":[],"count":0})";
  }
  // The cursor names the id after the last post: feedsPage(1, 2, true) ends with p2 and hands out
  // "c3". The load-more test looks for exactly that value in the second request.
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"feeds":{"list":[)" + list + R"(],"hasMore":)" +
         (hasMore ? "true" : "false") + R"(,"nextCursorId":"c)" + std::to_string(first + count) + R"("}}})";
}

// Gives null when the row holds something other than a card. With posts alone on the page, cards
// sit on the even rows and separators between them, so post number n is at row 2 * (n - 1): p1 at
// 0, p2 at 2, p3 at 4.
std::shared_ptr<QVPostFeedCellItem> cardAt(QVFeedsTableViewController& screen, uint64_t row) {
  return std::dynamic_pointer_cast<QVPostFeedCellItem>(screen.rows().cellItemForRow(row));
}

fnd::Value actionInfo(QVFeedsTableViewController& screen, uint64_t row) {
  // The same two entries a handler needs to find its card: the row's item and its index path in
  // section 0. Both are cast to fnd::Object first, because the dictionary's values are held by
  // that base type. Calling a handler with this dictionary stands for a press, with no touch on a
  // real cell.
  return fnd::Value(fnd::Dictionary{
      {"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(screen.rows().cellItemForRow(row)))},
      {"FWTableIndexPath", fnd::Value(std::static_pointer_cast<fnd::Object>(std::make_shared<ui::IndexPathObject>(
                               ui::IndexPath::forRow(static_cast<long>(row), 0))))}});
}

class QVFeedsTableViewControllerTest : public testsupport::ScreenTest {
 protected:
  // The player and the account are single instances shared by the whole process. Without this
  // reset, a playlist or a signed-in user would carry over into the next test, and
  // LikingNeedsAnAccount relies on nobody being signed in.
  ~QVFeedsTableViewControllerTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
  // Fills in all three parts of an account: token, uid and the user's own person item, whose id
  // equals the uid. Tests that like a post call this before opening the list; the others run
  // signed out.
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-47"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId("me");
    me->setName("我");
    account->setMyselfPersonItem(me);
  }
};

}  // namespace

TEST_F(QVFeedsTableViewControllerTest, AStoredPageIsShownThenReloadedOnceFromTheNetwork) {
  api.route("GET", kFeedsListPath, feedsPage(1, 3, false));
  {
    // The first list lives in its own block, so the test's hold on it ends before the second one
    // opens.
    auto first = host.open<FeedsListScreen>();
    ASSERT_TRUE(host.waitFor([&] { return first->currentPostCount() == 3; }));
    // Waiting for three posts is not enough here: a wrongly started second load would come after
    // them. Settling first gives it time to reach the API and be counted below.
    host.settle();
  }
  EXPECT_EQ(api.requestsTo(kFeedsListPath), 1u) << "a network reply is not followed by another load";

  // A second list finds the page stored: it shows it, then reads it once more from the network.
  api.route("GET", kFeedsListPath, feedsPage(1, 4, false));
  auto second = host.open<FeedsListScreen>();
  // The stored page has three posts and the new reply four, so reaching four proves that the
  // network reply replaced what was shown first.
  ASSERT_TRUE(host.waitFor([&] { return second->currentPostCount() == 4; }));
  host.settle();
  EXPECT_EQ(api.requestsTo(kFeedsListPath), 2u);

  auto third = host.open<FeedsListScreen>(FeedsListScreen::Options{.ignoreAutoUpdate = true});
  // Three or more is accepted because the point is that a stored page appears; the request count,
  // still 2 after settling, shows that it came without a load.
  ASSERT_TRUE(host.waitFor([&] { return third->currentPostCount() >= 3; }));
  host.settle();
  EXPECT_EQ(api.requestsTo(kFeedsListPath), 2u) << "ignoreAutoUpdateRequestModel: no reload after the stored page";
}

TEST_F(QVFeedsTableViewControllerTest, APageBecomesCardsSeparatorsAndAnEndSpacer) {
  // Two posts, two entries of an unknown type and one like activity. The unknown entries make no
  // row and no separator, so they must not add to the six rows counted below.
  api.route("GET", kFeedsListPath, feedsPage(1, 2, false, 2, 1));
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->rows().cellItemsCount() > 0; }));
  auto rows = screen->rows();
  // card, separator, card, separator, like activity, end spacer (the last separator gives way).
  ASSERT_EQ(rows.cellItemsCount(), 6u);
  EXPECT_TRUE(cardAt(*screen, 0));
  EXPECT_EQ(rows.cellItemForRow(1)->cellHeight(), 10);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(3)));
  EXPECT_TRUE(std::dynamic_pointer_cast<QVLikeFeedCellItem>(rows.cellItemForRow(4)));
  auto spacer = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(5));
  ASSERT_TRUE(spacer);
  double used = 0;
  // Adds up the five rows above the spacer. The spacer fills what is left of the table, never less
  // than zero, plus 50: in a table 500 high, rows of 300 give a spacer of 250, and rows of 700
  // give 50.
  for (uint64_t i = 0; i < 5; ++i) used += rows.cellItemForRow(i)->cellHeight();
  double table = screen->tableView()->bounds().height();
  EXPECT_DOUBLE_EQ(spacer->cellHeight(), std::max(0.0, table - used) + 50);
  EXPECT_EQ(screen->currentPostCount(), 2u);
}

TEST_F(QVFeedsTableViewControllerTest, APageOfOtherEntriesOnlyAddsNothing) {
  api.route("GET", kFeedsListPath, feedsPage(1, 0, false, 3));
  auto screen = host.open<FeedsListScreen>();
  // The wait is on the request, because the row count is zero both before and after the reply and
  // could not tell the two apart.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kFeedsListPath) == 1; }));
  host.settle();
  EXPECT_EQ(screen->rows().cellItemsCount(), 0u) << "no end spacer on an empty list";
}

TEST_F(QVFeedsTableViewControllerTest, LoadingMoreTrimsTheEndRowAndAsksTwentyAfterTwo) {
  api.route("GET", kFeedsListPath, feedsPage(1, 2, true));
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 2; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(screen->rows().lastCellItem()));
  // Sets the page size that must not be sent as it is: the next request has to ask for 20. The new
  // reply is routed before loading more, so that the second request gets p3 and p4 and not the
  // first page again.
  screen->requestModel()->setCount(2);
  api.route("GET", kFeedsListPath, feedsPage(3, 2, false));
  screen->moreItemsWillLoadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 4; }));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[1].target.find("count=20"), std::string::npos) << requests[1].target;
  // "c3" is the cursor handed out by the first page, so the second load continues after p2.
  EXPECT_NE(requests[1].target.find("cursor=c3"), std::string::npos) << requests[1].target;
  auto rows = screen->rows();
  // Before loading, the rows were card, separator, card, load-more. The load-more row goes and a
  // separator takes its place before p3, which puts p3 at row 4.
  ASSERT_EQ(rows.cellItemsCount(), 8u) << "4 cards, 3 separators, the end spacer; no load-more row left";
  EXPECT_EQ(cardAt(*screen, 4)->postItem()->qvId(), "p3");
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.lastCellItem()));
}

TEST_F(QVFeedsTableViewControllerTest, OnlyThePagesFirstCardIsMeasuredAtOnce) {
  api.route("GET", kFeedsListPath, feedsPage(1, 5, false));
  // The screen is made first and opened later, so that the hook below is in place before any row
  // can be added.
  auto screen = std::make_shared<FeedsListScreen>();
  // Looks at the page the moment its rows are added: the caption pass of the
  // others has only begun (whatever the threads' speed, its results come back
  // in a later turn of the main loop).
  bool sawPass = false;
  screen->afterRowsAdded = [&] {
    // The hook may run more than once; the checks are made a single time, when all five posts are
    // in the list.
    if (sawPass || screen->currentPostCount() != 5) return;
    sawPass = true;
    EXPECT_GT(screen->captionPassesRunning(), 0);
    EXPECT_GT(cardAt(*screen, 0)->captionHeight(), 0);
    // Rows 2, 4, 6 and 8 are the cards of p2 to p5. A height of 0 means the caption has not been
    // measured yet.
    for (uint64_t row = 2; row < 10; row += 2) EXPECT_EQ(cardAt(*screen, row)->captionHeight(), 0) << row;
  };
  host.open(screen);
  // Needs both conditions: the posts are there well before their captions, so the count alone
  // would let the height checks run too early.
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 5 && screen->captionPassesRunning() == 0; }));
  EXPECT_TRUE(sawPass) << "the page was shown while its captions were built";
  for (uint64_t row = 0; row < 10; row += 2) {
    auto card = cardAt(*screen, row);
    EXPECT_GT(card->captionHeight(), 0) << row;
    // The row gives the post number: row 4 is 4 / 2 + 1 = 3. The mention code has become "@Ann",
    // and a space now stands between the emoji and the text after it, though the reply had none.
    EXPECT_EQ(card->captionLabelText(), "第" + std::to_string(row / 2 + 1) + "条 @Ann 😀 好听");
  }
}

TEST_F(QVFeedsTableViewControllerTest, APostDeletedElsewhereLosesItsRowAndSeparatorOnTheNextAppearance) {
  api.route("GET", kFeedsListPath, feedsPage(1, 3, false));
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 3; }));
  auto deleted = cardAt(*screen, 2)->postItem();
  // Loads the player with the same three posts, so that the deletion can be seen in two places:
  // the playlist, which changes at once, and the rows, which wait.
  QVTFeedPlayer::getInstance()->playlist()->setPlaylistPostItems(screen->playlistPostItemsFromIndex(0));
  // A post that is not in the list must leave no pending deletion behind.
  auto stranger = std::make_shared<QVPostItem>();
  stranger->setQvId("p99");
  screen->postItemDidDelete(stranger);
  EXPECT_FALSE(screen->indexPathOfItemToDelete());
  screen->postItemDidDelete(deleted);
  ASSERT_TRUE(screen->indexPathOfItemToDelete());
  EXPECT_EQ(screen->indexPathOfItemToDelete()->row, 2);
  EXPECT_EQ(QVTFeedPlayer::getInstance()->playlist()->playlistPostItems().size(), 2u) << "the playlist drops it";
  EXPECT_EQ(screen->rows().cellItemsCount(), 6u) << "nothing changes until the list shows again";

  // Showing the list again is what carries out the pending deletion. Three cards, two separators
  // and the spacer make six rows; p2 and one separator go, leaving four, with p3 moved up to row
  // 2.
  screen->viewDidAppear(false);
  host.settle();
  auto rows = screen->rows();
  ASSERT_EQ(rows.cellItemsCount(), 4u);
  EXPECT_EQ(cardAt(*screen, 0)->postItem()->qvId(), "p1");
  EXPECT_TRUE(std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(1)));
  EXPECT_EQ(cardAt(*screen, 2)->postItem()->qvId(), "p3");
  // The pending path is cleared once used; otherwise a later appearance would remove whatever row
  // had moved into its place.
  EXPECT_FALSE(screen->indexPathOfItemToDelete());
}

TEST_F(QVFeedsTableViewControllerTest, ShownCardsAreReportedViewedAfterNineTenths) {
  api.route("GET", kFeedsListPath, feedsPage(1, 1, false));
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 1; }));
  // The id is recorded only after the 0.9 s delay, so this wait is given a limit of its own.
  ASSERT_TRUE(host.waitFor([&] { return !screen->viewedPostIds().empty(); }, 5));
  EXPECT_EQ(screen->viewedPostIds().front(), "p1");
}

TEST_F(QVFeedsTableViewControllerTest, PlayHandsEveryPostOfTheListInOrderAndTogglesTheCard) {
  // The voices must point at the loopback API here, because this test really plays them; the other
  // tests keep the default host.
  api.route("GET", kFeedsListPath, feedsPage(1, 4, false, 0, 0, api.host()));
  // Every post's voice, served by the loopback API.
  const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
  ASSERT_FALSE(voice.empty());
  for (int i = 1; i <= 4; ++i)
    api.routes.add("GET", "/a/p" + std::to_string(i) + ".mp3", {200, voice, {{"Content-Type", "audio/mpeg"}}});
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 4; }));
  auto player = QVTFeedPlayer::getInstance();
  // Row 4 is p3 and row 0 is p1. The order matters: the second press leaves p1 loaded, and the
  // rest of the test is about that card. Both presses must give the full list from p1, not a list
  // starting at the pressed row.
  for (uint64_t row : {4u, 0u}) {
    screen->postFeedCellPlayButtonPressedWithInfo(actionInfo(*screen, row));
    const auto& playlist = player->playlist()->playlistPostItems();
    ASSERT_EQ(playlist.size(), 4u) << row;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(playlist[i]->qvId(), "p" + std::to_string(i + 1)) << "whatever the row";
  }
  auto card = cardAt(*screen, 0);
  // Reads the state afresh on every call, so that the waits below can poll it.
  auto stateOfCard = [&] { return player->playerPlayStateWithObject(*card->playingObject()); };
  EXPECT_TRUE(player->isPlayingWithObject(*card->playingObject())) << "the last press loaded the first card";
  EXPECT_EQ(player->lastPlayingPostItem(), card->postItem());
  ASSERT_TRUE(host.waitFor([&] { return stateOfCard() == QVTAudioPlayer::Playing; }));
  EXPECT_EQ(player->lastPlayingPostItem(), card->postItem());
  host.settle();
  auto cell = std::dynamic_pointer_cast<QVPostFeedCell>(card->cell());
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->audioPlayButtonState(), 2u) << "the card shows the pause face";
  // The same press on the card now playing pauses it, and the next one resumes it.
  screen->postFeedCellPlayButtonPressedWithInfo(actionInfo(*screen, 0));
  ASSERT_TRUE(host.waitFor([&] { return stateOfCard() == QVTAudioPlayer::Paused; }));
  EXPECT_TRUE(player->playingItemWrapperWithPlayerLevel(kQVPlayerLevelFeed)->userPause()) << "the user's pause";
  screen->postFeedCellPlayButtonPressedWithInfo(actionInfo(*screen, 0));
  ASSERT_TRUE(host.waitFor([&] { return stateOfCard() == QVTAudioPlayer::Playing; }));
  // Three presses on this card, to play, pause and resume, cost a single request, so resuming goes
  // on with the voice already loaded.
  EXPECT_EQ(api.requestsTo("/a/p1.mp3"), 1u) << "the first card's voice, streamed once";
}

TEST_F(QVFeedsTableViewControllerTest, ALikeShowsAtOnceReachesTheServiceAndRollsBackWhenRefused) {
  signIn();
  api.route("GET", kFeedsListPath, feedsPage(1, 2, false));
  api.route("POST", "/api/v1/favor", R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"f1"}})");
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 2; }));
  auto post = cardAt(*screen, 0)->postItem();  // p1: 1 like
  // The checks right after the press have no wait before them, so they see the change made before
  // any reply is handled: p1 goes from 1 like to 2.
  screen->postFeedCellLikeButtonPressedWithInfo(actionInfo(*screen, 0));
  EXPECT_TRUE(post->favored());
  EXPECT_EQ(post->likesCount(), 2);
  ASSERT_TRUE(post->favors() && !post->favors()->empty());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/favor") == 1; }));
  host.settle();
  EXPECT_TRUE(post->favored()) << "the service agreed";
  // After settling, the like is the latest request the API has received, and its body must name
  // the post.
  EXPECT_NE(api.requests().back().body.find("p1"), std::string::npos);

  // A double tap on a liked post sends nothing.
  screen->postFeedCellDoubleTapWithInfo(actionInfo(*screen, 0));
  host.settle();
  EXPECT_EQ(api.requestsTo("/api/v1/favor"), 1u);
  EXPECT_EQ(post->likesCount(), 2);

  // The service refuses an unlike: the post is liked again.
  api.route("POST", "/api/v1/favor/delete", R"({"meta":{"status":500,"msg":"busy"},"response":{}})", 500);
  // The count goes from 2 to 1 at once and back to 2 when the refusal arrives.
  screen->postFeedCellLikeButtonPressedWithInfo(actionInfo(*screen, 0));
  EXPECT_FALSE(post->favored());
  EXPECT_EQ(post->likesCount(), 1);
  ASSERT_TRUE(host.waitFor([&] { return post->favored(); }));
  EXPECT_EQ(post->likesCount(), 2);
  EXPECT_EQ(api.requestsTo("/api/v1/favor/delete"), 1u);

  // A refused like of a post with no likes leaves it at 0, never below.
  api.route("POST", "/api/v1/favor", R"({"meta":{"status":500,"msg":"busy"},"response":{}})", 500);
  auto other = cardAt(*screen, 2)->postItem();  // p2: 2 likes
  // Set to zero by hand, since p2 comes with two likes. The like raises it to 1 and the rollback
  // must bring it back to exactly 0.
  other->setLikesCount(0);
  screen->postFeedCellLikeButtonPressedWithInfo(actionInfo(*screen, 2));
  EXPECT_EQ(other->likesCount(), 1);
  ASSERT_TRUE(host.waitFor([&] { return !other->favored(); }));
  EXPECT_EQ(other->likesCount(), 0);
}

TEST_F(QVFeedsTableViewControllerTest, ALikeOutlivesTheScreenAndStillRollsBack) {
  signIn();
  api.route("GET", kFeedsListPath, feedsPage(1, 1, false));
  api.route("POST", "/api/v1/favor", R"({"meta":{"status":500,"msg":"busy"},"response":{}})", 500);
  // Declared outside the block so that the post can still be checked once the test has let go of
  // the screen.
  std::shared_ptr<QVPostItem> post;
  {
    auto screen = host.open<FeedsListScreen>();
    ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 1; }));
    post = cardAt(*screen, 0)->postItem();
    screen->postFeedCellLikeButtonPressedWithInfo(actionInfo(*screen, 0));
    EXPECT_TRUE(post->favored());
    // Cancelling the screen's own requests must not stop the like: it still has to reach the
    // service, and its refusal still has to undo the change, from 2 likes back to 1.
    screen->cancelAppRequests();
  }
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/favor") == 1; }));
  ASSERT_TRUE(host.waitFor([&] { return !post->favored(); }));
  EXPECT_EQ(post->likesCount(), 1);
}

TEST_F(QVFeedsTableViewControllerTest, LikingNeedsAnAccount) {
  api.route("GET", kFeedsListPath, feedsPage(1, 1, false));
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 1; }));
  auto post = cardAt(*screen, 0)->postItem();
  screen->postFeedCellLikeButtonPressedWithInfo(actionInfo(*screen, 0));
  // Settling comes before the checks for nothing having happened, so that a like sent by mistake
  // would be counted.
  host.settle();
  EXPECT_FALSE(post->favored()) << "the sign-in screen is shown and the like dropped";
  EXPECT_EQ(api.requestsTo("/api/v1/favor"), 0u);
}

TEST_F(QVFeedsTableViewControllerTest, ACardTapPushesThePostScreenWithTheListAsPlaylist) {
  api.route("GET", kFeedsListPath, feedsPage(1, 4, false));
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 4; }));
  // A tap while the list's request loads is ignored.
  screen->requestModel()->setInProgress(true);
  screen->tableViewDidSelectRowAtIndexPathWithCellItem(*screen->tableView(), ui::IndexPath::forRow(2, 0),
                                                       screen->rows().cellItemForRow(2));
  host.settle();
  // The list itself is the one controller on the stack, so the tap pushed nothing.
  EXPECT_EQ(host.navigationController()->viewControllers().size(), 1u);
  screen->requestModel()->setInProgress(false);

  screen->tableViewDidSelectRowAtIndexPathWithCellItem(*screen->tableView(), ui::IndexPath::forRow(2, 0),
                                                       screen->rows().cellItemForRow(2));
  auto detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(detail);
  // Compares pointers: the detail screen works on the very post object the card holds, not on a
  // copy.
  EXPECT_EQ(detail->postItem(), cardAt(*screen, 2)->postItem());
  ASSERT_TRUE(detail->playlistPostItems());
  ASSERT_EQ(detail->playlistPostItems()->size(), 4u) << "every post of the list, in order";
  EXPECT_EQ((*detail->playlistPostItems())[0]->qvId(), "p1");
  EXPECT_FALSE(detail->shouldUpdatePlaylist()) << "a card";
  EXPECT_FALSE(detail->autoPlay());
  EXPECT_EQ(QVPresetHandler::getInstance()->controller(),
            std::static_pointer_cast<ui::ViewController>(host.navigationController()));
  EXPECT_EQ(screen->playlistPostItems().size(), 4u);
  EXPECT_FALSE(screen->preparePlayPostItem());
}

TEST_F(QVFeedsTableViewControllerTest, ACompactRowLoadsThePlaylistToAHundredThenPresentsThePlayer) {
  // Three posts short of a hundred, with more to come, so the tap has to load before it can play.
  api.route("GET", kFeedsListPath, feedsPage(1, 97, true));
  // Compact rows from the first page on: the style is set before the screen asks for it.
  auto screen = std::make_shared<FeedsListScreen>();
  screen->setPostFeedCellStyle(1);
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 97; }));
  // Kept to compare at the end: the fill asks for a different count, which must not stay as the
  // list's page size.
  const int64_t pageSize = screen->requestModel()->count();
  api.route("GET", kFeedsListPath, feedsPage(98, 3, true));
  // Counts loads from here on, whatever opening the screen needed.
  const size_t asked = api.requestsTo(kFeedsListPath);
  auto row = screen->rows().cellItemForRow(0);
  ASSERT_NE(cardAt(*screen, 0)->postFeedCellStyle(), 0u);
  screen->tableViewDidSelectRowAtIndexPathWithCellItem(*screen->tableView(), ui::IndexPath::forRow(0, 0), row);
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  EXPECT_EQ(ui::ProgressHUD::status(), "正在加载播放列表");
  EXPECT_TRUE(screen->preparePlayPostItem());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kFeedsListPath) == asked + 1; }));
  // 100 - 97 = 3: the fill asks for just the missing posts, unlike loading more after a page size
  // of 2, which asks for 20.
  EXPECT_NE(api.requests().back().target.find("count=3"), std::string::npos) << api.requests().back().target;
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->presentedViewController() != nullptr; }));
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  // The reply still says there is more, yet the fill stops at a hundred and opens the player.
  EXPECT_EQ(screen->currentPostCount(), 100u);
  // The player comes inside a navigation controller of its own, so it is found as the top of the
  // presented one.
  auto presented =
      std::dynamic_pointer_cast<ui::NavigationController>(host.navigationController()->presentedViewController());
  ASSERT_TRUE(presented);
  auto player = std::dynamic_pointer_cast<QVFeedDetailPlayerViewController>(presented->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->postItem, cardAt(*screen, 0)->postItem());
  EXPECT_EQ(player->playlistPostItems.size(), 100u);
  EXPECT_EQ(screen->requestModel()->count(), pageSize) << "the page size before the fill";
}

TEST_F(QVFeedsTableViewControllerTest, ACompactRowWithAHundredPostsOrNoMoreOpensAtOnce) {
  // Five posts and no further page: there is nothing to fill the playlist with, so the tap goes
  // straight on.
  api.route("GET", kFeedsListPath, feedsPage(1, 5, false));
  auto screen = std::make_shared<FeedsListScreen>();
  screen->setPostFeedCellStyle(1);
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 5; }));
  const size_t asked = api.requestsTo(kFeedsListPath);
  screen->tableViewDidSelectRowAtIndexPathWithCellItem(*screen->tableView(), ui::IndexPath::forRow(0, 0),
                                                       screen->rows().cellItemForRow(0));
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  // Checked without waiting, since the screen is pushed during the tap itself. It is the post
  // screen on the list's own stack, not the presented player of the test above.
  auto detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(detail->shouldUpdatePlaylist()) << "a compact row";
  host.settle();
  EXPECT_EQ(api.requestsTo(kFeedsListPath), asked) << "nothing more was loaded";
}

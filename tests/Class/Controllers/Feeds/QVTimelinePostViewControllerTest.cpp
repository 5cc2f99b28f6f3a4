// The followed-people timeline against the loopback API: signed out it shows
// the sign-in introduction and asks nothing; signed in it loads the timeline,
// the ads and the cards; cards land at twice their index among a first page's
// rows (none past its end, none on a later page); an ad reply replaces the ad
// row in place and closing it deletes only that row; the refresh sound follows
// the stored first id; publishing adds a progress row and swaps it for the share
// prompt and the new card; the card row and the recommendation bar keep their
// sizes; what is drawn is checked by pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/App/QVAdTimelineItem.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVNeedLoginIntroductionView.h"
#include "Class/Controllers/Feeds/QVAdCell.h"
#include "Class/Controllers/Feeds/QVAdCellItem.h"
#include "Class/Controllers/Feeds/QVFeedCardCell.h"
#include "Class/Controllers/Feeds/QVFeedCardCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/RUXI-Common/QVPageControl.h"
#include "Class/Controllers/Discovery/QVDiscoveryHeadlineScrollView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/RunLoop.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVRecommendIntroView.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/Publish/QVPublishSuccedShareCellItem.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/SystemSound.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// The same constants register the routes and count the requests, so a test's expectation and its
// canned answer can't drift apart on an address.
constexpr const char* kTimelinePath = "/api/v2/timeline";
constexpr const char* kAdPath = "/api/v2/ad/timeline";
constexpr const char* kCardsPath = "/api/v2/feedcard";
constexpr const char* kNeededPath = "/api/v1/timeline/needed";
constexpr const char* kAdClosePath = "/api/v2/ad/timeline/close";

// Splices the response text in unescaped, so the caller must pass a complete JSON value:
// envelope("{}") ends in "response":{}}.
std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

// Entries "e<first>".. with posts "p<first>"..; ids sort as text in page order.
std::string timelinePage(int first, int count, bool hasMore) {
  // The 1000 offset gives entry ids a fixed four digits up to i = 8999. Without it "e10" would
  // sort before "e9", and the refresh sound test compares such ids. Posts keep the plain number,
  // so i = 5 gives entry e1005 with post p5. A count of 0 leaves the list empty.
  std::string list;
  for (int i = first; i < first + count; ++i) {
    if (!list.empty()) list += ",";
    list += R"({"id":"e)" + std::to_string(1000 + i) + R"(","type":"Post","createTime":1418000000000,"post":{"id":"p)" +
            std::to_string(i) + R"(","captionEx":"第)" + std::to_string(i) +
            R"(条","author":{"id":"a1","name":"作者"},)" +
            R"("audio":{"url":"http://127.0.0.1:9/a.mp3","length":2},"likesCount":0,"favored":false}})";
  }
  // The cursor is the same on each page, so what a load-more brings is decided by the route a test
  // sets just before it, not by the cursor sent back.
  return envelope(R"({"feeds":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                  R"(,"nextCursorId":"c"}})");
}

// With no ids the list is empty, which is the fixture's default of no ads. The default image host
// is not the test server, so a test that needs the pictures drawn passes api.host().
std::string adReply(const std::vector<std::string>& ids, bool showClose = true,
                    const std::string& imageHost = "127.0.0.1:9") {
  std::string list;
  for (const auto& id : ids) {
    if (!list.empty()) list += ",";
    list += R"({"id":")" + id + R"(","url":"http://)" + imageHost + R"(/ad.jpg","tag":"音乐"})";
  }
  // The close flag stands beside the list, so it holds for the whole row of ads and not for a
  // single ad.
  return envelope(R"({"timelineAds":{"list":[)" + list + R"(]},"timelineShowClose":)" + (showClose ? "true" : "false") +
                  "}");
}

// A warm orange picture, as the loopback API's answer to every image.
std::string timelinePictureJpeg() {
  // Four bytes a pixel make 160 * 160 * 4 = 102400 bytes, and the loop below steps over one pixel
  // at a time.
  constexpr int kSide = 160;
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 230;
    rgba[i + 1] = 120;
    rgba[i + 2] = 20;
    rgba[i + 3] = 255;
  }
  // JPEG is lossy, so the decoded colour is only near 230, 120, 20. The pixel test therefore
  // accepts ranges and not these exact values.
  auto jpeg = ui::Image::fromRGBA(kSide, kSide, rgba.data())->jpegData(0.9);
  // Built from iterators, so the length comes from the data and zero bytes inside the picture do
  // not cut it short.
  return std::string(jpeg.begin(), jpeg.end());
}

// The numbers are the index field each card carries, not places in this list: {0, 3, 5} makes
// three cards whose indexes have gaps.
std::string cardsReply(const std::vector<int>& indexes, const std::string& imageHost = "127.0.0.1:9") {
  std::string list;
  for (int index : indexes) {
    if (!list.empty()) list += ",";
    list += R"({"index":)" + std::to_string(index) + R"(,"imageUrl":"http://)" + imageHost +
            R"(/card.jpg","description":"卡片)" + std::to_string(index) +
            R"(","buttonText":"去看看","gotoPage":{"type":3,"param":"x"}})";
  }
  return envelope(R"({"feedCards":{"list":[)" + list + "]}}");
}

class QVTimelinePostViewControllerTest : public testsupport::ScreenTest {
 protected:
  QVTimelinePostViewControllerTest() {
    // Defaults for a screen with no ads, no cards and no recommendation bar. The timeline has no
    // default, so a test that loads it sets the route itself or goes through openSignedIn. A test
    // may route a path again, and the later answer is then the one served.
    api.route("GET", kAdPath, adReply({}));
    api.route("GET", kCardsPath, cardsReply({}));
    api.route("GET", kNeededPath, envelope(R"({"needed":false})"));
    api.route("POST", kAdClosePath, envelope("{}"));
    media::SystemSound::resetForTesting();
  }
  // These singletons outlive the test. A token left behind would make the signed-out test start
  // signed in, and a leftover latest feed id would change whether the next first page rings.
  ~QVTimelinePostViewControllerTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    QVPublishProgressQueueManager::getInstance()->resetForTesting();
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
    account->setLatestFeedId(std::nullopt);
  }
  // Fills the account directly and posts no notification, so a screen that is already open learns
  // nothing from this call. The uid "me" is also what the card tap test expects to find in its
  // ping address.
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-47"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId("me");
    me->setName("我");
    account->setMyselfPersonItem(me);
  }
  // Signs in and routes the timeline before the screen opens, because opening starts the load. Ad,
  // card and recommendation routes must likewise be set before the call. The wait uses EXPECT_TRUE
  // since gtest's ASSERT macros need a function returning void, so after a timeout the test still
  // goes on with the screen.
  std::shared_ptr<QVTimelinePostViewController> openSignedIn(int posts = 5) {
    signIn();
    api.route("GET", kTimelinePath, timelinePage(1, posts, false));
    auto screen = host.open<QVTimelinePostViewController>();
    EXPECT_TRUE(host.waitFor([&] { return screen->currentPostCount() == static_cast<unsigned long>(posts); }));
    host.settle();
    return screen;
  }
  // Gives the first row whose item is a T or derives from it, or -1 when there is none. Callers
  // that compare two positions must rule out -1 first, as it is less than any real row.
  template <class T>
  static long indexOf(QVTimelinePostViewController& screen) {
    auto rows = screen.rows();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
      if (std::dynamic_pointer_cast<T>(rows.cellItemForRow(i))) return static_cast<long>(i);
    return -1;
  }
  // Builds the dictionary a cell hands to its action handler: the item and its index path in
  // section 0. Both are cast to fnd::Object so that the value can hold them by their common base.
  static fnd::Value actionInfo(const FWTableCellItemRef& item, long row) {
    return fnd::Value(fnd::Dictionary{
        {"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(item))},
        {"FWTableIndexPath", fnd::Value(std::static_pointer_cast<fnd::Object>(
                                 std::make_shared<ui::IndexPathObject>(ui::IndexPath::forRow(row, 0))))}});
  }
};

}  // namespace

TEST_F(QVTimelinePostViewControllerTest, SignedOutShowsTheIntroductionAndAsksNothingUntilSignedIn) {
  // The timeline is routed although nothing may be asked yet, so that the load after signing in
  // has an answer.
  api.route("GET", kTimelinePath, timelinePage(1, 3, false));
  auto screen = host.open<QVTimelinePostViewController>();
  host.settle();
  ASSERT_NE(screen->needLoginIntrolView(), nullptr);
  EXPECT_EQ(screen->needLoginIntrolView()->frame().y(), 64);
  // The introduction leaves 64 points free above it and 50 below, so its height is the view's less
  // 114.
  EXPECT_EQ(screen->needLoginIntrolView()->frame().height(), screen->view()->bounds().height() - 64 - 50);
  EXPECT_TRUE(screen->isFirstDisplay());
  // Checks the whole request log and not one path, so a stray ad, card or recommendation request
  // fails it as well.
  EXPECT_TRUE(api.requests().empty());
  // What a person sees: the introduction's red sign-in button over the page.
  const auto& button = screen->needLoginIntrolView()->loginButton();
  // A null target view means window coordinates, which is what the rendered picture is sampled in.
  auto centre = button->convertPointToView(button->bounds().center(), nullptr);
  EXPECT_TRUE(host.render().isNear(centre, 0xDA372A, 40));

  // Signing in anywhere loads the timeline; the next appearance drops the introduction and loads the rest.
  signIn();
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIDidLoginNotification, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 3; }));
  // Called by hand because the screen never left the window, so no real appearance would follow
  // the sign-in.
  screen->viewDidAppear(false);
  ASSERT_TRUE(host.waitFor([&] {
    return api.requestsTo(kAdPath) == 1 && api.requestsTo(kCardsPath) == 1 && api.requestsTo(kNeededPath) == 1;
  }));
  EXPECT_EQ(screen->needLoginIntrolView(), nullptr);
  EXPECT_FALSE(screen->isFirstDisplay());
  EXPECT_EQ(api.requestsTo(kNeededPath), 1u);
}

TEST_F(QVTimelinePostViewControllerTest, CardsLandAtTwiceTheirIndexAmongTheFirstPageOnly) {
  // Routed here and not through openSignedIn, because this test needs a page with hasMore true for
  // the load-more step further down.
  api.route("GET", kCardsPath, cardsReply({0, 3, 5}));
  api.route("GET", kTimelinePath, timelinePage(1, 5, true));
  signIn();
  auto screen = host.open<QVTimelinePostViewController>();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kCardsPath) == 1; }));
  // The count above rises when the request reaches the server. The reply still has to come back
  // and be parsed, so the cards themselves need a wait of their own.
  ASSERT_TRUE(host.waitFor([&] { return screen->feedCardCellItems().size() == 3; }));
  // The cards enter with the next first page.
  screen->itemsWillReloadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return screen->rows().firstCellItemForClass<QVFeedCardCellItem>() != nullptr; }));
  host.settle();
  // Twice the indexes 0, 3 and 5 asks for rows 0, 6 and 10. Rows 0 and 6 exist on this page of
  // five posts, while 10 lies past its end, so two of the three cards are placed.
  auto rows = screen->rows();
  // Card 0 at row 0 with its separator; card 3 at position 6 of the page as it stood then; card 5 left out.
  ASSERT_NE(std::dynamic_pointer_cast<QVFeedCardCellItem>(rows.cellItemForRow(0)), nullptr);
  EXPECT_EQ(rows.cellItemForRow(0)->as<QVFeedCardItem>()->index(), 0);
  EXPECT_NE(std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(1)), nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<QVFeedCardCellItem>(rows.cellItemForRow(6)), nullptr);
  EXPECT_EQ(rows.cellItemForRow(6)->as<QVFeedCardItem>()->index(), 3);
  size_t cards = 0;
  for (const auto& row : rows)
    if (std::dynamic_pointer_cast<QVFeedCardCellItem>(row)) ++cards;
  EXPECT_EQ(cards, 2u);

  // A load-more page brings no card, ad or progress row.
  api.route("GET", kTimelinePath, timelinePage(6, 5, false));
  screen->moreItemsWillLoadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 10; }));
  cards = 0;
  for (const auto& row : screen->rows())
    if (std::dynamic_pointer_cast<QVFeedCardCellItem>(row)) ++cards;
  EXPECT_EQ(cards, 2u);
  // The second page came with hasMore false, and the list now has to end in a placeholder row.
  EXPECT_NE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(screen->rows().lastCellItem()), nullptr);
}

TEST_F(QVTimelinePostViewControllerTest, AnAdReplyReplacesTheRowInPlaceAndClosingDeletesOnlyIt) {
  api.route("GET", kAdPath, adReply({"ad1"}));
  auto screen = openSignedIn();
  ASSERT_TRUE(host.waitFor([&] { return screen->adCellItem() != nullptr; }));
  host.settle();
  auto rows = screen->rows();
  // Compares pointers: row 0 must hold the very item the screen keeps as its ad item, not an equal
  // one.
  ASSERT_EQ(rows.cellItemForRow(0), screen->adCellItem());
  EXPECT_NE(std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(1)), nullptr);
  const auto count = rows.cellItemsCount();

  // Two ads and no close button, so the new reply can be told from the old one both by the size of
  // its list and by the flag.
  api.route("GET", kAdPath, adReply({"ad2", "ad3"}, false));
  // Taken before the refresh so that the wait can ask for exactly one more request. The wait also
  // needs inProgress to be false, since a request is counted before its reply has rebuilt the
  // rows.
  const size_t timelines = api.requestsTo(kTimelinePath);
  screen->itemsWillReloadWithTableView(*screen->tableView());
  // The refresh's first page too has come (it rebuilds the rows, in either order with the ad's reply).
  ASSERT_TRUE(host.waitFor([&] {
    return screen->adCellItem() && screen->adCellItem()->ads().size() == 2 &&
           api.requestsTo(kTimelinePath) == timelines + 1 && !screen->requestModel()->inProgress();
  }));
  host.settle();
  rows = screen->rows();
  EXPECT_EQ(rows.cellItemForRow(0), screen->adCellItem());
  size_t ads = 0;
  for (const auto& row : rows)
    if (std::dynamic_pointer_cast<QVAdCellItem>(row)) ++ads;
  EXPECT_EQ(ads, 1u);
  // Both new ads share the one row, so the total must match the count from before the refresh. A
  // higher number would mean that the row was added again instead of replaced.
  EXPECT_EQ(rows.cellItemsCount(), count);
  EXPECT_FALSE(screen->adCellItem()->showCloseButton());

  // Closing: the ad's id goes to the service, only the ad row goes.
  screen->adCellCloseButtonPressedWithInfo(actionInfo(rows.cellItemForRow(0), 0));
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kAdClosePath) == 1; }));
  EXPECT_EQ(screen->adCellItem(), nullptr);
  // The separator under the ad stays behind and moves up from row 1 to row 0, hence one row fewer
  // and not two.
  EXPECT_EQ(screen->rows().cellItemsCount(), count - 1);
  EXPECT_NE(std::dynamic_pointer_cast<QVSeparatorCellItem>(screen->rows().cellItemForRow(0)), nullptr);
  bool sentId = false;
  for (const auto& request : api.requests())
    if (request.target == kAdClosePath && request.body.find("ad2") != std::string::npos) sentId = true;
  EXPECT_TRUE(sentId);
}

TEST_F(QVTimelinePostViewControllerTest, TheRefreshSoundFollowsTheStoredFirstId) {
  // Set before the screen opens, so the silence after the first reply comes from there being no
  // stored id to compare with, and not from the sound being off.
  WSQVUserSettings::getInstance()->setRingOn(true);
  auto screen = openSignedIn(3);
  EXPECT_TRUE(media::SystemSound::played().empty()) << "the first reply never rings";
  EXPECT_EQ(WSQVAccountItem::getInstance()->latestFeedId(), "e1001");

  // Each page differs from the one before (an unchanged reply is reported as not modified).
  struct Step {
    int first;
    int count;
    bool ringOn;
    const char* sound;
  };
  // The stored id starts as e1001. A page starting at e1005 is newer and rings as updated; the
  // same start with four posts has nothing newer; e1002 sorts before e1005, so it isn't newer
  // either; e1009 is newer but the ring is off, so nothing plays.
  const Step steps[] = {{5, 3, true, "ring_updated"},
                        {5, 4, true, "ring_no_update"},
                        {2, 3, true, "ring_no_update"},
                        {9, 3, false, nullptr}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.first);
    // Clears the sounds of the step before, so that a size of 1 below means exactly one sound for
    // this refresh.
    media::SystemSound::resetForTesting();
    WSQVUserSettings::getInstance()->setRingOn(step.ringOn);
    api.route("GET", kTimelinePath, timelinePage(step.first, step.count, false));
    const size_t before = api.requestsTo(kTimelinePath);
    screen->itemsWillReloadWithTableView(*screen->tableView());
    ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kTimelinePath) == before + 1; }));
    // Neither half is enough alone. Step one goes from three posts to three, so the count already
    // holds for the old page, and step two starts with p5 again, so the first post already holds
    // too. Together they show that the new page is in.
    ASSERT_TRUE(host.waitFor([&] {
      auto card = screen->rows().firstCellItemForClass<QVPostFeedCellItem>();
      return card && card->postItem()->qvId() == "p" + std::to_string(step.first) &&
             screen->currentPostCount() == static_cast<unsigned long>(step.count);
    }));
    host.settle();
    auto played = media::SystemSound::played();
    if (step.sound) {
      ASSERT_EQ(played.size(), 1u);
      // Looks for the name inside the recorded entry, so the check does not depend on what stands
      // around it.
      EXPECT_NE(played[0].find(step.sound), std::string::npos) << played[0];
    } else {
      EXPECT_TRUE(played.empty());
    }
  }

  // An empty first page changes nothing.
  media::SystemSound::resetForTesting();
  WSQVUserSettings::getInstance()->setRingOn(true);
  api.route("GET", kTimelinePath, timelinePage(1, 0, false));
  const size_t before = api.requestsTo(kTimelinePath);
  screen->itemsWillReloadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kTimelinePath) == before + 1; }));
  // No row changes here that a wait could look for, so the test lets the screen settle after the
  // request has been counted.
  host.settle();
  EXPECT_TRUE(media::SystemSound::played().empty());
  // e1009 came with the step that had the ring off, so the id is stored whether or not a sound
  // plays, and the empty page must not clear it.
  EXPECT_EQ(WSQVAccountItem::getInstance()->latestFeedId(), "e1009");
}

TEST_F(QVTimelinePostViewControllerTest, PublishingShowsProgressThenTheSharePromptAndTheNewCard) {
  auto screen = openSignedIn(2);
  auto post = std::make_shared<QVPostItem>();
  post->setQvId("new1");
  post->setCaptionEx("刚发的");
  auto progress = QVPublishProgressItem::itemWithPostItem(post);
  progress->setQvId("job7");
  auto queue = QVPublishProgressQueueManager::getInstance();
  // As a started publish leaves it: the latest item, in the queue.
  fnd::NotificationCenter::defaultCenter().post("Send Fake Post", progress);
  ASSERT_EQ(queue->latestProgressItem(), progress);
  screen->viewDidAppear(false);
  host.settle();
  const long progressRow = indexOf<QVPublishProgressCellItem>(*screen);
  // Needed before the comparison below: a missing row gives -1, which would pass as lying above
  // the first post.
  ASSERT_GE(progressRow, 0);
  EXPECT_LT(progressRow, indexOf<QVPostFeedCellItem>(*screen));
  // Shown once: the next appearance adds no second row.
  screen->viewDidAppear(false);
  host.settle();
  size_t shown = 0;
  for (const auto& row : screen->rows())
    if (std::dynamic_pointer_cast<QVPublishProgressCellItem>(row)) ++shown;
  EXPECT_EQ(shown, 1u);
}

TEST_F(QVTimelinePostViewControllerTest, ASuccessSwapsTheProgressRowForThePromptAndTheCard) {
  auto screen = openSignedIn(2);
  auto post = std::make_shared<QVPostItem>();
  post->setQvId("new1");
  post->setCaptionEx("刚发的");
  auto progress = QVPublishProgressItem::itemWithPostItem(post);
  progress->setQvId("job7");
  auto row = QVPublishProgressCellItem::initWithProgressItem(progress);
  // The row is put in directly, without the queue, so the test covers only what the success
  // notification does. With no ad on the screen the insert index is 0, as the check below
  // confirms.
  screen->insertCellItemsAtRow({row}, screen->progressCellInsertIndex());
  host.settle();
  ASSERT_EQ(indexOf<QVPublishProgressCellItem>(*screen), 0);

  // The session id repeats the progress item's own id, job7, by which the success belongs to the
  // row shown.
  fnd::Dictionary success{{"sessionId", fnd::Value("job7")},
                          {"progressItem", fnd::Value(std::static_pointer_cast<fnd::Object>(progress))}};
  // A notification carries an object, so the dictionary is boxed first.
  fnd::NotificationCenter::defaultCenter().post("RUXIPublishSucceed", fnd::BoxedValue::make(fnd::Value(success)));
  host.settle();
  auto rows = screen->rows();
  EXPECT_EQ(indexOf<QVPublishProgressCellItem>(*screen), -1);
  // The single progress row gives way to three: the prompt at 0, its separator at 1 and the new
  // post's card at 2, above the two posts loaded before.
  ASSERT_NE(std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(rows.cellItemForRow(0)), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(1)), nullptr);
  auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(rows.cellItemForRow(2));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->postItem()->qvId(), "new1");

  // The next upload's start drops the prompt and its separator.
  fnd::NotificationCenter::defaultCenter().post("Send Fake Post", nullptr);
  host.settle();
  EXPECT_EQ(indexOf<QVPublishSuccedShareCellItem>(*screen), -1);
  // The same card object must move from row 2 to row 0, which shows that exactly the prompt and
  // its separator were taken out and the card was not built again.
  EXPECT_EQ(std::dynamic_pointer_cast<QVPostFeedCellItem>(screen->rows().cellItemForRow(0)), card);
}

TEST_F(QVTimelinePostViewControllerTest, TappingAProgressRowOpensTheDraftsAndDropsTheItem) {
  auto screen = openSignedIn(2);
  int drafts = 0;
  // Takes the place of the real navigation, so the tap is counted and no drafts screen opens.
  QVHomeTimelineServices::shared().pushDraftBox = [&](const QVHomeTimelineServices::Nav&) { ++drafts; };
  auto post = std::make_shared<QVPostItem>();
  auto progress = QVPublishProgressItem::itemWithPostItem(post);
  progress->setQvId("job9");
  auto row = QVPublishProgressCellItem::initWithProgressItem(progress);
  screen->insertCellItemsAtRow({row}, 0);
  host.settle();
  screen->tableViewDidSelectRowAtIndexPathWithCellItem(*screen->tableView(), ui::IndexPath::forRow(0, 0), row);
  EXPECT_EQ(drafts, 1);
  EXPECT_EQ(indexOf<QVPublishProgressCellItem>(*screen), -1);
}

TEST_F(QVTimelinePostViewControllerTest, ACardRowMeasuresItsTextAndCentresItsButton) {
  const double w = ui::Screen::main().size().width;
  auto item = std::make_shared<QVFeedCardCellItem>();
  // Before it has a card the item answers a fixed height of 320; the measured height applies once
  // setRawObject has been called.
  EXPECT_EQ(item->cellHeight(), 320);
  auto card = std::make_shared<QVFeedCardItem>();
  card->setButtonText("去看看");
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(card)));
  EXPECT_EQ(item->textHeight(), 0);
  // The picture is a square as wide as the screen. Below it come 15 points, the text, 15 more and
  // 55 for the button part, so without text that is w + 85: a width of 375 gives 460.
  EXPECT_EQ(item->cellHeight(), w + 85);
  const double narrow = item->buttonWidth();
  card->setButtonText("去看看更多更多更多有趣的内容");
  // The same card is handed over again after each change of its text, so that the item measures it
  // anew.
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(card)));
  EXPECT_GT(item->buttonWidth(), narrow);
  card->setDetail("一段很长的卡片文字，一段很长的卡片文字，一段很长的卡片文字，一段很长的卡片文字，一段很长的卡片文字");
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(card)));
  EXPECT_GT(item->textHeight(), 0);
  EXPECT_EQ(item->cellHeight(), w + 15 + item->textHeight() + 15 + 55);

  auto cell = std::make_shared<QVFeedCardCell>(0, "card", item);
  // No table lays this cell out, so it gets its frame by hand at the height the item measured.
  cell->setFrame({0, 0, w, item->cellHeight()});
  cell->setItem(item);
  const auto& button = cell->textButton();
  EXPECT_NEAR(button->frame().midX(), w / 2, 1);
  EXPECT_EQ(button->frame().y(), cell->detailLabel()->frame().maxY() + 15);
  // With interaction off the button is passed over in hit testing, so a touch on it reaches the
  // row and is handled as a row selection.
  EXPECT_FALSE(button->isUserInteractionEnabled());
}

TEST_F(QVTimelinePostViewControllerTest, TheRecommendationBarSitsUnderTheBarAndItsUnsetBlocksDoNothing) {
  auto bar = std::make_shared<QVRecommendIntroView>(ui::Rect{0, 64, 375, 44});
  // No block has been set yet, so these two calls get through only if the bar checks for one
  // before calling it.
  bar->confirmButtonClick();
  bar->cancelButtonClick();
  EXPECT_EQ(bar->okButton()->frame().maxX(), bar->cancelButton()->frame().x() - 10);
  // From right to left: 10 points of margin, so the cancel button ends at 365 in a bar 375 wide,
  // then another 10 between the two buttons.
  EXPECT_EQ(bar->cancelButton()->frame().maxX(), 375 - 10);
  EXPECT_EQ(bar->titleLabel()->frame().x(), bar->iconImageView()->frame().maxX() + 5);

  // Replaces the fixture's false and must come before the screen opens, since the question is
  // asked as the screen loads.
  api.route("GET", kNeededPath, envelope(R"({"needed":true})"));
  auto screen = openSignedIn(2);
  ASSERT_TRUE(host.waitFor([&] { return screen->recommendIntroView() != nullptr; }));
  EXPECT_EQ(screen->recommendIntroView()->frame(), (ui::Rect{0, 64, screen->view()->bounds().width(), 44}));
  // Closing stores the choice: the next screen asks no more.
  host.driver().tapView(*screen->recommendIntroView()->cancelButton());
  ASSERT_TRUE(host.waitFor([&] { return screen->recommendIntroView() == nullptr; }));
  EXPECT_TRUE(WSQVUserSettings::getInstance()->recommendPersonIntroShown());
  const size_t asked = api.requestsTo(kNeededPath);
  auto again = host.open<QVTimelinePostViewController>();
  // Gives a wrongly sent question time to reach the server; without it the unchanged count would
  // prove nothing.
  host.settle();
  EXPECT_EQ(api.requestsTo(kNeededPath), asked);
}

TEST_F(QVTimelinePostViewControllerTest, TheAdRowAndACardAreDrawnWithTheirPictures) {
  // The fallback answers paths that have no route, so ad.jpg and card.jpg both get the orange
  // picture while the API paths keep their JSON.
  api.fallback(timelinePictureJpeg(), 200, {{"Content-Type", "image/jpeg"}});
  api.route("GET", kAdPath, adReply({"ad1"}, true, api.host()));
  api.route("GET", kCardsPath, cardsReply({0}, api.host()));
  auto screen = openSignedIn(3);
  ASSERT_TRUE(host.waitFor([&] { return screen->feedCardCellItems().size() == 1 && screen->adCellItem(); }));
  // The cards that have come enter the list only with the next first page, so a refresh is needed
  // before one can be drawn.
  screen->itemsWillReloadWithTableView(*screen->tableView());
  // Card 0 belongs at the top of the page, but the ad and its separator take rows 0 and 1 and push
  // it down to row 2.
  ASSERT_TRUE(host.waitFor([&] { return indexOf<QVFeedCardCellItem>(*screen) == 2; }));
  auto adCell =
      std::dynamic_pointer_cast<QVAdCell>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  auto cardCell = std::dynamic_pointer_cast<QVFeedCardCell>(
      screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
  ASSERT_NE(adCell, nullptr);
  ASSERT_NE(cardCell, nullptr);
  ASSERT_TRUE(host.waitFor([&] {
    return adCell->scrollView()->imageViews()[0]->image() != nullptr && cardCell->photoImageView()->image() != nullptr;
  }));
  // Lets running animations end first, so that the picture is not taken with a view half faded or
  // half moved.
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("followed");
  // Ranges around the 230, 120, 20 of the served picture, wide enough for JPEG loss and scaling.
  auto orange = [](uint32_t rgba) {
    using namespace testsupport::pixels;
    return red(rgba) > 200 && green(rgba) > 90 && green(rgba) < 150 && blue(rgba) < 60;
  };
  const double w = screen->view()->bounds().width();
  // The ad across the top row under the bar (its close button at the right end), the card's square picture below.
  EXPECT_GT(picture.countWhere({0, 64, w - 60, 53}, orange), 0.8 * (w - 60) * 53 * 4);
  // The middle of the close button, which runs from w - 50 to w - 10 over a row 53 high.
  EXPECT_FALSE(orange(picture.rgbaAt({w - 30, 64 + 26})));
  // The card begins below the 64 points of the bar, the ad row of 53 and the separator of 10, so
  // at 127.
  const double cardTop = 64 + 53 + 10;
  EXPECT_GT(picture.countWhere({0, cardTop, w, w}, orange), 0.9 * w * w * 4);
  // Thirty points below the square, still inside the card: orange here would mean the picture runs
  // over its bottom edge.
  EXPECT_FALSE(orange(picture.rgbaAt({w / 2, cardTop + w + 30})));
}

TEST_F(QVTimelinePostViewControllerTest, ACardTapPingsWebAddressesOnlyAndFollowsItsTarget) {
  api.route("POST", "/api/v1/third/stats/log", envelope("{}"));
  int opened = 0;
  bool asked = false;
  // Returning false means no sign-in is needed, so the tap goes on. The flag records that the
  // question was asked at all.
  QVHomeTimelineServices::shared().needCheckLoginWith = [&](const auto&, const auto&) {
    asked = true;
    return false;
  };
  QVHomeTimelineServices::shared().handlePushWithItem = [&](const auto& target, bool, bool) {
    if (target) ++opened;
  };
  auto screen = openSignedIn(2);
  struct Case {
    const char* pattern;
    bool pinged;
  };
  // Kept in a named string because the case below holds only a pointer into it, which must stay
  // valid through the loop.
  const std::string web = "http://" + api.host() + "/c?u={userId}";
  for (const Case& c : {Case{web.c_str(), true}, Case{"javascript:alert(1)", false}}) {
    SCOPED_TRACE(c.pattern);
    auto card = std::make_shared<QVFeedCardItem>();
    // The rule tells how to fill {userId} in the pattern. With the signed-in uid the address ends
    // in /c?u=me.
    card->initWithDict(
        fnd::parseJson(std::string(R"({"index":0,"gotoPage":{"type":3,"param":"x"},"thirdStats":{"urlPattern":")") +
                       c.pattern + R"(","patternRules":{"userId":"userId"}}})"));
    auto row = std::make_shared<QVFeedCardCellItem>();
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(card)));
    const size_t logs = api.requestsTo("/api/v1/third/stats/log");
    const size_t pings = api.requestsTo("/c");
    const int before = opened;
    screen->tableViewDidSelectRowAtIndexPathWithCellItem(*screen->tableView(), ui::IndexPath::forRow(0, 0), row);
    // Checked straight after the tap with no wait: the target is followed at once and does not
    // hang on the ping or its log.
    EXPECT_EQ(opened, before + 1);
    if (c.pinged) {
      ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/third/stats/log") == logs + 1; }));
      EXPECT_EQ(api.requestsTo("/c"), pings + 1);
      // The log is the last request sent, so it is at the back of the list. Its body holds the
      // filled address percent-encoded: /c?u=me becomes %2Fc%3Fu%3Dme.
      EXPECT_NE(api.requests().back().body.find("%2Fc%3Fu%3Dme"), std::string::npos) << api.requests().back().body;
    } else {
      host.settle();
      EXPECT_EQ(api.requestsTo("/api/v1/third/stats/log"), logs);
      EXPECT_EQ(api.requestsTo("/c"), pings);
    }
  }
  EXPECT_TRUE(asked);
}

TEST_F(QVTimelinePostViewControllerTest, TheAdRowTurnsEverySixSecondsThroughItsWrapPagesAndRestsWhileDragged) {
  api.fallback(timelinePictureJpeg(), 200, {{"Content-Type", "image/jpeg"}});
  api.route("GET", kAdPath, adReply({"ad0", "ad1", "ad2"}, true, api.host()));
  // Thirty posts make the page long enough to scroll the ad row well out of sight at the end of
  // the test.
  auto screen = openSignedIn(30);
  ASSERT_TRUE(host.waitFor([&] { return screen->adCellItem() != nullptr; }));
  host.settle();
  auto cell =
      std::dynamic_pointer_cast<QVAdCell>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  auto& carousel = *cell->scrollView();
  const double w = carousel.bounds().width();
  EXPECT_EQ(carousel.contentSize().width, 5 * w) << "three ads and a copy at each end";
  // The pages run ad2, ad0, ad1, ad2, ad0, with a copy at each end, so the first real ad is at one
  // width and not at 0.
  EXPECT_EQ(carousel.contentOffset().x, w);
  EXPECT_EQ(cell->closeButton()->frame(), (ui::Rect{w - 50, 0, 40, 53}));
  EXPECT_FALSE(cell->closeButton()->isHidden());
  // Moving the clock makes the timer due, and the frames then carry the scroll animation through
  // to its end.
  auto turn = [&] {
    time.clock().advanceBy(QVAdCell::kRotationInterval);
    host.driver().advanceFrames(30);
  };
  // Ad 1 is at two widths and ad 2 at three, one page further than its number because of the copy
  // in front. The cell's page control and the item's own index must both follow.
  for (long ad : {1, 2}) {
    turn();
    EXPECT_EQ(carousel.contentOffset().x, (ad + 1) * w);
    EXPECT_EQ(cell->pageControl()->currentPage(), ad);
    EXPECT_EQ(screen->adCellItem()->pageIndex(), ad);
  }
  // The third turn scrolls on to the copy at four widths, and the offset then jumps back to one
  // width, where the same picture makes the jump invisible.
  turn();
  EXPECT_EQ(carousel.contentOffset().x, w) << "through the first ad's copy back onto the first ad";
  EXPECT_EQ(cell->pageControl()->currentPage(), 0);

  // A finger on the ads: no timer, the close button fades out; settled: back in over 0.3 s, a full 6 s again.
  const ui::Rect frame = carousel.convertRectToView(carousel.bounds(), nullptr);
  // Forty points is far less than half a page, so on release the row slides back to the ad it was
  // on.
  host.driver().dragAndHold({frame.midX(), frame.midY()}, {frame.midX() - 40, frame.midY()}, 100);
  EXPECT_EQ(cell->imageLooper(), nullptr);
  EXPECT_EQ(cell->closeButton()->alpha(), 0);
  host.driver().touchUp({frame.midX() - 40, frame.midY()});
  ASSERT_TRUE(host.waitFor([&] { return cell->imageLooper() != nullptr; }, 2));
  EXPECT_EQ(cell->closeButton()->alpha(), 1);
  // The rotation starts over with a new full interval and not with what was left of the old one.
  EXPECT_NEAR(cell->imageLooper()->fireDate(), time.now() + 6, 0.01);
  EXPECT_EQ(carousel.contentOffset().x, w);

  // Off screen the next tick stops the rotation.
  auto timer = cell->imageLooper();
  screen->tableView()->setContentOffset({0, 4000});
  host.settle();
  ASSERT_EQ(cell->window(), nullptr);
  // Scrolling away does not by itself end the timer; the tick that finds the cell without a window
  // does, and it must not turn the page, as the index below shows.
  time.clock().advanceBy(QVAdCell::kRotationInterval);
  host.settle();
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(screen->adCellItem()->pageIndex(), 0);
}

TEST_F(QVTimelinePostViewControllerTest, AnAdRowWithoutCloseOrWithOneAdStaysAsItIs) {
  api.route("GET", kAdPath, adReply({"ad0"}, false));
  auto screen = openSignedIn();
  ASSERT_TRUE(host.waitFor([&] { return screen->adCellItem() != nullptr; }));
  host.settle();
  auto cell =
      std::dynamic_pointer_cast<QVAdCell>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->closeButton()->isHidden());
  EXPECT_EQ(cell->imageLooper(), nullptr) << "one ad: no timer";
  // A single ad has no neighbours to wrap to, so it gets no copies and the content is one page
  // wide.
  EXPECT_EQ(cell->scrollView()->contentSize().width, cell->scrollView()->bounds().width());
  // A drag's start and end are reported by hand. Their usual effect of fading the button back in
  // and restarting the timer must not reach a row that had neither.
  cell->headlineScrollViewWillBeginDragging(*cell->scrollView());
  cell->headlineScrollViewDidEndDecelerating(*cell->scrollView());
  EXPECT_TRUE(cell->closeButton()->isHidden());
  EXPECT_EQ(cell->imageLooper(), nullptr);

  // A new list too short for the page starts again at the first ad.
  auto item = screen->adCellItem();
  // Page 4 can't exist in the coming list of two ads, whose pages are 0 and 1. The wait goes
  // through the same item pointer, so the reply must update this item rather than make a new one.
  item->setPageIndex(4);
  api.route("GET", kAdPath, adReply({"ad1", "ad2"}));
  screen->itemsWillReloadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return item->ads().size() == 2; }));
  EXPECT_EQ(item->pageIndex(), 0);
}

TEST_F(QVTimelinePostViewControllerTest, AnAdTapPingsAndLogsAfterAnyReplyButNotAfterANetworkFailure) {
  constexpr const char* kLogPath = "/api/v1/third/stats/log";
  api.route("POST", kLogPath, envelope("{}"));
  api.route("GET", "/ping-ok", "ok");
  api.route("GET", "/ping-missing", "gone", 404);
  std::vector<std::string> opened;
  // These hooks record where each tap leads: a page target by its param, and a tag with a # in
  // front.
  QVHomeTimelineServices::shared().needCheckLoginWith = [](const auto&, const auto&) { return false; };
  QVHomeTimelineServices::shared().handlePushWithItem = [&](const auto& target, bool, bool) {
    opened.push_back(target && target->param() ? *target->param() : "?");
  };
  QVHomeTimelineServices::shared().pushTagScreen = [&](const auto&, const auto& tag) {
    opened.push_back(tag && tag->tag() ? "#" + *tag->tag() : "#?");
  };
  struct Case {
    std::string ping;
    bool logged;
  };
  // A 404 is still a reply and is logged. A refused connection gives no reply, so no log follows,
  // and an address that isn't a web address is not even asked for.
  const std::vector<Case> cases = {{"http://" + api.host() + "/ping-ok", true},
                                   {"http://" + api.host() + "/ping-missing", true},
                                   {"http://127.0.0.1:1/ping", false},
                                   {"ftp://" + api.host() + "/ping-ok", false}};
  // Only the first ad has a gotoPage. The other three have just their tag, so their taps have to
  // open the tag screen.
  std::string list;
  for (size_t i = 0; i < cases.size(); ++i)
    list += std::string(list.empty() ? "" : ",") + R"({"id":"ad)" + std::to_string(i) + R"(","url":"http://)" +
            api.host() + R"(/ad.jpg","tag":"音乐","thirdStats":{"urlPattern":")" + cases[i].ping + R"("})" +
            (i == 0 ? R"(,"gotoPage":{"type":3,"param":"g0"})" : "") + "}";
  api.route("GET", kAdPath, envelope(R"({"timelineAds":{"list":[)" + list + R"(]},"timelineShowClose":true})"));
  auto screen = openSignedIn();
  ASSERT_TRUE(host.waitFor([&] { return screen->adCellItem() != nullptr; }));
  host.settle();
  auto cell =
      std::dynamic_pointer_cast<QVAdCell>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  const double w = cell->scrollView()->bounds().width();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].ping);
    const size_t logs = api.requestsTo(kLogPath);
    // Page 0 is the copy of the last ad, so ad i is at i + 1 widths: ad 0 at w and ad 3 at 4 * w.
    cell->scrollView()->setContentOffset({static_cast<double>(i + 1) * w, 0});
    host.settle();
    const ui::Rect frame = cell->scrollView()->convertRectToView(cell->scrollView()->bounds(), nullptr);
    host.driver().tap({frame.midX() - 60, frame.midY()});
    // The condition is never true, so this runs the loop for its full second and ignores the
    // result. A missing log can't be waited for, and a late one needs the time to show up.
    host.waitFor([] { return false; }, 1);
    EXPECT_EQ(api.requestsTo(kLogPath), logs + (cases[i].logged ? 1 : 0));
  }
  EXPECT_EQ(api.requestsTo("/ping-ok"), 1u) << "an ftp address is never fetched";
  EXPECT_EQ(api.requestsTo("/ping-missing"), 1u);
  // All four taps led on in order, those with a failed or skipped ping included, so navigation
  // does not depend on the ping.
  EXPECT_EQ(opened, (std::vector<std::string>{"g0", "#音乐", "#音乐", "#音乐"}));
}

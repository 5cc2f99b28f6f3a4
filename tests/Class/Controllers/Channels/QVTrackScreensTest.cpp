// The check-in screens: the result card over the window (its two layouts, the
// close button as the only way out, one spring at a time, drawn and checked by
// pixels); "我的影响力" against the local service (one full-screen row, the
// rules page); "排行榜" (the service's order, trailing rows, the empty tip, the
// login gate of "我的", avatars opening profiles); and "我关注的频道" (the
// subscribed channels with their counts, the intro once, a row opening its
// channel and clearing its count).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/Channels/JXTrackResultViewManager.h"
#include "Class/Controllers/Channels/QVChannelSubscribedCellItem.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTagTrackRankViewController.h"
#include "Class/Controllers/Channels/QVTagsMyFollowViewController.h"
#include "Class/Controllers/Channels/QVTrackMineCellItem.h"
#include "Class/Controllers/Channels/QVTrackMineViewController.h"
#include "Class/Controllers/Channels/QVTrackRankListCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVTrackRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// Parses a JSON literal and builds the item through createWithDict, so a test names just the keys
// it cares about. Leaving a key out is itself a case: the tests below drop "medal" or
// "nextTrackTime" and check what the card shows then.
std::shared_ptr<QVTrackResultItem> resultItem(const std::string& json) {
  return QVRawItem::createWithDict<QVTrackResultItem>(fnd::parseJson(json));
}

// These four classify a pixel by its separate colour channels, not by brightness. The bands leave
// gaps and also overlap: (220,220,220) is neither white nor ink, (50,50,50) is both ink and
// dimmed, and (180,50,50) is both ink and reddish. Pick the predicate by what surrounds the text
// being checked.
bool isWhite(uint32_t rgba) { return red(rgba) > 245 && green(rgba) > 245 && blue(rgba) > 245; }
bool isDimmed(uint32_t rgba) { return red(rgba) < 90 && green(rgba) < 90 && blue(rgba) < 90; }
bool isReddish(uint32_t rgba) { return red(rgba) > 150 && green(rgba) < 110 && blue(rgba) < 110; }
bool isInk(uint32_t rgba) { return red(rgba) < 200 && green(rgba) < 200 && blue(rgba) < 200; }

// ---- The result card ---------------------------------------------------------------------------

class TrackResultCardTest : public testsupport::ScreenTest {
 protected:
  // The manager is shared through getInstance(), and the by-name test depends on that: it sends
  // the message to one getInstance() result and reads the labels through this member.
  std::shared_ptr<JXTrackResultViewManager> card = JXTrackResultViewManager::getInstance();
  // A screen has to be open first, because the card attaches itself to the host's window. The log
  // is cleared last, so animations from opening the screen don't count in springs().
  void SetUp() override {
    host.open(std::make_shared<QVRXBaseViewController>());
    ui::AnimationLog::clear();
  }
  // Counts the springs started since the log was last cleared, not those still running. A result
  // that stays at 1 after two shows therefore means the second show started none.
  size_t springs() const {
    size_t n = 0;
    for (const auto& r : ui::AnimationLog::records()) n += r.spring ? 1 : 0;
    return n;
  }
};

// With no "medal" key the card takes its short layout. Sizes and texts are checked before the run
// loop turns, the animation next, and pixels once the card has settled, since the drawing is only
// full size after the spring.
TEST_F(TrackResultCardTest, WithoutAMedalTheOvertakenLineAndA150PointCard) {
  card->showWithTrackResultItem(resultItem(R"({"scoreAdd":5,"rankAdd":12,"nextTrackTime":"明天 08:00"})"));
  ASSERT_TRUE(card->contentView());
  EXPECT_EQ(card->containerView()->superviewPtr(), &host.window());
  const ui::Rect frame = card->contentView()->frame();
  EXPECT_EQ(frame.width(), 260);
  EXPECT_EQ(frame.height(), 150);
  EXPECT_DOUBLE_EQ(frame.midX(), host.window().bounds().width() / 2);
  EXPECT_DOUBLE_EQ(frame.midY(), host.window().bounds().height() / 2);
  EXPECT_EQ(card->titleLabel()->text(), "获得5分");
  // Label frames are in the card's own coordinates, so the middle is 260 / 2 = 130 wherever the
  // card sits in the window.
  EXPECT_DOUBLE_EQ(card->titleLabel()->frame().midX(), 130);
  EXPECT_DOUBLE_EQ(card->titleLabel()->frame().y(), 30);
  ASSERT_TRUE(card->descriptionLabel());
  EXPECT_FALSE(card->medalNameLabel());
  EXPECT_EQ(card->descriptionLabel()->text(), "已超越了12人");
  // Measured from the title's lower edge, so the check holds whatever height the font gives the
  // title.
  EXPECT_DOUBLE_EQ(card->descriptionLabel()->frame().y(), card->titleLabel()->frame().maxY() + 25);
  EXPECT_EQ(card->descriptionLabel()->frame().size, (ui::Size{260, 17}));
  EXPECT_EQ(card->dateLabel()->text(), "下次签到时间：明天 08:00");
  // The date line starts 30 points above the card's lower edge in both layouts: 150 - 30 = 120
  // here, 210 - 30 = 180 with a medal.
  EXPECT_EQ(card->dateLabel()->frame(), (ui::Rect{0, 120, 260, 15}));
  // Ten points in from the right edge, 260 - 10 = 250, and ten down from the top.
  EXPECT_EQ(card->closeButton()->frame().maxX(), 250);
  EXPECT_EQ(card->closeButton()->frame().y(), 10);
  // It springs open from a dot.
  EXPECT_TRUE(card->isScaleAnimaing());
  // The spring is looked up by its key before any waiting, because one second later the card
  // reports that it is no longer animating.
  const auto* spring = card->contentView()->layer().animationForKey("layerScaleSpringAnimation");
  ASSERT_NE(spring, nullptr);
  EXPECT_DOUBLE_EQ(spring->fromValue, 0.01);
  EXPECT_DOUBLE_EQ(spring->toValue, 1);
  EXPECT_EQ(springs(), 1u);
  // A condition that is never true makes waitFor run the loop for its whole timeout. The tests use
  // this as a plain pause to let animations and late replies play out.
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(card->isScaleAnimaing());
  EXPECT_EQ(card->contentView()->transform(), ui::AffineTransform::identity());

  // Drawn: a white card on the dimmed window, the red title, the grey lines.
  auto picture = host.render();
  picture.write("track_result_card");
  // The sample point is 8 points inside the lower left corner. On a 150 point card that is y =
  // 142, below the date line, which ends at 120 + 15 = 135, so no glyph can land on it.
  EXPECT_TRUE(isWhite(picture.rgbaAt({frame.x() + 8, frame.maxY() - 8})));
  EXPECT_TRUE(isDimmed(picture.rgbaAt({frame.x() - 8, frame.midY()})));
  EXPECT_TRUE(isDimmed(picture.rgbaAt({10, 10})));
  // The picture is read in window coordinates while a label's bounds are its own, hence the
  // conversion with a null target view before pixels are counted. The same step precedes each
  // label or button check.
  const ui::Rect title = card->titleLabel()->convertRectToView(card->titleLabel()->bounds(), nullptr);
  // Counts are compared with a low floor instead of an exact number, so small differences in glyph
  // rendering don't matter, while a missing or wrongly coloured title still fails.
  EXPECT_GT(picture.countWhere(title, isReddish), 20u);
  const ui::Rect line = card->descriptionLabel()->convertRectToView(card->descriptionLabel()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(line, isInk), 20u);
  const ui::Rect date = card->dateLabel()->convertRectToView(card->dateLabel()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(date, isInk), 20u);
  const ui::Rect close = card->closeButton()->convertRectToView(card->closeButton()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(close, isInk), 10u);

  // No one overtaken: the line stays, empty, and the card keeps its height.
  card->dismissWithAnimated(true);
  // The pause outlasts the 0.15 s fade, so the next show starts with the old card gone instead of
  // reusing one that is still up.
  host.waitFor([] { return false; }, 1);
  card->showWithTrackResultItem(resultItem(R"({"scoreAdd":0,"rankAdd":0})"));
  // Zero overtaken gives an empty string, not a sentence with a 0 in it, while a score of zero is
  // still written out. The missing "nextTrackTime" leaves just the prefix of the date line.
  EXPECT_EQ(card->descriptionLabel()->text(), "");
  EXPECT_EQ(card->contentView()->frame().height(), 150);
  EXPECT_EQ(card->titleLabel()->text(), "获得0分");
  EXPECT_EQ(card->dateLabel()->text(), "下次签到时间：");
}

TEST_F(TrackResultCardTest, WithAMedalItsNameAndPictureInA210PointCard) {
  // The route is set up before the card is shown, since showing the card is what leads to the
  // picture being fetched. One solid colour lets a single pixel at the centre prove that this
  // picture was drawn.
  api.route("GET", "/medal.png", testsupport::pixels::solidPng(0xE0A000, 90));
  const std::string url = "http://" + api.host() + "/medal.png";
  card->showWithTrackResultItem(resultItem(
      R"({"scoreAdd":20,"rankAdd":3,"nextTrackTime":"明天","medal":{"name":"铜牌听众","url":")" + url + R"("}})"));
  EXPECT_EQ(card->contentView()->frame().height(), 210);
  // The medal name and the overtaken line exclude each other: exactly one of the two labels
  // exists, and the other accessor gives null. The test without a medal checks the opposite pair.
  ASSERT_TRUE(card->medalNameLabel());
  EXPECT_FALSE(card->descriptionLabel());
  EXPECT_EQ(card->medalNameLabel()->text(), "授予勋章：铜牌听众");
  const ui::Rect medal = card->medalImageView()->frame();
  EXPECT_EQ(medal.size, (ui::Size{45, 45}));
  EXPECT_EQ(medal.y(), card->medalNameLabel()->frame().maxY() + 22);
  EXPECT_DOUBLE_EQ(medal.midX(), 130);
  EXPECT_EQ(card->dateLabel()->frame().y(), 180);
  // The picture arrives asynchronously, so its presence is awaited first. The pause after it lets
  // the spring finish, otherwise the converted rectangles and the drawing could still be at a
  // reduced scale.
  ASSERT_TRUE(host.waitFor([&] { return card->medalImageView()->image() != nullptr; }));
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("track_result_card_medal");
  const ui::Rect shown = card->medalImageView()->convertRectToView(card->medalImageView()->bounds(), nullptr);
  EXPECT_TRUE(picture.isNear({shown.midX(), shown.midY()}, 0xE0A000, 8));
  const ui::Rect name = card->medalNameLabel()->convertRectToView(card->medalNameLabel()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(name, isInk), 20u);
}

// Follows one card through its life: shown twice in a row, tapped beside, closed, and shown once
// more. Each stage relies on the state the one before it left.
TEST_F(TrackResultCardTest, OnlyTheCloseButtonClosesAndOneSpringRunsAtATime) {
  card->showWithTrackResultItem(resultItem(R"({"scoreAdd":5})"));
  // A second result while the spring runs: the card starts again as a dot, no second spring.
  card->showWithTrackResultItem(resultItem(R"({"scoreAdd":7})"));
  EXPECT_EQ(card->contentView()->transform(), ui::AffineTransform::scale(0.01, 0.01));
  // The log was last cleared in SetUp, so it covers both shows. One record means the second show
  // reset the scale and text but left the running spring to carry the card open.
  EXPECT_EQ(springs(), 1u);
  EXPECT_EQ(card->titleLabel()->text(), "获得7分");
  // One card: the window holds one layer.
  size_t layers = 0;
  for (const auto& v : host.window().subviews()) layers += v == card->containerView() ? 1 : 0;
  EXPECT_EQ(layers, 1u);
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(card->contentView()->transform(), ui::AffineTransform::identity());

  // The dimmed area takes the tap and nothing happens.
  host.driver().tap({10, 10});
  host.waitFor([] { return false; }, 1);
  // An ASSERT, because the next line dereferences the container and a card closed by mistake would
  // leave it null.
  ASSERT_TRUE(card->containerView());
  EXPECT_EQ(card->containerView()->superviewPtr(), &host.window());
  // A touch just outside the close button still closes: the card fades in 0.15 s.
  const ui::Rect close = card->closeButton()->convertRectToView(card->closeButton()->bounds(), nullptr);
  // This copy keeps the old container alive after the manager lets go of it. It allows the check
  // that the view leaves the window, and it stops a new container from being allocated at the same
  // address, which would spoil the later comparison.
  auto container = card->containerView();
  ui::AnimationLog::clear();
  // The button ends at 250 on a card 260 wide, so 6 points further is 256: off the button but
  // still on the card.
  host.driver().tap({close.maxX() + 6, close.midY()});
  // The manager forgets its container as soon as the tap is handled, while the view itself stays
  // in the window until the fade ends. That is why the superview is checked only after the pause.
  EXPECT_FALSE(card->containerView());
  ASSERT_FALSE(ui::AnimationLog::records().empty());
  // The log was emptied just before the tap, so its last record belongs to the closing.
  EXPECT_DOUBLE_EQ(ui::AnimationLog::records().back().duration, 0.15);
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(container->superviewPtr(), nullptr);
  // The next result starts again from a dot in the middle, with a spring of its own.
  ui::AnimationLog::clear();
  card->showWithTrackResultItem(resultItem(R"({"scoreAdd":1})"));
  EXPECT_NE(card->containerView(), container);
  EXPECT_EQ(springs(), 1u);
  EXPECT_DOUBLE_EQ(card->contentView()->layer().animationForKey("layerScaleSpringAnimation")->fromValue, 0.01);
}

TEST_F(TrackResultCardTest, TheChannelPageReachesTheCardByName) {
  // The class name and the selector are plain strings, so the compiler can't notice a rename. This
  // test is what ties them to the class and its method.
  auto manager = fnd::classes::make("JXTrackResultViewManager");
  ASSERT_TRUE(manager);
  NSObjectTools::performSelector(
      *JXTrackResultViewManager::getInstance(), "showWithTrackResultItem:",
      fnd::Array{fnd::Value(std::static_pointer_cast<fnd::Object>(resultItem(R"({"scoreAdd":9})")))});
  ASSERT_TRUE(card->titleLabel());
  EXPECT_EQ(card->titleLabel()->text(), "获得9分");
}

// ---- The ranking's pages, on loopback routes ----------------------------------------------------

std::string rankPage(int first, int count, bool hasMore) {
  // Builds one reply with users u<first> onwards: rankPage(21, 3, false) holds u21, u22 and u23,
  // and a count of 0 gives an empty list. All users have the same figures, so the order on screen
  // can come only from their place in the list. The cursor is sent even when hasMore is false.
  std::string list;
  for (int i = first; i < first + count; ++i)
    list += std::string(list.empty() ? "" : ",") + R"({"user":{"id":"u)" + std::to_string(i) + R"(","name":"听众)" +
            std::to_string(i) + R"("},"tracks":3,"continue":2,"allow":1,"score":30})";
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"ranks":{"list":[)" + list + R"(],"hasMore":)" +
         (hasMore ? "true" : "false") + R"(,"nextCursorId":"c"}}})";
}

class TrackRankPagesTest : public testsupport::ScreenTest {
 protected:
  // The channel is set before the screen opens, because opening it is what starts the request, and
  // the request carries the tag. Callers set their route before calling this for the same reason.
  std::shared_ptr<QVTagTrackRankViewController> open() {
    auto ranking = std::make_shared<QVTagTrackRankViewController>();
    ranking->setTagItem(QVTagItemFactory::getInstance()->tagItemWithTag("夜听"));
    host.open(ranking);
    return ranking;
  }
  // Collects ids from the ranking records only, so the load-more and blank rows are skipped. A
  // record without an id yields an empty string, which shows up as a mismatch in the comparison.
  static std::vector<std::string> userIds(const QVTagTrackRankViewController& ranking) {
    std::vector<std::string> ids;
    for (const auto& record : ranking.rows().objectsOfClass<QVTagTrackItem>())
      ids.push_back(record->userItem()->qvId().value_or(""));
    return ids;
  }
};

TEST_F(TrackRankPagesTest, TwentyWithMoreEndWithTheLoadMoreRowAndTheNextPageFollows) {
  api.route("GET", "/api/v2/track/rank", rankPage(1, 20, true));
  auto ranking = open();
  ASSERT_TRUE(host.waitFor([&] { return userIds(*ranking).size() == 20; }));
  auto rows = ranking->rows();
  // Twenty records and two trailing rows make 22. Rows count from 0, so the load-more row is row
  // 20 and the blank one row 21.
  ASSERT_EQ(rows.cellItemsCount(), 22u);
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(rows.cellItemForRow(20)));
  auto blank = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(21));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->cellHeight(), 50);
  // The next page: its rows after the trimmed trailing rows, in the service's order.
  api.route("GET", "/api/v2/track/rank", rankPage(21, 3, false));
  // The handler is called directly, with no scrolling. The route was changed only after the first
  // page had been shown, so the first request could not receive the second page.
  ranking->moreItemsWillLoadWithTableView(*ranking->tableView());
  ASSERT_TRUE(host.waitFor([&] { return userIds(*ranking).size() == 23; }));
  std::vector<std::string> expected;
  for (int i = 1; i <= 23; ++i) expected.push_back("u" + std::to_string(i));
  EXPECT_EQ(userIds(*ranking), expected);
  rows = ranking->rows();
  // 23 records and two trailing rows again. With hasMore false the load-more row gives way to a
  // placeholder, so the total stays at records plus two.
  ASSERT_EQ(rows.cellItemsCount(), 25u);
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(23)));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(24)));
  // Exactly one request per page: neither opening the screen nor loading more asks twice.
  EXPECT_EQ(api.requestsTo("/api/v2/track/rank"), 2u);
  const auto requests = api.requests();
  // The tag travels as percent-encoded UTF-8, three bytes for each of the two characters. Looking
  // at the last request shows that the next page is asked for the same channel.
  EXPECT_NE(requests.back().target.find("tag=%E5%A4%9C%E5%90%AC"), std::string::npos) << requests.back().target;
}

TEST_F(TrackRankPagesTest, AChannelWithoutCheckInsShowsTheEmptyTip) {
  api.route("GET", "/api/v2/track/rank", rankPage(1, 0, false));
  auto ranking = open();
  // Both conditions are needed. A model that hasn't started yet isn't in progress either, so that
  // test alone could pass before the request was even sent.
  ASSERT_TRUE(host.waitFor(
      [&] { return api.requestsTo("/api/v2/track/rank") == 1 && !ranking->trackRankingRequestModel()->inProgress(); }));
  host.waitFor([] { return false; }, 1);
  EXPECT_TRUE(ranking->rows().isEmpty());
  // Here the rows stay empty and the tip comes from the table's own empty item, unlike the
  // followed channels screen, which puts an empty row among its rows.
  const auto& empty = ranking->tableView()->emptyCellItem();
  EXPECT_EQ(empty->tipString(), "还没有内容哦！");
  const ui::Rect b = ranking->view()->bounds();
  // The tip's height depends on the view's width as well as its height: a 375 by 667 view gives
  // 667 - 375 - 44 = 248. Fractions are cut off, not rounded.
  EXPECT_EQ(empty->cellHeight(), std::trunc(b.height() - b.width() - 44));
  auto picture = host.render();
  picture.write("track_rank_empty");
  EXPECT_GT(picture.countWhere({0, 64, b.width(), empty->cellHeight()}, isInk), 30u);
}

// ---- Screens over the local service ------------------------------------------------------------

class TrackScreensTest : public feedstest::FeedsServiceTest {
 protected:
  // Picks the channel with the most undeleted posts and breaks ties by the lower tag id, so the
  // same data gives the same channel on each run.
  static std::string hotChannel() {
    return q1(
        "SELECT t.name FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 JOIN tags t ON "
        "t.id=pt.tag_id GROUP BY pt.tag_id ORDER BY COUNT(*) DESC, pt.tag_id LIMIT 1");
  }
  static std::shared_ptr<QVTagItem> tag(const std::string& name) {
    return QVTagItemFactory::getInstance()->tagItemWithTag(name);
  }
  // Comparing names lets the tests recognise screens whose headers aren't included here. An empty
  // stack gives an empty string, so the comparison fails without a null dereference.
  std::string topClass() const {
    auto top = host.navigationController()->topViewController();
    return top ? top->className() : "";
  }
  // Builds the dictionary a cell's button handler receives, with the row under the key
  // "FWTableCellItem". The cast to the base object is needed to store it in a Value.
  fnd::Value infoFor(const FWTableCellItemRef& row) {
    return fnd::Value::dict({{"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(row))}});
  }
};

TEST_F(TrackScreensTest, InfluenceIsOneFullScreenRowAndTheRulesOpenAtOnce) {
  const std::string name = hotChannel();
  // The request log can already hold earlier entries, so the test compares with this starting
  // count and expects exactly one more.
  const size_t before = loggedRequests("/api/v2/track/score");
  auto mine = std::make_shared<QVTrackMineViewController>();
  mine->setTagItem(tag(name));
  host.open(mine);
  EXPECT_EQ(mine->title(), "我的影响力");
  EXPECT_FALSE(mine->tableView()->dragDownRefresh());
  ASSERT_TRUE(host.waitFor([&] { return mine->rows().firstCellItemForClass<QVTrackMineCellItem>() != nullptr; }));
  EXPECT_EQ(loggedRequests("/api/v2/track/score"), before + 1);
  auto row = mine->rows().firstCellItemForClass<QVTrackMineCellItem>();
  EXPECT_EQ(mine->rows().cellItemsCount(), 1u);
  // The single row takes all the height under the 64 points of status and navigation bar; a 667
  // point screen gives 603.
  EXPECT_DOUBLE_EQ(row->cellHeight(), UIDeviceTools::screenHeight() - 64);
  EXPECT_DOUBLE_EQ(row->cellWidth(), UIDeviceTools::screenWidth());
  ASSERT_TRUE(row->trackItem());
  const std::string days =
      q1("SELECT COUNT(*) FROM checkins c JOIN tags t ON t.id=c.tag_id JOIN users u ON u.id=c.user_id WHERE t.name='" +
         name + "' AND u.mobile='13800000001'");
  EXPECT_EQ(row->trackItem()->tracks(), std::stoll(days));
  // Each check-in is worth ten points, so three check-ins give 30. The expected number comes from
  // the database, not from the screen's own reply.
  EXPECT_EQ(row->trackItem()->score(), std::stoll(days) * 10);
  EXPECT_EQ(row->trackItem()->userItem()->qvId(), WSQVAccountItem::getInstance()->uid());
  // Showing again loads nothing more.
  mine->viewWillAppear(false);
  // The pause gives an unwanted second request time to reach the service's log; checking at once
  // could miss it.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(loggedRequests("/api/v2/track/score"), before + 1);
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("track_mine");
  // The row fills the page: its red banner under the bar, its figures in red below.
  EXPECT_GT(picture.countWhere({0, 70, host.window().bounds().width(), 100}, isReddish), 10000u);
  EXPECT_GT(picture.countWhere({0, 400, host.window().bounds().width(), 60}, isReddish), 100u);
  // The bar's "签到规则" is drawn at its right end.
  EXPECT_GT(
      picture.countWhere({host.window().bounds().width() - 90, 20, 90, 44}, [](uint32_t p) { return !isWhite(p); }),
      30u);

  mine->rightBarButtonPressed(nullptr);
  host.settle();
  EXPECT_EQ(topClass(), "QVEmbedURLViewController");
  // The ending "/act/trackrule" is 14 characters long. Only the path is pinned, so the host in
  // front of it may differ.
  EXPECT_EQ(QVTrackMineViewController::rulesURLString().substr(QVTrackMineViewController::rulesURLString().size() - 14),
            "/act/trackrule");
}

TEST_F(TrackScreensTest, TheRulesOpenWhileTheScoreStillLoads) {
  auto mine = std::make_shared<QVTrackMineViewController>();
  mine->setTagItem(tag(hotChannel()));
  // The score is asked of a loopback route that holds its reply until the rules are open.
  api.routes.add("*", "/api/v2/track/score", testsupport::RouteReply{200, "{}", {}, true});
  // From here the app's requests go to the loopback server. The held route is already in place and
  // the screen opens afterwards, so the score request can't slip through to the local service.
  setWSURLStringHost(api.host());
  host.open(mine);
  // Waiting until the server has the request makes sure the score is truly under way when the
  // rules are opened, not merely about to be asked.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/track/score") == 1; }));
  EXPECT_TRUE(mine->trackScoreRequestModel()->inProgress());
  mine->rightBarButtonPressed(nullptr);
  host.settle();
  EXPECT_EQ(topClass(), "QVEmbedURLViewController");
  // Lets the held reply go, so that the request isn't left hanging when the test ends.
  api.server().release();
}

TEST_F(TrackScreensTest, RankingInTheServicesOrderWithItsTrailingRowsAvatarsAndMine) {
  const std::string name = hotChannel();
  auto ranking = std::make_shared<QVTagTrackRankViewController>();
  ranking->setTagItem(tag(name));
  host.open(ranking);
  EXPECT_EQ(ranking->title(), "排行榜");
  ASSERT_TRUE(host.waitFor([&] { return !ranking->rows().objectsOfClass<QVTagTrackItem>().empty(); }));
  // The expected order is most check-ins first, then user id for equal counts. The full list is
  // compared, so a missing, extra or swapped user fails.
  const auto expected = service_->query("SELECT c.user_id FROM checkins c JOIN tags t ON t.id=c.tag_id WHERE t.name='" +
                                        name + "' GROUP BY c.user_id ORDER BY COUNT(*) DESC, c.user_id");
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> shown;
  for (const auto& record : ranking->rows().objectsOfClass<QVTagTrackItem>())
    shown.push_back(record->userItem()->qvId().value_or(""));
  EXPECT_EQ(shown, expected);
  auto rows = ranking->rows();
  const uint64_t n = rows.cellItemsCount();
  ASSERT_EQ(n, expected.size() + 2);
  auto first = std::dynamic_pointer_cast<QVTrackRankListCellItem>(rows.cellItemForRow(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->cellHeight(), 75);
  EXPECT_FALSE(first->selectable());
  // A placeholder in the last but one place, where a longer ranking would have its load-more row,
  // shows that the whole ranking fitted on one page.
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(n - 2)));
  auto last = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(n - 1));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->cellHeight(), 50);
  host.waitFor([] { return false; }, 1);
  // The loop below checks only rows wholly inside a 667 point screen: row 7 ends at 64 + 75 * 8 =
  // 664 and is checked, row 8 would end at 739 and is not.
  auto picture = host.render();
  picture.write("track_rank");
  // Every ranking row draws its user's name and figures.
  for (uint64_t i = 0; i < expected.size() && 64 + 75.0 * static_cast<double>(i + 1) < 667; ++i)
    EXPECT_GT(picture.countWhere({70, 64 + 75.0 * static_cast<double>(i), 150, 75}, isInk), 40u) << i;
  EXPECT_GT(
      picture.countWhere({host.window().bounds().width() - 70, 20, 70, 44}, [](uint32_t p) { return !isWhite(p); }),
      20u);

  // A row's avatar: that user's profile.
  NSObjectTools::performSelector(
      *ranking, "qvTrackRankListCellAvatarButtonPressed:", fnd::Array{infoFor(rows.cellItemForRow(0))});
  host.settle();
  EXPECT_EQ(topClass(), "QVProfileRootViewController");
  // Going back without animation puts the ranking on top again, which the next step needs before
  // it presses the bar button.
  host.navigationController()->popViewController(false);
  host.settle();

  // "我的", signed in: the own standing in the same channel.
  ranking->rightBarButtonPressed(nullptr);
  host.settle();
  auto mine = std::dynamic_pointer_cast<QVTrackMineViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->tagItem(), ranking->tagItem());
  host.navigationController()->popViewController(false);
  host.settle();

  // Signed out: the login, not the standing.
  WSQVAccountItem::getInstance()->setAccessToken(std::nullopt);
  // Both the token and the user id are cleared, and this comes last because the earlier steps need
  // the signed-in account.
  WSQVAccountItem::getInstance()->setUid(std::nullopt);
  ranking->rightBarButtonPressed(nullptr);
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(topClass(), "QVTagTrackRankViewController");
  // The login may be presented by the navigation controller or by the ranking itself, and either
  // is accepted. It is presented over the stack, so the top screen is still the ranking.
  EXPECT_TRUE(host.navigationController()->presentedViewController() || ranking->presentedViewController());
}

TEST_F(TrackScreensTest, MyChannelsWithCountsTheIntroOnceAndARowOpensItsChannel) {
  // The intro manager is shared and remembers that the intro was shown. Without the reset, the
  // result would depend on which tests ran before.
  QVIntroManager::getInstance()->resetIntroState();
  auto mine = std::make_shared<QVTagsMyFollowViewController>();
  host.open(mine);
  EXPECT_EQ(mine->title(), "我关注的频道");
  // Topped channels come first, then the latest subscription, then the tag id to settle ties.
  const auto expected = service_->query(
      "SELECT t.name FROM tag_subscriptions s JOIN tags t ON t.id=s.tag_id JOIN users u ON u.id=s.user_id WHERE "
      "u.mobile='13800000001' ORDER BY s.top DESC, s.create_time DESC, s.tag_id");
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(host.waitFor([&] {
    return mine->rows().objectsOfClass<QVTagItem>().size() == expected.size() && !mine->requestModel()->inProgress();
  }));
  std::vector<std::string> shown;
  for (const auto& t : mine->rows().objectsOfClass<QVTagItem>()) shown.push_back(t->tag().value_or(""));
  EXPECT_EQ(shown, expected);
  // The intro after the service's reply with channels, once.
  EXPECT_TRUE(QVIntroManager::getInstance()->arrowIntroductionView());
  // A second request to show the intro is refused, which is the "once" of the test's name.
  EXPECT_FALSE(QVIntroManager::getInstance()->showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(
      *mine->view(), {12, 140, 210, 47}, 1, 17, 2));
  // The intro is taken down before rendering, so that it neither covers the rows nor adds dark
  // pixels to the count.
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("tags_my_follow");
  // Each row draws its channel's name.
  auto first = std::dynamic_pointer_cast<QVChannelSubscribedCellItem>(mine->rows().cellItemForRow(0));
  ASSERT_TRUE(first);
  EXPECT_GT(picture.countWhere({80, 64, 200, first->cellHeight()}, isInk), 40u);

  // A row with new posts opens its channel and comes back without its count.
  auto tagItem = first->tagItem();
  // The count is set by hand so that its return to 0 can be seen whatever the service sent. It
  // works because the row and the test hold the same tag item.
  tagItem->setUnreadCount(5);
  mine->tableView()->reloadData();
  mine->tableViewDidSelectRowAtIndexPathWithCellItem(*mine->tableView(), ui::IndexPath::forRow(0, 0), first);
  host.settle();
  auto page =
      std::dynamic_pointer_cast<QVNewTagFeatureViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->tagItem()->tag(), tagItem->tag());
  EXPECT_EQ(tagItem->unreadCount(), 0);
  // Opening the channel clears the count only; the subscription must survive.
  EXPECT_TRUE(tagItem->subscribed());
}

TEST_F(TrackScreensTest, NoChannelsShowTheEmptyRowAndNoIntro) {
  QVIntroManager::getInstance()->resetIntroState();
  // The second demo account subscribes to nothing.
  ASSERT_EQ(q1("SELECT COUNT(*) FROM tag_subscriptions s JOIN users u ON u.id=s.user_id WHERE u.mobile='13800000002'"),
            "0");
  // The account is switched before the screen is created, so its first request already asks for
  // this account's channels.
  signInDemo("13800000002");
  auto mine = std::make_shared<QVTagsMyFollowViewController>();
  host.open(mine);
  // The empty notice is itself a row, so the rows become non-empty even with no channels, and the
  // wait can end on that.
  ASSERT_TRUE(host.waitFor([&] { return !mine->rows().isEmpty() && !mine->requestModel()->inProgress(); }));
  host.waitFor([] { return false; }, 1);
  EXPECT_TRUE(mine->rows().objectsOfClass<QVTagItem>().empty());
  EXPECT_TRUE(mine->rows().firstCellItemForClass<FWTableEmptyCellItem>());
  // The intro state was reset at the start, so its absence comes from the empty list and not from
  // having been shown before.
  EXPECT_FALSE(QVIntroManager::getInstance()->arrowIntroductionView());
}

}  // namespace

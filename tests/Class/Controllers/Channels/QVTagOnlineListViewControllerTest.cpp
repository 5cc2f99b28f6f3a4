// The online listeners against the local service: the channel page's
// "同时在线" button behind the login gate; listeners made by heartbeats (and
// written beside the service); page one of 20 with the load-more row, the next
// page replacing the trailing rows and ending with two placeholders; the count
// at the right of the bar; each row's text against the service's database
// (title, else caption, else the listener's name; "在线" without a post); the
// taps; the empty list; drawn and checked by pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/Controllers/Channels/QVTagOnlineItem.h"
#include "Class/Controllers/Channels/QVTagOnlineListCell.h"
#include "Class/Controllers/Channels/QVTagOnlineListCellItem.h"
#include "Class/Controllers/Channels/QVTagOnlineListViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "tests/Class/Controllers/Channels/ChannelServiceTest.h"

namespace {

// Seeds the service's channel_listeners table, opens the real screen in a test host, then compares
// its row items, bar title, navigation stack and rendered pixels with what the database holds. The
// fixture's helpers split the work: one fixes who is online, one opens the screen, small
// predicates classify rows for counting, and expectedText works out a row's wording in SQL, apart
// from the client code under test. Seeding must come before opening, because the screen fills from
// the service's reply. That reply arrives asynchronously, so each test waits for a row count or
// bar title before reading further. The table is shared state, so each test empties it first.
class OnlineListTest : public channeltest::ChannelServiceTest {
 protected:
  // Lists the first n people other than the demo account as listeners of the channel now.
  static void listen(const std::string& channel, int n) {
    // The DELETE has no WHERE, so listeners of other channels go too and the count depends on n
    // alone. Each beat_time is the current time in milliseconds less the user's id: user 7 gets
    // now - 7, which keeps the times recent and distinct. IS NOT also keeps people whose mobile is
    // null, whom <> would drop. A failed assertion returns from this helper only, not from the
    // calling test.
    ASSERT_TRUE(service_->execute(
        "DELETE FROM channel_listeners; INSERT INTO channel_listeners(tag_id, user_id, beat_time) SELECT (SELECT id "
        "FROM tags WHERE name='" +
        channel +
        "'), id, CAST(strftime('%s','now') AS INTEGER) * 1000 - id FROM users WHERE mobile IS NOT "
        "'13800000001' ORDER BY id LIMIT " +
        std::to_string(n)));
  }
  std::shared_ptr<QVTagOnlineListViewController> openList(const std::string& channel) {
    auto list = std::make_shared<QVTagOnlineListViewController>();
    // The channel is set before the host opens the screen, so the screen already knows whose
    // listeners to ask for.
    list->setTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(channel));
    host.open(list);
    return list;
  }
  // Takes a plain function pointer, so a predicate must be a static member or a lambda without
  // captures. The rows are read afresh at each call, which lets wait conditions poll it while
  // pages arrive.
  static size_t countOf(const QVTagOnlineListViewController& list, bool (*kind)(const FWTableCellItemRef&)) {
    size_t n = 0;
    for (const auto& row : list.rows())
      if (kind(row)) ++n;
    return n;
  }
  static bool isListener(const FWTableCellItemRef& r) {
    return std::dynamic_pointer_cast<QVTagOnlineListCellItem>(r) != nullptr;
  }
  static bool isMore(const FWTableCellItemRef& r) {
    return std::dynamic_pointer_cast<FWTableMoreCellItem>(r) != nullptr;
  }
  static bool isPlaceholder(const FWTableCellItemRef& r) {
    auto p = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(r);
    // Only 50-point placeholders count; one of another height would be missed and fail the
    // expected totals.
    return p && p->cellHeight() == 50;
  }
  static std::string rightTitle(QVTagOnlineListViewController& list) {
    auto item = list.navigationItem()->rightBarButtonItem();
    // An empty string means the bar has no item at the right, which a test can tell apart from a
    // real count of "0".
    return item ? item->title() : "";
  }
  // What a listener's row should say, from the service's database.
  static std::string expectedText(const std::string& channel, const std::string& userId) {
    // Returns one line, title|caption|name, taken from the person's newest undeleted post in this
    // channel, newest meaning the highest id. The LEFT JOIN keeps people without such a post, and
    // COALESCE turns their nulls into empty text; without it a single null would make the whole
    // concatenation null.
    const std::string row = q1(
        "SELECT COALESCE(p.title,'') || '|' || COALESCE(p.caption,'') || '|' || u.name FROM users u LEFT JOIN posts p "
        "ON p.id=(SELECT MAX(p2.id) FROM posts p2 JOIN post_tags pt ON pt.post_id=p2.id JOIN tags t ON "
        "t.id=pt.tag_id AND t.name='" +
        channel + "' WHERE p2.user_id=u.id AND p2.deleted=0) WHERE u.id=" + userId);
    // Cuts at the first two bars: "晚安曲||Ann" gives the title "晚安曲", an empty caption and the name
    // "Ann". A bar inside a title or caption would shift the later fields, so the seeded posts
    // must not contain one.
    const auto first = row.find('|');
    const auto second = row.find('|', first + 1);
    const std::string title = row.substr(0, first), caption = row.substr(first + 1, second - first - 1);
    // A second query is needed because "||Ann" comes back both for a person without a post and for
    // one whose post has neither title nor caption. The first must read "在线", the second
    // "正在播放：Ann".
    const std::string hasPost = q1(
        "SELECT COUNT(*) FROM posts p JOIN post_tags pt ON pt.post_id=p.id JOIN tags t ON t.id=pt.tag_id AND t.name='" +
        channel + "' WHERE p.user_id=" + userId + " AND p.deleted=0");
    if (hasPost == "0") return "在线";
    if (!title.empty()) return "正在播放：" + title;
    if (!caption.empty()) return "正在播放：" + caption;
    return "正在播放：" + row.substr(second + 1);
  }
};

TEST_F(OnlineListTest, TwoPagesOfListenersWithTheirPostsAndTheCount) {
  const std::string channel = busiestChannel();
  // 23 is one full page of 20 and a second page of three, so the list has to load twice.
  listen(channel, 23);
  // The latest channel post of one listener gets a title, another's loses title and caption.
  const std::string latest =
      "(SELECT MAX(p.id) FROM posts p JOIN post_tags pt ON pt.post_id=p.id JOIN tags t ON t.id=pt.tag_id AND "
      "t.name='" +
      channel + "' WHERE p.deleted=0 AND p.user_id=";
  // Both SQL fragments are left open on purpose. The text before cl.user_id ends inside a
  // subquery, which the bracket after it closes; the bracket that opens this fragment, and the one
  // from the outer use of latest, are closed by the "))" after each LIMIT.
  const std::string players =
      "(SELECT cl.user_id FROM channel_listeners cl WHERE " + latest + "cl.user_id) IS NOT NULL ORDER BY cl.user_id";
  // LIMIT 1 and LIMIT 1 OFFSET 1 over the same ordering pick two different listeners who have
  // posts, so the titled post and the stripped one never coincide. This must run before the list
  // opens, or page one would carry the old texts.
  ASSERT_TRUE(service_->execute("UPDATE posts SET title='晚安曲' WHERE id=" + latest + players + " LIMIT 1)); " +
                                "UPDATE posts SET title=NULL, caption='' WHERE id=" + latest + players +
                                " LIMIT 1 OFFSET 1))"));
  // Taken before opening, so that the later comparison proves a single request and ignores those
  // logged earlier.
  const size_t before = loggedRequests("/api/v2/channelol/list");
  auto list = openList(channel);
  EXPECT_EQ(list->title(), "同时在线");
  ASSERT_TRUE(host.waitFor([&] { return countOf(*list, isListener) == 20; }));
  EXPECT_EQ(loggedRequests("/api/v2/channelol/list"), before + 1);
  EXPECT_EQ(countOf(*list, isMore), 1u);
  EXPECT_EQ(countOf(*list, isPlaceholder), 1u) << "one 50-point placeholder after the load-more row";
  // The bar shows the total from the service, not the 20 rows loaded so far.
  EXPECT_EQ(rightTitle(*list), "23");

  // The next page replaces the trailing rows: 23 listeners, no load-more row, two placeholders.
  list->moreItemsWillLoadWithTableView(*list->tableView());
  // Waits for both conditions together, since the load-more row must be gone as well as the three
  // new listeners present.
  ASSERT_TRUE(host.waitFor([&] { return countOf(*list, isListener) == 23 && countOf(*list, isMore) == 0; }));
  EXPECT_EQ(countOf(*list, isPlaceholder), 2u);
  // Rows count from zero: listeners fill 0 to 22, so the placeholders are at 23 and 24, 25 rows in
  // all.
  EXPECT_TRUE(isPlaceholder(list->rows().cellItemForRow(23)));
  EXPECT_TRUE(isPlaceholder(list->rows().cellItemForRow(24)));
  EXPECT_EQ(list->rows().cellItemsCount(), 25u);

  // Each row says what the database says.
  size_t withPost = 0, without = 0;
  bool sawTitle = false, sawName = false;
  for (uint64_t i = 0; i < 23; ++i) {
    auto row = std::dynamic_pointer_cast<QVTagOnlineListCellItem>(list->rows().cellItemForRow(i));
    auto entry = row->onlineItem();
    const std::string expected = expectedText(channel, *entry->userItem()->qvId());
    // The expected text comes from SQL and the actual one from the cell's own formatting of the
    // entry, so a mistake in either shows up, with the user's id in the message.
    EXPECT_EQ(QVTagOnlineListCell::playStateText(*entry), expected) << *entry->userItem()->qvId();
    (entry->hasPost() ? withPost : without)++;
    sawTitle |= expected == "正在播放：晚安曲";
    // Met by the post stripped of title and caption above, whose row has to fall back to the
    // listener's name.
    sawName |= entry->hasPost() && expected == "正在播放：" + entry->userItem()->name().value_or("?");
  }
  // These four checks guard against a hollow pass: the loop would also succeed if no row had a
  // post, or if the two edited posts never appeared.
  EXPECT_GT(withPost, 0u);
  EXPECT_GT(without, 0u);
  EXPECT_TRUE(sawTitle);
  EXPECT_TRUE(sawName);
}

TEST_F(OnlineListTest, TapsOpenThePostOrTheProfile) {
  const std::string channel = busiestChannel();
  listen(channel, 23);
  auto list = openList(channel);
  ASSERT_TRUE(host.waitFor([&] { return countOf(*list, isListener) == 20; }));
  auto nav = host.navigationController();
  std::shared_ptr<QVTagOnlineListCellItem> playing, idle;
  uint64_t playingRow = 0, idleRow = 0;
  for (uint64_t i = 0; i < 20; ++i) {
    auto row = std::dynamic_pointer_cast<QVTagOnlineListCellItem>(list->rows().cellItemForRow(i));
    // Keeps the first row of each kind together with its index, because the table's selection call
    // below takes both the index path and the item.
    if (row->onlineItem()->hasPost() && !playing) playing = row, playingRow = i;
    if (!row->onlineItem()->hasPost() && !idle) idle = row, idleRow = i;
  }
  ASSERT_TRUE(playing && idle);
  // Returns to the list without animation and settles, so each tap starts with the list on top.
  auto back = [&] {
    nav->popToViewController(list, false);
    host.settle();
  };
  // A row with a post: the post screen with that post alone.
  list->tableViewDidSelectRowAtIndexPathWithCellItem(*list->tableView(), ui::IndexPath::forRow(playingRow, 0), playing);
  host.settle();
  auto detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(nav->topViewController());
  ASSERT_TRUE(detail);
  // Compares pointers: the post screen must receive the row's own post object, not an equal copy.
  EXPECT_EQ(detail->postItem(), playing->onlineItem()->postItem());
  EXPECT_EQ(detail->playerFromType(), 4u);
  EXPECT_EQ(detail->fromType(), 4u);
  EXPECT_EQ(detail->referTag(), channel);
  EXPECT_TRUE(detail->shouldUpdatePlaylist());
  ASSERT_TRUE(detail->playlistPostItems());
  EXPECT_EQ(detail->playlistPostItems()->size(), 1u);
  back();
  // Without a post: the profile; the small picture and the text do nothing.
  list->tableViewDidSelectRowAtIndexPathWithCellItem(*list->tableView(), ui::IndexPath::forRow(idleRow, 0), idle);
  host.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<QVProfileRootViewController>(nav->topViewController()));
  back();
  // Builds the argument the cell's button actions take: a dictionary holding the row item under
  // "FWTableCellItem". Calling the selectors by name with it exercises the controller without
  // touching a drawn cell.
  auto info = [](const std::shared_ptr<QVTagOnlineListCellItem>& row) {
    fnd::Dictionary d;
    d.set("FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(row)));
    return fnd::Value(std::move(d));
  };
  NSObjectTools::performSelector(*list, QVTagOnlineListCell::kPlayStatePressed, fnd::Array{info(idle)});
  NSObjectTools::performSelector(*list, QVTagOnlineListCell::kTinyPostPressed, fnd::Array{info(idle)});
  host.settle();
  // Checked after both presses, so neither may have pushed a screen.
  EXPECT_EQ(nav->topViewController(), list);
  // The small picture of a playing row: the post, keeping the screen's own playlist.
  NSObjectTools::performSelector(*list, QVTagOnlineListCell::kTinyPostPressed, fnd::Array{info(playing)});
  host.settle();
  detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(nav->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_FALSE(detail->shouldUpdatePlaylist());
  back();
  // The avatar always opens the profile.
  NSObjectTools::performSelector(*list, QVTagOnlineListCell::kAvatarPressed, fnd::Array{info(playing)});
  host.settle();
  // The playing row is used on purpose: its other taps lead to the post, so reaching the profile
  // shows that the avatar ignores the post.
  auto profile = std::dynamic_pointer_cast<QVProfileRootViewController>(nav->topViewController());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->personItem(), playing->onlineItem()->userItem());
}

TEST_F(OnlineListTest, NobodyOnlineShowsTheEmptyTipAndZero) {
  const std::string channel = busiestChannel();
  ASSERT_TRUE(service_->execute("DELETE FROM channel_listeners"));
  auto list = openList(channel);
  // Waiting for "0" proves the reply has come. An empty row list would not, since it looks the
  // same before loading.
  ASSERT_TRUE(host.waitFor([&] { return rightTitle(*list) == "0"; }));
  EXPECT_EQ(countOf(*list, isListener), 0u);
  auto& empty = list->tableView()->emptyCellItem();
  EXPECT_EQ(empty->tipString(), "还没有内容哦！");
  const ui::Rect b = list->view()->bounds();
  // The tip row takes the view's height less its width less 44, rounded down; a view of 375 by 603
  // would give 184.
  EXPECT_DOUBLE_EQ(empty->cellHeight(), std::floor(b.size.height - b.size.width - 44));
  host.settle();
  auto picture = host.render();
  picture.write("empty");
  // The tip is drawn: dark text pixels in the empty row, below the bar.
  EXPECT_GT(picture.countWhere({0, 64, 375, empty->cellHeight()},
                               [](uint32_t p) { return testsupport::pixels::red(p) < 200; }),
            100u);
}

TEST_F(OnlineListTest, TheChannelPagesButtonOpensItBehindTheLoginGateDrawn) {
  const std::string channel = busiestChannel();
  listen(channel, 6);
  auto page = QVNewTagFeatureViewController::initWithTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(channel));
  host.open(page);
  // The count and the rows are awaited together, because the header cell read next needs both.
  ASSERT_TRUE(host.waitFor([&] { return page->tagItem()->onlineCount() == 6 && !page->rows().isEmpty(); }));
  host.settle();
  auto header = std::dynamic_pointer_cast<QVNewTagHeaderCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->onlineButton()->attributedTitleForState(ui::ControlState::Normal)->string(), "6人在线");
  // Converting to a null view gives window coordinates, which the driver's tap expects. Tapping
  // the centre sends the touch through the button itself instead of calling the handler.
  const ui::Rect button = header->onlineButton()->convertRectToView(header->onlineButton()->bounds(), nullptr);
  host.driver().tap({button.origin.x + button.size.width / 2, button.origin.y + button.size.height / 2});
  ASSERT_TRUE(host.waitFor([&] {
    auto list =
        std::dynamic_pointer_cast<QVTagOnlineListViewController>(host.navigationController()->topViewController());
    return list && countOf(*list, isListener) == 6;
  }));
  auto list =
      std::dynamic_pointer_cast<QVTagOnlineListViewController>(host.navigationController()->topViewController());
  EXPECT_EQ(list->tagItem()->tag(), channel);
  // Drawn: the rows' small post pictures at the right are photographs.
  ASSERT_TRUE(host.waitFor([&] {
    for (uint64_t i = 0; i < 6; ++i) {
      auto cell = std::dynamic_pointer_cast<QVTagOnlineListCell>(
          list->tableView()->cellForRowAtIndexPath({0, static_cast<long>(i)}));
      // Hidden pictures belong to rows without a post and never load, so they are not waited for.
      // A cell not yet created passes here too, but the drawing loop below asserts that each one
      // exists.
      if (cell && !cell->postTinyView()->isHidden() && !cell->postTinyView()->imageDidLoad()) return false;
    }
    return true;
  }));
  // Animations must end before rendering, or the pixels would not match the frames measured below.
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("listeners");
  size_t photos = 0;
  for (uint64_t i = 0; i < 6; ++i) {
    auto cell = std::dynamic_pointer_cast<QVTagOnlineListCell>(
        list->tableView()->cellForRowAtIndexPath({0, static_cast<long>(i)}));
    ASSERT_TRUE(cell);
    const ui::Rect tiny = cell->postTinyView()->convertRectToView(cell->postTinyView()->bounds(), nullptr);
    // A photograph: many pixels away from the row's white; nothing there without a post.
    const size_t drawn = picture.countWhere(tiny, [](uint32_t p) {
      return testsupport::pixels::red(p) < 235 || testsupport::pixels::green(p) < 235 ||
             testsupport::pixels::blue(p) < 235;
    });
    if (cell->postTinyView()->isHidden()) {
      // Exactly zero is required: even one tinted pixel would mean something is drawn where the
      // picture is hidden.
      EXPECT_EQ(drawn, 0u);
    } else {
      EXPECT_GT(drawn, 4000u);
      ++photos;
    }
  }
  // At least one row must have shown a picture, or the photograph check above would never have
  // run.
  EXPECT_GT(photos, 0u);
  host.navigationController()->popViewController(false);
  host.settle();

  // Signed out: the login, nothing pushed (once the toasts of the signed-out reloads are gone).
  signOut();
  host.settle();
  ASSERT_TRUE(host.waitFor([] { return !TZAlertCenter::defaultCenter()->active(); }));
  page->qvNewTagHeaderCellOnlineButtonPressed(fnd::Value());
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->presentedViewController() != nullptr; }));
  // The login is presented over the stack, so the channel page must still be its top controller.
  EXPECT_EQ(host.navigationController()->topViewController(), page);
}

}  // namespace

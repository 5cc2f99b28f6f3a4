// The posts page of a profile against the local service: the pinned post as
// the first card (flagged, not repeated, first in the play-all playlist); a
// person without posts (header, tab strip, play-all row without its button,
// "这里什么都没有", the closing row and a filler); "不显示喜欢" reloading the
// posts only; the post menu's entries by author and pin; the list reloaded on
// the next appearance after a like elsewhere; the likes page (no play-all
// row, pinned post, closing row or pull-down; its posts marked liked).
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVLikeFeedCellItem.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Profile/QVContinuousPlayOperationCellItem.h"
#include "Class/Controllers/Profile/QVProfileCellItem.h"
#include "Class/Controllers/Profile/QVProfileEndCellItem.h"
#include "Class/Controllers/Profile/QVProfileLikeFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfilePostFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/PostDetail/QVPostOperationView.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/FeedsListScreen.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

// Opens profile screens against the local service and checks their lists after real loads, with
// the expected ids read from the service's database. Most tests prepare the data with SQL, open a
// profile, take its first page and wait for the closing row before reading any cards. A reload
// replaces the card objects, so the helpers identify posts by id, while the fixed header rows are
// compared as objects. Signing in, clearing pins and adding likes have to come before the screen
// is opened, because the page works from what it loads then.
class ProfilePostPages : public testsupport::ServiceScreenTest<6, 40, 61> {
 protected:
  // The signed-in account is shared beyond one test, so it is dropped here, where it also happens
  // after an assertion has ended the body early.
  ~ProfilePostPages() override { profiletest::signOut(); }
  std::shared_ptr<QVProfileRootViewController> openProfile(const std::string& id) {
    auto person = std::make_shared<QVPersonItem>();
    // The person carries nothing but an id, so whatever else the profile shows has to come from
    // the service.
    person->setQvId(id);
    auto screen = QVProfileRootViewController::initWithPersonItem(person);
    host.open(screen);
    return screen;
  }
  static std::shared_ptr<QVProfilePostFeedsViewController> postsPage(
      const std::shared_ptr<QVProfileRootViewController>& screen) {
    // The posts page is the first of the profile's pages. The cast gives null if another kind of
    // page stands there.
    return std::dynamic_pointer_cast<QVProfilePostFeedsViewController>(screen->viewControllerForIndex(0));
  }
  // The page once its list shows the closing row (the last page came).
  bool waitForEnd(const std::shared_ptr<QVProfilePostFeedsViewController>& page) {
    // Looks for the page's own closing row object, so the wait cannot be ended by a similar row.
    // The caller has to check the result: after 120 without the row it is false.
    return host.waitFor([&] { return page->rows().containsCellItem(page->profileEndCellItem()); }, 120);
  }
  // Gives the ids from top to bottom with duplicates kept, which the checks for a repeated pinned
  // post rely on. Cards without a post are skipped, and a post without an id gives an empty
  // string.
  static std::vector<std::string> cardPostIds(const std::shared_ptr<QVProfilePostFeedsViewController>& page) {
    std::vector<std::string> ids;
    for (const auto& row : page->rows())
      if (auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(row))
        if (auto post = card->postItem()) ids.push_back(post->qvId().value_or(""));
    return ids;
  }
  // The post menu over the navigation view, when shown.
  std::shared_ptr<RXShareActivityView> shownMenu() {
    std::shared_ptr<RXShareActivityView> sheet;
    // The loop keeps the last match, which is the topmost menu, since later subviews lie above
    // earlier ones. Without a menu the result is null, and openMenuOf uses that as its sign to go
    // on waiting.
    for (const auto& v : host.navigationController()->view()->subviews())
      if (auto s = std::dynamic_pointer_cast<RXShareActivityView>(v)) sheet = s;
    return sheet;
  }
  static std::vector<std::string> menuTitles(const std::shared_ptr<RXShareActivityView>& sheet) {
    std::vector<std::string> titles;
    for (const auto& entry : sheet->shareItem()->opreationCCCellItems()) titles.push_back(entry->titleName());
    return titles;
  }
  bool tapMenuEntry(const std::shared_ptr<RXShareActivityView>& sheet, const std::string& title) {
    const auto& entries = sheet->shareItem()->opreationCCCellItems();
    // Entries and cells run in the same order, so the index of the matching title picks the cell
    // to tap. A title that is not in the menu gives false and nothing is tapped.
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i]->titleName() == title) {
        host.driver().tapView(*sheet->entryCells()[i]);
        host.settle();
        return true;
      }
    return false;
  }
  // Scrolls the card into view and taps its more button; the menu shown.
  std::shared_ptr<RXShareActivityView> openMenuOf(const std::shared_ptr<QVProfilePostFeedsViewController>& page,
                                                  const std::shared_ptr<QVPostFeedCellItem>& card) {
    if (!card || !card->postItem()) return nullptr;
    // By the post: a list read again (the pinned post's check reloads it) holds new cards.
    const std::string id = card->postItem()->qvId().value_or("");
    // Searches the rows as they are at the moment of the call. A row number holds only until the
    // next reload, so it is looked up again instead of being kept.
    auto rowOfPost = [&]() -> std::optional<uint64_t> {
      auto rows = page->rows();
      for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
        if (auto c = std::dynamic_pointer_cast<QVPostFeedCellItem>(rows.cellItemForRow(i));
            c && c->postItem() && c->postItem()->qvId() == id)
          return i;
      return std::nullopt;
    };
    // Waits for a load already under way, so that the row found next is less likely to move before
    // the scroll.
    host.waitFor([&] { return !page->requestModel()->inProgress(); }, 60);
    auto row = rowOfPost();
    if (!row) return nullptr;
    auto table = page->tableView();
    const ui::Rect rect = table->rectForRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(*row), 0));
    // Leaves the card 120 points below the table's top edge, clear of the bars: a card at 900 is
    // reached with an offset of 780.
    table->setContentOffset({0, rect.y() - 120});
    host.settle();
    // The host ran during settle, and a load may have changed the list meanwhile, so both the row
    // and the card are taken afresh. The card passed in serves only to name the post.
    row = rowOfPost();
    if (!row) return nullptr;
    auto shown = std::dynamic_pointer_cast<QVPostFeedCellItem>(page->rows().cellItemForRow(*row));
    auto cell = std::dynamic_pointer_cast<QVPostFeedCell>(shown->cell());
    // A card scrolled out of sight may have no cell, or one outside the window. A tap could not
    // reach it, so the caller gets null instead of a tap on something else.
    if (!cell || !cell->window()) return nullptr;
    // A HUD still showing (a pin's "已置顶", an unpin's "已取消置顶") takes the touches.
    host.waitFor([] { return !ui::ProgressHUD::isVisible(); }, 10);
    host.driver().tapView(*cell->operationView()->moreButton());
    host.waitFor([&] { return shownMenu() != nullptr; }, 10);
    return shownMenu();
  }
  static std::shared_ptr<QVPostFeedCellItem> lastCard(const std::shared_ptr<QVProfilePostFeedsViewController>& page) {
    std::shared_ptr<QVPostFeedCellItem> last;
    for (const auto& row : page->rows())
      if (auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(row)) last = card;
    return last;
  }
};

TEST_F(ProfilePostPages, PinnedPostComesFirstOnceAndPlaysFirst) {
  const std::string id = q1("SELECT id FROM users WHERE mobile='13800000001'");
  // The oldest post is chosen because a list with the newest first would put it near the end.
  // Finding it at the top therefore shows the effect of the pin.
  const std::string pinned =
      q1("SELECT id FROM posts WHERE user_id=" + id + " AND deleted=0 ORDER BY create_time LIMIT 1");
  ASSERT_FALSE(pinned.empty());
  // The post is pinned through a separate client before the screen opens, so the page has to learn
  // of the pin from the service and not from an action of its own.
  auto raw = devservertest::demoApi(service_->httpPort(), "13800000001");
  ASSERT_EQ(raw.post("/api/v2/profile/post/top", {{"post", pinned}}).code(), 200);
  auto screen = openProfile(id);
  auto page = postsPage(screen);
  ASSERT_TRUE(page);
  // The list is loaded again once the pinned post is known.
  ASSERT_TRUE(host.waitFor(
      [&] {
        // All three conditions are needed: the pinned card is known, it is in the list, and the
        // last page has arrived. The closing row alone could still belong to the load made before
        // the pin was known.
        auto top = page->currentTopFeedCellItem();
        return top && page->rows().containsCellItem(top) && page->rows().containsCellItem(page->profileEndCellItem());
      },
      120));
  auto rows = page->rows();
  EXPECT_EQ(rows.cellItemForRow(0), screen->profileCellItem());
  EXPECT_EQ(rows.cellItemForRow(1), screen->viewPagerCellItem());
  EXPECT_EQ(rows.cellItemForRow(2), page->continuousPlayOperationCellItem());
  // Rows 0 to 2 are the header, the tab strip and the play-all row, so the first card is row 3.
  auto first = std::dynamic_pointer_cast<QVPostFeedCellItem>(rows.cellItemForRow(3));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->pinned());
  EXPECT_EQ(first->postItem()->qvId(), pinned);
  auto ids = cardPostIds(page);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), pinned), 1) << "the pinned post is not repeated";
  ASSERT_FALSE(page->postItemArray().empty());
  EXPECT_EQ(page->postItemArray().front()->postItem()->qvId(), pinned);
  // insert reports false for an id already in the set, so a post that stands twice in the playlist
  // fails here even if the list shows it once.
  std::set<std::string> once;
  for (const auto& entry : page->postItemArray())
    EXPECT_TRUE(once.insert(entry->postItem()->qvId().value_or("")).second);
  EXPECT_FALSE(page->continuousPlayOperationCellItem()->hidePlayButton());
  host.waitFor([] { return false; }, 1);
  host.render().write("posts-pinned");
  // Play all: the player opens on the pinned post.
  page->continuousPlayCellGoonPlayingButtonPressedWithInfo(fnd::Value());
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->presentedViewController() != nullptr; }));
}

TEST_F(ProfilePostPages, PersonWithoutPostsShowsTheEmptyRowAndTheClosingRow) {
  const std::string id = q1("SELECT MAX(id) FROM users");
  ASSERT_FALSE(id.empty());
  // A profile lists both posts and likes, so an empty one needs both gone, and the pin as well.
  // This has to run before the screen is opened.
  ASSERT_TRUE(service_->execute("UPDATE posts SET deleted=1 WHERE user_id=" + id +
                                "; DELETE FROM likes WHERE user_id=" + id +
                                "; DELETE FROM profile_tops WHERE user_id=" + id));
  auto screen = openProfile(id);
  auto page = postsPage(screen);
  ASSERT_TRUE(waitForEnd(page));
  auto rows = page->rows();
  // The exact count matters as much as the order: three fixed rows, the empty row, the closing row
  // and the filler make six, so a leftover card would show up here.
  ASSERT_EQ(rows.cellItemsCount(), 6u);
  EXPECT_EQ(rows.cellItemForRow(0), screen->profileCellItem());
  EXPECT_EQ(rows.cellItemForRow(1), screen->viewPagerCellItem());
  EXPECT_EQ(rows.cellItemForRow(2), page->continuousPlayOperationCellItem());
  EXPECT_TRUE(page->continuousPlayOperationCellItem()->hidePlayButton());
  auto empty = std::dynamic_pointer_cast<FWTableEmptyCellItem>(rows.cellItemForRow(3));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->tipString(), "这里什么都没有");
  EXPECT_EQ(rows.cellItemForRow(4), page->profileEndCellItem());
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(5)));
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("posts-empty");
  // "这里什么都没有" is drawn: grey text pixels in the empty row's band.
  auto cell = page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(3, 0));
  ASSERT_TRUE(cell);
  auto band = cell->convertRectToView(cell->bounds(), nullptr);
  // Counts pixels darker than the light background inside the whole cell, so it shows that text
  // was drawn but not which text; the wording is checked on the item above.
  EXPECT_GT(picture.countWhere(band, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 30u);
  // Play all with nothing to play.
  page->continuousPlayCellGoonPlayingButtonPressedWithInfo(fnd::Value());
  EXPECT_EQ(host.navigationController()->presentedViewController(), nullptr);
}

TEST_F(ProfilePostPages, HidingLikesReloadsThePostsOnly) {
  // The user with the most likes is taken, so that there are liked posts which the switch can
  // remove; with none, the check would pass without any reload.
  const std::string id = q1("SELECT user_id FROM likes GROUP BY user_id ORDER BY COUNT(*) DESC LIMIT 1");
  ASSERT_FALSE(id.empty());
  auto screen = openProfile(id);
  auto page = postsPage(screen);
  ASSERT_TRUE(host.waitFor([&] { return page->currentPostCount() > 0 || page->rows().cellItemsCount() > 5; }, 120));
  const size_t tops = service_->log().size();
  (void)tops;
  page->continuousPlayCellRightButtonPressedWithInfo(fnd::Value());
  host.settle();
  auto sheets = ui::ActionSheet::visibleSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "不显示喜欢");
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(1), "显示喜欢");
  const auto& button = sheets[0]->buttonViews()[0];
  // The driver taps in window coordinates, so the button's bounds are converted first and the
  // middle of the result is used.
  auto frame = button->convertRectToView(button->bounds(), nullptr);
  host.driver().tap({frame.x() + frame.width() / 2, frame.y() + frame.height() / 2});
  // The page changes to another kind of request model when likes are hidden. The cast succeeds
  // only for that kind, which makes it the sign that the choice was taken up.
  ASSERT_TRUE(host.waitFor(
      [&] { return std::dynamic_pointer_cast<WSQVProfilePostFeedsRequestModel>(page->requestModel()) != nullptr; }));
  // Posts only: every card is the person's own and no like row is left.
  ASSERT_TRUE(host.waitFor(
      [&] {
        // The whole list is read again at each poll. One like row, or one card by another author,
        // means the old content is still there and the wait goes on. Requiring a card keeps the
        // empty moment between two lists from passing.
        size_t cards = 0;
        for (const auto& row : page->rows()) {
          if (std::dynamic_pointer_cast<QVLikeFeedCellItem>(row)) return false;
          auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(row);
          if (!card) continue;
          if (card->postItem()->author()->qvId() != id) return false;
          ++cards;
        }
        return cards > 0;
      },
      120));
  // The playlist is kept beside the rows, so it is checked separately: it must have dropped the
  // other authors' posts too.
  for (const auto& entry : page->postItemArray()) EXPECT_EQ(entry->postItem()->author()->qvId(), id);
}

TEST_F(ProfilePostPages, PostMenuByAuthorAndPin) {
  const std::string me = signInDemo("13800000002");
  const std::string other = q1("SELECT id FROM users WHERE mobile='13800000001'");
  // Builds the least the menu choice needs, a post id and an author id. Whether the author is the
  // signed-in user decides between the two sets of entries.
  auto post = [](const std::string& postId, const std::string& author) {
    auto p = std::make_shared<QVPostItem>();
    p->setQvId(postId);
    auto a = std::make_shared<QVPersonItem>();
    a->setQvId(author);
    p->setAuthor(a);
    auto entry = std::make_shared<QVPostFeedItem>();
    entry->setPostItem(p);
    return entry;
  };
  auto page = std::make_shared<QVProfilePostFeedsViewController>();
  // The result is a set of flags, one bit for each entry, so presence and absence are both tested
  // with a bitwise and. Nothing is pinned on this new page, hence pin is offered and unpin is not.
  const unsigned long own = page->moreOperationTypeWithPostFeedItem(post("p1", me));
  EXPECT_TRUE(own & QVProfilePostFeedsViewController::kOperationPin);
  EXPECT_FALSE(own & QVProfilePostFeedsViewController::kOperationUnpin);
  EXPECT_TRUE(own & QVProfilePostFeedsViewController::kOperationDelete);
  EXPECT_TRUE(own & QVProfilePostFeedsViewController::kOperationGift);
  EXPECT_FALSE(own & QVProfilePostFeedsViewController::kOperationReport);
  const unsigned long theirs = page->moreOperationTypeWithPostFeedItem(post("p2", other));
  EXPECT_TRUE(theirs & QVProfilePostFeedsViewController::kOperationReport);
  // The three flags are joined first, so a single one of them in the result is enough to fail.
  EXPECT_FALSE(theirs &
               (QVProfilePostFeedsViewController::kOperationGift | QVProfilePostFeedsViewController::kOperationPin |
                QVProfilePostFeedsViewController::kOperationDelete));

  // On the own profile: pin a card from its menu, then the pinned card offers "取消置顶".
  auto screen = openProfile(me);
  auto posts = postsPage(screen);
  ASSERT_TRUE(waitForEnd(posts));
  std::shared_ptr<QVPostFeedCellItem> last;
  // The loop runs through to the last card. Pinning has to carry that one to the top, which a card
  // already standing first would not show.
  for (const auto& row : posts->rows())
    if (auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(row)) last = card;
  ASSERT_TRUE(last);
  const std::string lastId = last->postItem()->qvId().value_or("");
  // The list is read again while the menu is open: its rows are new cards, the menu keeps the old one.
  posts->loadRequestModel(posts->requestModel(), false);
  // Compares card objects, not posts: once the reload is done, the same post is held by a new card
  // and the old one is in no row.
  ASSERT_TRUE(
      host.waitFor([&] { return !posts->rows().containsCellItem(last) && !posts->requestModel()->inProgress(); }));
  ASSERT_TRUE(waitForEnd(posts));
  // Hands over the old card on purpose, as an open menu would. The page has to accept it although
  // its list now holds another card for the same post.
  posts->rxShareActivityViewOperationItemPressWithType(QVProfilePostFeedsViewController::kOperationPin, last);
  ASSERT_TRUE(host.waitFor([&] { return posts->currentTopFeedCellItem() == last; }));
  // At once, before the list is read again after the pin: the post's old card left its place.
  EXPECT_EQ(cardPostIds(posts).front(), lastId);
  // Two cards for one post exist at this moment, the pinned old one and the one from the reload.
  // Finding the id once shows that the page removes duplicates by post id and not by object.
  EXPECT_EQ(std::ranges::count(cardPostIds(posts), lastId), 1) << testing::PrintToString(cardPostIds(posts));
  EXPECT_EQ(q1("SELECT post_id FROM profile_tops WHERE user_id=" + me), lastId);
  // The same card now gets unpin instead of pin, so the flags follow the page's current pinned
  // card and are worked out at each call.
  EXPECT_TRUE(posts->moreOperationTypeWithPostFeedItem(last->postFeedItem()) &
              QVProfilePostFeedsViewController::kOperationUnpin);
  // The order and the single appearance are checked again on the settled list, because a later
  // load could bring the post back at its old place.
  ASSERT_TRUE(waitForEnd(posts));
  auto ids = cardPostIds(posts);
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), lastId);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), lastId), 1) << testing::PrintToString(ids);
}

TEST_F(ProfilePostPages, ACardsMoreButtonOpensThePostMenuWhosePinAndUnpinWork) {
  const std::string me = signInDemo("13800000002");
  // An earlier pin would make the menu offer unpinning, so the table is cleared for this user
  // before the page reads it.
  ASSERT_TRUE(service_->execute("DELETE FROM profile_tops WHERE user_id=" + me));
  auto screen = openProfile(me);
  auto posts = postsPage(screen);
  ASSERT_TRUE(waitForEnd(posts));
  auto card = lastCard(posts);
  ASSERT_TRUE(card);
  const std::string id = card->postItem()->qvId().value_or("");
  auto menu = openMenuOf(posts, card);
  ASSERT_TRUE(menu);
  auto titles = menuTitles(menu);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "置顶"), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "取消置顶"), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "举报"), titles.end());
  ASSERT_TRUE(tapMenuEntry(menu, "置顶"));
  // The service and the page are waited for one after the other: the row in the table proves that
  // the request arrived, the page's pinned card that its answer was used.
  ASSERT_TRUE(host.waitFor([&] { return q1("SELECT post_id FROM profile_tops WHERE user_id=" + me) == id; }));
  ASSERT_TRUE(host.waitFor([&] { return posts->currentTopFeedCellItem() != nullptr; }));
  ASSERT_TRUE(waitForEnd(posts));
  ASSERT_EQ(cardPostIds(posts).front(), id);
  // The pinned card's menu unpins (once "已置顶" has gone: the HUD takes the touches).
  host.waitFor([] { return false; }, 2);
  std::shared_ptr<QVPostFeedCellItem> pinned;
  // Keeps the first card only, which the assertion above has shown to be the pinned one. It is
  // read from the list again, because the card found before the pin may have been replaced.
  for (const auto& row : posts->rows())
    if (auto c = std::dynamic_pointer_cast<QVPostFeedCellItem>(row); c && !pinned) pinned = c;
  menu = openMenuOf(posts, pinned);
  ASSERT_TRUE(menu);
  titles = menuTitles(menu);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "取消置顶"), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "置顶"), titles.end());
  ASSERT_TRUE(tapMenuEntry(menu, "取消置顶"));
  ASSERT_TRUE(host.waitFor([&] { return q1("SELECT COUNT(*) FROM profile_tops WHERE user_id=" + me) == "0"; }));
  // The page has to forget its pinned card too; the empty table alone would not show that.
  ASSERT_TRUE(host.waitFor([&] { return posts->currentTopFeedCellItem() == nullptr; }));
  // Someone else's card: "举报", and neither pinning nor a gift.
  const std::string other = q1("SELECT id FROM users WHERE mobile='13800000001'");
  auto theirs = openProfile(other);
  auto theirPosts = postsPage(theirs);
  ASSERT_TRUE(waitForEnd(theirPosts));
  ASSERT_TRUE(lastCard(theirPosts));
  // The account is still the signed-in demo user, so the menu of another author's card must offer
  // reporting and none of the entries kept for one's own posts.
  menu = openMenuOf(theirPosts, lastCard(theirPosts));
  ASSERT_TRUE(menu);
  titles = menuTitles(menu);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "举报"), titles.end());
  for (const char* absent : {"置顶", "取消置顶", "送礼物", "删除"})
    EXPECT_EQ(std::find(titles.begin(), titles.end(), absent), titles.end()) << absent;
}

TEST_F(ProfilePostPages, TheOrderSwitchReloadsThePostsOldestFirstAndBack) {
  const std::string me = signInDemo("13800000002");
  // A pinned post would stand first in either order and hide the effect of the switch, so no pin
  // may be left.
  ASSERT_TRUE(service_->execute("DELETE FROM profile_tops WHERE user_id=" + me));
  auto screen = openProfile(me);
  auto posts = postsPage(screen);
  ASSERT_TRUE(waitForEnd(posts));
  // The service's order of the person's own posts, newest first.
  auto newest = service_->query("SELECT id FROM posts WHERE user_id=" + me + " AND deleted=0 ORDER BY id DESC LIMIT 1");
  ASSERT_FALSE(newest.empty());
  struct Step {
    const char* entry;
    bool ascending;
  };
  // The steps depend on each other: the sheet offers only the order that is not in use, so the
  // second entry appears because the first step was carried out.
  for (const Step& step : {Step{"最旧的排最前", true}, Step{"最新的排最前", false}}) {
    SCOPED_TRACE(step.entry);
    posts->profileOperationCellChangeOrderButtonPressedWithInfo(fnd::Value());
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_FALSE(sheets.empty());
    auto sheet = sheets.back();
    ASSERT_EQ(sheet->numberOfButtons(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), step.entry);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "取消");
    // Gives the sheet time to come to rest, so that the tap lands on the button and not on a place
    // it is still moving through.
    host.waitFor([] { return false; }, 0.5);
    host.driver().tapView(*sheet->buttonViews()[0]);
    host.settle();
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    // Read after the tap, so that it is the model in use for the new order, whether or not the
    // page replaced the old one.
    auto model = std::dynamic_pointer_cast<WSQVProfilePostFeedsRequestModel>(posts->requestModel());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->orderPostsIsAscending(), step.ascending);
    ASSERT_TRUE(host.waitFor([&] { return !model->inProgress(); }));
    ASSERT_TRUE(waitForEnd(posts));
    // The HUD has to last exactly as long as the reload: it is up right after the tap and gone
    // once the closing row is back.
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    // The choice is also kept with the person, in its decorator item, and must agree with the
    // order in the request.
    auto decorator = screen->personItem()->decoratorItemAs<QVPersonDecoratorItem>();
    ASSERT_TRUE(decorator);
    EXPECT_EQ(decorator->profilePostOrderAscend(), step.ascending);
    auto ids = cardPostIds(posts);
    ASSERT_FALSE(ids.empty());
    const auto oldest =
        service_->query("SELECT id FROM posts WHERE user_id=" + me + " AND deleted=0 ORDER BY id ASC LIMIT 1");
    EXPECT_EQ(ids.front(), step.ascending ? oldest.front() : newest.front());
  }
}

TEST_F(ProfilePostPages, ReloadsOnTheNextAppearanceAfterALike) {
  const std::string id = q1("SELECT id FROM users WHERE mobile='13800000001'");
  auto screen = openProfile(id);
  auto page = postsPage(screen);
  ASSERT_TRUE(waitForEnd(page));
  auto count = [&] {
    size_t n = 0;
    for (const auto& line : service_->query("SELECT 1")) (void)line;
    const std::string log = service_->log();
    // Each search starts one character after the last hit, so every mention of the path in the
    // service's log is counted. The log only has to be compared with itself, before and after.
    for (size_t at = log.find("timeline/profile/postandlike"); at != std::string::npos;
         at = log.find("timeline/profile/postandlike", at + 1))
      ++n;
    return n;
  };
  // Lets requests still on their way reach the log first; a late one would otherwise look like a
  // reload.
  host.waitFor([] { return false; }, 1);
  const size_t before = count();
  // Covered and shown again without a change: no reload.
  auto other = std::make_shared<profiletest::HostScreen>();
  host.navigationController()->pushViewController(other, false);
  host.settle();
  host.navigationController()->popViewController(false);
  host.waitFor([] { return false; }, 1);
  // This is the control for the step below: appearing again does not cause a load by itself, so a
  // later rise in the count can be put down to the notification.
  EXPECT_EQ(count(), before);
  // A like elsewhere while covered: the next appearance loads page one again.
  host.navigationController()->pushViewController(other, false);
  host.settle();
  // The notification is posted without an object while the page is covered, standing in for a like
  // made on another screen. The rise in the count is looked for after the pop.
  fnd::NotificationCenter::defaultCenter().post("kN_Post_Favor", nullptr);
  host.navigationController()->popViewController(false);
  ASSERT_TRUE(host.waitFor([&] { return count() > before; }));
}

TEST_F(ProfilePostPages, ACardsAvatarOpensTheAuthorsProfile) {
  auto start = host.open<testsupport::FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return start->currentPostCount() >= 1; }, 120));
  auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(start->rows().cellItemForRow(0));
  ASSERT_TRUE(card && card->postItem() && card->postItem()->author());
  // The id is copied before the tap, so the comparison does not depend on the feed screen's list
  // staying as it was.
  const std::string author = card->postItem()->author()->qvId().value_or("");
  auto cell =
      std::dynamic_pointer_cast<QVPostFeedCell>(start->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  const auto& avatar = cell->avatarView();
  auto frame = avatar->convertRectToView(avatar->bounds(), nullptr);
  host.driver().tap({frame.x() + frame.width() / 2, frame.y() + frame.height() / 2});
  // Tells the arrival by the type of the top screen. The wait comes first because the tap only
  // starts the change.
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVProfileRootViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  auto profile =
      std::dynamic_pointer_cast<QVProfileRootViewController>(host.navigationController()->topViewController());
  EXPECT_EQ(profile->personItem()->qvId(), author);
  ASSERT_TRUE(host.waitFor([&] { return profile->profileWatchedState() != 0; }, 120));
  // The header picture loads on its own after the person does, so some more time is given before
  // its pixels are counted.
  host.waitFor([] { return false; }, 2);
  auto picture = host.render();
  picture.write("avatar-opens-profile");
  EXPECT_EQ(profile->title(), "个人主页");
  // The author's picture fills the header under the bar.
  EXPECT_GT(picture.countWhere({0, 70, 375, 250}, [](uint32_t p) { return testsupport::pixels::isColourful(p, 20); }),
            2000u);
}

TEST_F(ProfilePostPages, LikesPageListsTheLikedPostsAlone) {
  // The first demo account likes a few posts of others.
  const std::string id = q1("SELECT id FROM users WHERE mobile='13800000001'");
  ASSERT_FALSE(id.empty());
  // Likes already there are left alone, so running into an existing pair is no error, and posts by
  // the person are excluded. Taking six posts by id makes sure that the page has something to
  // list.
  ASSERT_TRUE(service_->execute("INSERT OR IGNORE INTO likes(user_id, post_id, create_time) SELECT " + id +
                                ", id, create_time FROM posts WHERE deleted=0 AND user_id<>" + id +
                                " ORDER BY id LIMIT 6"));
  // Deleted posts are filtered out, so that the set holds what the page can show. It is built for
  // the person and again for each viewer.
  const auto likedBy = [&](const std::string& user) {
    std::set<std::string> out;
    for (const auto& row : service_->query("SELECT l.post_id FROM likes l JOIN posts p ON p.id=l.post_id WHERE "
                                           "l.user_id=" +
                                           user + " AND p.deleted=0"))
      out.insert(row);
    return out;
  };
  const auto ids = likedBy(id);
  ASSERT_FALSE(ids.empty());
  // Seen by the person (every post marked liked) and by somebody else (the service's flags for that viewer).
  for (const std::string mobile : {"13800000002", "13800000001"}) {
    SCOPED_TRACE(mobile);
    const std::string viewer = signInDemo(mobile);
    const auto viewerLikes = likedBy(viewer);
    // Header rows and pinned posts are the profile screen's: a page of its own shows none of them.
    auto person = std::make_shared<QVPersonItem>();
    person->setQvId(id);
    auto page = std::make_shared<QVProfileLikeFeedsViewController>();
    // The person is set before the page is opened, because the request model takes the user id
    // from it.
    page->setPersonItem(person);
    host.open(page);
    auto model = std::dynamic_pointer_cast<WSQVProfileLikeFeedsRequestModel>(page->requestModel());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->userId(), id);
    EXPECT_EQ(page->feedDetailPresetFromType(), 5u);
    EXPECT_FALSE(page->tableView()->dragDownRefresh());
    // Waits for all liked posts, but for no more than 20: with 6 likes it waits for 6, with 30 for
    // 20. Otherwise a long list would need further pages before the wait could end.
    ASSERT_TRUE(host.waitFor([&] { return page->currentPostCount() >= std::min<unsigned long>(ids.size(), 20); }, 120));
    size_t cards = 0;
    for (const auto& row : page->rows()) {
      EXPECT_FALSE(std::dynamic_pointer_cast<QVContinuousPlayOperationCellItem>(row));
      EXPECT_FALSE(std::dynamic_pointer_cast<QVProfileEndCellItem>(row));
      auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(row);
      if (!card) continue;
      ++cards;
      const std::string post = card->postItem()->qvId().value_or("");
      EXPECT_FALSE(card->pinned());
      EXPECT_TRUE(ids.count(post)) << "only posts the person liked";
      // Being on this page does not make a post liked for everybody. The person sees each card
      // marked; another viewer sees the mark only on posts that are in that viewer's own likes, so
      // the remaining cards must be unmarked.
      EXPECT_EQ(card->postItem()->favored(), viewer == id || viewerLikes.count(post) > 0) << post;
    }
    // Without this the loop could pass on a list that has no cards at all.
    EXPECT_GT(cards, 0u);
    host.waitFor([] { return false; }, 1);
    auto picture = host.render();
    if (viewer == id) picture.write("likes-page");
    // A card's photo is drawn.
    EXPECT_GT(picture.countWhere({0, 64, 375, 400}, [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
              500u);
  }
}

}  // namespace

// The subscription rows in a list screen: an entry with unread posts (badge,
// thumbnail with the post's length, no arrow, texts stopping 20 points before
// the thumbnail) and one without (the arrow, texts to 50 points from the
// edge); a person's header (the counts line with only the counts not 0, the
// height from the name, the gift and settings buttons, none on the signed-in
// user's own header); the operation strip ("开始播放" or "继续上次播放",
// "排序", "更多"); every tap reported by its selector to the screen. Drawn and
// checked by pixels.
#include <gtest/gtest.h>

#include <mutex>

#include "Class/Controllers/Feeds/QVRSSFeedCell.h"
#include "Class/Controllers/Feeds/QVRSSFeedCellItem.h"
#include "Class/Controllers/Feeds/QVRSSOperationCell.h"
#include "Class/Controllers/Feeds/QVRSSOperationCellItem.h"
#include "Class/Controllers/Feeds/QVRSSPostView.h"
#include "Class/Controllers/Feeds/QVRSSUserDetailCell.h"
#include "Class/Controllers/Feeds/QVRSSUserDetailCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVVerticalTextButton.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// The handlers keep these pointers and not copies, which works because string literals live as
// long as the process. A selector that is not in this table gets no handler from the constructor
// below, so a tap sending it could not show up in a test's list.
constexpr const char* kRSSSelectors[] = {"rssFeedCellPostButtonPressedWithInfo:",
                                         "rssUserDetailCellPhotoPressedWithInfo:",
                                         "rssUserDetailCellgiftButtonPressed:",
                                         "rssUserDetailCellsettingsButtonPressed:",
                                         "rssOperationCellGoonPlayingButtonPressedWithInfo:",
                                         "rssOperationCellChangeOrderButtonPressedWithInfo:",
                                         "rssOperationCellMoreButtonPressedWithInfo:"};

// A screen showing the rows and answering their selectors.
class RSSRowsScreen : public QVListTableViewController {
 public:
  RUXI_CLASS(RSSRowsScreen, QVListTableViewController)
  RSSRowsScreen() {
    // A handler is registered under the class name and not for one screen, so the first screen
    // built in the process registers for all later ones. Each handler therefore finds its screen
    // through the receiver and must not capture this.
    static std::once_flag once;
    std::call_once(once, [] {
      for (const char* selector : kRSSSelectors) {
        // The selector is captured by value because the loop variable is gone by the time a tap
        // calls the handler.
        NSObjectTools::registerSelector(std::string(staticClassName()), selector,
                                        [selector](fnd::Object& receiver, const fnd::Array&) {
                                          // The arguments are ignored, so the tests learn which
                                          // selector arrived and in what order, but not which row
                                          // or info came with it.
                                          if (auto* screen = dynamic_cast<RSSRowsScreen*>(&receiver))
                                            screen->heard.push_back(selector);
                                          return fnd::Value();
                                        });
      }
    });
  }
  // Selectors in order of arrival, with repeats kept. Comparing the whole vector therefore also
  // fails when a tap is reported twice or an extra one slips in.
  std::vector<std::string> heard;
};

// The three counts are neighbours of the same type, so swapping two of them still compiles; the
// order is followers, posts, plays. A 0 is meaningful here, as it is what makes a header leave
// that count out.
std::shared_ptr<QVPersonItem> person(const std::string& id, const std::string& name, int64_t followers, int64_t posts,
                                     int64_t plays, bool verified) {
  auto p = std::make_shared<QVPersonItem>();
  p->setQvId(id);
  p->setName(name);
  p->setFollowerCount(followers);
  p->setPostCount(posts);
  p->setTotalPlayedCount(plays);
  p->setVerified(verified);
  return p;
}

// Holds one row of data for each state of an entry and the helpers that put items on a screen. The
// data is rebuilt before each test, so a test may change it freely.
class QVRSSRowsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    // Any request the screen makes gets an empty success reply, so what the rows show comes from
    // the items built here.
    api.fallback(R"({"meta":{"status":200,"msg":""},"response":{}})");
    // The header test builds a person with this same id to get the signed-in user's own header.
    WSQVAccountItem::getInstance()->setUid("900");
    // Followers and plays are set but posts are 0, so the header must skip the middle count and
    // show "12 粉丝" and "3400 播放".
    writer = person("7", "写歌的人", 12, 0, 3400, true);
    auto post = std::make_shared<QVPostItem>();
    post->setQvId("p1");
    auto audio = std::make_shared<QVAudioItem>();
    audio->setLength(65);
    post->setAudioItem(audio);
    unread = std::make_shared<QVRSSFeedItem>();
    unread->setTitle(std::string("写歌的人"));
    unread->setSubTitle(std::string("发布了3条新Ruxi"));
    unread->setUnreadCount(3);
    unread->setPersonItem(writer);
    unread->setPostItem(post);
    // Neither an unread count nor a post is set, and the person is not verified. That is the state
    // in which the arrow replaces the thumbnail and the verified mark stays hidden.
    read = std::make_shared<QVRSSFeedItem>();
    read->setTitle(std::string("安静的人"));
    read->setSubTitle(std::string("没有新的Ruxi"));
    read->setPersonItem(person("8", "安静的人", 0, 0, 0, false));
  }
  // Item cannot be deduced from the argument and has to be named by the caller. The raw object is
  // the feed entry for a feed row and the person for a header or an operation strip.
  template <class Item>
  std::shared_ptr<Item> row(const std::shared_ptr<fnd::Object>& raw) {
    auto item = std::make_shared<Item>();
    item->setRawObject(fnd::Value(raw));
    return item;
  }
  // The screen is opened first, then filled, and only reloadData makes the table take up the new
  // rows. Settling comes last so that frames and pixels are final when the caller reads them.
  // Items keep their order, so the position in the argument is the row number to pass to cell().
  std::shared_ptr<RSSRowsScreen> open(const std::vector<FWTableCellItemRef>& items) {
    auto screen = std::make_shared<RSSRowsScreen>();
    host.open(screen);
    for (const auto& item : items) screen->rows().addCellItem(item);
    screen->tableView()->reloadData();
    host.settle();
    return screen;
  }
  // Gives null when the row has no cell at the moment or one of another class, so each test
  // asserts its cells before it dereferences them. The section is always 0.
  template <class Cell>
  std::shared_ptr<Cell> cell(RSSRowsScreen& screen, long r) {
    return std::dynamic_pointer_cast<Cell>(screen.tableView()->cellForRowAtIndexPath({0, r}));
  }
  std::shared_ptr<QVPersonItem> writer;
  std::shared_ptr<QVRSSFeedItem> unread, read;
};

// Collects the titles by button index, leaving out missing and hidden buttons. A count of 0 thus
// shortens the result instead of leaving an empty string in it.
std::vector<std::string> shownWords(const QVCharactersView& view) {
  std::vector<std::string> out;
  for (long i = 0; i < 3; ++i) {
    auto button = view.buttonWithIndex(i);
    if (button && !button->isHidden()) out.push_back(button->titleForState(0));
  }
  return out;
}

TEST_F(QVRSSRowsTest, EntriesShowTheArrowOrTheUnreadPostsAndReportTheirThumbnail) {
  auto screen = open({row<QVRSSFeedCellItem>(unread), row<QVRSSFeedCellItem>(read)});
  auto withNews = cell<QVRSSFeedCell>(*screen, 0);
  auto without = cell<QVRSSFeedCell>(*screen, 1);
  ASSERT_TRUE(withNews && without);
  // The row height is also the side of the square thumbnail, which is why 85 returns in the frame
  // checks below.
  EXPECT_EQ(screen->rows().cellItemForRow(0)->cellHeight(), 85);
  const double titleLeft = withNews->rssTitleLabel()->frame().x();
  // The texts start at 70: a 15-point margin, 45 points for the picture and a 10-point gap.
  EXPECT_EQ(titleLeft, 15 + 45 + 10);
  // Unread posts: the badge, the thumbnail with the length, no arrow, texts 20 before the thumbnail.
  EXPECT_EQ(withNews->badgeView()->badgeString(), "3");
  EXPECT_TRUE(withNews->arrowImageView()->isHidden());
  EXPECT_FALSE(withNews->rssPostView()->isHidden());
  EXPECT_EQ(withNews->rssPostView()->frame(), (ui::Rect{375 - 85, 0, 85, 85}));
  EXPECT_EQ(withNews->rssPostView()->playButton()->titleForState(0), NSStringRUXI::stringWithRXAudioLength(65));
  // With its own touches off, the play button in the thumbnail cannot swallow the tap made at the
  // end of this test, which has to reach the post view.
  EXPECT_FALSE(withNews->rssPostView()->playButton()->isUserInteractionEnabled());
  // The thumbnail starts at 290, so the title is 290 - 70 - 20 = 200 points wide.
  EXPECT_DOUBLE_EQ(withNews->rssTitleLabel()->frame().width(), (375 - 85) - titleLeft - 20);
  EXPECT_FALSE(withNews->verifiedImageView()->isHidden());
  EXPECT_GT(withNews->verifiedImageView()->frame().x(), titleLeft);
  // None: the arrow 15 before the edge, no thumbnail, texts to 50 from the edge.
  EXPECT_FALSE(without->arrowImageView()->isHidden());
  EXPECT_EQ(without->arrowImageView()->frame().maxX(), 375 - 15);
  EXPECT_TRUE(without->rssPostView()->isHidden());
  // Without a thumbnail the title ends at 325, which makes it 325 - 70 = 255 points wide.
  EXPECT_DOUBLE_EQ(without->rssTitleLabel()->frame().width(), 375 - 50 - titleLeft);
  EXPECT_TRUE(without->verifiedImageView()->isHidden());

  auto picture = host.render();
  picture.write("rss-entries");
  // A null target view converts to window coordinates, the ones the rendered picture is searched
  // in. A cell's own frame would be off by the offsets of the views around it.
  auto rectOf = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  // The limits are loose so that smoothed edges count too, while white fails on its green part.
  auto redish = [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 110; };
  EXPECT_GT(picture.countWhere(rectOf(*withNews->badgeView()), redish), 60u) << "the red unread badge";
  auto dark = [](uint32_t p) {
    using namespace testsupport::pixels;
    return red(p) < 120 && green(p) < 120 && blue(p) < 120;
  };
  EXPECT_GT(picture.countWhere(rectOf(*withNews->rssTitleLabel()), dark), 60u) << "the title";
  // The arrow is thin and light, so a few pixels darker than the background are enough to prove it
  // was drawn.
  EXPECT_GT(picture.countWhere(rectOf(*without->arrowImageView()),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 230; }),
            5u)
      << "the arrow of the row without news";

  host.driver().tapView(*withNews->rssPostView());
  host.settle();
  EXPECT_EQ(screen->heard, std::vector<std::string>{"rssFeedCellPostButtonPressedWithInfo:"});
}

TEST_F(QVRSSRowsTest, HeadersCountWhatIsNotZeroAndOnlyOthersOfferGiftsAndSettings) {
  auto other = row<QVRSSUserDetailCellItem>(writer);
  auto nobody = row<QVRSSUserDetailCellItem>(person("9", "新人", 0, 0, 0, false));
  auto own = row<QVRSSUserDetailCellItem>(person("900", "我自己", 1, 2, 3, false));
  // The heights are read before any screen exists: the item measures its texts itself, and the
  // table can ask for the row height without a cell.
  EXPECT_GT(other->authorNameHeight(), 10);
  EXPECT_GT(other->charactersViewHeight(), 10);
  // Only the name and the counts line vary with the content; the remaining 110 + 15 + 30 = 155
  // points are fixed.
  EXPECT_DOUBLE_EQ(other->cellHeight(), other->authorNameHeight() + 110 + 15 + other->charactersViewHeight() + 30);
  EXPECT_FALSE(other->selectable());
  auto screen = open({other, nobody, own});
  auto header = cell<QVRSSUserDetailCell>(*screen, 0);
  auto empty = cell<QVRSSUserDetailCell>(*screen, 1);
  auto mine = cell<QVRSSUserDetailCell>(*screen, 2);
  ASSERT_TRUE(header && empty && mine);
  EXPECT_EQ(shownWords(*header->charactersView()), (std::vector<std::string>{"12 粉丝", "3400 播放"}));
  EXPECT_TRUE(shownWords(*empty->charactersView()).empty()) << "nothing counted, an empty line";
  EXPECT_EQ(shownWords(*mine->charactersView()), (std::vector<std::string>{"1 粉丝", "2 Ruxi", "3 播放"}));
  EXPECT_EQ(header->nameLabel()->text(), "写歌的人");
  EXPECT_FALSE(header->verifiedImageView()->isHidden());
  // The mark follows the end of the name label and not a fixed column, so a longer name pushes it
  // to the right.
  EXPECT_EQ(header->verifiedImageView()->frame().x(), header->nameLabel()->frame().maxX() + 2);
  EXPECT_FALSE(header->giftButton()->isHidden());
  EXPECT_FALSE(header->settingsButton()->isHidden());
  // The buttons are laid out from the right edge: gift ends at 364, and settings ends 10 points
  // before gift begins.
  EXPECT_EQ(header->giftButton()->frame().maxX(), 375 - 11);
  EXPECT_EQ(header->settingsButton()->frame().maxX(), header->giftButton()->frame().x() - 10);
  EXPECT_TRUE(mine->giftButton()->isHidden()) << "no gift for oneself";
  EXPECT_TRUE(mine->settingsButton()->isHidden());

  auto picture = host.render();
  picture.write("rss-headers");
  auto rectOf = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  auto redish = [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 110; };
  EXPECT_GT(picture.countWhere(rectOf(*header->giftButton()), redish), 300u) << "the red gift button";
  // The hidden button still has a rectangle to search. A few reddish pixels are tolerated there,
  // against more than 300 for a button that is drawn.
  EXPECT_LT(picture.countWhere(rectOf(*mine->giftButton()), redish), 10u) << "none on one's own header";

  // Taps, the gift button's from 8 points outside it.
  const ui::Rect gift = rectOf(*header->giftButton());
  // The point lies above the button's top edge, so this tap only counts if the button's touch area
  // is larger than its frame.
  host.driver().tap({gift.midX(), gift.y() - 8});
  host.settle();
  host.driver().tapView(*header->settingsButton());
  host.settle();
  host.driver().tapView(*header->avatarView());
  host.settle();
  EXPECT_EQ(screen->heard,
            (std::vector<std::string>{"rssUserDetailCellgiftButtonPressed:", "rssUserDetailCellsettingsButtonPressed:",
                                      "rssUserDetailCellPhotoPressedWithInfo:"}));
}

TEST_F(QVRSSRowsTest, TheStripOffersToGoOnAfterAPlayedPostAndReportsEachWord) {
  auto fresh = row<QVRSSOperationCellItem>(person("10", "甲", 0, 0, 0, false));
  auto played = person("11", "乙", 0, 0, 0, false);
  // The next line dereferences the decorator, so the test has to stop here if a new person does
  // not carry one.
  ASSERT_TRUE(played->decoratorItemAs<QVPersonDecoratorItem>());
  // No post "p9" exists in this test, so the wording can depend only on an id being present. It is
  // set before the row is built and shown.
  played->decoratorItemAs<QVPersonDecoratorItem>()->setLastPlayedPostId(std::string("p9"));
  auto goOn = row<QVRSSOperationCellItem>(played);
  auto screen = open({fresh, goOn});
  auto first = cell<QVRSSOperationCell>(*screen, 0);
  auto second = cell<QVRSSOperationCell>(*screen, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(shownWords(*first->charactersView()), (std::vector<std::string>{"开始播放", "排序", "更多"}));
  EXPECT_EQ(shownWords(*second->charactersView()), (std::vector<std::string>{"继续上次播放", "排序", "更多"}));
  host.render().write("rss-operations");
  // The buttons are pressed from left to right on the second strip only, so the three selectors
  // must arrive in that order, once each.
  for (long i = 0; i < 3; ++i) {
    host.driver().tapView(*second->charactersView()->buttonWithIndex(i));
    host.settle();
  }
  EXPECT_EQ(screen->heard, (std::vector<std::string>{"rssOperationCellGoonPlayingButtonPressedWithInfo:",
                                                     "rssOperationCellChangeOrderButtonPressedWithInfo:",
                                                     "rssOperationCellMoreButtonPressedWithInfo:"}));
}

}  // namespace

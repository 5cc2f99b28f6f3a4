// The spare channel rows in list screens, drawn and checked by pixels:
// - the search row: a dark search view at 4, 4 (300 x 30) under a line; a tap
//   on its bar reaches the screen as "discoverySeachBarPressedWithInfo:" with
//   the bar as the control and never starts editing; the light search view;
// - the recommendation row of a tag: its icon from the cache while filling,
//   downloaded in the list's image pass, and its name;
// - the add row and the create panel with their add marks;
// - the channel card in my channels: name, count, one photo per preview post
//   (at most four); a tapped photo opens that post with the card's posts as
//   the playlist, presented in its own navigation; an index out of range
//   opens nothing.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVChannelAddCell.h"
#include "Class/Controllers/Channels/QVChannelAddCellItem.h"
#include "Class/Controllers/Channels/QVChannelCell.h"
#include "Class/Controllers/Channels/QVChannelCellItem.h"
#include "Class/Controllers/Channels/QVChannelCreatePannelCell.h"
#include "Class/Controllers/Channels/QVChannelCreatePannelCellItem.h"
#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Channels/QVChannelRecommendTagCell.h"
#include "Class/Controllers/Channels/QVChannelRecommendTagCellItem.h"
#include "Class/Controllers/Channels/QVChannelSearchCell.h"
#include "Class/Controllers/Channels/QVChannelSearchCellItem.h"
#include "Class/Controllers/Channels/QVTagsMyFollowViewController.h"
#include "Class/Controllers/Discovery/QVSearchView.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "tests/support/client/ScreenTest.h"

namespace channel_rows_test {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// A pixel counts as ink only when all three channels are below 200. Grey marks and text pass,
// while the white row and the create panel's 0xF3F1EF do not. A bright colour such as 0xD04030
// does not pass either, because its red is 208.
bool isInk(uint32_t p) { return red(p) < 200 && green(p) < 200 && blue(p) < 200; }

// A list screen showing the rows and hearing the search row's selector.
class ChannelRowsScreen : public QVListTableViewController {
 public:
  // The class name given here matters, because the constructor registers the search selector under
  // staticClassName().
  RUXI_CLASS(ChannelRowsScreen, QVListTableViewController)
  ChannelRowsScreen() {
    // The handler belongs to the class name and not to one instance, so it is registered once
    // however many screens the tests build. The lambda captures nothing and finds its screen
    // through the receiver.
    static std::once_flag once;
    std::call_once(once, [] {
      NSObjectTools::registerSelector(std::string(staticClassName()), QVChannelSearchCell::kSearchBarPressed,
                                      [](fnd::Object& receiver, const fnd::Array& args) {
                                        // A receiver of another class is ignored. A call without
                                        // arguments still pushes an empty value, so the size of
                                        // heard remains the number of calls.
                                        if (auto* screen = dynamic_cast<ChannelRowsScreen*>(&receiver))
                                          screen->heard.push_back(args.empty() ? fnd::Value() : args.front());
                                        return fnd::Value();
                                      });
    });
  }
  // One entry per selector call, in order, each holding the first argument, which is the info
  // dictionary with the control and the cell item.
  std::vector<fnd::Value> heard;
};

// Shared set-up for the row tests: a clean download cache, a known account and loopback routes,
// with helpers that put items on a screen and fetch the cells made for them.
class QVChannelRowsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    // The cache is a singleton that outlives a test. An icon left in it would fill the row at once
    // and upset the request counts, which expect 0 before the image pass and 1 after it.
    WSDownloadCache::getInstance()->reset();
    WSQVAccountItem::getInstance()->setUid(std::string("900"));
    // An empty subscription list with no further page, so no channels from the service stand among
    // the rows a test adds.
    api.route("GET", "/api/v2/tag/subscribe/new",
              R"({"meta":{"status":200,"msg":""},"response":{"subscribeTags":[],"hasMore":false}})");
    // A path without a route of its own gets a successful envelope with an empty response, not an
    // error.
    api.fallback(R"({"meta":{"status":200,"msg":""},"response":{}})");
  }
  // Registers a solid-colour PNG and returns its address. The name becomes the path, so
  // image("icon", ...) is later counted with requestsTo("/img/icon.png"), and the colour tells in
  // the rendered picture which image was drawn.
  std::string image(const std::string& name, uint32_t rgb) {
    api.routes.add("GET", "/img/" + name + ".png",
                   {200, testsupport::pixels::solidPng(rgb, 80), {{"Content-Type", "image/png"}}});
    return "http://" + api.host() + "/img/" + name + ".png";
  }
  // Appends the items to the rows already there, so a caller that wants only its own must clear
  // the list first. The reload and the settling have to come before cells are asked for.
  template <class Screen>
  void show(const std::shared_ptr<Screen>& screen, const std::vector<FWTableCellItemRef>& items) {
    for (const auto& item : items) screen->rows().addCellItem(item);
    screen->tableView()->reloadData();
    host.settle();
  }
  // Gives the cell now standing at row r of section 0, or null when there is none or it is of
  // another class. The callers therefore assert the result before using it, and fetch it again
  // after a wait in which the table may have changed its cells.
  template <class Cell, class Screen>
  std::shared_ptr<Cell> cell(Screen& screen, long r) {
    return std::dynamic_pointer_cast<Cell>(screen.tableView()->cellForRowAtIndexPath({0, r}));
  }
  // A null target converts to window coordinates, the ones the rendered picture is searched in.
  ui::Rect onWindow(const std::shared_ptr<ui::View>& view) { return view->convertRectToView(view->bounds(), nullptr); }
};

// Checks the search row in three steps: its fixed sizes and styles, its drawing next to a light
// search view, and then a real tap that must arrive at the screen's selector.
TEST_F(QVChannelRowsTest, SearchRowReportsATapAndNeverEdits) {
  auto screen = std::make_shared<ChannelRowsScreen>();
  host.open(screen);
  auto item = std::make_shared<QVChannelSearchCellItem>();
  EXPECT_EQ(item->cellHeight(), 38);
  EXPECT_FALSE(item->showSeperatorLine());
  EXPECT_EQ(item->cellSelectionStyle(), 0);
  EXPECT_EQ(item->cellAccessoryType(), 0);
  show(screen, {item});
  auto row = cell<QVChannelSearchCell>(*screen, 0);
  ASSERT_TRUE(row);
  const auto& search = row->searchView();
  EXPECT_EQ(search->frame(), (ui::Rect{4, 4, 300, 30}));
  EXPECT_EQ(search->style(), QVSearchView::kStyleDark);
  EXPECT_EQ(row->topLineImageView()->frame(), (ui::Rect{0, 0, 375, 1}));
  // The row itself is the bar's delegate, which is how a tap on the bar gets to the row and from
  // there to the screen. The cast takes the row's SearchBarDelegate part, so that both sides are
  // pointers of the same type.
  EXPECT_EQ(search->searchBar()->delegate().get(), static_cast<ui::SearchBarDelegate*>(row.get()));

  // A light search view beside it, over a dark strip.
  auto strip = std::make_shared<ui::View>(ui::Rect{0, 400, 375, 60});
  // On the 255 scale 0.5 becomes 128 and 0.1 becomes 26, the 0x801A1A looked for below. A white
  // light view could not be told from the screen without such a dark ground.
  strip->setBackgroundColor(ui::Color::rgb(0.5, 0.1, 0.1));
  // Placed 20 points in from the strip's left edge, which leaves bare strip beside it for the
  // colour check at x = 10.
  auto light = std::make_shared<QVSearchView>(ui::Rect{20, 15, 300, 30}, QVSearchView::kStyleLight);
  strip->addSubview(light);
  screen->view()->addSubview(strip);
  host.settle();
  auto picture = host.render();
  picture.write("channel-search-row");
  // The dark frame: black at 35 % over the white row (about 166 grey), right of the field's glass.
  const auto darkFrame = [](uint32_t p) {
    // Black at 35 % over white leaves 255 * 0.65 = 165.75. Each channel may differ by less than
    // 12, so 155 to 177 passes.
    return std::abs(red(p) - 166) < 12 && std::abs(green(p) - 166) < 12 && std::abs(blue(p) - 166) < 12;
  };
  // The searched area is 180 x 14 = 2520 points, and a little under half of it has to show the
  // frame's grey.
  EXPECT_GT(picture.countWhere(search->convertRectToView({100, 8, 180, 14}, nullptr), darkFrame), 1000u);
  // The line across the top of the row.
  EXPECT_GT(
      picture.countWhere(row->convertRectToView({0, 0, 375, 1}, nullptr), [](uint32_t p) { return red(p) < 240; }),
      300u);
  // The light frame: white inside, over the dark strip.
  EXPECT_TRUE(picture.isNear(light->convertPointToView({200, 15}, nullptr), 0xFFFFFF, 3));
  // This point lies left of the light view. It proves that the strip was painted, so the white
  // found above belongs to the view and not to an undrawn strip.
  EXPECT_TRUE(picture.isNear(strip->convertPointToView({10, 30}, nullptr), 0x801A1A, 3));

  // The middle of the 300 x 30 search view, where the bar takes the touch.
  host.driver().tap(search->convertPointToView({150, 15}, nullptr));
  host.settle();
  // Exactly one call is expected. The assertion also guards the reads of heard[0] that follow.
  ASSERT_EQ(screen->heard.size(), 1u);
  EXPECT_EQ(screen->heard[0]["FWTableControl"].objectAs<QVSearchBar>(), search->searchBar());
  EXPECT_EQ(screen->heard[0]["FWTableCellItem"].objectAs<QVChannelSearchCellItem>(), item);
  // The tap was turned into a report, so the bar must not hold the keyboard focus.
  EXPECT_FALSE(search->searchBar()->isFirstResponder());
}

// Three rows on one screen: a recommended tag whose icon arrives in two stages, then the add row
// and the create panel, all judged from a single rendering.
TEST_F(QVChannelRowsTest, RecommendationAddAndCreateRows) {
  auto screen = std::make_shared<ChannelRowsScreen>();
  host.open(screen);
  auto tag = std::make_shared<QVTagItem>();
  tag->setTag(std::string("爵士"));
  tag->setImageUrlIcon(image("icon", 0x2E8B57));
  auto recommend = std::make_shared<QVChannelRecommendTagCellItem>();
  // The item takes its model as a plain value, so the tag is first cast to the common object base.
  // The same is done for the channels in the next test.
  recommend->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  EXPECT_EQ(recommend->cellSelectionStyle(), 0);
  EXPECT_TRUE(recommend->showSeperatorLine());
  auto add = std::make_shared<QVChannelAddCellItem>();
  EXPECT_EQ(add->cellHeight(), 50);
  EXPECT_FALSE(add->showSeperatorLine());
  auto create = std::make_shared<QVChannelCreatePannelCellItem>();
  EXPECT_EQ(create->cellHeight(), 120);
  EXPECT_TRUE(create->showSeperatorLine());
  show(screen, {recommend, add, create});

  auto tagRow = cell<QVChannelRecommendTagCell>(*screen, 0);
  ASSERT_TRUE(tagRow);
  EXPECT_EQ(tagRow->titleLabel()->text(), "爵士");
  // Filling the row takes the icon from the cache only: nothing asked yet.
  EXPECT_EQ(api.requestsTo("/img/icon.png"), 0u);
  // The list's image pass, called by hand here. Only this step may ask the service for the icon.
  screen->loadImagesForOnscreenRows();
  ASSERT_TRUE(host.waitFor([&] { return tagRow->iconImageView()->image() != nullptr; }, 5));
  // The condition is never true, so this simply lets half a second pass. A second download of the
  // same icon would show up in the count on the next line.
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(api.requestsTo("/img/icon.png"), 1u);

  auto addRow = cell<QVChannelAddCell>(*screen, 1);
  auto createRow = cell<QVChannelCreatePannelCell>(*screen, 2);
  ASSERT_TRUE(addRow && createRow);
  auto picture = host.render();
  picture.write("channel-recommend-add-create");
  // Samples a point well inside the icon, with a tolerance of 6 per channel for the scaling of the
  // picture.
  EXPECT_TRUE(picture.isNear(tagRow->iconImageView()->convertPointToView({22, 22}, nullptr), 0x2E8B57, 6));
  EXPECT_GT(picture.countWhere(onWindow(tagRow->titleLabel()), isInk), 30u);
  // The add marks: a grey outline with a plus, centred.
  EXPECT_NEAR(addRow->addMarkView()->center().x, 187.5, 1);
  EXPECT_GT(picture.countWhere(onWindow(addRow->addMarkView()), isInk), 40u);
  EXPECT_GT(picture.countWhere(onWindow(createRow->addMarkView()), isInk), 40u);
  // The panel's light grey, inset from the row.
  EXPECT_TRUE(picture.isNear(createRow->pannelView()->convertPointToView({20, 20}, nullptr), 0xF3F1EF, 3));
  // Five points from the left edge at half of the row's height of 120, so beside the panel, where
  // the row's white has to show.
  EXPECT_TRUE(picture.isNear(createRow->convertPointToView({5, 60}, nullptr), 0xFFFFFF, 3));
}

// Follows a channel from its dictionary to the card, its photos and the opened post. Five posts
// are used because the card shows four, which lets the test tell what is shown from what is handed
// on.
TEST_F(QVChannelRowsTest, ChannelCardInMyChannelsOpensATappedPhoto) {
  auto mine = std::make_shared<QVTagsMyFollowViewController>();
  host.open(mine);
  // The screen's own load must be over before its rows are cleared. A reply arriving later could
  // change the list under the test's cards.
  ASSERT_TRUE(host.waitFor([&] { return !mine->requestModel()->inProgress() && !mine->rows().isEmpty(); }));
  mine->rows().clear();
  // Five different colours in post order, so a photo under the wrong button is noticed. The fifth
  // belongs to the post that gets no button.
  const uint32_t colours[] = {0xD04030, 0x3060C0, 0x30A050, 0xC0A020, 0x808080};
  std::vector<fnd::Value> posts;
  for (int i = 0; i < 5; ++i)
    posts.push_back(fnd::Value(fnd::Dictionary{{"id", fnd::Value("p" + std::to_string(i))},
                                               {"imageMid", fnd::Value(image("p" + std::to_string(i), colours[i]))}}));
  auto channel = std::make_shared<QVChannelItem>();
  channel->initWithDict(fnd::Value(fnd::Dictionary{{"tag", fnd::Value(std::string("民谣"))},
                                                   {"postCount", fnd::Value(int64_t{321})},
                                                   {"posts", fnd::Value(fnd::Array(posts.begin(), posts.end()))}}));
  ASSERT_TRUE(channel->postItems());
  ASSERT_EQ(channel->postItems()->size(), 5u);
  auto card = std::make_shared<QVChannelCellItem>();
  card->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(channel)));
  EXPECT_EQ(card->cellHeight(), 145);
  EXPECT_FALSE(card->showSeperatorLine());
  // Two posts and no postCount. Its label has to read 0 and not 2, which shows that the count
  // comes from the dictionary's field and not from the length of the post list.
  auto fewer = std::make_shared<QVChannelItem>();
  fewer->initWithDict(fnd::Value(fnd::Dictionary{{"tag", fnd::Value(std::string("摇滚"))},
                                                 {"posts", fnd::Value(fnd::Array(posts.begin(), posts.begin() + 2))}}));
  auto second = std::make_shared<QVChannelCellItem>();
  second->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(fewer)));
  show(mine, {card, second});

  auto row = cell<QVChannelCell>(*mine, 0);
  auto other = cell<QVChannelCell>(*mine, 1);
  ASSERT_TRUE(row && other);
  EXPECT_EQ(row->nameLabel()->text(), "民谣");
  EXPECT_EQ(row->countLabel()->text(), "321条Ruxi");
  EXPECT_EQ(other->countLabel()->text(), "0条Ruxi");
  // The card keeps four buttons whatever the channel holds. Surplus ones are hidden, so for the
  // second card, with two posts, buttons 2 and 3 are.
  ASSERT_EQ(row->photoButtons().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(row->photoButtons()[i]->isHidden());
    // The tag is the index of the button's post in the channel's list. The press handler depends
    // on it to find the post.
    EXPECT_EQ(row->photoButtons()[i]->tag(), static_cast<long>(i));
    EXPECT_EQ(other->photoButtons()[i]->isHidden(), i >= 2) << i;
  }
  EXPECT_EQ(row->photoButtons()[0]->frame(), (ui::Rect{15, 42, 82, 82}));
  // Four photos of 82 with three gaps of 5 start at 15, 102, 189 and 276, and the last one ends at
  // 358.
  EXPECT_EQ(row->photoButtons()[3]->frame().maxX(), 15 + 4 * 82 + 3 * 5);
  mine->loadImagesForOnscreenRows();
  ASSERT_TRUE(
      host.waitFor([&] { return row->photoImageViews()[3]->image() && other->photoImageViews()[1]->image(); }, 5));
  host.waitFor([] { return false; }, 0.5);
  // The fifth post has no button, so its picture must not be fetched. The half second before this
  // gives a mistaken request time to appear.
  EXPECT_EQ(api.requestsTo("/img/p4.png"), 0u);
  // The table may have given the rows other cells meanwhile.
  row = cell<QVChannelCell>(*mine, 0);
  other = cell<QVChannelCell>(*mine, 1);
  ASSERT_TRUE(row && other);
  ASSERT_EQ(row->nameLabel()->text(), "民谣");
  auto picture = host.render();
  picture.write("channel-card");
  for (size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(picture.isNear(row->photoButtons()[i]->convertPointToView({41, 41}, nullptr), colours[i], 6))
        << i << " " << std::hex << picture.rgbaAt(row->photoButtons()[i]->convertPointToView({41, 41}, nullptr));
  EXPECT_GT(picture.countWhere(onWindow(row->nameLabel()), isInk), 30u);
  EXPECT_GT(picture.countWhere(onWindow(row->countLabel()), isInk), 30u);
  // Where the second card has no third photo, the row is white.
  EXPECT_TRUE(picture.isNear(other->convertPointToView({15 + 2 * 87 + 41, 83}, nullptr), 0xFFFFFF, 3))
      << std::hex << picture.rgbaAt(other->convertPointToView({15 + 2 * 87 + 41, 83}, nullptr));

  // An index out of range opens nothing.
  auto stray = std::make_shared<ui::Button>(ui::Rect{0, 0, 10, 10});
  // The card has five posts, indexes 0 to 4, so 7 points past the end of the list.
  stray->setTag(7);
  // Calls the handler directly with the dictionary a real press would bring, since no button on
  // the card carries such a tag.
  mine->channelPostPressedWithInfo(
      fnd::Value::dict({{"FWTableCellItem", fnd::ObjectRef(card)}, {"FWTableControl", fnd::ObjectRef(stray)}}));
  host.settle();
  EXPECT_FALSE(mine->presentedViewController());

  // The driver returns the view the touch landed on. Comparing it with the button shows that
  // nothing, such as the photo's image view, lies over it and takes the touch.
  auto landed = host.driver().tapView(*row->photoButtons()[2]);
  EXPECT_EQ(landed, row->photoButtons()[2]) << (landed ? landed->className() : "none");
  ASSERT_TRUE(host.waitFor([&] { return mine->presentedViewController() != nullptr; }, 5));
  auto presented = std::dynamic_pointer_cast<QVRXNavigationController>(mine->presentedViewController());
  ASSERT_TRUE(presented);
  // Needed before front(), which is undefined on an empty list.
  ASSERT_FALSE(presented->viewControllers().empty());
  auto post = std::dynamic_pointer_cast<QVFeedDetailViewController>(presented->viewControllers().front());
  ASSERT_TRUE(post);
  EXPECT_EQ(post->postItem(), (*channel->postItems())[2]);
  ASSERT_TRUE(post->playlistPostItems());
  // The playlist is the whole list of five, including the post without a photo, and not just the
  // four shown.
  EXPECT_EQ(*post->playlistPostItems(), *channel->postItems());
}

}  // namespace channel_rows_test

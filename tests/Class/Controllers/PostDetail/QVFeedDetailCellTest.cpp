// The post screen's first row at the widths 320, 375 and 414: heights (200 for
// an empty post, 230 with the channel row, none for a blank channel), the title
// capped at two lines with its full height kept, channel buttons in rows by the
// 5/10 rule (more than four counted, four shown, a name wider than W - 20 cut on
// a row of its own), the follow button hidden on the user's own post, caption
// links "user:<id>" over UTF-16 ranges equal to Python's, the caption pass run
// off the main thread and published whole, and the row drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailTagButton.h"
#include "Class/Controllers/Profile/QVRXProfileRelationButton.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UI/Font.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

namespace {

struct Screen {
  double width, height;
};
constexpr Screen kScreens[] = {{320, 568}, {375, 667}, {414, 736}};

std::shared_ptr<QVPostItem> postWith(std::optional<std::string> title, std::optional<std::string> caption,
                                     std::vector<std::string> channels = {}) {
  auto post = std::make_shared<QVPostItem>();
  post->setQvId("p1");
  post->setTitle(std::move(title));
  post->setCaptionEx(std::move(caption));
  // Without names the post's channel list is left unset, not set to an empty list.
  if (!channels.empty()) {
    std::vector<std::shared_ptr<QVTagItem>> tags;
    for (auto& name : channels) {
      auto tag = std::make_shared<QVTagItem>();
      tag->setTag(name);
      tags.push_back(tag);
    }
    post->setTagItems(tags);
  }
  auto author = std::make_shared<QVPersonItem>();
  author->setQvId("a1");
  author->setName("作者");
  post->setAuthor(author);
  return post;
}

// Builds the item the way the tests need it: post first, then the flag, then the reload, so that
// heights read afterwards already count the channel row when it is wanted.
std::shared_ptr<QVFeedDetailCellItem> itemFor(const std::shared_ptr<QVPostItem>& post, bool showTagInfo = false) {
  auto item = std::make_shared<QVFeedDetailCellItem>();
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(post)));
  item->setShowTagInfo(showTagInfo);
  item->reloadRawObject();
  return item;
}

class QVFeedDetailCellTest : public ::testing::Test {
 protected:
  // Clears the shared account, including the signed-in person, before the members are destroyed,
  // so that no test inherits a login.
  ~QVFeedDetailCellTest() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
  // Replaces the window by one of the given size. Items take their width from the screen in use,
  // so they have to be made after this call.
  void openAt(const Screen& s) {
    host.reset();
    host.emplace(testsupport::ScreenHost::Options{{s.width, s.height}, 2});
    screen = host->open<postdetailtest::HostScreen>();
  }
  // Members are destroyed in reverse order: the screen and its host go first, then the API, the
  // clock and the home directory they run on.
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  std::optional<testsupport::ScreenHost> host;
  std::shared_ptr<postdetailtest::HostScreen> screen;
};

TEST_F(QVFeedDetailCellTest, HeightsOfThePostBlock) {
  for (const auto& s : kScreens) {
    SCOPED_TRACE(s.width);
    openAt(s);
    // An item without a post has 65 points above the title and caption block, 95 + 25 below it and
    // no block: 185. An empty post adds a block of 15, which makes 200.
    EXPECT_EQ(QVFeedDetailCellItem().cellHeight(), 185);
    EXPECT_EQ(QVFeedDetailCellItem().cellWidth(), s.width);
    auto empty = postWith(std::nullopt, std::nullopt);
    auto item = itemFor(empty);
    EXPECT_EQ(item->postInfoHeight(), 15);
    EXPECT_EQ(item->cellHeight(), 200);
    // The same post is changed from here on, and a new item is made each time to measure it
    // afresh.
    empty->setMyReferTag(std::string("  "));
    EXPECT_EQ(itemFor(empty, true)->cellHeight(), 200) << "a blank channel adds no row";
    empty->setMyReferTag(std::string("民谣"));
    EXPECT_EQ(itemFor(empty, true)->cellHeight(), 230);
    // The channel is still set; without the flag its 30-point row is left out.
    EXPECT_EQ(itemFor(empty, false)->cellHeight(), 200);

    // A title of six lines at 16 points bold: its whole height is kept, the label shows two.
    std::string longTitle;
    // As many 16-point characters as fit the width less 30, six times over. At 320 that is 290 /
    // 16, so 18 a line and 108 in all; at 414 it is 24 a line and 144.
    for (int i = 0; i < static_cast<int>((s.width - 30) / 16) * 6; ++i) longTitle += "题";
    auto titled = postWith(longTitle, std::nullopt);
    auto t = itemFor(titled);
    // The six lines are rounded up once, as a whole, not line by line.
    EXPECT_EQ(t->titleHeight(), std::ceil(6 * ui::Font::boldSystemFont(16)->lineHeight()));
    // The block starts with 15 points, and a part that is present adds its height and another 15.
    EXPECT_EQ(t->postInfoHeight(), t->titleHeight() + 15 + 15);
    EXPECT_EQ(t->cellHeight(), 65 + t->postInfoHeight() + 95 + 25);
    auto cell = std::make_shared<QVFeedDetailCell>(0, "detail", t);
    cell->setItem(t);
    EXPECT_EQ(cell->titleLabel()->numberOfLines(), 2);
    // The label draws two lines, but its frame keeps the six-line height, so the views below it
    // are placed by the full title.
    EXPECT_EQ(UIViewTools::height(*cell->titleLabel()), t->titleHeight());
    EXPECT_EQ(UIViewTools::height(*cell->postInfoContentView()), t->postInfoHeight());
    // The likes bar follows directly below the block, which starts at 65.
    EXPECT_EQ(UIViewTools::top(*cell->likeLabel()), 65 + t->postInfoHeight());
  }
}

TEST_F(QVFeedDetailCellTest, ChannelButtonsInRows) {
  // Three-character names are 52 points wide (36 of text and 16); each takes
  // 57 of the row and 62 of its room.
  struct Case {
    // The counts follow from a room of W - 20 that loses 62 with each button, while the next
    // button starts only 57 further on. At 375 the room is 355; after five buttons 45 are left,
    // less than 52, so the sixth moves down although it would end at 347. At 320 the fifth finds
    // exactly 52 and still fits. At 414 the sixth finds 84.
    double width;
    std::vector<int> perRow;  // buttons on each row for eleven channels
  } cases[] = {{320, {5, 5, 1}}, {375, {5, 5, 1}}, {414, {6, 5}}};
  const std::vector<std::string> names(11, "频道道");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    openAt({c.width, c.width == 320 ? 568.0 : c.width == 375 ? 667.0 : 736.0});
    EXPECT_EQ(QVFeedDetailTagButton::buttonSizeWithTitle("频道道", c.width - 20), (ui::Size{52, 20}));
    auto item = itemFor(postWith(std::nullopt, std::nullopt, names));
    std::vector<ui::Rect> expected;
    // Rows are 25 apart, the button's 20 and a gap of 5, and start at the top of the channel part,
    // not of the cell.
    double y = 0;
    for (int count : c.perRow) {
      for (int i = 0; i < count; ++i) expected.push_back({10 + 57.0 * i, y, 52, 20});
      y += 25;
    }
    // All eleven places are measured, although the cell shows only four buttons.
    EXPECT_EQ(item->tagButtonRects(), expected);
    // The last row has no gap below it: three rows make 70 and two make 45.
    EXPECT_EQ(item->tagHeight(), 20 + 25.0 * (c.perRow.size() - 1));
    EXPECT_EQ(item->postInfoHeight(), item->tagHeight() + 15 + 15);
    auto cell = std::make_shared<QVFeedDetailCell>(0, "detail", item);
    cell->setItem(item);
    for (size_t i = 0; i < 4; ++i) {
      const auto& button = cell->tagButtons()[i];
      EXPECT_FALSE(button->isHidden());
      // No title or caption: from the hidden title's bottom, 15 into the block.
      EXPECT_EQ(button->frame(), expected[i].offsetBy(0, 15));
      EXPECT_EQ(button->currentTitle(), names[i]);
    }
  }
  // A name wider than W - 20 is cut to that width on a row of its own.
  openAt({320, 568});
  std::string wide;
  // Three characters measured 36, so forty take 480 and with the 16 around them 496, far more than
  // the 300 allowed at this width.
  for (int i = 0; i < 40; ++i) wide += "长";
  auto item = itemFor(postWith(std::string("标题"), std::nullopt, {"频道道", wide, "频道道"}));
  // The wide name finds too little room beside the first button and moves to the second row, which
  // it fills, so the third name starts a row of its own.
  EXPECT_EQ(item->tagButtonRects(), (std::vector<ui::Rect>{{10, 0, 52, 20}, {10, 25, 300, 20}, {10, 50, 52, 20}}));
  auto cell = std::make_shared<QVFeedDetailCell>(0, "detail", item);
  cell->setItem(item);
  // From the block's top: 15, the title, another 15, then the button's own row at 25.
  EXPECT_EQ(cell->tagButtons()[1]->frame(), (ui::Rect{10, 25 + 15 + item->titleHeight() + 15, 300, 20}));
  EXPECT_EQ(cell->tagButtons()[1]->titleLabel()->lineBreakMode(), ui::LineBreakMode::TruncateTail);
  // Three channels leave the fourth button without a name, so it is hidden.
  EXPECT_TRUE(cell->tagButtons()[3]->isHidden());
}

TEST_F(QVFeedDetailCellTest, OwnPostHidesTheFollowButton) {
  openAt({375, 667});
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::string("token-48"));
  // The same id as the author postWith gives, which makes the post the user's own.
  account->setUid(std::string("a1"));
  auto mine = itemFor(postWith(std::nullopt, std::nullopt));
  auto cell = std::make_shared<QVFeedDetailCell>(0, "detail", mine);
  cell->setItem(mine);
  EXPECT_TRUE(cell->profileRelationButton()->isHidden());
  // Without the follow button the name has 305 points; beside the button, as checked below, it has
  // 202.
  EXPECT_EQ(UIViewTools::width(*cell->nameLabel()), 375 - 50 - 20);
  auto other = postWith(std::nullopt, std::nullopt);
  other->author()->setQvId("a2");
  other->author()->setFollowed(true);
  auto theirs = itemFor(other);
  // The same cell takes a second item, so what was hidden for the user's own post has to come
  // back.
  cell->setItem(theirs);
  EXPECT_FALSE(cell->profileRelationButton()->isHidden());
  EXPECT_EQ(cell->profileRelationButton()->currentTitle(), "已关注");
  EXPECT_EQ(UIViewTools::width(*cell->nameLabel()), 375 - 50 - 8 - 80 - 20 - 15);
}

TEST_F(QVFeedDetailCellTest, CaptionLinksOverUtf16RangesEqualPythons) {
  openAt({375, 667});
  // Person 1 is mentioned twice and person 22 once with the mark-up that makes links, so three are
  // expected. The emoji and the flag take more than one UTF-16 unit each, so ranges counted in
  // characters or bytes would come out wrong.
  auto post = postWith(std::nullopt, std::string("🎂{@_h:1}听👍{@_h:22} and {@_s:3}, {@_h:9} 🇨🇳{@_h:1}!"));
  std::vector<std::shared_ptr<QVPersonItem>> at;
  for (auto [id, name] : std::vector<std::pair<std::string, std::string>>{{"1", "Ann😀"}, {"22", "小明"}, {"3", "Bo"}}) {
    auto p = std::make_shared<QVPersonItem>();
    p->setQvId(id);
    p->setName(name);
    at.push_back(p);
  }
  post->setAtPersonItems(at);
  auto item = itemFor(post);
  EXPECT_EQ(item->captionLabelText(), *post->captionEx()) << "the raw mark-up until the caption pass";
  // The pass off the main thread, published whole on it.
  auto input = item->captionInput();
  std::optional<QVFeedDetailCellItem::CaptionResult> result;
  fnd::globalQueue().async([&, input] {
    auto r = QVFeedDetailCellItem::captionResultWithInput(input);
    // The result is written on the main queue, the one the wait below runs, so the test thread
    // never reads it half written. It is captured by reference and has to outlive the wait.
    fnd::mainQueue().async([&, r] { result = r; });
  });
  ASSERT_TRUE(host->waitFor([&] { return result.has_value(); }));
  // Setting the result comes before the reload, which takes the label's text and the links from
  // it.
  item->setCaptionResult(*result);
  item->reloadRawObject();
  EXPECT_TRUE(item->hasCalculate());
  EXPECT_TRUE(item->hasEmoji());
  const std::string text = item->captionLabelText();
  ASSERT_EQ(item->linkInfos().size(), 3u) << text << ": {@_s} has no link, person 9 is unknown";

  // The text goes first, then one name per link in the links' order. The text must hold no line
  // break, as Python reads one entry from each line.
  std::vector<std::string> lines{text};
  for (const auto& link : item->linkInfos()) lines.push_back(link.userId == "1" ? "@Ann😀" : "@小明");
  // Each search starts where the previous name ended, so the second "@Ann😀" gets its own place and
  // not the first one's. Halving the UTF-16 byte length gives units: "@Ann😀" counts 6, four for
  // "@Ann" and two for the emoji.
  auto ranges = postdetailtest::pythonLines(
      "import sys\n"
      "lines = sys.stdin.read().split('\\n')[:-1]\n"
      "text, start = lines[0], 0\n"
      "u16 = lambda s: len(s.encode('utf-16-le')) // 2\n"
      "for name in lines[1:]:\n"
      "    i = text.index(name, start)\n"
      "    print('{%d, %d}' % (u16(text[:i]), u16(name)))\n"
      "    start = i + len(name)\n",
      lines);
  ASSERT_EQ(ranges.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(item->linkInfos()[i].range, ranges[i]);

  auto cell = std::make_shared<QVFeedDetailCell>(0, "detail", item);
  cell->setItem(item);
  const auto& links = cell->captionLabel()->links();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].url, "user:" + item->linkInfos()[0].userId);
  EXPECT_EQ(UIViewTools::height(*cell->captionLabel()), item->captionHeight());

  // A caption of blanks only keeps the raw caption's height.
  auto blank = itemFor(postWith(std::nullopt, std::string("   ")));
  // Read before the pass empties the text, to compare with the height afterwards.
  const double rawHeight = blank->captionHeight();
  blank->calculateCellHeight();
  blank->reloadRawObject();
  EXPECT_EQ(blank->captionLabelText(), "");
  EXPECT_EQ(blank->captionHeight(), rawHeight);
  EXPECT_GT(rawHeight, 0);
}

TEST_F(QVFeedDetailCellTest, RowDrawn) {
  openAt({375, 667});
  // Requests without a route of their own get this picture, so the images the cell asks for load.
  api.fallback(postdetailtest::solidPng(0x30A050), 200, {{"Content-Type", "image/png"}});
  auto post = postWith(std::string("夏夜的歌"), std::string("和 {@_h:1} 一起听"), {"民谣", "夜晚"});
  auto ann = std::make_shared<QVPersonItem>();
  ann->setQvId("1");
  ann->setName("Ann");
  post->setAtPersonItems(std::vector<std::shared_ptr<QVPersonItem>>{ann});
  post->setMyReferTag(std::string("民谣"));
  post->setMyReferTagSubscribeCount(1200);
  post->setLikesCount(0);
  post->setCommentsCount(3);
  auto item = itemFor(post, true);
  // The caption pass and the reload come before the cell is made, so the height used for its
  // frames below is final.
  item->calculateCellHeight();
  item->reloadRawObject();
  auto cell = std::make_shared<QVFeedDetailCell>(0, "detail", item);
  // No table lays this cell out, so its frame and its content view's are set by hand before the
  // item fills them.
  cell->setFrame({0, 64, 375, item->cellHeight()});
  cell->contentView()->setFrame({0, 0, 375, item->cellHeight()});
  cell->setItem(item);
  screen->view()->addSubview(cell);
  host->settle();
  auto picture = host->render();
  picture.write("detail-cell");
  auto inWindow = [&](const ui::View& v) { return v.convertRectToView(v.bounds(), host->windowRef().get()); };
  // Strong red with little green and blue, which grey, black and white pixels cannot match.
  auto reddish = [](uint32_t p) {
    return testsupport::pixels::red(p) > 170 && testsupport::pixels::green(p) < 110 &&
           testsupport::pixels::blue(p) < 110;
  };
  auto dark = [](uint32_t p) { return testsupport::pixels::red(p) < 120; };
  // The channel name in red, the title in dark type, the link "@Ann" in red.
  EXPECT_TRUE(!cell->tagInfoContentView()->isHidden());
  EXPECT_GT(picture.countWhere(inWindow(*cell->tagTitleLabel()), reddish), 20u);
  EXPECT_GT(picture.countWhere(inWindow(*cell->titleLabel()), dark), 40u);
  EXPECT_GT(picture.countWhere(inWindow(*cell->captionLabel()), reddish), 20u);
  // The grey likes and comments bars, the placeholder instead of likers.
  ui::Rect likes = inWindow(*cell->likeLabel());
  // Sampled 300 points in and 3 down, clear of the bar's words at its left end.
  EXPECT_TRUE(picture.isNear({likes.x() + 300, likes.y() + 3}, 0xEEEEEE, 2));
  // With no likes there are no likers to show, so the placeholder takes their place.
  EXPECT_FALSE(cell->placeHolderLabel()->isHidden());
  EXPECT_GT(picture.countWhere(inWindow(*cell->placeHolderLabel()),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 230; }),
            40u);
  EXPECT_EQ(cell->likeLabel()->text(), "     喜欢(0)");
  EXPECT_EQ(cell->commentLabel()->text(), "     评论(3)");
  EXPECT_EQ(cell->followCountLabel()->text(), "1200关注");
}

}  // namespace

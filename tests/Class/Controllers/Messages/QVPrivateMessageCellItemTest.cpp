// The private-message rows: the reply's kinds, the date row and height rule as
// a table, the date texts against the date program, the link filter's
// examples, the sizes of empty texts and pictures, and the bubbles as drawn
// (side, colour, spinner and failure button) by pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Class/Controllers/Messages/QVPrivateMessageCell.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// An otherwise empty screen that gives BubblesAsDrawn a view and a window to place cells in
// without a table.
class MessageRowsHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(MessageRowsHostScreen, QVRXBaseViewController)
};

// Builds the message from JSON, the way a server reply is read, so the kinds and defaults are
// decided by the item's own parsing; textMessage sets the fields directly instead.
std::shared_ptr<QVPrivateMessageItem> pmFrom(const std::string& json) {
  return QVRawItem::createWithDict<QVPrivateMessageItem>(fnd::parseJson(json));
}

// createTime is in milliseconds. The sender's id is compared with the signed-in uid, which decides
// whether the row counts as the user's own and on which side it is drawn.
std::shared_ptr<QVPrivateMessageItem> textMessage(const std::string& text, double createTime, const char* sender) {
  auto m = std::make_shared<QVPrivateMessageItem>();
  m->setQvId("9");
  m->setType(QVPrivateMessageItem::kTypeText);
  m->setMessage(text);
  m->setCreateTime(createTime);
  auto person = std::make_shared<QVPersonItem>();
  person->setQvId(std::string(sender));
  m->setSender(person);
  return m;
}

// last is the time of the message above, in milliseconds; 0 stands for a first message with
// nothing above it.
std::shared_ptr<QVPrivateMessageCellItem> rowFor(const std::shared_ptr<QVPrivateMessageItem>& m, double last = 0) {
  auto row = std::make_shared<QVPrivateMessageCellItem>();
  row->setLastCreateTime(last);
  row->setRawObject(m);
  return row;
}

// Asks the system's date command, so the expected text comes from outside the code under test.
// Fractions of a second are cut off by the cast, and the format is quoted because it may contain a
// space. If the command cannot be started the result is empty.
std::string dateProgram(double seconds, const char* format) {
  char command[128];
  std::snprintf(command, sizeof command, "date -d @%lld '+%s'", static_cast<long long>(seconds), format);
  std::string out;
  if (FILE* p = popen(command, "r")) {
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  // Drops the line break that date prints after its text.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

using QVPrivateMessageItemTest = testsupport::ScreenTest;

// Type 1 is text, 2 is an image and 0 is a kind not known here.
TEST_F(QVPrivateMessageItemTest, ReadsKindsWithoutRegardToCase) {
  struct Row {
    const char* json;
    int32_t type;
    std::optional<std::string> message;
  };
  // A missing or null kind is read as text. An image has no message at all, not an empty one. An
  // unknown kind gets the fixed wording even when the reply carries a msg, as with "raw".
  const Row rows[] = {
      {R"({"id":"1","type":"text","msg":"hi"})", 1, "hi"},
      {R"({"id":"1","type":"TeXt","msg":"hi"})", 1, "hi"},
      {R"({"id":"1","msg":"no kind"})", 1, "no kind"},
      {R"({"id":"1","type":null,"msg":"null kind"})", 1, "null kind"},
      {R"({"id":"1","type":"image","image":{"id":"i1","url":"http://x.example/a.jpg"}})", 2, std::nullopt},
      {R"({"id":"1","type":"IMAGE"})", 2, std::nullopt},
      {R"({"id":"1","type":"Image"})", 2, std::nullopt},
      {R"({"id":"1","type":"voice","msg":"raw"})", 0, QVPrivateMessageItem::kUnsupportedText},
      {R"({"id":"1","type":"gift"})", 0, QVPrivateMessageItem::kUnsupportedText},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.json);
    auto m = pmFrom(row.json);
    EXPECT_EQ(m->type(), row.type);
    EXPECT_EQ(m->message(), row.message);
  }
  auto unknown = rowFor(pmFrom(R"({"id":"1","type":"voice","createTime":5})"));
  // An unknown kind's words in a text bubble, sized as a text of those words.
  EXPECT_EQ(unknown->descriptionString(), QVPrivateMessageItem::kUnsupportedText);
  auto asText = rowFor(pmFrom(std::string(R"({"id":"1","type":"text","createTime":5,"msg":")") +
                              QVPrivateMessageItem::kUnsupportedText + "\"}"));
  // The wording is measured like ordinary text, so the bubble of an unknown kind has room for it.
  EXPECT_EQ(unknown->contentSize(), asText->contentSize());
  EXPECT_GT(unknown->contentSize().height, 20);
  auto picture = rowFor(pmFrom(R"({"id":"1","type":"image","createTime":5})"));
  // Without any picture data the row still has a fixed size, so it can be laid out before an image
  // is there.
  EXPECT_EQ(picture->contentSize(), ui::Size(130, 130));
}

TEST_F(QVPrivateMessageItemTest, DateRowAndHeightRule) {
  const std::string text = "下午好";
  // The text is measured with the theme's label style at a width of 200, so the expected heights
  // follow the font in use and are not fixed numbers.
  const double measured = NSStringTheme::sizeWithThemeUITypeConstrainedWidth(text, "|Root|PM|TextLabel", 200).height;
  ASSERT_GT(measured, 0);
  const double base = 1'700'000'000'000.0;
  struct Row {
    const char* what;
    double createTime;
    double last;
    bool fake;
    bool showDate;
    double height;
  };
  // The date shows only when the gap is more than 120000 ms and the message is not fake: 180000
  // shows it, exactly 120000 does not. A first message has last = 0, so its gap is huge and the
  // date shows. The height is 50 with the date or 20 without it, plus the text, plus 20 below.
  const Row rows[] = {
      {"3 minutes after", base + 180000, base, false, true, 50 + measured + 20},
      {"1 minute after", base + 60000, base, false, false, 20 + measured + 20},
      {"exactly 2 minutes after", base + 120000, base, false, false, 20 + measured + 20},
      {"first message", base, 0, false, true, 50 + measured + 20},
      {"sending or failed, first", base, 0, true, false, 20 + measured + 20},
      {"sending or failed, 3 minutes after", base + 180000, base, true, false, 20 + measured + 20},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto m = textMessage(text, row.createTime, "u2");
    m->setFake(row.fake);
    auto item = rowFor(m, row.last);
    EXPECT_EQ(item->showDate(), row.showDate);
    EXPECT_DOUBLE_EQ(item->cellHeight(), row.height);
    // The rule follows the time above when it changes.
    item->setLastCreateTime(row.createTime - 30000);
    // The gap is now 30000 ms, so the date goes and a row that had it becomes 30 lower. Neither
    // value may be kept from the first calculation.
    EXPECT_FALSE(item->showDate());
    EXPECT_DOUBLE_EQ(item->cellHeight(), 20 + measured + 20);
  }
}

TEST_F(QVPrivateMessageItemTest, EmptyTextAndReuseIdentifiers) {
  // The account is a shared instance; its uid decides which rows are the user's own, and it is
  // cleared at the end so later tests do not inherit it.
  WSQVAccountItem::getInstance()->setUid(std::string("me"));
  auto empty = rowFor(textMessage("", 1000, "me"));
  // An empty text is not measured to nothing but gets a fixed size, so its bubble can still be
  // seen.
  EXPECT_EQ(empty->contentSize(), ui::Size(100, 95));
  EXPECT_TRUE(empty->isMyselfSender());
  // The identifier joins the type and the side, so a cell is reused only for rows of the same kind
  // on the same side.
  EXPECT_EQ(empty->identifier(), "QVPrivateMessageItemType_1_Right");
  auto theirs = rowFor(pmFrom(R"({"id":"4","type":"image","sender":{"id":"u2"},"createTime":1})"));
  EXPECT_FALSE(theirs->isMyselfSender());
  EXPECT_EQ(theirs->identifier(), "QVPrivateMessageItemType_2_Left");
  // A row without any message still answers: it cannot be selected and has a default height.
  EXPECT_FALSE(QVPrivateMessageCellItem().selectable());
  EXPECT_EQ(QVPrivateMessageCellItem().cellHeight(), 75);
  WSQVAccountItem::getInstance()->setUid(std::nullopt);
}

TEST_F(QVPrivateMessageItemTest, DateTextsFollowTheDateProgram) {
  // Whole seconds, because dateProgram drops the fraction and both sides should describe the same
  // moment.
  const double today = std::floor(fnd::now());
  // Three days and 1234 seconds back, so it is surely another day and the long form with the date
  // is expected.
  const double earlier = today - 3 * 86400 - 1234;
  // Seconds are turned into the milliseconds a message holds. The row has no message above it, so
  // its date is shown and the label has a text to read.
  auto item = [](double seconds) {
    auto row = rowFor(textMessage("x", seconds * 1000, "u2"));
    auto cell = std::make_shared<QVPrivateMessageCell>(0, "pm", row);
    cell->setItem(row);
    return cell->dateLabel()->text();
  };
  // A message of the same day shows just the time; an older one also shows year, month and day.
  EXPECT_EQ(item(today), dateProgram(today, "%H:%M"));
  EXPECT_EQ(item(earlier), dateProgram(earlier, "%y-%m-%d %H:%M"));
}

// Checks the display text together with the ranges of its links. A range is {start, length} in the
// text after the markup is removed.
TEST_F(QVPrivateMessageItemTest, LinkFilter) {
  struct Row {
    const char* what;
    const char* rich;
    const char* display;
    std::vector<std::pair<std::string, std::string>> links;  // range, link
  };
  // In the first row four characters come before the title and the title has nine, hence {4, 9};
  // in UTF-8 bytes the start would be 12. A line break in a title is dropped before its length is
  // taken, so "t" counts 1. Only whole schemes match: ruxizezazed is linked and ruxi is not. Other
  // addresses lose the link but keep the title, and an incomplete anchor stays in the text
  // unchanged.
  const Row rows[] = {
      {"one anchor",
       "看这里：<a href=\"http://x.example/a\">一个很长的链接标题</a>，好吗",
       "看这里：一个很长的链接标题，好吗",
       {{"{4, 9}", "http://x.example/a"}}},
      {"white space at the very start only", "  \n hi <b>", "hi <b>", {}},
      {"final piece's line break", "hello\n", "hello", {}},
      {"title's line break", "a<a href=\"http://x.example/b\">t\n</a>b", "atb", {{"{1, 1}", "http://x.example/b"}}},
      {"two anchors",
       "<a href=\"http://x.example/1\">one</a> and <a href=\"ruxizezazed://user/7\">two</a>!",
       "one and two!",
       {{"{0, 3}", "http://x.example/1"}, {"{8, 3}", "ruxizezazed://user/7"}}},
      {"other schemes stay plain text",
       "<a href=\"javascript:alert(1)\">one</a> <a href=\"file:///etc/hosts\">two</a> <a href=\"ruxi://user/7\">3</a>",
       "one two 3",
       {}},
      {"escaped address",
       "<a href=\"http://x.example/路 径\">p</a>",
       "p",
       {{"{0, 1}", "http://x.example/%E8%B7%AF%20%E5%BE%84"}}},
      {"anchor without closing marker",
       "x <a href=\"http://x.example/c\">never closed",
       "x <a href=\"http://x.example/c\">never closed",
       {}},
      {"anchor without middle marker", "y <a href=\"http://x.example/c", "y <a href=\"http://x.example/c", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh array for each row, so links found in one example are not counted in the next.
    fnd::Array links;
    EXPECT_EQ(QVPrivateMessageCellItem::stringByFilteringHTMLLinksWithString(row.rich, &links), row.display);
    // Stops here when the counts differ, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(links.size(), row.links.size());
    for (size_t i = 0; i < links.size(); ++i) {
      EXPECT_EQ(links[i].dictPtr()->get("range").string(), row.links[i].first);
      EXPECT_EQ(links[i].dictPtr()->get("link").string(), row.links[i].second);
    }
  }
  // The rich text takes the place of the plain message, so "ignored" must not appear, and the
  // links found end up in the row's linkRanges.
  auto rich = textMessage("ignored", 5, "u2");
  rich->setRichText(std::string("看这里：<a href=\"http://x.example/a\">一个很长的链接标题</a>"));
  auto row = rowFor(rich);
  EXPECT_EQ(row->descriptionString(), "看这里：一个很长的链接标题");
  ASSERT_EQ(row->linkRanges().size(), 1u);
  EXPECT_EQ(row->linkRanges()[0].range, (ui::TextRange{4, 9}));
}

TEST_F(QVPrivateMessageItemTest, BubblesAsDrawn) {
  WSQVAccountItem::getInstance()->setUid(std::string("me"));
  auto screen = host.open<MessageRowsHostScreen>();
  const double width = 375;
  // No table lays these cells out, so the frames of the cell and of its content view are both set
  // by hand, 64 points down plus y. The frames come before setItem, so the cell has its size when
  // it is filled.
  auto place = [&](const std::shared_ptr<QVPrivateMessageCellItem>& row, double y) {
    auto cell = std::make_shared<QVPrivateMessageCell>(0, row->identifier(), row);
    cell->setFrame({0, 64 + y, width, row->cellHeight()});
    cell->contentView()->setFrame({0, 0, width, row->cellHeight()});
    cell->setItem(row);
    screen->view()->addSubview(cell);
    return cell;
  };
  // The four rows are one second apart, far below the two minutes that would bring up a date, so
  // the bubbles are drawn without date rows.
  auto empty = rowFor(textMessage("", 1000, "u2"));
  auto emptyCell = place(empty, 0);
  auto mine = rowFor(textMessage("今天晚上一起去听音乐会吗？", 2000, "me"), 1000);
  auto mineCell = place(mine, 150);
  auto sending = textMessage("在路上", 3000, "me");
  sending->setFake(true);
  auto sendingRow = rowFor(sending, 2000);
  // Sending and failed messages are both fake; the spinner flag is what separates them. The failed
  // row below leaves it unset and so gets the failure button.
  sendingRow->setShowSipnner(true);
  auto sendingCell = place(sendingRow, 260);
  auto failed = textMessage("发不出去", 4000, "me");
  failed->setFake(true);
  auto failedCell = place(rowFor(failed, 3000), 340);
  host.settle();
  auto picture = host.render();
  picture.write("bubbles");
  // Converts a view's bounds to window coordinates, the ones the rendered picture is measured in.
  auto frame = [&](const ui::View& v) { return v.convertRectToView(v.bounds(), host.windowRef().get()); };

  // The partner's empty text: a white bubble 102 wide on the left, after the avatar.
  ui::Rect bubble = frame(*emptyCell->pmContentView());
  // The content of an empty text is 100 wide and the bubble is 2 wider. Its left edge is at 45 +
  // 20 = 65.
  EXPECT_DOUBLE_EQ(bubble.width(), 102);
  EXPECT_DOUBLE_EQ(bubble.x(), 45 + 20);
  EXPECT_TRUE(picture.isNear({bubble.x() + 50, bubble.y() + 50}, 0xFFFFFF, 6));
  // The user's own text: green, its right edge 20 + the avatar from the row's end.
  ui::Rect own = frame(*mineCell->pmContentView());
  // Mirrors the partner's side: 375 - 20 - 45 = 310 is the right edge, whatever the length of the
  // text.
  EXPECT_DOUBLE_EQ(own.x() + own.width(), width - 20 - 45);
  auto green = [](uint32_t p) {
    return std::abs(testsupport::pixels::red(p) - 162) < 8 && std::abs(testsupport::pixels::green(p) - 232) < 8 &&
           std::abs(testsupport::pixels::blue(p) - 93) < 8;
  };
  // Counts pixels over the whole bubble instead of probing one point, since a single point could
  // fall on a letter.
  EXPECT_GT(picture.countWhere(own, green), 200u);
  // Text drawn in the bubble.
  EXPECT_GT(picture.countWhere(own, [](uint32_t p) { return testsupport::pixels::red(p) < 90; }), 20u);
  // Sending: a turning spinner left of the bubble, no failure button.
  EXPECT_TRUE(sendingCell->spinner()->isAnimating());
  EXPECT_FALSE(sendingCell->spinner()->isHidden());
  EXPECT_TRUE(sendingCell->operationButton()->isHidden());
  // A fake message shows no date, so its label has to be empty.
  EXPECT_TRUE(sendingCell->dateLabel()->text().empty());
  // Failed: the red failure button left of the bubble.
  EXPECT_FALSE(failedCell->operationButton()->isHidden());
  ui::Rect button = frame(*failedCell->operationButton());
  // The button must end before the bubble begins, so the two never overlap.
  EXPECT_LT(button.x() + button.width(), frame(*failedCell->pmContentView()).x());
  // Visibility alone does not show that anything was painted, so reddish pixels are counted inside
  // the button's own frame.
  EXPECT_GT(
      picture.countWhere(
          button, [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 120; }),
      20u);
  WSQVAccountItem::getInstance()->setUid(std::nullopt);
}

}  // namespace

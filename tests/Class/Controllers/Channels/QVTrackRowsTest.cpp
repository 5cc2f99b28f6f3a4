// Check-in records and their rows: the parse table of a record and of a
// check-in reply; the ranking row's crown, cut name, medal strip and counts
// (reused for a person with fewer medals); the own-score row's boxes, medals
// and allow line (80 points above the bottom, 30 on a 480-point screen, the
// count in red, also at 0); both drawn in a list and checked by pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackMedalsView.h"
#include "Class/Controllers/Channels/QVTrackMineCell.h"
#include "Class/Controllers/Channels/QVTrackMineCellItem.h"
#include "Class/Controllers/Channels/QVTrackRankListCell.h"
#include "Class/Controllers/Channels/QVTrackRankListCellItem.h"
#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/support/client/ScreenTest.h"

namespace {

fnd::Value json(const std::string& text) { return fnd::parseJson(text); }

// Runs the text through the parser and createWithDict, so the tests read a record from JSON rather
// than setting fields by hand.
std::shared_ptr<QVTagTrackItem> record(const std::string& text) {
  return QVRawItem::createWithDict<QVTagTrackItem>(json(text));
}

// Stores the record as the item's raw object and hands the same item back. A second call on one
// item replaces its record, which lets the ranking test feed several people through a single cell.
FWTableCellItemRef rowOf(const std::shared_ptr<FWTableCellItem>& item, const std::shared_ptr<QVTagTrackItem>& r) {
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(r)));
  return item;
}

TEST(QVTagTrackItemTest, ParseTable) {
  struct Row {
    const char* reply;
    int64_t tracks, continueDays, score, allow;
    // Tells whether the medal carries a name at all; the name itself is not compared.
    bool medalName;
    size_t medals;
  };
  // The rows mix numbers, numbers as text, nulls, missing keys and values of the wrong type.
  // 4294967308 is 4294967296 + 12, so its low 32 bits leave 12. A dictionary under "medals" counts
  // as no medals, and plain text under "medal" still gives a medal item, only without a name.
  const Row rows[] = {
      {R"({"tracks":3,"continue":2,"score":"12","allow":1})", 3, 2, 12, 1, false, 0},
      {R"({"tracks":null,"continue":null,"score":null,"allow":null,"medal":null,"medals":null})", 0, 0, 0, 0, false, 0},
      {R"({"tracks":"7","medal":{"name":"铜","url":"http://x/m.png"},"medals":[{"name":"a"},{"name":"b"}]})", 7, 0, 0,
       0, true, 2},
      {R"({"score":4294967308,"medals":{"name":"no list"}})", 0, 0, 12, 0, false, 0},  // a 32-bit read wraps
      {R"({"allow":"0","medal":"gold"})", 0, 0, 0, 0, false, 0},
  };
  for (const auto& row : rows) {
    auto item = record(row.reply);
    EXPECT_EQ(item->tracks(), row.tracks) << row.reply;
    EXPECT_EQ(item->continueDays(), row.continueDays) << row.reply;
    EXPECT_EQ(item->score(), row.score) << row.reply;
    EXPECT_EQ(item->allowCount(), row.allow) << row.reply;
    // An ASSERT rather than an EXPECT, since the next line dereferences the medal item.
    ASSERT_TRUE(item->tagmealItem()) << "the medal item is always there: " << row.reply;
    EXPECT_EQ(item->tagmealItem()->name().has_value(), row.medalName) << row.reply;
    EXPECT_EQ(item->medalCount(), row.medals) << row.reply;
    EXPECT_FALSE(item->userItem()) << row.reply;
  }
  // Not a dictionary: nothing read, not even the medal item.
  auto none = QVRawItem::createWithDict<QVTagTrackItem>(fnd::Value(7));
  EXPECT_FALSE(none->tagmealItem());
  EXPECT_EQ(none->score(), 0);

  // A check-in reply: the record, then its own keys; a null next time is nil, a number its text.
  auto result = QVRawItem::createWithDict<QVTrackResultItem>(
      json(R"({"type":"success","scoreAdd":"10","rankAdd":null,"nextTrackTime":null,"score":30,"tracks":3})"));
  EXPECT_EQ(result->type(), "success");
  EXPECT_EQ(result->scoreAdd(), 10);
  EXPECT_EQ(result->rankAdd(), 0);
  EXPECT_FALSE(result->nextTrackTime().has_value());
  EXPECT_EQ(result->score(), 30);
  ASSERT_TRUE(result->tagmealItem());
  auto numbered = QVRawItem::createWithDict<QVTrackResultItem>(json(R"({"nextTrackTime":1700000000})"));
  EXPECT_EQ(numbered->nextTrackTime(), "1700000000");

  // Two entries of one person hold the one live person.
  auto a = record(R"({"user":{"id":"p9","name":"九"}})");
  // Parsed while the first record is still held. The second reply carries a different name for the
  // same id, so reading the new name through the first record below shows that the shared person
  // was updated, not copied.
  auto b = record(R"({"user":{"id":"p9","name":"九九"}})");
  ASSERT_TRUE(a->userItem());
  EXPECT_EQ(a->userItem(), b->userItem());
  EXPECT_EQ(a->userItem()->name(), "九九");
}

// A list screen showing the rows it is given.
class RowsScreen : public QVListTableViewController {
 public:
  // Has to be filled before the screen is opened, because viewDidLoad reads it once and later
  // changes are not picked up.
  std::vector<FWTableCellItemRef> items;
  void viewDidLoad() override {
    QVListTableViewController::viewDidLoad();
    // The list is cleared before the items go in, so the screen shows exactly those items in their
    // order, whatever the base class put there. Row 0 of the table is then items[0], which the
    // drawing tests rely on.
    auto rows = this->rows();
    rows.clear();
    for (const auto& item : items) rows.addCellItem(item);
    tableView()->reloadData();
    // Follows reloadData so that it works on the new rows; the drawing tests wait for the pictures
    // of these rows.
    delayLoadImagesForOnscreenRows();
  }
};

class TrackRowsTest : public testsupport::ScreenTest {
 protected:
  // Each picture is one flat colour, so pixel counts can tell them apart. The medal is red 46,
  // green 125, blue 50; the crown is red 249, green 168, blue 37. Changing either colour means
  // changing the thresholds in the drawing tests too.
  void SetUp() override {
    api.route("GET", "/img/medal.png", testsupport::pixels::solidPng(0x2E7D32, 40));
    api.route("GET", "/img/crown.png", testsupport::pixels::solidPng(0xF9A825, 54));
  }
  std::string url(const char* path) const { return "http://" + api.host() + path; }
  // Builds a JSON list of n equal entries with a comma before each one but the first. Zero gives
  // "[]", an empty list, not null.
  std::string medals(int n) const {
    std::string out = "[";
    for (int i = 0; i < n; ++i)
      out += std::string(i ? "," : "") + R"({"name":"m","url":")" + url("/img/medal.png") + "\"}";
    return out + "]";
  }
};

TEST_F(TrackRowsTest, RankingRowCrownNameMedalsAndCounts) {
  auto item = std::make_shared<QVTrackRankListCellItem>();
  EXPECT_DOUBLE_EQ(item->cellHeight(), 75);
  EXPECT_FALSE(item->selectable());
  // Set before the cell is built, because the score box is expected at its final place right after
  // construction: right edge at 375 - 15 = 360, middle at half of the 75-point height.
  item->setCellWidth(375);
  auto cell = std::make_shared<QVTrackRankListCell>(0, "rank", item);
  // Taken before a record is set and used as the limit for the name in each round below, so the
  // box has to keep its left edge whatever the score is.
  const double scoreLeft = UIViewTools::left(*cell->scoreView());
  EXPECT_DOUBLE_EQ(UIViewTools::right(*cell->scoreView()), 375 - 15);
  EXPECT_DOUBLE_EQ(UIViewTools::middleY(*cell->scoreView()), 37.5);
  EXPECT_EQ(cell->crownImageView()->frame(), (ui::Rect{40, 3, 27, 27}));

  struct Row {
    int medals;
    bool crownUrl;
    const char* name;
  };
  // The order matters, as one cell takes all three rows. Medals go 3, 1, 0 and the crown is shown
  // first, so views left over from the person before would show up in the counts or the hidden
  // flags. Rising counts would not reveal a strip that fails to shrink.
  const Row rows[] = {
      {3, true, "短名"}, {1, false, "名字很长很长很长很长很长很长很长很长很长很长很长"}, {0, false, "零"}};
  for (const auto& row : rows) {
    // Without a picture address the medal still has a name. A hidden crown therefore shows that
    // the address decides, not the mere presence of a medal.
    const std::string medal = row.crownUrl ? R"({"name":"冠","url":")" + url("/img/crown.png") + "\"}"
                                           : std::string(R"({"name":"只有名字"})");
    auto r = record(
        std::string(R"({"user":{"id":"v1","name":")") + row.name +
        R"(","verified":true,"extra":{"weibo":{"verified":true}}},"tracks":12,"continue":3,"score":1234567,"medal":)" +
        medal + ",\"medals\":" + medals(row.medals) + "}");
    cell->setItem(rowOf(item, r));
    const std::string label = row.name;
    EXPECT_EQ(cell->crownImageView()->isHidden(), !row.crownUrl) << label;
    // Only the product's own mark; the shared person keeps its microblog flag.
    EXPECT_TRUE(cell->verifyView()->sinaVerifyImageView()->isHidden()) << label;
    EXPECT_FALSE(cell->verifyView()->ruxiVerifyButton()->isHidden()) << label;
    EXPECT_TRUE(r->userItem()->verifiedByWeibo()) << label;
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->nameLabel()), 70) << label;
    // The long name of the second row is what puts this to the test: it must be cut so that the
    // name and the mark behind it end at least 10 points before the score box. The 1e-9 only
    // absorbs floating-point rounding.
    EXPECT_LE(UIViewTools::right(*cell->verifyView()), scoreLeft - 10 + 1e-9) << label;
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->verifyView()), UIViewTools::right(*cell->nameLabel())) << label;
    // The strip: n x 20, then a 10-point gap; none and no gap without medals.
    EXPECT_EQ(cell->trackMedalsView()->isHidden(), row.medals == 0) << label;
    EXPECT_EQ(cell->trackMedalsView()->medalViews().size(), static_cast<size_t>(row.medals)) << label;
    const double timesLeft = UIViewTools::left(*cell->trackTimesLabel());
    // Three medals make a 60-point strip and put the count at 70 + 60 + 10 = 140; one medal puts
    // it at 100; with none it starts at 70, right under the name.
    if (row.medals > 0) {
      EXPECT_DOUBLE_EQ(UIViewTools::width(*cell->trackMedalsView()), row.medals * 20.0) << label;
      EXPECT_DOUBLE_EQ(timesLeft, 70 + row.medals * 20.0 + 10) << label;
    } else {
      EXPECT_DOUBLE_EQ(timesLeft, 70) << label;
    }
    EXPECT_EQ(cell->trackTimesLabel()->text(), "签到:12次");
    EXPECT_EQ(cell->trackDaysLabel()->text(), "连续:3天");
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->trackDaysLabel()), UIViewTools::right(*cell->trackTimesLabel()) + 10);
    EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->trackTimesLabel()), UIViewTools::bottom(*cell->nameLabel()) + 8);
    EXPECT_EQ(cell->scoreCountLabel()->text(), "1234567");
    // The label is measured in the score box's own coordinates, hence half the box width rather
    // than the box's middle in the cell. Half a point is allowed for rounding.
    EXPECT_NEAR(UIViewTools::middleX(*cell->scoreCountLabel()), UIViewTools::width(*cell->scoreView()) / 2, 0.5);
  }
}

TEST_F(TrackRowsTest, OwnScoreRowBoxesMedalsAndTheAllowLine) {
  struct Row {
    double screenHeight;
    double fromBottom;
    int64_t allow;
  };
  const Row rows[] = {{667, 80, 0}, {480, 30, 3}};
  for (const auto& row : rows) {
    // Copies the present facts and changes only the screen size. It must be installed before the
    // item is made, since the item takes its size from the device: 667 - 64 = 603 high, or 480 -
    // 64 = 416 on the short screen.
    fnd::DeviceFacts facts = fnd::Device::current();
    facts.screenWidth = 320;
    facts.screenHeight = row.screenHeight;
    fnd::Device::setCurrentForTesting(facts);
    auto item = std::make_shared<QVTrackMineCellItem>();
    EXPECT_DOUBLE_EQ(item->cellHeight(), row.screenHeight - 64);
    EXPECT_DOUBLE_EQ(item->cellWidth(), 320);
    auto cell = std::make_shared<QVTrackMineCell>(0, "mine", item);
    auto r = record(R"({"user":{"id":"me","name":"我"},"tracks":9,"continue":4,"score":90,"allow":)" +
                    std::to_string(row.allow) + ",\"medals\":" + medals(2) + "}");
    cell->setItem(rowOf(item, r));
    // On the 667-point screen the line starts at 603 - 80 = 523, on the 480-point one at 416 - 30
    // = 386.
    EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->trackAllowLabel()), item->cellHeight() - row.fromBottom);
    EXPECT_EQ(cell->trackAllowLabel()->attributedText()->string(),
              "本频道今日还可以打卡：" + std::to_string(row.allow) + "次");
    // The count alone is red.
    const auto& text = *cell->trackAllowLabel()->attributedText();
    // Attributes are looked up by UTF-16 unit, not by byte: the prefix is 11 units but 33 bytes in
    // UTF-8. The count is at 11, the colon at 10 and the closing character at 12. This holds only
    // for one-digit counts such as 0 and 3; with two digits, at + 1 would be red as well.
    const size_t at = fnd::utf16Length("本频道今日还可以打卡：");
    auto red = [&](size_t i) {
      const auto& c = text.attributesAt(i).foregroundColor;
      // Text without a colour of its own counts as not red.
      return c && c->isEqual(*UIColorRUXI::ruxiRedColor());
    };
    EXPECT_TRUE(red(at));
    EXPECT_FALSE(red(at - 1));
    EXPECT_FALSE(red(at + 1));
    // Boxes at G, 2G + 60, 3G + 120 with G = (320 - 180) / 4.
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->trackScoreView()), 35);
    // G is 140 / 4 = 35, so the boxes start at 35, 2 x 35 + 60 = 130 and 3 x 35 + 120 = 225. The
    // last one ends at 285, which leaves the same 35 points on the right.
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->trackTimesView()), 130);
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->trackDaysView()), 225);
    EXPECT_EQ(cell->trackScoreLabel()->text(), "90分");
    EXPECT_EQ(cell->trackTimesLabel()->text(), "9次");
    EXPECT_EQ(cell->trackDaysLabel()->text(), "4天");
    // Medals take 30 points each here, against 20 in the ranking row. Two make 60, centred at (320
    // - 60) / 2 = 130.
    EXPECT_EQ(cell->trackMedalsView()->frame(), (ui::Rect{130, UIViewTools::bottom(*cell->nameLabel()) + 20, 60, 30}));
    // Comes to 160 on both screens, because it depends on the width and not on the height.
    EXPECT_DOUBLE_EQ(UIViewTools::middleY(*cell->avatarView()), 320 * 170.0 / 320 - 10);
    // Undoes the override at the end of each round, so that the next round, the case below and
    // later tests do not inherit a 320-point screen.
    fnd::Device::resetForTesting();
  }
  // No medals: no strip.
  auto item = std::make_shared<QVTrackMineCellItem>();
  // This record has no user either, so the cell must also accept a record whose person is null.
  auto cell = std::make_shared<QVTrackMineCell>(0, "mine", item);
  cell->setItem(rowOf(item, record(R"({"score":1})")));
  EXPECT_TRUE(cell->trackMedalsView()->isHidden());
}

TEST_F(TrackRowsTest, RowsDrawnInAList) {
  // The name doubles as the person's id. With one id for both rows they would share a live person,
  // and the second name would overwrite the first.
  auto rank = [&](const char* name, int n, bool crown) {
    const std::string medal = crown ? R"({"name":"冠","url":")" + url("/img/crown.png") + "\"}" : std::string("null");
    return rowOf(
        std::make_shared<QVTrackRankListCellItem>(),
        record(std::string(R"({"user":{"id":")") + name + R"(","name":")" + name +
               R"("},"tracks":5,"continue":2,"score":50,"medal":)" + medal + ",\"medals\":" + medals(n) + "}"));
  };
  auto screen = std::make_shared<RowsScreen>();
  screen->items = {rank("甲", 2, true), rank("乙", 0, false)};
  host.open(screen);
  // The pixels are read only once, so the wait covers the pictures as well as the cell. The cell
  // is looked up again on each poll because it may not exist yet, and the check for an empty strip
  // guards the index.
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = std::dynamic_pointer_cast<QVTrackRankListCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    return cell && cell->crownImageView()->image() && !cell->trackMedalsView()->medalViews().empty() &&
           cell->trackMedalsView()->medalViews()[1]->imageDidLoad();
  }));
  // Animations are run to their end before rendering, as a half-faded picture would miss the
  // colour thresholds.
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("ranking-rows");
  // The window position of the table's content origin, needed to find the second row's area by
  // arithmetic.
  const double top = screen->tableView()->convertPointToView({0, 0}, nullptr).y;
  auto cell = std::dynamic_pointer_cast<QVTrackRankListCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  // A null target view means window coordinates, the ones the rendered picture is measured in.
  auto inWindow = [&](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  // The crown's amber fails this test by its red of 249, and the medal's green fails the amber
  // test by its red of 46, so neither picture can be counted for the other.
  auto green = [](uint32_t p) { return testsupport::pixels::green(p) > 100 && testsupport::pixels::red(p) < 80; };
  auto amber = [](uint32_t p) {
    return testsupport::pixels::red(p) > 220 && testsupport::pixels::green(p) > 150 &&
           testsupport::pixels::blue(p) < 80;
  };
  // Two medals side by side, the crown over the avatar's corner, the red badge at the right.
  const ui::Rect strip = inWindow(*cell->trackMedalsView());
  // At one pixel per point a 20 by 20 square holds 400, so 300 leaves room for softened edges.
  // Each square is counted on its own, so two medals drawn on top of each other would fail.
  EXPECT_GT(picture.countWhere({strip.origin.x, strip.origin.y, 20, 20}, green), 300u);
  EXPECT_GT(picture.countWhere({strip.origin.x + 20, strip.origin.y, 20, 20}, green), 300u);
  EXPECT_GT(picture.countWhere(inWindow(*cell->crownImageView()), amber), 500u);
  // The limit of 100 on green keeps the crown's amber, with 168, out of the red count.
  const ui::Rect badge = inWindow(*cell->scoreView());
  EXPECT_GT(
      picture.countWhere(
          badge, [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100; }),
      40u);
  // The second row: no crown, no medals.
  auto second = std::dynamic_pointer_cast<QVTrackRankListCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->crownImageView()->isHidden());
  // The crown's place from the first test, 40 across and 3 down, moved one 75-point row lower;
  // only the upper 12 of its 27 points are searched.
  EXPECT_EQ(picture.countWhere({40, top + 75 + 3, 27, 12}, amber), 0u);
}

TEST_F(TrackRowsTest, OwnScoreRowDrawn) {
  auto screen = std::make_shared<RowsScreen>();
  // The allowance is 0 on purpose: the line must still be drawn, with a red 0.
  screen->items = {
      rowOf(std::make_shared<QVTrackMineCellItem>(),
            record(R"({"user":{"id":"me","name":"我自己"},"tracks":9,"continue":4,"score":90,"allow":0,"medals":)" +
                   medals(3) + "}"))};
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = std::dynamic_pointer_cast<QVTrackMineCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    // The size is checked before the index, so a strip that is not yet filled keeps the wait going
    // instead of reading past its end.
    return cell && cell->trackMedalsView()->medalViews().size() == 3 &&
           cell->trackMedalsView()->medalViews()[2]->imageDidLoad();
  }));
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("own-score");
  auto cell = std::dynamic_pointer_cast<QVTrackMineCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  auto inWindow = [&](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  // The banner is red, the medals green, the allow line holds red digits.
  const ui::Rect banner = inWindow(*cell->topBackgroundImageView());
  // The corner searched is 60 by 40, or 2400 pixels at one per point, so most of it has to be red.
  EXPECT_GT(picture.countWhere(
                {banner.origin.x, banner.origin.y, 60, 40},
                [](uint32_t p) { return testsupport::pixels::red(p) > 150 && testsupport::pixels::green(p) < 90; }),
            2000u);
  // Each medal covers 30 by 30, or 900, of which 600 must be green.
  EXPECT_GT(picture.countWhere(
                inWindow(*cell->trackMedalsView()),
                [](uint32_t p) { return testsupport::pixels::green(p) > 100 && testsupport::pixels::red(p) < 80; }),
            3 * 600u);
  // One thin digit is the only red in this line, hence the low bound.
  EXPECT_GT(picture.countWhere(
                inWindow(*cell->trackAllowLabel()),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100; }),
            10u);
}

}  // namespace

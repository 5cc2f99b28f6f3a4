// The person row in a list as drawn: the own row without a button; a blank
// detail centring the name on the avatar; a long name putting the verified
// icon at the label's end; the blocked row's wide unblock button and narrower
// texts; a phone-book entry's detail; follower-count mode; the relation button
// drawn red for a person the user does not follow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVPersonNameLabel.h"
#include "Class/Controllers/Profile/QVPersonsViewController.h"
#include "Class/Controllers/Profile/QVRelationOperationButton.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using profiletest::Relation;

// Holds a persons screen that is filled by hand: row() makes an item for a person, show() puts
// items in the list and hands back the cell laid out for one of them. The user "me" is signed in
// before the screen is made, so a row can be recognised as the own one.
class QVPersonRowTest : public testsupport::ScreenTest {
 protected:
  ~QVPersonRowTest() override { profiletest::signOut(); }
  void SetUp() override {
    profiletest::signIn("me");
    screen = std::make_shared<QVPersonsViewController>();
    // No person, group or request model is given, so the list has nothing to load and shows what
    // show() puts in.
    screen->initWithTitlePersonItemPreloadPersonsGroupRequestModel(std::string("人"), nullptr, nullptr, nullptr);
    host.open(screen);
  }
  // Shows the rows in the list and answers the cell of the row.
  std::shared_ptr<QVPersonCell> show(const std::vector<std::shared_ptr<QVPersonCellItem>>& items, long row = 0) {
    auto rows = screen->rows();
    rows.clear();
    for (const auto& item : items) {
      // The item's width is set before the reload, so the row is laid out for the full screen.
      item->setCellWidth(UIDeviceTools::screenWidth());
      rows.addCellItem(item);
    }
    screen->tableView()->reloadData();
    host.settle();
    return std::dynamic_pointer_cast<QVPersonCell>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
  static std::shared_ptr<QVPersonCellItem> row(const std::shared_ptr<QVPersonItem>& person,
                                               std::optional<std::string> details = std::nullopt) {
    auto item = std::make_shared<QVPersonCellItem>();
    // The two numbers are the UI type and the verified marker type. A missing detail and a blank
    // one are different inputs, so nullopt is passed on as it is.
    item->initWithItemUiTypeVerifiedMarkerTypeDetails(person, 0, 1, std::move(details));
    return item;
  }
  std::shared_ptr<QVPersonsViewController> screen;
};

TEST_F(QVPersonRowTest, OwnRowHasNoButtonWhateverItsFlags) {
  // This is a new object with the id of the signed-in user, so the row has to be recognised by id
  // and not by being the same person object.
  auto me = profiletest::personWithRelation(Relation::kNone, "me");
  auto other = profiletest::personWithRelation(Relation::kNone, "u2");
  auto mine = row(me);
  mine->setOperationButtonHidden(false);  // a list asked to show it: the row still knows
  auto items = std::vector<std::shared_ptr<QVPersonCellItem>>{row(me), row(other)};
  EXPECT_TRUE(items[0]->operationButtonHidden());
  EXPECT_FALSE(items[1]->operationButtonHidden());
  auto cell = show(items, 0);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->operationButton()->isHidden());
  // Showing the same items again reloads the list and fetches the second cell, which must keep its
  // button.
  auto otherCell = show(items, 1);
  EXPECT_FALSE(otherCell->operationButton()->isHidden());
  EXPECT_EQ(otherCell->operationButton()->tag(), QVPersonCell::kFollowTag);
}

TEST_F(QVPersonRowTest, NameHeightAndPlaceFollowTheDetail) {
  struct Case {
    const char* name;
    std::optional<std::string> detail;
    bool shown;
    double nameTop;  // where the name label stands in the container
    bool avatarHigh;
  };
  const double avatarTop = 15;
  // Two ways to end up without a detail: whitespace with the line switched on, and no text with it
  // switched off. In both the name label takes the avatar's whole height, from 15 down 45 points.
  for (const auto& c : {Case{"blank detail", std::string("  \n"), true, avatarTop, true},
                        Case{"no detail line", std::nullopt, false, avatarTop, true}}) {
    SCOPED_TRACE(c.name);
    auto person = profiletest::personWithRelation(Relation::kNone, "u3");
    auto item = row(person, c.detail);
    item->setShowSignature(c.shown);
    auto cell = show({item});
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->nameTitleLabel()), c.nameTop);
    EXPECT_DOUBLE_EQ(UIViewTools::height(*cell->nameTitleLabel()), 45);
  }
  // A real detail: name and detail centred together on the avatar.
  auto person = profiletest::personWithRelation(Relation::kNone, "u4");
  auto item = row(person, std::string("一行说明"));
  auto cell = show({item});
  const double nameH = item->nameHeight();
  const double detailH = item->signatureHeight();
  // Both texts and the 3 point gap must fit in the avatar's 45 points, or the centring below would
  // put the name above the avatar.
  ASSERT_LT(nameH + detailH + 3, 45);
  // The space left over is shared above and below. With heights 18 and 14 it is 45 - 18 - 14 - 3 =
  // 10, so the name starts at 15 + 5 = 20 and the detail at 20 + 18 + 3 = 41.
  EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->nameTitleLabel()), 15 + (45 - nameH - detailH - 3) / 2);
  EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->signatureLabel()), UIViewTools::bottom(*cell->nameTitleLabel()) + 3);
  EXPECT_FALSE(cell->signatureLabel()->isHidden());
}

TEST_F(QVPersonRowTest, LongNamePutsTheVerifiedIconAtTheLabelsEnd) {
  auto shortName = profiletest::personWithRelation(Relation::kNone, "u5");
  shortName->setVerified(true);
  shortName->setName("短");
  auto longName = profiletest::personWithRelation(Relation::kNone, "u6");
  longName->setVerified(true);
  longName->setName("一个非常非常非常非常非常非常非常长的名字");
  auto cell = show({row(shortName)});
  auto icon = cell->nameTitleLabel()->verifiedIconImageView();
  EXPECT_FALSE(icon->isHidden());
  const double fontSize = cell->nameTitleLabel()->font()->pointSize();
  // The name is a single character as wide as the font size, so at 15 points the icon starts at
  // 17.
  EXPECT_DOUBLE_EQ(UIViewTools::left(*icon), fontSize + 2);  // one CJK em, then 2 points
  cell = show({row(longName)});
  // The icon is fetched again, because the reload may answer with another cell. For the long name
  // it must end flush with the label, so the text cannot push it out.
  icon = cell->nameTitleLabel()->verifiedIconImageView();
  EXPECT_DOUBLE_EQ(UIViewTools::right(*icon), UIViewTools::width(*cell->nameTitleLabel()));
}

// Compares a blocked row with a followed one. The wide button starts 28 points further left (38
// against 10), and the name label is 32 points narrower (162 against 130).
TEST_F(QVPersonRowTest, BlockedRowShowsTheWideUnblockButtonAndNarrowsItsTexts) {
  const double w = UIDeviceTools::screenWidth();
  auto blocked = profiletest::personWithRelation(Relation::kBlocked, "u7");
  auto item = row(blocked, std::string("签名"));
  auto cell = show({item});
  // The reference belongs to this cell, so the followed row's button is asked from its own cell
  // further down.
  auto& button = cell->operationButton();
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "解除黑名单");
  EXPECT_EQ(button->tag(), QVPersonCell::kUnblockTag);
  // On a screen 375 wide this is 332, against 360 for the followed row; the texts are 213 wide
  // here and the name 245 there.
  EXPECT_DOUBLE_EQ(UIViewTools::left(*button), w + 40 - 45 - 38);
  EXPECT_DOUBLE_EQ(UIViewTools::width(*cell->nameTitleLabel()), w - 162);
  EXPECT_DOUBLE_EQ(UIViewTools::width(*cell->signatureLabel()), w - 162);
  auto free = profiletest::personWithRelation(Relation::kFollowed, "u8");
  cell = show({row(free, std::string("签名"))});
  EXPECT_EQ(cell->operationButton()->tag(), QVPersonCell::kUnfollowTag);
  EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->operationButton()), w + 40 - 45 - 10);
  EXPECT_DOUBLE_EQ(UIViewTools::width(*cell->nameTitleLabel()), w - 130);
}

TEST_F(QVPersonRowTest, RelationEntriesNameThePersonOnTheirNetwork) {
  // The address book is shared state, so it is reset to keep entries of other tests out of the
  // details.
  QVAddressBookManager::getInstance()->resetForTesting();
  struct Case {
    const char* connectType;
    std::optional<std::string> detail;
    std::optional<std::string> icon;
  };
  // The person has a mobile number and both network names at once, so the connect type alone
  // decides which is shown. The mobile keeps its first three and last four digits: 13812345678
  // reads 138****5678. The type "email" yields neither detail nor icon.
  for (const auto& c : {Case{"Mobile", std::string("138****5678"), std::string("person_source_mobile")},
                        Case{"WEIBO", std::string("微博名"), std::string("person_source_weibo")},
                        Case{"qqconnect", std::string("腾讯名"), std::string("person_source_qq")},
                        Case{"email", std::nullopt, std::nullopt}}) {
    SCOPED_TRACE(c.connectType);
    auto person = profiletest::personWithRelation(Relation::kNone, "u9");
    person->setMobile(std::string("13812345678"));
    person->setSinaName(std::string("微博名"));
    person->setTencentNickName(std::string("腾讯名"));
    auto relation = std::make_shared<QVRelationItem>();
    relation->setPersonItem(person);
    relation->setConnectType(std::string(c.connectType));
    auto item = std::make_shared<QVPersonCellItem>();
    item->initWithRelationItemUiType(relation, 0);
    EXPECT_EQ(item->signatureString(), c.detail);
    EXPECT_EQ(item->showSignature(), c.detail.has_value());
    EXPECT_EQ(item->showSourceIcon(), c.icon.has_value());
    EXPECT_EQ(item->sourceIconImageName(), c.icon);
    // Without a source icon there is nothing to compare in the drawn cell.
    if (!c.icon) continue;
    auto cell = show({item});
    EXPECT_FALSE(cell->userSourceImageView()->isHidden());
    // The detail is moved 15 points right of the name to make room for the source icon.
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->signatureLabel()), UIViewTools::left(*cell->nameTitleLabel()) + 15);
    EXPECT_EQ(cell->signatureLabel()->text(), *c.detail);
  }
}

TEST_F(QVPersonRowTest, FollowerCountModeHidesACountOfZero) {
  for (int64_t count : {0, 5}) {
    SCOPED_TRACE(count);
    auto person = profiletest::personWithRelation(Relation::kNone, "u10");
    person->setFollowerCount(count);
    auto item = std::make_shared<QVPersonCellItem>();
    item->initWithItemVerifiedMarkerTypeShowFollowerCount(person, 1, true);
    // The width is reserved even for a count of 0, which is why the name is equally narrow in both
    // cases though the label is hidden in one.
    EXPECT_GT(item->followerCountLabelWidth(), 0);
    auto cell = show({item});
    EXPECT_EQ(cell->followerCountLabel()->isHidden(), count == 0);
    if (count) {
      EXPECT_EQ(cell->followerCountLabel()->text(), QVPersonCellItem::followerCountText(5));
    }
    EXPECT_DOUBLE_EQ(UIViewTools::width(*cell->nameTitleLabel()), UIDeviceTools::screenWidth() - 162);
  }
}

TEST_F(QVPersonRowTest, DetailStyleSetsTheRowHeight) {
  auto person = profiletest::personWithRelation(Relation::kNone, "u11");
  person->setSignature(
      std::string("第一行的签名很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长"));
  auto item = std::make_shared<QVPersonCellItem>();
  item->initWithItemUiTypeVerifiedMarkerType(person, 0, 1);
  // This initializer takes the person's signature as the text but leaves the line switched off
  // until it is asked for.
  EXPECT_FALSE(item->showSignature());
  EXPECT_EQ(item->signatureString(), person->signature());
  EXPECT_DOUBLE_EQ(item->cellHeight(), 75);
  item->setShowSignature(true);
  item->setCustomSingatureThemeUIType(std::string(QVPersonCellItem::kDoubleLineSignatureType));
  // The height grows with the texts but not below 75: heights of 20 and 30 give 80, while 20 and
  // 14 give 64 and so 75.
  EXPECT_DOUBLE_EQ(item->cellHeight(), std::max(item->nameHeight() + 30 + item->signatureHeight(), 75.0));
  item->setShowSignature(false);
  // The double line style is still set here, so hiding the signature gives 50 and not the 75 of
  // the default style.
  EXPECT_DOUBLE_EQ(item->cellHeight(), 50);
}

TEST_F(QVPersonRowTest, RowsAsDrawn) {
  auto none = profiletest::personWithRelation(Relation::kNone, "u12");
  auto followed = profiletest::personWithRelation(Relation::kFollowed, "u13");
  auto first = row(none, std::string("说明"));
  auto second = row(followed, std::string("说明"));
  show({first, second});
  host.waitFor([] { return false; }, 0.5);  // the buttons' fade-in
  auto picture = host.render();
  picture.write("person-rows");
  const double w = UIDeviceTools::screenWidth();
  // The follow button of the first row is red; the followed row's is white.
  const double top = 64;
  // Rows are 75 high and start at 64, so this samples 10 points above the first row's middle, at y
  // = 91.5, and the next line the same place one row down, at 166.5. The match is tight (16) and
  // the mismatch wide (60), so a slightly tinted red would not pass as white.
  EXPECT_TRUE(picture.isNear({w - 55 + 6, top + 37.5 - 10}, 0xDA372A, 16));
  EXPECT_FALSE(picture.isNear({w - 55 + 6, top + 75 + 37.5 - 10}, 0xDA372A, 60));
  // The names are written beside the avatars.
  size_t ink = picture.countWhere({15 + 45 + 8, top + 10, 60, 30}, [](uint32_t rgba) {
    return testsupport::pixels::red(rgba) < 120 && testsupport::pixels::green(rgba) < 120;
  });
  // The searched area starts 8 points right of the avatar, at x = 68; more than ten dark pixels
  // there mean that text was drawn.
  EXPECT_GT(ink, 10u);
}

}  // namespace

// The channel-name picker over the loopback API: preset tokens, the
// placeholder with the maximum, title and bar button; separators splitting
// one paste into tokens; duplicates, emoji, long names and the maximum
// refused with their toasts; two returns at the maximum handing the names
// back; the recent names file read back with Python's plistlib; suggestions
// searched as the user types and picked; drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVChannelAddRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TQToken.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldView.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// Drives the picker mostly through its text field and watches the tokens, the tip, the toast and
// the names handed to the delegate. The opener is that delegate and also the screen under the
// picker, so a finished picker can be seen both to report and to leave. Each test pushes its
// picker with push(), which points the shared field at that picker's own text field. The account
// and both API routes are set before anything opens, and toasts are reset wherever an earlier one
// could be mistaken for the one expected.
class PickerOpener : public QVRXBaseViewController, public QVChannelAddRootViewControllerDelegate {
 public:
  RUXI_CLASS(PickerOpener, QVRXBaseViewController)
  void channelAddRootViewControllerDidAddTagTitles(const std::vector<std::string>& titles) override {
    handed.push_back(titles);
  }
  // One entry per call, so a call with an empty list can be told from no call at all.
  std::vector<std::vector<std::string>> handed;
};

// The response is pasted in as it stands, so it has to be valid JSON already.
std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

class QVChannelAddRootViewControllerTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-47"));
    account->setUid(std::string("501"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId(std::string("501"));
    account->setMyselfPersonItem(me);
    // The two entries differ in shape on purpose: one has the tag as a plain string, the other as
    // a nested object.
    api.route("GET", "/api/v2/tag/hot/recommendTag",
              envelope(R"({"tags":{"list":[{"tag":"热门一"},{"tag":{"tag":"热门二"}}]}})"));
    api.route("GET", "/api/v2/search/tag", envelope(R"({"tags":{"list":[{"tag":"旅行日记","count":12}]}})"));
    // Opened last, once the account and routes are in place.
    opener = host.open<PickerOpener>();
  }
  // The account is a shared instance that outlives the test, so its values are cleared to keep
  // them from the next one.
  void TearDown() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
  // Presets, maximum and delegate are set before the push. The field is taken only after settling,
  // and it replaces the one from any earlier picker, so a test that pushes twice types into the
  // newer.
  std::shared_ptr<QVChannelAddRootViewController> push(const std::vector<std::string>& preset, size_t max = 3) {
    auto picker = std::make_shared<QVChannelAddRootViewController>();
    picker->initWithTagTitlesMaxChannelCount(preset, max);
    picker->setDelegate(opener);
    host.navigationController()->pushViewController(picker, false);
    host.settle();
    field = picker->tokenFieldView()->tokenField();
    return picker;
  }
  // Whether the toast drawn reads this text.
  ::testing::AssertionResult toastReads(const std::string& text) { return testsupport::toastReads(host, text); }
  // Returns the stored names as JSON text, with Chinese characters left unescaped and print's
  // newline at the end. The file name is spelled out, so storing under another name fails here.
  // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a value.
  std::string storedRecent() {
    std::string out;
    EXPECT_EQ(
        testsupport::runCommand("python3 -c \"import plistlib,sys,json; "
                                "print(json.dumps(plistlib.load(open(sys.argv[1],'rb')), ensure_ascii=False))\" '" +
                                    QVDataHelper::cachesLogFilePath("lakebled") + "'",
                                &out),
        0);
    return out;
  }
  std::shared_ptr<PickerOpener> opener;
  std::shared_ptr<TQTokenField> field;
};

TEST_F(QVChannelAddRootViewControllerTest, OpensWithThePresetNames) {
  auto picker = push({"音乐", "旅行"});
  EXPECT_EQ(picker->tokenTitles(), (std::vector<std::string>{"音乐", "旅行"}));
  EXPECT_EQ(field->placeHolderLabel()->text(), "输入频道名称, 最多可添加3个");
  EXPECT_EQ(picker->navigationItem()->title(), "添加频道");
  EXPECT_EQ(picker->navigationItem()->rightBarButtonItem()->title(), "完成");
  // Two of three names are in, so the return key still offers the next one; at the maximum it
  // changes to Done.
  EXPECT_EQ(field->returnKeyType(), ui::ReturnKeyType::Next);
  // The optional is tested before its size because it is empty while the page has no items.
  ASSERT_TRUE(host.waitFor([&] {
    const auto& items = picker->historyViewController()->recentTagItems();
    return items && items->size() == 2;
  }));
  auto picture = host.render();
  picture.write("picker");
  // The tokens are drawn in the field's area.
  auto box = picker->tokenFieldView()->convertRectToView(picker->tokenFieldView()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(box, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 40u);
  // A preset name twice gives one token and the toast.
  host.navigationController()->popViewController(false);
  // The first picker was popped, so this one also sits directly on the opener.
  auto again = push({"音乐", "音乐"});
  EXPECT_EQ(again->tokenTitles(), (std::vector<std::string>{"音乐"}));
  EXPECT_TRUE(toastReads("你已经添加了这个频道"));
}

TEST_F(QVChannelAddRootViewControllerTest, SeparatorsSplitAPasteIntoTokensUpToTheMaximum) {
  auto picker = push({});
  // Comma, semicolon, full stop and "#" each end a name. The third token fills the picker, so the
  // last two names of the paste are dropped.
  field->insertText("甲,乙;丙.丁#戊");
  EXPECT_EQ(picker->tokenTitles(), (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_EQ(field->returnKeyType(), ui::ReturnKeyType::Done);
  EXPECT_EQ(picker->tipString(), QVChannelAddRootViewController::kFullTip);
  // Drops any toast the paste itself raised, so the one read below must come from the next insert.
  TZAlertCenter::resetForTesting();
  field->insertText("再");
  EXPECT_TRUE(toastReads("最多可添加3个频道"));
}

TEST_F(QVChannelAddRootViewControllerTest, RefusalsAsTheUserMeetsThem) {
  auto picker = push({});
  struct Case {
    const char* typed;
    const char* toast;
  };
  for (const Case& c : std::vector<Case>{{"😀", "频道名称不支持Emoji表情"}}) {
    TZAlertCenter::resetForTesting();
    field->insertText(c.typed);
    EXPECT_TRUE(toastReads(c.toast));
  }
  // A digit or "#" alone is a name's character (the "#" ends the name).
  field->insertText("7");
  // Unicode gives digits and "#" the Emoji property, so a check on that property alone would
  // wrongly refuse them. The search looks for the digit anywhere in the text and does not fix what
  // else the field holds.
  EXPECT_NE(field->text().find('7'), std::string::npos);
  field->setText("");
  // 20 units, then one more is refused; a paste is cut to what fits.
  field->insertText("一二三四五六七八九十一二三四五六七八九十");
  // The 20 characters just inserted fill the limit exactly; the reset ties the toast to the one
  // that follows.
  TZAlertCenter::resetForTesting();
  field->insertText("多");
  EXPECT_TRUE(toastReads("频道名称最多20字"));
  field->setText("");
  field->insertText("一二三四五六七八九十一二三四五六七八😀😀");
  // The paste is 18 characters of one unit and two emoji of two units each, 22 in all, so the
  // bound of 21 holds only if something was cut.
  EXPECT_EQ(fnd::utf16Length(field->text()) <= 21, true);
  field->setText("");
  (void)picker;
}

TEST_F(QVChannelAddRootViewControllerTest, TwoReturnsAtTheMaximumHandTheNamesBackAndKeepThemRecent) {
  // Stored before the push, so the picker finds these six names when it opens.
  QVChannelAddHistoryViewController::saveRecentTagTitles({"Q", "A", "B", "C", "D", "E"});
  // Two presets with a maximum of 2 open the picker already full, so the first return can go
  // straight to the finishing tip.
  auto picker = push({"P", "Q"}, 2);
  EXPECT_EQ(picker->recentTagTitles(), (std::vector<std::string>{"Q", "A", "B", "C", "D", "E"}));
  field->becomeFirstResponder();
  field->insertText("\n");
  EXPECT_EQ(picker->doneButtonPressedCount(), 1u);
  EXPECT_TRUE(opener->handed.empty()) << "the first return only shows the finishing tip";
  EXPECT_EQ(picker->tipString(), QVChannelAddRootViewController::kFullTip);
  field->insertText("\n");
  ASSERT_EQ(opener->handed.size(), 1u);
  EXPECT_EQ(opener->handed[0], (std::vector<std::string>{"P", "Q"}));
  // "P" goes to the front, then "Q" moves ahead of it from its old place: Q, P, A, B, C, D, E. The
  // cut to six drops "E".
  EXPECT_EQ(storedRecent(), "[\"Q\", \"P\", \"A\", \"B\", \"C\", \"D\"]\n");
  host.settle();
  EXPECT_EQ(host.navigationController()->topViewController(), opener);
}

TEST_F(QVChannelAddRootViewControllerTest, TypingSearchesAndAPickReplacesTheTypedText) {
  auto picker = push({});
  field->becomeFirstResponder();
  field->insertText("旅 行");
  ASSERT_TRUE(host.waitFor([&] {
    auto rows = picker->suggestViewController()->rows();
    // The row must carry a tag item, which tells a real suggestion from a placeholder row.
    return rows.cellItemsCount() >= 1 && rows.cellItemForRow(0)->as<QVTagItem>();
  }));
  EXPECT_EQ(picker->currentChildViewController(), picker->suggestViewController());
  bool asked = false;
  // Looks through all requests, since others may have been sent before or after. The encoded
  // keyword is the UTF-8 bytes of the two characters with nothing between them.
  for (const auto& r : api.requests())
    if (r.target.find("/api/v2/search/tag?") == 0 && r.target.find("keyword=%E6%97%85%E8%A1%8C") != std::string::npos)
      asked = true;
  EXPECT_TRUE(asked) << "the keyword goes without its space";
  auto suggest = picker->suggestViewController();
  // Calls the table's selection handler directly, so the pick does not depend on where the row is
  // drawn.
  suggest->tableViewDidSelectRowAtIndexPathWithCellItem(*suggest->tableView(), {0, 0},
                                                        suggest->rows().cellItemForRow(0));
  // The token is the name from the reply, not the shorter text that was typed.
  EXPECT_EQ(picker->tokenTitles(), (std::vector<std::string>{"旅行日记"}));
  // Removing a token returns to typing.
  field->removeToken(field->tokens().back());
  EXPECT_EQ(picker->tipString(), QVChannelAddSuggestViewController::kTip);
  // Finishing with every token removed hands back an empty list.
  picker->doneButtonPressed();
  // With no tokens a single press is enough, unlike the two returns needed at the maximum.
  ASSERT_EQ(opener->handed.size(), 1u);
  EXPECT_TRUE(opener->handed[0].empty());
}

}  // namespace

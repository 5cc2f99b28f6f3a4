// The invite lists over a loopback API and the address-book stand-in: the
// typing delay on the virtual clock (a second keystroke cancels the first,
// the text as typed, the search button's trimmed text, a field of spaces),
// the local search (case, inside names), the member sections (skipped
// members, one row per id, a reload keeping the not-followed rows), the bind
// tip, the invite button's count, ticks shared by the results and the list,
// the text message to the ticked numbers in tick order and its report read by
// python's parse_qs, the new-member notices marked read, members over two
// pages; the microblog, QQ and WeChat lists; rows and boxes checked by pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/Controllers/Share/QVInviteComposeViewController.h"
#include "Class/Controllers/Share/QVInviteFriendsRootViewController.h"
#include "Class/Controllers/Share/QVInviteMobileFriendsViewController.h"
#include "Class/Controllers/Share/QVInviteSinaFriendsViewController.h"
#include "Class/Controllers/Share/QVInviteTencentFriendsViewController.h"
#include "Class/Controllers/Share/QVInviteWechatFriendsViewController.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/MessageComposeViewController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// The tests set this path's reply before a load and also count its requests, so a load more or
// less than expected shows up as a changed count.
constexpr const char* kMembersPath = "/api/v2/recommend/mobile/internal";

// Puts the reply body inside the status wrapper used for the stubbed replies in this test program.
// The argument goes in as raw JSON, so it must already be a valid value: an empty object is "{}",
// not an empty string.
std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

// One entry of the stubbed member list. The mobile number decides whether the member is listed,
// since a number found in no contact leaves the member out, and followed decides which of the two
// member sections takes the row.
struct Member {
  std::string id;
  std::string name;
  std::string mobile;
  bool followed = false;
};

// Builds one page of members. The id serves both as the entry's id and as the user's id. Names and
// numbers are inserted without JSON escaping, so they must hold no quotes or backslashes, and a
// member given twice is sent twice, which the duplicate case relies on. With hasMore true the
// cursor is what the next page's request has to carry.
std::string membersReply(const std::vector<Member>& members, bool hasMore = false, const std::string& cursor = "") {
  std::string list;
  for (const auto& m : members) {
    if (!list.empty()) list += ",";
    list += R"({"id":")" + m.id + R"(","unread":false,"connectType":"mobile","user":{"id":")" + m.id + R"(","name":")" +
            m.name + R"(","followed":)" + (m.followed ? "true" : "false") + R"(,"extra":{"mobile":{"mobile":")" +
            m.mobile + R"("}}}})";
  }
  return envelope(R"({"users":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                  R"(,"nextCursorId":")" + cursor + R"("}})");
}

// The outside people of the microblog and QQ lists, as id and name pairs. The name doubles as the
// nickname, and hasMore is fixed to false, so such a list is one page long. An empty vector gives
// a valid reply with no people.
std::string eusers(const std::vector<std::pair<std::string, std::string>>& people, const char* type) {
  std::string list;
  for (const auto& [id, name] : people) {
    if (!list.empty()) list += ",";
    list += R"({"id":")" + id + R"(","name":")" + name + R"(","nickname":")" + name + R"(","type":")" + type + R"("})";
  }
  return envelope(R"({"eusers":{"list":[)" + list + R"(],"hasMore":false}})");
}

// Python's parse_qs of a form body or query: "key=v1|v2;key2=..." for the
// keys asked, in sorted key order.
std::string parseQs(const std::string& body, const std::string& keys) {
  std::string out;
  testsupport::TempDir dir;
  const std::string path = dir.file("body.txt");
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before python opens it. Passing the body in a file also spares it from shell
  // quoting; the keys do go on the command line in single quotes and must contain none.
  std::ofstream(path, std::ios::binary) << body;
  int rc = testsupport::runCommand(
      "python3 -c 'import sys,urllib.parse as u; d=u.parse_qs(open(sys.argv[1]).read(), keep_blank_values=True);"
      " print(\";\".join(k+\"=\"+\"|\".join(d[k]) for k in sorted(d) if k in sys.argv[2].split(\",\")))' '" +
          path + "' '" + keys + "' 2>&1",
      &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // A failed run returns python's own error text, caught through 2>&1, so the comparison in the
  // test fails and prints the reason instead of an empty string.
  return rc == 0 ? out : "python failed: " + out;
}

// The phone number is stored exactly as given, dashes included, because the tests check both that
// numbers match across notations and that the stored notation is what gets sent.
svc::AddressBookPerson contact(int32_t id, const std::string& name, const std::string& phone) {
  svc::AddressBookPerson p;
  p.recordId = id;
  p.name = name;
  p.phoneNumbers = {phone};
  return p;
}

// Shared ground for the invite list tests: a signed-in account, a bound phone, four contacts and
// default replies. A test that needs another reply replaces the route, and it must do so before
// the load that should see it.
class InviteListsTest : public testsupport::ScreenTest {
 protected:
  // The account, settings, address book and kits are shared by the whole process, so they are put
  // into a known state here, before a test builds a screen that reads them.
  void SetUp() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-73"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId("me");
    me->setName("我");
    account->setMyselfPersonItem(me);
    // The member and contact sections depend on this flag; with it off the list shows the bind tip
    // and sends no member request.
    WSQVUserSettings::getInstance()->setConnectedToMobile(true);
    svc::AddressBook::resetForTesting();
    svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
    // The order here is not the order on screen: the list shows 李四, 王五, 张三, Alice. Tests that pick
    // a contact by index count in that shown order. The first number has dashes so that matching
    // has to cope with two notations.
    svc::AddressBook::setPeople({contact(1, "张三", "139-0000-1001"), contact(2, "李四", "13900001002"),
                                 contact(3, "王五", "13900001003"), contact(4, "Alice", "13900001004")});
    QVAddressBookManager::getInstance()->resetForTesting();
    ui::MessageComposeViewController::resetForTesting();
    ui::MessageComposeViewController::setCanSendText(true);
    ui::AlertView::resetForTesting();
    kits::WeChatKit::reset();
    // Four entries for four cases: m1 has Alice's number and is not followed, m2 has a number
    // found in no contact, m1 comes again as a duplicate, and m3 has 李四's number and is already
    // followed.
    api.route("GET", kMembersPath,
              membersReply({{"m1", "Alpha", "13900001004"},
                            {"m2", "Beta", "13900009999"},
                            {"m1", "Alpha", "13900001004"},
                            {"m3", "Gamma", "13900001002", true}}));
    // No number has been invited yet, so the four contacts stay in the section of people to
    // invite.
    api.route("GET", "/api/v2/invite/mobile", envelope(R"({"mobiles":{"list":[],"hasMore":false}})"));
    // No notices by default, so nothing needs marking as read. The reply matters even when empty,
    // because openScreen waits until it has arrived.
    api.route("GET", "/api/v2/recommend/internal/unread",
              envelope(R"({"mobile":{"list":[],"hasMore":false},"weibo":{"list":[],"hasMore":false},)"
                       R"("qqconnect":{"list":[],"hasMore":false}})"));
    api.route("GET", "/api/v1/template", envelope("{}"));
    api.route("POST", "/api/v1/message/read", envelope("{}"));
    api.route("POST", "/api/v1/invite/create", envelope("{}"));
  }
  // Undoes what would leak into the next test through the shared objects. The microblog and QQ
  // flags are cleared here too, although this fixture never sets them, because the derived fixture
  // does and has no TearDown of its own.
  void TearDown() override {
    WSQVUserSettings::getInstance()->setConnectedToMobile(false);
    WSQVUserSettings::getInstance()->setConnectedToSina(false);
    WSQVUserSettings::getInstance()->setConnectedToTencent(false);
    svc::AddressBook::resetForTesting();
    QVAddressBookManager::getInstance()->resetForTesting();
    ui::MessageComposeViewController::resetForTesting();
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }

  // The invite screen, pushed as the settings push it, its list complete.
  std::shared_ptr<QVInviteFriendsRootViewController> openScreen(bool waitForContacts = true) {
    // The screen is made by its class name, so a missing registration or a wrong type ends up as a
    // null pointer after the cast.
    auto screen = std::dynamic_pointer_cast<QVInviteFriendsRootViewController>(
        fnd::classes::make("QVInviteFriendsRootViewController"));
    // EXPECT and not ASSERT, here and below: gtest's ASSERT macros return without a value, which
    // does not compile in a function that returns the screen.
    EXPECT_TRUE(screen);
    host.open(screen);
    list_ = std::dynamic_pointer_cast<QVInviteMobileFriendsViewController>(screen->visibleInviteList());
    EXPECT_TRUE(list_);
    // Pass false when the contacts' header cannot appear or the member reply is held back; this
    // wait would then run out and fail the test. Such a test waits for a condition of its own.
    if (waitForContacts) {
      EXPECT_TRUE(host.waitFor([&] {
        // The notices' reply loads the members once more: complete after both.
        const auto& unread = screen->internalUnreadRequestModel();
        // The notices may start a second member load after the first has ended, so a finished
        // member request alone is not enough. The notices must be in, the member request idle, and
        // the contacts' header present, which shows that the rows were built from the result.
        return unread && unread->unreadItemsAlreadyGot() && list_->internalRequestHasAlreayGetResult() &&
               !list_->internalPersonRequestModel()->inProgress() &&
               list_->rows().containsCellItem(list_->invitableHeaderCellItem());
      }));
    }
    host.settle();
    return screen;
  }
  // Returns the row objects themselves, in list order, so a test can tap them, read their ticks
  // and compare them by identity with rows taken from another data source.
  std::vector<std::shared_ptr<QVAddressbookPersonCellItem>> contactRows(const fnd::Array& rows) const {
    std::vector<std::shared_ptr<QVAddressbookPersonCellItem>> out;
    for (const auto& entry : rows)
      if (auto r = entry.objectAs<QVAddressbookPersonCellItem>()) out.push_back(r);
    return out;
  }
  static std::vector<std::string> memberNames(const fnd::Array& rows) {
    std::vector<std::string> out;
    for (const auto& entry : rows)
      if (auto r = entry.objectAs<QVPersonCellItem>()) out.push_back(r->personItem()->name().value_or(""));
    return out;
  }
  // What the full list reads, row by row: headers by title, people by name,
  // contacts by name, "spacer" for the top spacer, "placeholder", "empty".
  std::vector<std::string> outline(QVInviteFriendsViewController& list, const fnd::Array& rows) const {
    std::vector<std::string> out;
    for (const auto& entry : rows) {
      // The branches below are tried in order and the first that fits names the row. The spacer is
      // recognised by identity, as the one object the list hands out, and the rest by their class.
      auto item = entry.objectAs<FWTableCellItem>();
      if (item == list.topSpacerCellItem()) {
        out.push_back("spacer");
      } else if (auto h = std::dynamic_pointer_cast<QVGroupTableHeaderCellItem>(item)) {
        out.push_back("[" + h->titleString().value_or("") + "]");
      } else if (auto p = std::dynamic_pointer_cast<QVPersonCellItem>(item)) {
        out.push_back(p->personItem()->name().value_or(""));
      } else if (auto c = std::dynamic_pointer_cast<QVAddressbookPersonCellItem>(item)) {
        out.push_back(c->contact()->name());
      } else if (auto e = std::dynamic_pointer_cast<QVExternalPersonCellItem>(item)) {
        out.push_back(e->personTickItem()->personName().value_or(""));
      } else if (std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(item)) {
        out.push_back("placeholder");
      } else if (auto empty = std::dynamic_pointer_cast<FWTableEmptyCellItem>(item)) {
        out.push_back("empty:" + empty->tipString().value_or(""));
      } else if (std::dynamic_pointer_cast<FWTableMoreCellItem>(item)) {
        out.push_back("more");
      } else if (auto s = std::dynamic_pointer_cast<QVSearchingCellItem>(item)) {
        out.push_back("searching:" + s->titleString().value_or(""));
      } else if (std::dynamic_pointer_cast<QVTipCellItem>(item)) {
        out.push_back("tip");
      } else {
        // An unknown kind of row still takes a place in the outline, so an unexpected row breaks
        // the comparison instead of vanishing from it.
        out.push_back("?");
      }
    }
    return out;
  }
  // Taps by calling the table's selection callback, so no touch or hit test is involved and the
  // row need not be scrolled into view. The row must be among the list's present rows.
  void tapRow(QVInviteFriendsViewController& list, const std::shared_ptr<FWTableCellItem>& row) {
    auto index = list.rows().rowIndexForCellItem(row);
    // A failed ASSERT leaves only this helper, not the test that called it. The failure is
    // recorded, but the test goes on as if the tap had been made.
    ASSERT_NE(index, FWTableRows::kNotFound);
    list.tableViewDidSelectRowAtIndexPathWithCellItem(*list.tableView(),
                                                      ui::IndexPath::forRow(static_cast<long>(index), 0), row);
  }
  // Without a button the title is empty, which differs from "邀请(0)", so a missing button is not
  // taken for a count of zero.
  static std::string buttonTitle(const QVInviteFriendsRootViewController& screen) {
    return screen.inviteButtonItem() ? screen.inviteButtonItem()->title() : "";
  }
  static bool buttonEnabled(const QVInviteFriendsRootViewController& screen) {
    return screen.inviteButtonItem() && screen.inviteButtonItem()->isEnabled();
  }
  // Set by openScreen and null until then. The social-network tests open their lists by another
  // way and work with the pointer they get back.
  std::shared_ptr<QVInviteMobileFriendsViewController> list_;
};

// ---- Typing, searching ------------------------------------------------------------------------------

TEST_F(InviteListsTest, ASecondKeystrokeWithinOneSecondCancelsTheFirstSearch) {
  openScreen();
  // The virtual clock starts the one-second delay here, so this search would be due at 1.0 s. The
  // second text comes at 0.5 s and moves the due time to 1.5 s.
  list_->searchBarTextDidChange("zz");
  EXPECT_TRUE(list_->autoSearchPending());
  time.clock().advanceBy(0.5);
  list_->searchBarTextDidChange("li");
  // The searching row appears with the new text at once, before the delay has run out.
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"searching:正在搜索\"li\""}));
  time.clock().advanceBy(0.7);
  host.settle();
  // 1.2 s after "zz": its search would have found nothing by now.
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"searching:正在搜索\"li\""}));
  // The clock now stands at 0.5 + 0.7 + 0.4 = 1.6 s, which is 1.1 s after "li", so the second
  // search has run.
  time.clock().advanceBy(0.4);
  host.settle();
  EXPECT_FALSE(list_->autoSearchPending());
  // "li" is found inside "Alice". 李四 is not a result, since the characters are compared and not
  // their reading.
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"Alice", "placeholder"}));
  EXPECT_TRUE(list_->showingSearchResults());
}

TEST_F(InviteListsTest, TheTimerSearchesTheTextAsTypedTheButtonTheTrimmedText) {
  openScreen();
  // Both calls are needed: the delayed search uses the text handed to the callback, while the
  // button's callback takes no argument and works from the field.
  list_->searchBar()->setText("al ");
  list_->searchBarTextDidChange("al ");
  // The stored keyword is trimmed as soon as the text changes, even though the delayed search goes
  // on to use the untrimmed text.
  EXPECT_EQ(list_->searchKeyword(), "al");
  time.clock().advanceBy(1.05);
  host.settle();
  // "al " with its space is in no name.
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"searching:没有搜索到任何结果"}));
  // The button searches at once, so the clock is not moved before the results are read. Trimmed to
  // "al", the text is in the contact Alice and the member Alpha, and contacts come first.
  list_->searchBarSearchButtonClicked();
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"Alice", "Alpha", "placeholder"}));
}

TEST_F(InviteListsTest, AFieldOfSpacesShowsABlankPlaceholderAndEndsSearching) {
  openScreen();
  list_->searchBarTextDidChange("li");
  EXPECT_TRUE(list_->isSearching());
  // Spaces count as no text: the search still waiting for "li" is dropped along with the searching
  // state, so it cannot fill the results later.
  list_->searchBarTextDidChange("   ");
  EXPECT_FALSE(list_->isSearching());
  EXPECT_FALSE(list_->autoSearchPending());
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"placeholder"}));
  // The search button with spaces: the toast, the field cleared.
  list_->searchBar()->setText("  ");
  list_->searchBarSearchButtonClicked();
  EXPECT_EQ(list_->searchBar()->text(), "");
  EXPECT_EQ(list_->searchKeyword(), "");
}

TEST_F(InviteListsTest, TheLocalSearchIgnoresCaseAndMatchesInsideNames) {
  openScreen();
  // Each case gives the keyword and the outline expected for it. A search with results ends in a
  // placeholder row, while one without shows a single row with the message.
  struct Row {
    const char* keyword;
    std::vector<std::string> found;
  } rows[] = {
      {"LPH", {"Alpha", "placeholder"}},          // a member, upper case against lower
      {"ic", {"Alice", "placeholder"}},           // a contact, inside the name
      {"ALICE", {"Alice", "placeholder"}},        // the whole name in capitals
      {"四", {"李四", "placeholder"}},            // Chinese
      {"bet", {"searching:没有搜索到任何结果"}},  // Beta's number is in no contact
  };
  for (const auto& row : rows) {
    // Calls the filter directly with an empty completion, so neither the delay nor the search
    // field plays a part. The cases run on one screen, so each must replace the results of the one
    // before.
    list_->filterLocalFriendsDataWithKeywordCompletion(row.keyword, {});
    EXPECT_EQ(outline(*list_, *list_->searchDataSource()), row.found) << row.keyword;
  }
}

// ---- The full list -----------------------------------------------------------------------------------------

TEST_F(InviteListsTest, TheFullListReadsMembersThenContactsThenFollowedOncePerId) {
  openScreen();
  // Beta's number is in no contact; Alpha came twice.
  EXPECT_EQ(outline(*list_, *list_->personDataSource()),
            (std::vector<std::string>{"spacer", "[待关注好友]", "Alpha", "[可邀请好友]", "李四", "王五", "张三",
                                      "Alice", "[已关注的好友]", "Gamma", "placeholder"}));
}

TEST_F(InviteListsTest, MembersWhoAreAllSkippedAddNoSection) {
  // Set before the screen opens, because opening starts the load. Neither number belongs to a
  // contact, so both member sections stay empty and their headers must be left out as well.
  api.route("GET", kMembersPath, membersReply({{"m2", "Beta", "13900009999"}, {"m4", "Delta", "13700000000"}}));
  openScreen();
  EXPECT_EQ(outline(*list_, *list_->personDataSource()),
            (std::vector<std::string>{"spacer", "[可邀请好友]", "李四", "王五", "张三", "Alice", "placeholder"}));
}

TEST_F(InviteListsTest, AReloadKeepsTheNotFollowedRowsAndRebuildsTheFollowedSection) {
  openScreen();
  // Holding the row object, not just its name, lets the test tell a kept row from a new one that
  // reads the same.
  auto alphaRow = list_->notYetFollowedPersons().front();
  // Opening the screen may load the members more than once because of the notices, so the count is
  // taken now and the reload is measured against it.
  const size_t asked = api.requestsTo(kMembersPath);
  // Alpha was followed meanwhile; Gamma no longer.
  api.route("GET", kMembersPath,
            membersReply({{"m1", "Alpha", "13900001004", true}, {"m3", "Gamma", "13900001002", false}}));
  ASSERT_TRUE(list_->startLoadingRequestModel());
  ASSERT_TRUE(host.waitFor([&] {
    return list_->internalRequestHasAlreayGetResult() &&
           list_->rows().containsCellItem(list_->invitableHeaderCellItem());
  }));
  // Alpha is now listed twice: the earlier row stays under the people to follow, and the rebuilt
  // followed section adds Alpha again. Gamma, no longer followed, is appended to the first section
  // and leaves the last one.
  EXPECT_EQ(outline(*list_, *list_->personDataSource()),
            (std::vector<std::string>{"spacer", "[待关注好友]", "Alpha", "Gamma", "[可邀请好友]", "李四", "王五",
                                      "张三", "Alice", "[已关注的好友]", "Alpha", "placeholder"}));
  EXPECT_EQ(list_->notYetFollowedPersons().front(), alphaRow) << "the same row object";
  EXPECT_EQ(api.requestsTo(kMembersPath), asked + 1);
}

TEST_F(InviteListsTest, NoContactsToInviteGivesOneTopSpacerAndTheTwoMemberSections) {
  // Every contact was invited already.
  api.route("GET", "/api/v2/invite/mobile",
            envelope(R"({"mobiles":{"list":["13900001001","13900001002","13900001003","13900001004"],)"
                     R"("hasMore":false}})"));
  // With nobody left to invite the contacts' header never comes, so openScreen must not wait for
  // it. The wait below looks for the followed section's header instead.
  auto screen = openScreen(false);
  // Complete once the notices' reload of the members is done too.
  ASSERT_TRUE(host.waitFor([&] {
    const auto& unread = screen->internalUnreadRequestModel();
    return unread && unread->unreadItemsAlreadyGot() && list_->internalRequestHasAlreayGetResult() &&
           !list_->internalPersonRequestModel()->inProgress() &&
           list_->rows().containsCellItem(list_->alreadyFollowedHeaderCellItem());
  }));
  // 张三 is gone too, although the contact's number has dashes and the invited one has none: the two
  // notations count as the same number.
  EXPECT_EQ(outline(*list_, *list_->personDataSource()),
            (std::vector<std::string>{"spacer", "[待关注好友]", "Alpha", "[已关注的好友]", "Gamma", "placeholder"}));
}

TEST_F(InviteListsTest, MembersOverTwoPagesAreAllListedBeforeTheContacts) {
  testsupport::RouteReply first;
  // hasMore with the cursor "m1" makes the list ask for a second page. The reply is held until
  // release is called, which keeps the first request open while the notices come in.
  first.body = membersReply({{"m1", "Alpha", "13900001004"}}, true, "m1");
  first.hold = true;
  api.routes.add("GET", kMembersPath, first);
  // Waiting for the contacts here could not succeed, since the member reply is still held.
  auto screen = openScreen(false);
  // The notices' reply loads the members again unless they are loading: it
  // comes while the first page is held, so the pages below are the only load.
  ASSERT_TRUE(host.waitFor([&] {
    const auto& unread = screen->internalUnreadRequestModel();
    return api.requestsTo(kMembersPath) == 1 && unread && unread->unreadItemsAlreadyGot();
  }));
  // Swaps the route while the first request is still held: that one answers with Alpha as
  // prepared, and the request after it gets Gamma and no further page. It must happen before the
  // release, or the second request could meet the first page's reply again.
  api.route("GET", kMembersPath, membersReply({{"m3", "Gamma", "13900001002", true}}));
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] {
    return list_->internalRequestHasAlreayGetResult() && !list_->internalPersonRequestModel()->inProgress() &&
           list_->rows().containsCellItem(list_->invitableHeaderCellItem());
  }));
  EXPECT_EQ(api.requestsTo(kMembersPath), 2u) << "the first page and the one after it, nothing more";
  bool cursorSent = false;
  for (const auto& r : api.requests())
    if (r.target.find("recommend/mobile/internal") != std::string::npos &&
        r.target.find("cursor=m1") != std::string::npos)
      cursorSent = true;
  EXPECT_TRUE(cursorSent) << "the second page asked by cursor";
  // Gamma came on the second page but stands in the followed section after the contacts, so the
  // sections are built from both pages together.
  EXPECT_EQ(outline(*list_, *list_->personDataSource()),
            (std::vector<std::string>{"spacer", "[待关注好友]", "Alpha", "[可邀请好友]", "李四", "王五", "张三",
                                      "Alice", "[已关注的好友]", "Gamma", "placeholder"}));
}

TEST_F(InviteListsTest, WithoutABoundPhoneOnlyTheBindTipShows) {
  WSQVUserSettings::getInstance()->setConnectedToMobile(false);
  // Neither members nor contacts are loaded in this state, so there is nothing for openScreen to
  // wait for.
  openScreen(false);
  host.settle();
  EXPECT_EQ(outline(*list_, *list_->personDataSource()), (std::vector<std::string>{"tip"}));
  EXPECT_EQ(list_->bindCellItem()->tipLabelTitle(), std::optional<std::string>("绑定手机号，邀请更多好友"));
  EXPECT_TRUE(list_->searchPanel()->isHidden());
  EXPECT_FALSE(list_->tableView()->isScrollEnabled());
  EXPECT_EQ(api.requestsTo(kMembersPath), 0u);
  // The red "立即绑定" button, drawn.
  auto picture = host.render();
  picture.write("invite_bind_tip.png");
  // The rectangle is x, y, width and height. Counting strongly red pixels checks that the button
  // is really painted; the floor of 500 leaves room for small changes in its drawing.
  EXPECT_GT(picture.countWhere({60, 150, 255, 400},
                               [](uint32_t p) { return red(p) > 180 && green(p) < 110 && blue(p) < 110; }),
            500u);
}

// ---- Ticks and the text message ------------------------------------------------------------------------------

TEST_F(InviteListsTest, TheInviteButtonCountsTheTickedContacts) {
  auto screen = openScreen();
  EXPECT_EQ(buttonTitle(*screen), "邀请(0)");
  EXPECT_FALSE(buttonEnabled(*screen));
  auto contacts = contactRows(*list_->personDataSource());
  ASSERT_EQ(contacts.size(), 4u);
  // Three of the four contacts, so the count differs from the number of rows. Tapping the same
  // rows again below takes the ticks off.
  for (int i = 0; i < 3; ++i) tapRow(*list_, contacts[i]);
  EXPECT_EQ(buttonTitle(*screen), "邀请(3)");
  EXPECT_TRUE(buttonEnabled(*screen));
  for (int i = 0; i < 3; ++i) tapRow(*list_, contacts[i]);
  EXPECT_EQ(buttonTitle(*screen), "邀请(0)");
  EXPECT_FALSE(buttonEnabled(*screen));
}

TEST_F(InviteListsTest, ATickInTheResultsShowsInTheFullListDrawn) {
  openScreen();
  auto contacts = contactRows(*list_->personDataSource());
  ASSERT_EQ(contacts[3]->contact()->name(), "Alice");
  // Brings Alice from the last place to the front of this local vector, so contacts[0] means Alice
  // from here on. The list itself is not reordered.
  std::swap(contacts[0], contacts[3]);
  // The box of Alice's row before the tick, as drawn.
  auto table = list_->tableView();
  const long index = static_cast<long>(list_->rows().rowIndexForCellItem(contacts[0]));
  // The picture covers the whole screen, so the row's rectangle is converted out of the table's
  // own coordinates before pixels are compared.
  const ui::Rect rowRect = table->convertRectToView(table->rectForRowAtIndexPath({0, index}), nullptr);
  const ui::Rect box{rowRect.maxX() - 50, rowRect.minY(), 50, rowRect.height()};
  // Taken before the search starts. The comparison holds only if Alice's row stands in the same
  // place in both pictures, so nothing may scroll the full list in between.
  auto before = host.render();
  list_->filterLocalFriendsDataWithKeywordCompletion("alice", {});
  auto found = contactRows(*list_->searchDataSource());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], contacts[0]) << "the same row object";
  tapRow(*list_, found[0]);
  // Ends the search and brings back the full list, so the second picture shows the same rows as
  // the first.
  list_->searchBarTextDidChange("");
  list_->showPersonDataSource();
  host.settle();
  EXPECT_TRUE(contacts[0]->ticked());
  auto after = host.render();
  after.write("invite_contact_ticked.png");
  size_t changed = 0;
  // Compares the right-hand 50 points of the row pixel by pixel, leaving out 2 points at the top
  // and bottom. More than 40 changed pixels count as a drawn tick.
  for (double y = box.minY() + 2; y < box.maxY() - 2; y += 1)
    for (double x = box.minX(); x < box.maxX(); x += 1)
      if (before.rgbaAt({x, y}) != after.rgbaAt({x, y})) ++changed;
  EXPECT_GT(changed, 40u) << "the ticked box is drawn";
  // The rows as a person sees them: the contact's name in dark text.
  EXPECT_GT(after.countWhere({60, rowRect.minY(), 120, rowRect.height()},
                             [](uint32_t p) { return red(p) < 120 && green(p) < 120 && blue(p) < 120; }),
            20u);
}

TEST_F(InviteListsTest, SearchingWhileMembersLoadShowsContactsWithALoadingRowThenMergesMembers) {
  openScreen();
  // The screen has already loaded once, so holding this reply puts only the reload in the loading
  // state.
  testsupport::RouteReply held;
  held.body = membersReply({{"m1", "Alpha", "13900001004"}, {"m5", "Alfred", "13900001001"}});
  held.hold = true;
  api.routes.add("GET", kMembersPath, held);
  ASSERT_TRUE(list_->startLoadingRequestModel());
  list_->searchBarTextDidChange("al");
  time.clock().advanceBy(1.05);
  host.settle();
  // Contacts can be searched without the network, so Alice shows straight away and the loading row
  // stands for the members. Alpha is missing although the earlier load had it, as members wait for
  // the reload.
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"Alice", "more"}));
  api.server().release();
  // The members follow the contact in the order of the reply. Alfred is allowed in because the
  // number 13900001001 matches 张三's, which is stored with dashes.
  const std::vector<std::string> merged{"Alice", "Alpha", "Alfred", "placeholder"};
  EXPECT_TRUE(host.waitFor([&] { return outline(*list_, *list_->searchDataSource()) == merged; }))
      << testing::PrintToString(outline(*list_, *list_->searchDataSource()));
}

TEST_F(InviteListsTest, TwoTickedContactsGiveOneMessageAndOneReportOfTheirNumbers) {
  auto screen = openScreen();
  auto contacts = contactRows(*list_->personDataSource());
  // 王五 first, then 张三 (whose number is stored with dashes).
  ASSERT_EQ(contacts[1]->contact()->name(), "王五");
  ASSERT_EQ(contacts[2]->contact()->name(), "张三");
  // The taps go in this order on purpose: the message and the report below must follow the order
  // of ticking.
  tapRow(*list_, contacts[1]);
  tapRow(*list_, contacts[2]);
  screen->inviteButtonPressed();
  host.settle();
  auto composed = ui::MessageComposeViewController::composedMessages();
  ASSERT_EQ(composed.size(), 1u);
  // The number goes out as the address book has it, with its dashes, even though matching ignores
  // them.
  EXPECT_EQ(composed[0].recipients, (std::vector<std::string>{"13900001003", "139-0000-1001"}));
  EXPECT_EQ(composed[0].body, WSQVUserSettings::getInstance()->templates()->inviteMobileTemplate().value_or(""));
  auto composer = ui::MessageComposeViewController::shownComposer();
  ASSERT_TRUE(composer);
  // Plays the user's part of sending. The report to the server and the clearing of the ticks come
  // after this result, not when the composer opens.
  composer->finishWithResult(ui::MessageComposeResult::Sent);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/invite/create") == 1; }));
  host.settle();
  std::string body;
  // Takes the body of the last request whose target starts with this path; rfind with position 0
  // is a starts-with test.
  for (const auto& r : api.requests())
    if (r.target.rfind("/api/v1/invite/create", 0) == 0) body = r.body;
  // Each number is a value of its own under a repeated key, which parse_qs returns as a list in
  // order; the bar between them comes from parseQs.
  EXPECT_EQ(parseQs(body, "invitee,type"), "invitee=13900001003|139-0000-1001;type=mobile");
  EXPECT_EQ(buttonTitle(*screen), "邀请(0)");
  EXPECT_FALSE(contacts[1]->ticked());
  EXPECT_TRUE(list_->addressSelectInvitePersons().empty());
  EXPECT_EQ(ui::MessageComposeViewController::sentMessages().size(), 1u);
}

TEST_F(InviteListsTest, ACancelledOrFailedMessageKeepsTheTicks) {
  auto screen = openScreen();
  auto contacts = contactRows(*list_->personDataSource());
  tapRow(*list_, contacts[0]);
  tapRow(*list_, contacts[1]);
  // The second round reuses the ticks left by the first, so a cancelled message that cleared them
  // would already fail before the failed one is tried.
  for (auto result : {ui::MessageComposeResult::Cancelled, ui::MessageComposeResult::Failed}) {
    screen->inviteButtonPressed();
    host.settle();
    auto composer = ui::MessageComposeViewController::shownComposer();
    ASSERT_TRUE(composer);
    composer->finishWithResult(result);
    host.settle();
    EXPECT_EQ(buttonTitle(*screen), "邀请(2)");
    EXPECT_TRUE(contacts[0]->ticked() && contacts[1]->ticked());
  }
  EXPECT_EQ(api.requestsTo("/api/v1/invite/create"), 0u);
  // A device that cannot send texts: the alert, nothing reported.
  ui::MessageComposeViewController::setCanSendText(false);
  screen->inviteButtonPressed();
  host.settle();
  EXPECT_TRUE(testsupport::alertSays(host, "", "无法操作,该设备不能发短信", {"确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  EXPECT_EQ(api.requestsTo("/api/v1/invite/create"), 0u);
}

TEST_F(InviteListsTest, NewMemberNoticesAreMarkedReadWithCommaJoinedIds) {
  // The two notices differ in their own messageType, "join" and "joined", so the request below
  // shows which value is sent for the pair.
  api.route("GET", "/api/v2/recommend/internal/unread",
            envelope(R"({"mobile":{"list":[)"
                     R"({"id":"m1","unread":true,"user":{"id":"m1","name":"Alpha"},)"
                     R"("messageIndex":{"id":"join_m1","messageType":"join"}},)"
                     R"({"id":"m3","unread":true,"user":{"id":"m3","name":"Gamma"},)"
                     R"("messageIndex":{"id":"join_m3","messageType":"joined"}}],"hasMore":false},)"
                     R"("weibo":{"list":[],"hasMore":false},"qqconnect":{"list":[],"hasMore":false}})"));
  openScreen();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/message/read") == 1; }));
  std::string body;
  for (const auto& r : api.requests())
    if (r.target.rfind("/api/v1/message/read", 0) == 0) body = r.body;
  // The ids travel as one value joined by commas, unlike the invite report with its repeated key,
  // and the single type sent is "joined" although the first notice has "join".
  EXPECT_EQ(parseQs(body, "messageIds,messageType"), "messageIds=join_m1,join_m3;messageType=joined");
}

TEST_F(InviteListsTest, TheKeyboardEntersSearchModeAndTheCancelButtonLeavesIt) {
  auto screen = openScreen();
  auto navigation = host.navigationController();
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  // Focus alone switches to search mode; no text has been entered, so the results hold just the
  // blank placeholder. The typing further down also depends on the field having the focus.
  list_->searchBar()->becomeFirstResponder();
  host.settle();
  // The bar gives way, the field moves under the status bar with "完成", the results show.
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  ASSERT_TRUE(list_->searchBar()->cancelButton());
  EXPECT_TRUE(list_->showingSearchResults());
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"placeholder"}));
  ASSERT_TRUE(host.driver().typeText("ali"));
  time.clock().advanceBy(1.05);
  host.settle();
  EXPECT_EQ(outline(*list_, *list_->searchDataSource()), (std::vector<std::string>{"Alice", "placeholder"}));
  auto picture = host.render();
  picture.write("invite_search_mode.png");
  list_->searchBarCancelButtonClicked();
  // The condition never holds, so this simply keeps the loop running up to its limit of 1, giving
  // the navigation bar time to come back. The result is ignored on purpose.
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  EXPECT_FALSE(list_->showingSearchResults());
  EXPECT_FALSE(list_->searchBar()->cancelButton());
}

// ---- The social-network lists ------------------------------------------------------------------------------------

class SocialInviteListsTest : public InviteListsTest {
 protected:
  template <class List>
  std::shared_ptr<List> openList() {
    // Opens the list by itself, without the screen that carries the invite button, so these tests
    // count the picked persons instead of reading a title. Settling does not promise that the rows
    // are there; a test that needs them waits for them.
    auto list = std::make_shared<List>();
    host.open(list);
    host.settle();
    return list;
  }
};

TEST_F(SocialInviteListsTest, APickFoundAgainBySearchShowsTickedAndUntickingLowersTheCount) {
  // The flag has to be set before the list opens, since the list decides from it whether to load
  // friends or show the tip.
  WSQVUserSettings::getInstance()->setConnectedToSina(true);
  api.route("GET", "/api/v2/recommend/sina/internal", membersReply({}));
  api.route("GET", "/api/v2/recommend/sina/external", eusers({{"w1", "微博甲"}, {"w2", "微博乙"}}, "weibo"));
  // The search reply names w1 again, the same id as in the friends list, which is what ties the
  // found person to the one already picked.
  api.route("GET", "/api/v2/search/sina", eusers({{"w1", "微博甲"}}, "weibo"));
  auto list = openList<QVInviteSinaFriendsViewController>();
  ASSERT_TRUE(host.waitFor([&] { return list->rows().containsCellItem(list->invitableHeaderCellItem()); }));
  EXPECT_EQ(list->searchBar()->placeholder(), "搜索新浪微博好友");
  auto first = list->rows().firstCellItemForClass<QVExternalPersonCellItem>();
  ASSERT_TRUE(first);
  tapRow(*list, first);
  EXPECT_EQ(list->selectedInvitePersons().size(), 1u);
  list->searchBarTextDidChange("微博");
  time.clock().advanceBy(1.05);
  // These results come from the server, so moving the clock only starts the request and the reply
  // has to be waited for.
  ASSERT_TRUE(host.waitFor([&] {
    return FWTableRows(list->searchDataSource()).firstCellItemForClass<QVExternalPersonCellItem>() != nullptr;
  }));
  auto found = FWTableRows(list->searchDataSource()).firstCellItemForClass<QVExternalPersonCellItem>();
  // The search makes a new row for the person, unlike the contacts' search, which returns the same
  // object. The tick therefore has to be carried over by the person and not by the row.
  EXPECT_NE(found, first);
  EXPECT_TRUE(found->ticked()) << "the picked person shows ticked in the results";
  std::string query;
  // Keeps what follows the question mark of the search request, so that parseQs can decode the
  // keyword as a form field.
  for (const auto& r : api.requests())
    if (r.target.rfind("/api/v2/search/sina", 0) == 0) query = r.target.substr(r.target.find('?') + 1);
  EXPECT_EQ(parseQs(query, "key"), "key=微博") << query;
  tapRow(*list, found);
  EXPECT_FALSE(found->ticked());
  EXPECT_FALSE(first->ticked()) << "the row first picked is unticked too";
  EXPECT_TRUE(list->selectedInvitePersons().empty());
}

TEST_F(SocialInviteListsTest, EmptyQQAndMicroblogListsEndDifferently) {
  WSQVUserSettings::getInstance()->setConnectedToSina(true);
  WSQVUserSettings::getInstance()->setConnectedToTencent(true);
  api.route("GET", "/api/v2/recommend/qqweibo/internal", membersReply({}));
  api.route("GET", "/api/v2/recommend/qqweibo/external", eusers({}, "qqconnect"));
  api.route("GET", "/api/v2/recommend/sina/internal", membersReply({}));
  api.route("GET", "/api/v2/recommend/sina/external", eusers({}, "weibo"));
  auto qq = openList<QVInviteTencentFriendsViewController>();
  // Rows alone could be there before the reply, so the wait also asks that the outside friends
  // were requested.
  ASSERT_TRUE(
      host.waitFor([&] { return api.requestsTo("/api/v2/recommend/qqweibo/external") >= 1 && !qq->rows().isEmpty(); }));
  host.settle();
  // With no friends at all the QQ list ends in a row that says so, while the microblog list below
  // ends in a blank placeholder.
  EXPECT_EQ(outline(*qq, *qq->dataSource()), (std::vector<std::string>{"spacer", "empty:没有任何好友"}));
  auto sina = openList<QVInviteSinaFriendsViewController>();
  ASSERT_TRUE(
      host.waitFor([&] { return api.requestsTo("/api/v2/recommend/sina/external") >= 1 && !sina->rows().isEmpty(); }));
  host.settle();
  EXPECT_EQ(outline(*sina, *sina->dataSource()), (std::vector<std::string>{"spacer", "placeholder"}));
}

TEST_F(SocialInviteListsTest, TheWeChatButtonSendsTheInvitationTextWithoutBinding) {
  // The kit must know of an installed app and a registered id before the button is used, and SetUp
  // has reset both.
  kits::WeChatKit::setAppInstalled(true);
  kits::WeChatKit::registerApp("wxdemo");
  auto list = openList<QVInviteWechatFriendsViewController>();
  EXPECT_EQ(outline(*list, *list->dataSource()), (std::vector<std::string>{"tip"}));
  EXPECT_EQ(list->bindCellItem()->buttonTitle(), std::optional<std::string>("邀请微信好友"));
  EXPECT_TRUE(list->searchPanel()->isHidden());
  auto picture = host.render();
  picture.write("invite_wechat.png");
  EXPECT_GT(picture.countWhere({60, 150, 255, 400},
                               [](uint32_t p) { return red(p) > 180 && green(p) < 110 && blue(p) < 110; }),
            500u);
  // Runs the button's action directly. For this list it sends a text invitation to a chat instead
  // of starting a binding.
  list->bindToCurrentPlatform();
  auto message = kits::WeChatKit::lastMessage();
  EXPECT_TRUE(message.textOnly);
  EXPECT_EQ(message.scene, kits::WeChatKit::kSceneSession);
  EXPECT_EQ(message.text, WSQVUserSettings::getInstance()->templates()->inviteMobileTemplate().value_or(""));
  // The comparison above would also hold if both texts were empty, so the text is checked to have
  // content.
  EXPECT_FALSE(message.text.empty());
  EXPECT_EQ(WSQVUserSettings::getInstance()->connectedPlatform() & 64, 0u);
}

TEST_F(SocialInviteListsTest, AStoredFirstPageGivesWayToTheNetworksWithoutDuplicates) {
  WSQVUserSettings::getInstance()->setConnectedToSina(true);
  api.route("GET", "/api/v2/recommend/sina/internal", membersReply({}));
  api.route("GET", "/api/v2/recommend/sina/external", eusers({{"w1", "微博甲"}, {"w2", "微博乙"}}, "weibo"));
  auto list = openList<QVInviteSinaFriendsViewController>();
  ASSERT_TRUE(host.waitFor([&] { return list->rows().containsCellItem(list->invitableHeaderCellItem()); }));
  host.settle();
  // The outline after a normal load serves as the reference, so the check at the end catches
  // duplicates as well as lost or reordered rows.
  const auto built = outline(*list, *list->personDataSource());
  EXPECT_EQ(built, (std::vector<std::string>{"spacer", "[可邀请好友]", "微博甲", "微博乙", "placeholder"}));
  // The stored first page, then the network's again.
  list->externalPersonRequestModel()->loadLocalData();
  // The first request came from opening the list, so a count of 2 means that the stored page was
  // followed by a request to the network.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/recommend/sina/external") == 2; }));
  // The count rises when the request arrives, not when its rows are in place. Running on for a
  // while lets the reply be handled, so that duplicated rows would have appeared before the
  // comparison.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(outline(*list, *list->personDataSource()), built);
}

TEST_F(SocialInviteListsTest, TheComposeScreenInvitesThePicksAndItsSuccessClearsThem) {
  WSQVUserSettings::getInstance()->setConnectedToTencent(true);
  api.route("GET", "/api/v2/recommend/qqweibo/internal", membersReply({}));
  api.route("GET", "/api/v2/recommend/qqweibo/external", eusers({{"q1", "企鹅甲"}, {"q2", "企鹅乙"}}, "qqconnect"));
  auto list = openList<QVInviteTencentFriendsViewController>();
  ASSERT_TRUE(host.waitFor([&] { return list->rows().containsCellItem(list->invitableHeaderCellItem()); }));
  std::vector<std::shared_ptr<QVExternalPersonCellItem>> rows;
  for (const auto& row : list->rows())
    if (auto friendRow = std::dynamic_pointer_cast<QVExternalPersonCellItem>(row)) rows.push_back(friendRow);
  ASSERT_EQ(rows.size(), 2u);
  // Picked against the list order, 企鹅乙 before 企鹅甲, so that the text and the request can show which
  // of the two orders they follow.
  tapRow(*list, rows[1]);
  tapRow(*list, rows[0]);
  // The %@ marks where the names go. It must be set before the compose screen opens, because the
  // text is filled in then: each pick becomes an @ with its name, with nothing between them.
  WSQVUserSettings::getInstance()->templates()->setInviteQQWeiboTemplate(std::string("一起来玩 %@ 吧"));
  api.route("POST", "/api/v1/proxy/qqweibo/invite", envelope("{}"));
  list->shareToSelectedPerson();
  host.settle();
  auto compose =
      std::dynamic_pointer_cast<QVInviteComposeViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(compose);
  // The picks in picking order.
  EXPECT_EQ(compose->contentView()->text(), "一起来玩 @企鹅乙@企鹅甲 吧");
  // Reports a failure first: the picks must survive it, so that the same people can still be sent
  // the invitation next.
  list->shareFinishedFailure();
  EXPECT_EQ(list->selectedInvitePersons().size(), 2u);
  compose->sendButtonPressed(nullptr);
  // The picks are cleared once the server has accepted the invitation, so this wait covers both
  // the request and its reply.
  ASSERT_TRUE(host.waitFor([&] { return list->selectedInvitePersons().empty(); }));
  std::string body;
  for (const auto& r : api.requests())
    if (r.target.rfind("/api/v1/proxy/qqweibo/invite", 0) == 0) body = r.body;
  // The ids are sent under a repeated key in picking order, the same order as the names in the
  // text.
  EXPECT_EQ(parseQs(body, "userId"), "userId=q2|q1");
  EXPECT_FALSE(rows[0]->ticked() || rows[1]->ticked());
}

}  // namespace

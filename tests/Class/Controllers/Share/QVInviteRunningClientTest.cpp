// The invite screen in the running client against the local service
// (tools/devserver) run as a program, signed in as a demo account: the
// address-book stand-in's contacts uploaded, the settings' "查找和邀请好友"
// row opens the invite screen over those contacts and the service's members
// among them (drawn), a ticked contact is invited by text message through the
// SMS stand-in and the service keeps the report; the new-member notices are
// read and stay read.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/Controllers/Share/QVInviteFriendsRootViewController.h"
#include "Class/Controllers/Share/QVInviteMobileFriendsViewController.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Outbox.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/MessageComposeViewController.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DemoSignIn.h"

namespace {

class InviteStartScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(InviteStartScreen, QVRXBaseViewController)
};

svc::AddressBookPerson bookEntry(int32_t id, const std::string& name, const std::string& phone) {
  svc::AddressBookPerson p;
  p.recordId = id;
  p.name = name;
  p.phoneNumbers = {phone};
  return p;
}

class InviteRunningClient : public devservertest::ServiceSuite<6, 12, 73> {
 protected:
  void SetUp() override {
    ServiceSuite::SetUp();
    ui::AlertView::resetForTesting();
    ui::MessageComposeViewController::resetForTesting();
    ui::MessageComposeViewController::setCanSendText(true);
    svc::AddressBook::resetForTesting();
    svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
    // Two members of the service (seeded with these numbers) and two people who are not.
    svc::AddressBook::setPeople({bookEntry(1, "老同学", "137 1111 2222"), bookEntry(2, "二号", "13900001002"),
                                 bookEntry(3, "小明", "13733334444"), bookEntry(4, "三号", "+86 139 0000 1003")});
    QVAddressBookManager::getInstance()->resetForTesting();
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    host = std::make_unique<testsupport::ScreenHost>();
    auto first = std::make_shared<InviteStartScreen>();
    host->open(first);
    // The demo account has its phone bound: the sign-in says so.
    ASSERT_TRUE(testsupport::signInDemoThroughLogin(
        *host, first, "13800000001", [] { return WSQVUserSettings::getInstance()->connectedToMobile(); }, 120));
    me_ = WSQVAccountItem::getInstance()->uid().value_or("");
    delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::make();
    delegate->setStartScreenMaker([this] { return tabs; });
    delegate->setMainTabViewController(tabs);
    root = delegate->navigationController();
    host->window().setRootViewController(root);
    host->settle();
  }
  void TearDown() override {
    host->window().setRootViewController(nullptr);
    host.reset();
    QVAddressBookManager::getInstance()->removeLocalAddreessbook();
    WSQVUserSettings::getInstance()->setLastUploadAddressTime(std::nullopt);
    svc::AddressBook::resetForTesting();
    ui::MessageComposeViewController::resetForTesting();
    ServiceSuite::TearDown();
  }
  // The outbox's files whose names end so.
  static std::vector<std::string> outboxFiles(const std::string& ending) {
    std::vector<std::string> out;
    for (const auto& name :
         fnd::FileManager::contentsOfDirectory(fnd::Outbox::folder()).value_or(std::vector<std::string>{}))
      if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        out.push_back(fnd::Outbox::folder() + "/" + name);
    return out;
  }
  std::string q1(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? "" : rows.front();
  }

  std::unique_ptr<testsupport::ScreenHost> host;
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;
  std::shared_ptr<QVRXNavigationController> root;
  std::string me_;
};

TEST_F(InviteRunningClient, TheSettingsEntryOpensTheInviteScreenAndAnInvitationIsSentAndReported) {
  ASSERT_TRUE(WSQVUserSettings::getInstance()->connectedToMobile()) << "the demo account signs in by phone";
  // The address book's first change record (the main tabs start it once the
  // location is known): a full upload.
  QVAddressBookManager::getInstance()->getAddressbookChangeRecord();
  ASSERT_TRUE(host->waitFor([&] { return q1("SELECT COUNT(*) FROM contacts WHERE user_id=" + me_) == "4"; }, 30))
      << service().log();

  // The demo account follows every member; one of them it no longer does: a new-member notice.
  const std::string two = q1("SELECT id FROM users WHERE mobile='13900001002'");
  const std::string three = q1("SELECT id FROM users WHERE mobile='13900001003'");
  ASSERT_TRUE(service().execute("DELETE FROM follows WHERE follower=" + me_ + " AND followee=" + two));

  // The settings, opened as the own tab's button opens them, and their invite row.
  auto settings = std::make_shared<QVMainSettingsViewController>();
  root->pushViewController(settings, false);
  host->settle();
  std::shared_ptr<FWTableCellItem> inviteRow;
  long inviteIndex = -1;
  for (uint64_t i = 0; i < settings->rows().cellItemsCount(); ++i) {
    auto item = std::dynamic_pointer_cast<QVDefaultCellItem>(settings->rows().cellItemForRow(i));
    if (item && item->titleString() == std::optional<std::string>("查找和邀请好友")) {
      inviteRow = item;
      inviteIndex = static_cast<long>(i);
    }
  }
  ASSERT_TRUE(inviteRow);
  auto table = settings->tableView();
  const ui::Rect rect = table->convertRectToView(table->rectForRowAtIndexPath({0, inviteIndex}), nullptr);
  host->driver().tap({rect.midX(), rect.midY()});
  std::shared_ptr<QVInviteFriendsRootViewController> screen;
  ASSERT_TRUE(host->waitFor(
      [&] {
        screen = std::dynamic_pointer_cast<QVInviteFriendsRootViewController>(root->topViewController());
        return screen != nullptr;
      },
      10));
  auto list = std::dynamic_pointer_cast<QVInviteMobileFriendsViewController>(screen->visibleInviteList());
  ASSERT_TRUE(list);
  // Complete: the notices known (their reply loads the members once more) and the list rebuilt.
  ASSERT_TRUE(host->waitFor(
      [&] {
        const auto& unread = screen->internalUnreadRequestModel();
        return unread && unread->unreadItemsAlreadyGot() && list->internalRequestHasAlreayGetResult() &&
               !list->internalPersonRequestModel()->inProgress() &&
               list->rows().containsCellItem(list->invitableHeaderCellItem());
      },
      30))
      << service().log();
  host->settle();
  EXPECT_EQ(screen->title(), "查找和邀请好友");

  // Members: the two seeded people whose numbers are in the book, by their names on the service.
  std::vector<std::string> members;
  for (const auto& row : list->notYetFollowedPersons()) members.push_back(row->personItem()->qvId().value_or(""));
  for (const auto& row : list->alreadyFollowedPersons()) members.push_back(row->personItem()->qvId().value_or(""));
  EXPECT_EQ(members, (std::vector<std::string>{two, three})) << list->rows().cellItemsCount();
  std::vector<std::string> contacts;
  std::shared_ptr<QVAddressbookPersonCellItem> xiaoming;
  for (const auto& row : list->rows()) {
    if (auto c = std::dynamic_pointer_cast<QVAddressbookPersonCellItem>(row)) {
      contacts.push_back(c->contact()->name());
      if (c->contact()->name() == "小明") xiaoming = c;
    }
  }
  // Under 可邀请好友 the contacts who are not members, each once; the members are listed as members only.
  std::sort(contacts.begin(), contacts.end());
  EXPECT_EQ(contacts, (std::vector<std::string>{"小明", "老同学"}));
  ASSERT_TRUE(xiaoming);

  // What a person sees: the search field, rows of dark names, the title bar.
  auto picture = host->render();
  picture.write("invite_screen.png");
  EXPECT_GT(picture.countWhere({60, 180, 200, 400},
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 return red(p) < 110 && green(p) < 110 && blue(p) < 110;
                               }),
            300u);
  EXPECT_EQ(screen->inviteButtonItem()->title(), "邀请(0)");

  // Tick 小明 by tapping the row, then the invite button.
  auto ltable = list->tableView();
  const long index = static_cast<long>(list->rows().rowIndexForCellItem(xiaoming));
  ltable->scrollToRowAtIndexPath({0, index}, ui::TableViewScrollPosition::Middle, false);
  host->settle();
  const ui::Rect rowRect = ltable->convertRectToView(ltable->rectForRowAtIndexPath({0, index}), nullptr);
  host->driver().tap({rowRect.midX(), rowRect.midY()});
  host->waitFor([] { return false; }, 0.5);
  EXPECT_TRUE(xiaoming->ticked());
  // The red tick in the row's box, as drawn.
  EXPECT_GT(host->render().countWhere({rowRect.maxX() - 50, rowRect.minY(), 50, rowRect.height()},
                                      [](uint32_t p) {
                                        using namespace testsupport::pixels;
                                        return red(p) > 180 && green(p) < 110 && blue(p) < 110;
                                      }),
            100u);
  EXPECT_EQ(screen->inviteButtonItem()->title(), "邀请(1)");
  host->render().write("invite_screen_ticked.png");
  screen->inviteButtonPressed();
  host->settle();
  auto composer = ui::MessageComposeViewController::shownComposer();
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->recipients(), (std::vector<std::string>{"13733334444"}));
  host->render().write("invite_sms_composer.png");
  composer->finishWithResult(ui::MessageComposeResult::Sent);
  // The text message in the outbox reads as a sentence: the service's invitation with its link, no placeholder.
  const auto sent = outboxFiles("-sms-text.json");
  ASSERT_EQ(sent.size(), 1u);
  const fnd::Bytes bytes = fnd::FileManager::readFile(sent.front()).value_or(fnd::Bytes{});
  const fnd::Value message = fnd::parseJson(std::string(bytes.begin(), bytes.end()));
  const std::string text = message["text"].string();
  EXPECT_EQ(text.find("%@"), std::string::npos) << text;
  EXPECT_NE(text.find("http://127.0.0.1:" + std::to_string(service().httpPort()) + "/download"), std::string::npos)
      << text;
  EXPECT_EQ(message["recipients"][0].string(), "13733334444");
  ASSERT_TRUE(host->waitFor(
      [&] { return q1("SELECT invitee FROM invites WHERE network='mobile' AND user_id=" + me_) == "13733334444"; }, 30))
      << service().log();
  EXPECT_EQ(screen->inviteButtonItem()->title(), "邀请(0)");

  // The new-member notices of the address book were marked read, and stay read.
  EXPECT_EQ(q1("SELECT group_concat(message_id, ',') FROM (SELECT message_id FROM notice_reads WHERE user_id=" + me_ +
               " ORDER BY message_id)"),
            "join_" + two);
  EXPECT_EQ(std::string(list->notYetFollowedPersons().front()->personItem()->qvId().value_or("")), two);
}

}  // namespace

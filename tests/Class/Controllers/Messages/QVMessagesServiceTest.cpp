// The messages screens in the running client against the local service, with
// two demo accounts: a profile's message button opens the conversation with
// that person; a text typed and sent there is stored by the service for the
// other account; the other account's answer arrives in the 6-second poll;
// the own tab's message button opens the inbox, whose "聊天" tab lists the
// conversation with its latest message; drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Class/Controllers/Messages/QVMessageRootViewController.h"
#include "Class/Controllers/Messages/QVPMSessionCellItem.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Publish/JXCustomKeyboardCViewController.h"
#include "Class/Controllers/Publish/JXCustomKeyboardToolbar.h"
#include "Class/Controllers/Publish/JXStikerCells.h"
#include "Class/Controllers/Publish/JXStikerPageCViewController.h"
#include "Class/RUXI-Common/Lists/QVCollectionView.h"
#include "Platform/Foundation/ComposedCharacters.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageListViewController.h"
#include "Class/Controllers/Messages/JXPMComposeToolBar.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Messages/MessagesTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace servicetest {

bool pmGreen(uint32_t p) {
  return std::abs(testsupport::pixels::red(p) - 162) < 8 && std::abs(testsupport::pixels::green(p) - 232) < 8 &&
         std::abs(testsupport::pixels::blue(p) - 93) < 8;
}

class MessagesOnTheService : public testsupport::ServiceScreenTest<8, 20, 110> {
 protected:
  ~MessagesOnTheService() override {
    QVDataHelper::getInstance()->resetForTesting();
    messagestest::signOut();
  }
  void SetUp() override {
    ServiceScreenTest::SetUp();
    WSDownloadCache::getInstance()->reset();
  }
  std::shared_ptr<ui::ViewController> top() const { return host.navigationController()->topViewController(); }
  static size_t messageRows(const QVPMSessionDetailViewController& screen) {
    return screen.rows().objectsOfClass<QVPrivateMessageItem>().size();
  }
};

TEST_F(MessagesOnTheService, TwoDemoAccountsWriteToEachOther) {
  const std::string me = signInDemo("13800000001");
  ASSERT_FALSE(me.empty());
  devservertest::RawApi other = devservertest::demoApi(service_->httpPort(), "13800000002");
  ASSERT_FALSE(other.token().empty());
  const auto otherId = service_->query("SELECT id FROM users WHERE mobile='13800000002'");
  ASSERT_EQ(otherId.size(), 1u);
  const auto otherName = service_->query("SELECT name FROM users WHERE id=" + otherId.front());

  // The other person's profile, and its message button.
  auto person = std::make_shared<QVPersonItem>();
  person->setQvId(otherId.front());
  person->setName(otherName.front());
  host.open(QVProfileRootViewController::initWithPersonItem(person));
  auto profile = std::dynamic_pointer_cast<QVProfileRootViewController>(top());
  ASSERT_TRUE(profile);
  profile->pmButtonPressed(nullptr);
  std::shared_ptr<QVPMSessionDetailViewController> chat;
  ASSERT_TRUE(host.waitFor([&] {
    chat = std::dynamic_pointer_cast<QVPMSessionDetailViewController>(top());
    return chat != nullptr;
  }));
  ASSERT_TRUE(chat->personItem());
  EXPECT_EQ(chat->personItem()->qvId(), otherId.front());
  EXPECT_EQ(chat->title(), otherName.front());
  host.waitFor([] { return false; }, 2);

  // Typed and sent from the input bar: the other account finds it at the service.
  host.driver().tapView(*chat->toolbar()->textView());
  host.driver().typeText("今晚一起听歌吗");
  host.driver().pressReturn();
  ASSERT_TRUE(host.waitFor([&] {
    auto last = chat->rows().objectsOfClass<QVPrivateMessageItem>();
    return !last.empty() && last.back()->message() == "今晚一起听歌吗" && !last.back()->isFake();
  }));
  auto theirs = other.get("/api/v2/inbox/session/messages?count=20&user=" + me);
  ASSERT_EQ(theirs.code(), 200);
  EXPECT_EQ(theirs.body["response"]["pmsgs"]["list"][0]["msg"].string(), "今晚一起听歌吗");

  // Their answer arrives with the next poll.
  ASSERT_EQ(other.post("/api/v1/inbox/session/message", {{"user", me}, {"message", "好呀，八点"}}).code(), 200);
  const size_t before = messageRows(*chat);
  const double end = time.now() + 6.5;
  host.waitFor([&] { return time.now() >= end; }, 8);
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*chat) == before + 1; }));
  EXPECT_EQ(chat->rows().objectsOfClass<QVPrivateMessageItem>().back()->message(), "好呀，八点");
  host.driver().pressReturn();  // the empty field sends nothing
  host.settle();
  auto picture = host.render();
  picture.write("two-accounts");
  // The user's green bubble on the right, the answer's white one on the left above the bar.
  EXPECT_GT(picture.countWhere({187, 64, 188, 560}, pmGreen), 500u);
  EXPECT_GT(picture.countWhere({60, 64, 120, 560}, [](uint32_t p) { return testsupport::pixels::red(p) < 100; }), 30u);

  // From the emoji panel: a key typed after 998 characters makes 1000 UTF-16 units (about 9 KB
  // once percent-encoded), sent with the panel's send button; the other account reads it whole.
  host.driver().tapView(*chat->toolbar()->switchKeyboardButton());
  host.waitFor([] { return false; }, 0.3);
  std::string longText;
  for (int i = 0; i < 998; ++i) longText += "字";
  chat->toolbar()->textView()->setText(longText);
  auto keyboard = chat->cunstomKeyBoardController();
  auto pageCell = std::dynamic_pointer_cast<JXStikerPageCCell>(
      keyboard->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(pageCell);
  auto key =
      pageCell->collectionViewController()->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(4, 0));
  ASSERT_TRUE(key);
  host.driver().tapView(*key);
  host.settle();
  const std::string sent = longText + fnd::composedCharacterSequences(NSStringRUXI::allEmoji())[4];
  ASSERT_EQ(chat->toolbar()->textView()->text(), sent);
  host.driver().tapView(*keyboard->toolbar()->sendButton());
  ASSERT_TRUE(host.waitFor([&] {
    auto last = chat->rows().objectsOfClass<QVPrivateMessageItem>();
    return !last.empty() && last.back()->message() == sent && !last.back()->isFake();
  })) << service_->log();
  theirs = other.get("/api/v2/inbox/session/messages?count=20&user=" + me);
  ASSERT_EQ(theirs.code(), 200);
  EXPECT_TRUE(theirs.body["response"]["pmsgs"]["list"][0]["msg"].string() == sent);
  host.render().write("long-message-from-the-panel");

  // The own tab's message button opens the inbox; its "聊天" tab lists the conversation.
  auto tab = std::make_shared<QVMyProfileViewController>();
  host.open(tab);
  tab->messageButtonPressed(nullptr);
  std::shared_ptr<QVMessageRootViewController> inbox;
  ASSERT_TRUE(host.waitFor([&] {
    inbox = std::dynamic_pointer_cast<QVMessageRootViewController>(top());
    return inbox != nullptr;
  }));
  inbox->viewPagerDidChangeTabToIndex(*inbox->viewPager(), 1);
  auto list = std::dynamic_pointer_cast<QVPrivateMessageListViewController>(inbox->viewControllerForIndex(1));
  ASSERT_TRUE(list);
  std::shared_ptr<QVPMSessionCellItem> row;
  ASSERT_TRUE(host.waitFor([&] {
    for (const auto& session : list->rows().objectsOfClass<QVPMSessionItem>()) {
      if (session->personItem() && session->personItem()->qvId() == otherId.front()) return true;
    }
    return false;
  }));
  for (uint64_t i = 0; i < list->rows().cellItemsCount(); ++i) {
    auto r = std::dynamic_pointer_cast<QVPMSessionCellItem>(list->rows().cellItemForRow(i));
    if (r && r->pmSessionItem()->personItem()->qvId() == otherId.front()) row = r;
  }
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->descriptionString() == sent) << "the latest message, the long one";
  host.waitFor([] { return false; }, 1);
  host.render().write("inbox-chats");
}

}  // namespace servicetest

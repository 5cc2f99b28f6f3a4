// The conversation's emoji panel against the loopback API: made once the
// screen appears (transparent, below the table), raised by the bar's switch
// button with the bar riding on it; its keys type at the caret, its delete key
// takes back one whole character (an emoji's surrogate pair, a joined family)
// and its send button follows the trimmed text and sends as the return key
// does (the form read back with Python); a drag lowers it; drawn and checked
// by pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Messages/JXPMComposeToolBar.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/Controllers/Publish/JXCustomKeyboardCViewController.h"
#include "Class/Controllers/Publish/JXCustomKeyboardToolbar.h"
#include "Class/Controllers/Publish/JXStikerCells.h"
#include "Class/Controllers/Publish/JXStikerPageCViewController.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVCollectionView.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/ComposedCharacters.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Messages/MessagesTestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace emojipaneltest {

constexpr const char* kMessagesPath = "/api/v2/inbox/session/messages";
constexpr const char* kSendTextPath = "/api/v1/inbox/session/message";
constexpr const char* kOnePage =
    R"({"meta":{"status":200,"msg":"OK"},"response":{"pmsgs":{"list":[{"id":"10","type":"text","msg":"在吗",)"
    R"("sender":{"id":"u2","name":"小雨"},"createTime":1700000000000}],"hasMore":false}}})";

class QVPMSessionEmojiPanelTest : public testsupport::ScreenTest {
 protected:
  QVPMSessionEmojiPanelTest() {
    messagestest::signInAs("me", "我");
    WSDownloadCache::getInstance()->reset();
    TZAlertCenter::resetForTesting();
    WSQVUserSettings::getInstance()->setEmotionTabIndex(0);
  }
  ~QVPMSessionEmojiPanelTest() override { messagestest::signOut(); }

  std::shared_ptr<QVPMSessionDetailViewController> openConversation() {
    api.route("GET", kMessagesPath, kOnePage);
    auto partner = std::make_shared<QVPersonItem>();
    partner->setQvId("u2");
    partner->setName("小雨");
    auto screen = std::make_shared<QVPMSessionDetailViewController>();
    screen->setPersonItem(partner);
    host.open(screen);
    host.waitFor([&] { return messageRows(*screen) == 1; });
    host.settle();
    return screen;
  }
  // Lets the panel's 0.25-s moves end on the clock.
  void runFor(double seconds) {
    const double end = time.now() + seconds;
    host.waitFor([&] { return time.now() >= end; }, seconds + 1);
    host.settle();
  }
  static size_t messageRows(const QVPMSessionDetailViewController& screen) {
    return screen.rows().objectsOfClass<QVPrivateMessageItem>().size();
  }
  // The window point of a key of the panel's first page (20 is delete).
  static ui::Point keyCenter(const JXCustomKeyboardCViewController& keyboard, long key) {
    auto pageCell = std::dynamic_pointer_cast<JXStikerPageCCell>(
        keyboard.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
    EXPECT_TRUE(pageCell);
    if (!pageCell) return {};
    auto cell =
        pageCell->collectionViewController()->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(key, 0));
    EXPECT_TRUE(cell);
    if (!cell) return {};
    const ui::Rect f = cell->convertRectToView(cell->bounds(), nullptr);
    return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
  }
  void tapKey(const JXCustomKeyboardCViewController& keyboard, long key) {
    host.driver().tap(keyCenter(keyboard, key));
    host.settle();
  }
  static bool isRed(uint32_t p) {
    return testsupport::pixels::red(p) > 170 && testsupport::pixels::green(p) < 110 &&
           testsupport::pixels::blue(p) < 110;
  }
  static bool colourful(uint32_t p) { return testsupport::pixels::isColourful(p); }
  static bool sendEnabled(JXCustomKeyboardCViewController& keyboard) {
    return keyboard.toolbar()->sendButton()->isEnabled();
  }
  // The form field "message" of a urlencoded body, decoded by Python: "<UTF-16 units>|<text>".
  std::string formMessage(const std::string& body) {
    const std::string scratch = home.path() + "/form.txt";
    std::ofstream(scratch, std::ios::binary) << body;
    auto lines = messagestest::pythonLines(
        "import sys,urllib.parse\n"
        "m=urllib.parse.parse_qs(open(sys.argv[1],encoding='utf-8').read())['message'][0]\n"
        "print(len(m.encode('utf-16-le'))//2)\n"
        "print(m)\n",
        scratch);
    return lines.size() == 2 ? lines[0] + "|" + lines[1] : "";
  }
};

TEST_F(QVPMSessionEmojiPanelTest, PanelWaitsHiddenThenRisesUnderTheBarAndADragLowersIt) {
  auto screen = openConversation();
  auto& bar = *screen->toolbar();
  const double viewHeight = screen->view()->bounds().height();
  // Made at the first appearance: transparent, 216 high, at the table's height (out of sight).
  auto keyboard = screen->cunstomKeyBoardController();
  ASSERT_TRUE(keyboard);
  auto panel = keyboard->view();
  EXPECT_EQ(panel->superview().get(), screen->view().get());
  EXPECT_DOUBLE_EQ(panel->frame().height(), 216);
  EXPECT_DOUBLE_EQ(panel->frame().minY(), UIViewTools::height(*screen->tableView()));
  EXPECT_DOUBLE_EQ(panel->alpha(), 0);
  EXPECT_EQ(keyboard->keyboardToolBarType(), 1u);
  EXPECT_FALSE(keyboard->sendButtonHidden());
  EXPECT_EQ(screen->cunstomKeyBoardController(), keyboard) << "one keyboard per screen";
  EXPECT_FALSE(screen->keboardHasShow());

  // The switch button raises the panel over 0.25 s and the bar rides on it.
  host.driver().tapView(*bar.switchKeyboardButton());
  runFor(0.3);
  EXPECT_EQ(bar.inputType(), JXComposeToolBar::kInputTypeEmoji);
  EXPECT_DOUBLE_EQ(panel->frame().minY(), viewHeight - 216);
  EXPECT_DOUBLE_EQ(panel->alpha(), 1);
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), viewHeight - 216);
  EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, 216 + 44);
  EXPECT_TRUE(screen->keboardHasShow());
  EXPECT_FALSE(bar.textView()->isEditingText()) << "no system keyboard under the panel";
  EXPECT_FALSE(sendEnabled(*keyboard)) << "nothing typed yet";

  auto up = host.render();
  up.write("emoji-panel");
  // The emoji of the first page in colour across the panel's grid, the keyboard grey around them,
  // the bar's white text box just above the panel, the send button at the right of the panel's foot.
  EXPECT_GT(up.countWhere({0, viewHeight - 216 + 15, 375, 146}, colourful), 500u);
  EXPECT_TRUE(up.isNear({3, viewHeight - 216 + 8}, 0xFAFAFA, 4));
  EXPECT_TRUE(up.isNear({100, viewHeight - 216 - 22}, 0xFFFFFF, 3));
  EXPECT_LT(up.countWhere({375 - 60, viewHeight - 40, 60, 40}, isRed), 20u) << "发送, grey while nothing is typed";
  EXPECT_GT(
      up.countWhere({375 - 60, viewHeight - 40, 60, 40}, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }),
      20u)
      << "发送";
  // Nothing of the panel showed before it rose: the conversation's background was there.
  EXPECT_LT(up.countWhere({0, 64, 375, 200}, colourful), 50u);

  // A drag of the conversation lowers the panel and the bar.
  host.driver().drag({187, 200}, {187, 260});
  runFor(0.3);
  EXPECT_FALSE(screen->keboardHasShow());
  EXPECT_DOUBLE_EQ(panel->frame().minY(), viewHeight);
  EXPECT_DOUBLE_EQ(panel->alpha(), 0);
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), viewHeight);
  EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, 44);
  EXPECT_EQ(bar.inputType(), JXComposeToolBar::kInputTypeEmoji) << "the bar keeps its input type";
  auto down = host.render();
  down.write("emoji-panel-lowered");
  EXPECT_LT(down.countWhere({0, viewHeight - 216 + 15, 375, 146}, colourful),
            up.countWhere({0, viewHeight - 216 + 15, 375, 146}, colourful) / 10);

  // Tapping into the text brings the system keyboard, and the panel stays away.
  host.driver().tapView(*bar.textView());
  host.settle();
  EXPECT_EQ(bar.inputType(), JXComposeToolBar::kInputTypeText);
  EXPECT_DOUBLE_EQ(panel->alpha(), 0);
  EXPECT_DOUBLE_EQ(panel->frame().minY(), viewHeight);
}

TEST_F(QVPMSessionEmojiPanelTest, KeysTypeAtTheCaretDeleteTakesWholeCharactersAndSendFollowsTheText) {
  auto screen = openConversation();
  auto& bar = *screen->toolbar();
  auto& field = *bar.textView()->internalTextView();
  auto keyboard = screen->cunstomKeyBoardController();
  const auto emoji = fnd::composedCharacterSequences(NSStringRUXI::allEmoji());
  ASSERT_EQ(emoji.size(), 60u);
  bar.textView()->setText("你好");
  field.setSelectedRange({1, 0});
  host.driver().tapView(*bar.switchKeyboardButton());
  host.settle();
  EXPECT_TRUE(sendEnabled(*keyboard)) << "the text typed before counts";

  // A key types its emoji at the caret, and the caret follows it.
  tapKey(*keyboard, 0);
  EXPECT_EQ(bar.textView()->text(), "你" + emoji[0] + "好");
  EXPECT_EQ(field.selectedRange().location, 3u);
  tapKey(*keyboard, 5);
  EXPECT_EQ(bar.textView()->text(), "你" + emoji[0] + emoji[5] + "好");
  EXPECT_TRUE(sendEnabled(*keyboard));
  // Delete takes back the emoji before the caret whole (two UTF-16 units), then the character.
  tapKey(*keyboard, 20);
  EXPECT_EQ(bar.textView()->text(), "你" + emoji[0] + "好");
  tapKey(*keyboard, 20);
  EXPECT_EQ(bar.textView()->text(), "你好");
  EXPECT_EQ(field.selectedRange().location, 1u);
  tapKey(*keyboard, 20);
  EXPECT_EQ(bar.textView()->text(), "好");
  tapKey(*keyboard, 20);
  EXPECT_EQ(bar.textView()->text(), "好") << "nothing before the caret";
  EXPECT_TRUE(sendEnabled(*keyboard));

  // A joined emoji typed elsewhere goes at once; the text stays valid UTF-8 throughout.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  bar.textView()->setText(" a" + family);
  tapKey(*keyboard, 20);
  EXPECT_EQ(bar.textView()->text(), " a");
  EXPECT_TRUE(sendEnabled(*keyboard));
  // Deleting the last character that is not blank turns send off.
  tapKey(*keyboard, 20);
  EXPECT_EQ(bar.textView()->text(), " ");
  EXPECT_FALSE(sendEnabled(*keyboard)) << "blanks only";
  ASSERT_TRUE(host.finishAnimations());
  auto off = host.render();
  off.write("emoji-panel-send-off");
  tapKey(*keyboard, 20);
  EXPECT_EQ(bar.textView()->text(), "");
  EXPECT_FALSE(sendEnabled(*keyboard));
  tapKey(*keyboard, 2);
  EXPECT_TRUE(sendEnabled(*keyboard));
  ASSERT_TRUE(host.finishAnimations());
  auto on = host.render();
  on.write("emoji-panel-send-on");
  // The enabled send button is red, the disabled one grey.
  const ui::Rect send{375 - 60, screen->view()->bounds().height() - 40, 60, 40};
  EXPECT_GT(on.countWhere(send, isRed), 500u);
  EXPECT_LT(off.countWhere(send, isRed), 20u);
  EXPECT_TRUE(fnd::isValidUtf8(bar.textView()->text()));
}

TEST_F(QVPMSessionEmojiPanelTest, SendButtonSendsTheTrimmedTextAsTheReturnKeyDoes) {
  const auto emoji = fnd::composedCharacterSequences(NSStringRUXI::allEmoji());
  const std::string sent = "好的 " + emoji[1] + emoji[7];
  api.route("POST", kSendTextPath,
            R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"11","type":"text","msg":")" + sent +
                R"(","sender":{"id":"me"},"createTime":1700000060000}})");
  auto screen = openConversation();
  auto& bar = *screen->toolbar();
  auto keyboard = screen->cunstomKeyBoardController();
  host.driver().tapView(*bar.switchKeyboardButton());
  host.settle();
  bar.textView()->setText("  好的 ");
  tapKey(*keyboard, 1);
  tapKey(*keyboard, 7);
  auto send = keyboard->toolbar()->sendButton();
  const ui::Rect sendFrame = send->convertRectToView(send->bounds(), nullptr);
  host.driver().tap({sendFrame.origin.x + 30, sendFrame.origin.y + 20});
  host.settle();
  EXPECT_EQ(bar.textView()->text(), "") << "the field empties";
  EXPECT_FALSE(sendEnabled(*keyboard)) << "and send goes off with it";
  ASSERT_EQ(messageRows(*screen), 2u);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSendTextPath) == 1; }));
  EXPECT_EQ(formMessage(api.requests().back().body), std::to_string(fnd::utf16Length(sent)) + "|" + sent);
  auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
  ASSERT_TRUE(host.waitFor([&] { return !row->message()->isFake(); }));
  EXPECT_TRUE(screen->keboardHasShow()) << "the panel stays up for the next message";
  host.settle();
  auto picture = host.render();
  picture.write("emoji-panel-sent");
  // The sent emoji in the user's bubble on the right, above the panel.
  const double panelTop = screen->view()->bounds().height() - 216;
  auto yellow = [](uint32_t p) {
    return testsupport::pixels::red(p) > 200 && testsupport::pixels::green(p) > 150 &&
           testsupport::pixels::blue(p) < 100;
  };
  EXPECT_GT(picture.countWhere({187, 64, 188, panelTop - 44 - 64}, yellow), 100u);

  // A blank text on the send button: the toast, nothing sent.
  bar.textView()->setText(" \n ");
  keyboard->toolbar()->sendButtonPressed();
  host.settle();
  EXPECT_TRUE(testsupport::toastReads(host, QVPMSessionDetailViewController::kBlankTextTip));
  EXPECT_EQ(api.requestsTo(kSendTextPath), 1u);
}

}  // namespace emojipaneltest

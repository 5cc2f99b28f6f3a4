// The conversation's input bar against the loopback API: the send key's
// checks (blanks, 1000 UTF-16 units sent, 1001 refused with the text kept),
// the bar riding on the keyboard and lowered by a drag of the conversation,
// and photos from the album sent at most 640 points wide (the uploaded JPEG
// read back with djpeg), the sheet offering the camera only with one; drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Class/Controllers/Messages/JXPMComposeToolBar.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/ImagePickerController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Services/Camera.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Messages/MessagesTestSupport.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenTest.h"

namespace inputbartest {

// These paths serve twice: api.route answers requests to them and api.requestsTo counts how many
// arrived.
constexpr const char* kMessagesPath = "/api/v2/inbox/session/messages";
constexpr const char* kSendTextPath = "/api/v1/inbox/session/message";
constexpr const char* kSendImagePath = "/api/v1/inbox/session/image";
// One text message from partner u2 with hasMore false, so an opened conversation settles at
// exactly one message row. The counts of 2 in the tests below are this row plus the one just sent.
constexpr const char* kOnePage =
    R"({"meta":{"status":200,"msg":"OK"},"response":{"pmsgs":{"list":[{"id":"10","type":"text","msg":"在吗",)"
    R"("sender":{"id":"u2","name":"小雨"},"createTime":1700000000000}],"hasMore":false}}})";

// Joins n copies of s; zero or a negative n gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The form field "message" of a urlencoded body, decoded (Python's urllib):
// "<UTF-16 units>|<text>".
std::string formMessage(const std::string& body, const std::string& scratch) {
  // Python decodes the form and prints two lines, the length and the text. The length is the
  // UTF-16-LE byte count halved, so an emoji of four bytes counts as 2.
  auto lines = messagestest::pythonLines(
      "import sys,urllib.parse\n"
      "d=urllib.parse.parse_qs(open(sys.argv[1],encoding='utf-8').read())\n"
      "m=d['message'][0]\n"
      "print(len(m.encode('utf-16-le'))//2)\n"
      "print(m)\n",
      [&] {
        // The temporary stream closes at the end of this statement, so the whole body is on disk
        // before the path is returned and Python opens it.
        std::ofstream(scratch, std::ios::binary) << body;
        return scratch;
      }());
  // Anything other than two lines gives an empty result, which no expected value equals. A message
  // with a line break inside would print a third line and end up here too.
  return lines.size() == 2 ? lines[0] + "|" + lines[1] : "";
}

// Base for the tests that open a conversation on the test host; host, api, home and time are
// inherited from ScreenTest. Its constructor and destructor handle state that outlives a single
// test: the signed-in account, the download cache, the toast centre and the photo and camera
// folders.
class QVPMSessionInputBarTest : public testsupport::ScreenTest {
 protected:
  QVPMSessionInputBarTest() {
    // The id "me" is also the sender id in the canned send replies, so a sent message comes back
    // as the user's own.
    messagestest::signInAs("me", "我");
    WSDownloadCache::getInstance()->reset();
    TZAlertCenter::resetForTesting();
  }
  ~QVPMSessionInputBarTest() override {
    messagestest::signOut();
    // Both folders are set through static calls and not held by this object, so they are set again
    // here; otherwise the next test would start with a folder from this test's home.
    svc::PhotoLibrary::setFolder("");
    svc::Camera::setFolder("");
  }
  // The route is registered and the partner set before the screen opens, so the first page request
  // has its answer ready. The result of the wait is not passed on, so a test that depends on the
  // loaded row asserts the count itself.
  std::shared_ptr<QVPMSessionDetailViewController> openConversation() {
    api.route("GET", kMessagesPath, kOnePage);
    auto partner = std::make_shared<QVPersonItem>();
    partner->setQvId("u2");
    partner->setName("小雨");
    auto screen = std::make_shared<QVPMSessionDetailViewController>();
    screen->setPersonItem(partner);
    host.open(screen);
    host.waitFor([&] { return messageRows(*screen) == 1; });
    return screen;
  }
  void runFor(double seconds) {
    const double end = time.now() + seconds;
    host.waitFor([&] { return time.now() >= end; }, seconds + 1);
  }
  // Counts the message items among the list's rows; rows holding other kinds of object do not add
  // to the number.
  static size_t messageRows(const QVPMSessionDetailViewController& screen) {
    return screen.rows().objectsOfClass<QVPrivateMessageItem>().size();
  }
  // Replaces the field's text as a paste does and presses the return key.
  void sendTyped(QVPMSessionDetailViewController& screen, const std::string& text) {
    // Paste and return name no target and go to the field being edited, so the caller has to tap
    // the text view first.
    auto& field = *screen.toolbar()->textView();
    // Text that was refused stays in the field, so without this the next paste would be added to
    // it.
    field.setText("");
    host.driver().pasteText(text);
    host.driver().pressReturn();
    host.settle();
  }
};

TEST_F(QVPMSessionInputBarTest, SendKeyChecksTheTrimmedText) {
  auto screen = openConversation();
  ASSERT_EQ(messageRows(*screen), 1u);
  // Gives the field the focus that each sendTyped call below relies on.
  host.driver().tapView(*screen->toolbar()->textView());
  ASSERT_TRUE(screen->toolbar()->textView()->isEditingText());

  // Only spaces and line breaks, so nothing is left after trimming: a tip has to show and no row
  // may be added.
  sendTyped(*screen, "  \n \n  ");
  // The toast as drawn while it shows is the one the toast centre draws for
  // the tip over the same screen.
  const auto blankToast = testsupport::shownToast(host.window());
  EXPECT_FALSE(blankToast.empty());
  EXPECT_EQ(messageRows(*screen), 1u);
  EXPECT_TRUE(blankToast == testsupport::toastOf(host.window(), QVPMSessionDetailViewController::kBlankTextTip))
      << "the blank-text tip";
  // Lets the first tip finish, so that the next picture taken holds the second tip and not this
  // one.
  testsupport::toastsDone();

  // 1001 UTF-16 units (an emoji counts two) are refused and stay in the field.
  const std::string tooLong = "a" + repeat("😀", 500);
  // The text is 1 + 500 × 2 = 1001 units but only 501 code points, so a limit that counted code
  // points would wrongly let it through.
  sendTyped(*screen, tooLong);
  const auto tooLongToast = testsupport::shownToast(host.window());
  EXPECT_FALSE(tooLongToast.empty());
  EXPECT_EQ(screen->toolbar()->textView()->text(), tooLong);
  EXPECT_EQ(messageRows(*screen), 1u);
  // The two tips must look different; if they were drawn alike, the comparisons with the expected
  // toasts could not tell which one was shown.
  EXPECT_FALSE(blankToast == tooLongToast);
  EXPECT_TRUE(tooLongToast == testsupport::toastOf(host.window(), QVPMSessionDetailViewController::kTooLongTextTip))
      << "the too-long tip";
  testsupport::toastsDone();

  // Exactly 1000 after trimming are sent, and the field empties.
  api.route("POST", kSendTextPath,
            R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"11","type":"text","msg":"ok",)"
            R"("sender":{"id":"me"},"createTime":1700000060000}})");
  // 500 × 2 = 1000 units. The space and line break added at each end below make the raw text 1004
  // units, so it is sent only if the limit is applied after trimming.
  const std::string exact = repeat("😀", 500);
  sendTyped(*screen, " \n" + exact + " \n");
  EXPECT_EQ(screen->toolbar()->textView()->text(), "");
  ASSERT_EQ(messageRows(*screen), 2u);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSendTextPath) == 1; }));
  // The upload is read from the newest request. "1000|" shows that the blanks at both ends were
  // removed from what was sent, not just left out of the count.
  EXPECT_EQ(formMessage(api.requests().back().body, home.path() + "/form.txt"), "1000|" + exact);
}

TEST_F(QVPMSessionInputBarTest, BarRidesOnTheKeyboardAndADragLowersIt) {
  auto screen = openConversation();
  auto& bar = *screen->toolbar();
  // Every vertical position below is worked out from this height. At rest the bar is 44 high, so
  // its middle lies at viewHeight - 22, where the white probe is taken.
  const double viewHeight = screen->view()->bounds().height();
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), viewHeight);
  EXPECT_DOUBLE_EQ(bar.frame().height(), 44);
  // The list's bottom inset equals the bar's height, so the last message can scroll clear of the
  // bar.
  EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, 44);
  EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().top, 64);
  auto resting = host.render();
  resting.write("bar-resting");
  // The bar's white text box and its placeholder at the bottom.
  EXPECT_TRUE(resting.isNear({100, viewHeight - 22}, 0xFFFFFF, 3));
  // The strip runs from 36 to 8 points above the bottom, inside the bar. The placeholder is pale,
  // so red below 215 already counts as ink; the typed text further down has to be darker, below
  // 100.
  EXPECT_GT(
      resting.countWhere({20, viewHeight - 36, 100, 28}, [](uint32_t p) { return testsupport::pixels::red(p) < 215; }),
      20u)
      << "输入文字...";

  host.driver().tapView(*bar.textView());
  host.settle();
  EXPECT_EQ(bar.inputType(), JXComposeToolBar::kInputTypeText);
  EXPECT_TRUE(screen->keboardHasShow());
  // With the keyboard up, the bar's bottom edge sits on this line, and the list's inset grows to
  // the keyboard plus the 44 of the bar, so the last row clears both.
  const double keyboardTop = viewHeight - ui::Keyboard::kHeight;
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), keyboardTop);
  EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, ui::Keyboard::kHeight + 44);
  host.driver().typeText("你好");
  // The picture is taken after the animations end, so the bar is drawn where its frame already
  // says it is.
  ASSERT_TRUE(host.finishAnimations());
  auto raised = host.render();
  raised.write("bar-on-keyboard");
  EXPECT_TRUE(raised.isNear({200, keyboardTop - 22}, 0xFFFFFF, 3));
  EXPECT_GT(
      raised.countWhere({20, keyboardTop - 36, 60, 28}, [](uint32_t p) { return testsupport::pixels::red(p) < 100; }),
      20u)
      << "the typed text";

  // A drag of the conversation lowers the keyboard, and the bar follows it down.
  host.driver().drag({187, 200}, {187, 260});
  // Gives the drag up to one second to lower the keyboard; the checks after settle decide whether
  // it did.
  host.waitFor([&] { return !ui::Keyboard::shared().isVisible(); }, 1);
  host.settle();
  EXPECT_FALSE(screen->keboardHasShow());
  EXPECT_DOUBLE_EQ(bar.frame().maxY(), viewHeight);
  EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, 44);
  EXPECT_EQ(bar.textView()->text(), "你好") << "the text stays";
  // Lowering the keyboard changes neither the text nor the input type: the bar stays in text mode,
  // ready to go on.
  EXPECT_EQ(bar.inputType(), JXComposeToolBar::kInputTypeText);
}

// The room the screen makes for the keyboard shows the keyboard: grey with
// white keys and their letters and a blue 发送, not a blank white half; once
// the keyboard is down the conversation shows there again.
TEST_F(QVPMSessionInputBarTest, TheKeyboardTheBarRidesOnIsDrawnUnderIt) {
  auto screen = openConversation();
  const double viewHeight = screen->view()->bounds().height();
  // The bottom strip of the view, as high as the keyboard and 375 points wide. The same rectangle
  // is measured before, during and after the keyboard is shown.
  const ui::Rect keyboard{0, viewHeight - ui::Keyboard::kHeight, 375, ui::Keyboard::kHeight};
  // Matches the grey 210, 213, 219 with up to 5 of difference in each channel, so slight rounding
  // in drawing does not matter.
  auto isPanelGrey = [](uint32_t p) {
    return std::abs(testsupport::pixels::red(p) - 210) < 6 && std::abs(testsupport::pixels::green(p) - 213) < 6 &&
           std::abs(testsupport::pixels::blue(p) - 219) < 6;
  };
  auto isWhite = [](uint32_t p) {
    return testsupport::pixels::red(p) >= 250 && testsupport::pixels::green(p) >= 250 &&
           testsupport::pixels::blue(p) >= 250;
  };
  auto isInk = [](uint32_t p) {
    return testsupport::pixels::red(p) < 90 && testsupport::pixels::green(p) < 90 && testsupport::pixels::blue(p) < 90;
  };
  auto isBlue = [](uint32_t p) { return testsupport::pixels::blue(p) > 200 && testsupport::pixels::red(p) < 60; };
  // The picture has two pixels to a point in each direction, so an area of 10 × 10 points holds
  // 400 pixels. The limits below are shares of this total.
  const size_t total = static_cast<size_t>(keyboard.width() * keyboard.height() * 2 * 2);
  // Under one hundredth of the strip may be panel grey, which leaves room for stray pixels of that
  // shade in the conversation.
  EXPECT_LT(host.render().countWhere(keyboard, isPanelGrey), total / 100)
      << "no keyboard before the field has the focus";

  host.driver().tapView(*screen->toolbar()->textView());
  ASSERT_TRUE(host.finishAnimations());
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  auto picture = host.render();
  picture.write("keyboard-under-bar");
  // White below half rules out an empty panel, while the grey and ink counts below require the
  // panel and its letters. No single count would prove that a keyboard was drawn.
  EXPECT_LT(picture.countWhere(keyboard, isWhite), total / 2) << "a blank white half";
  EXPECT_GT(picture.countWhere(keyboard, isPanelGrey), total / 5) << "the keyboard's grey";
  EXPECT_GT(picture.countWhere(keyboard, isInk), 1000u) << "the keys' letters";
  // Looks only at the bottom right corner, 110 × 50 points or 22000 pixels, so blue drawn
  // elsewhere cannot stand in for the send key.
  EXPECT_GT(picture.countWhere({keyboard.maxX() - 110, keyboard.maxY() - 50, 110, 50}, isBlue), 2000u) << "发送";

  // Typed keys still come in; a drag of the conversation lowers the keyboard and the conversation shows again.
  host.driver().typeText("好");
  EXPECT_EQ(screen->toolbar()->textView()->text(), "好");
  host.driver().drag({187, 200}, {187, 260});
  ASSERT_TRUE(host.finishAnimations());
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  // The same limit as before the focus: the panel has to be gone from the picture, not just marked
  // as hidden.
  EXPECT_LT(host.render().countWhere(keyboard, isPanelGrey), total / 100);
}

// Adds the path of a photo: makePhoto fills the album, pickThroughTheBar chooses from it, and
// uploadedSize measures what reached the server. The upload route has to be registered before
// picking, and the request awaited before measuring.
class QVPMSessionPhotoTest : public QVPMSessionInputBarTest {
 protected:
  // Joins two plain halves of w / 2 each side by side, so w should be even: 641 would give a
  // picture 640 wide. The halves let a test see that both sides of the photo are drawn. The album
  // is then pointed at this folder, which must hold one photo for pickThroughTheBar.
  std::string makePhoto(const std::string& name, int w, int h) {
    const std::string folder = home.path() + "/pictures";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    // Red left half, blue right half.
    const std::string half = std::to_string(w / 2) + "x" + std::to_string(h);
    EXPECT_EQ(testsupport::runCommand("convert -size " + half + " xc:'#d02020' -size " + half +
                                      " xc:'#2040d0' +append -quality 92 '" + path + "'"),
              0);
    svc::PhotoLibrary::setFolder(folder);
    return path;
  }
  // Picks the album's only photo through the bar's photo button.
  void pickThroughTheBar(QVPMSessionDetailViewController& screen) {
    // A failed ASSERT leaves only this helper and not the test, so callers go on to wait for the
    // upload, and that wait then fails as well.
    host.driver().tapView(*screen.toolbar()->imageButton());
    host.settle();
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    // The album is button 0 with or without a camera, so this helper serves both cases.
    ASSERT_EQ(sheets[0]->buttonTitleAtIndex(0), "从相册上传");
    ASSERT_TRUE(host.driver().chooseActionSheetButton(0));
    host.settle();
    // The picker may be presented by the screen itself or by its navigation controller, so both
    // are asked.
    auto presented = screen.presentedViewController() ? screen.presentedViewController()
                                                      : host.navigationController()->presentedViewController();
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(presented);
    ASSERT_TRUE(picker);
    auto assets = svc::PhotoLibrary().assets();
    ASSERT_EQ(assets.size(), 1u);
    // The asset is handed to the picker directly, with no tap on the grid, so the layout of the
    // album plays no part here.
    picker->pickAsset(assets.front());
  }
  // The "image" part of the last upload, decoded by djpeg: "W H" ("" when none).
  std::string uploadedSize() {
    // Reads the newest request, so it has to be called before anything else is sent.
    const auto request = api.requests().back();
    const std::string body = home.path() + "/upload.bin";
    std::ofstream(body, std::ios::binary) << request.body;
    const std::string jpeg = home.path() + "/upload.jpg";
    // The script takes one argument, so the three values are joined with "|" and split again
    // there. The Content-Type header is put in front of the body because it holds the boundary
    // that separates the parts.
    auto lines = messagestest::pythonLines(
        "import sys,email,email.policy\n"
        "body,ctype,out=sys.argv[1].split('|')\n"
        "m=email.message_from_bytes(b'Content-Type: '+ctype.encode()+b'\\r\\n\\r\\n'+open(body,'rb').read(),"
        "policy=email.policy.default)\n"
        "for p in m.iter_parts():\n"
        "  if p.get_param('name',header='content-disposition')=='image':\n"
        "    open(out,'wb').write(p.get_payload(decode=True)); print('ok')\n",
        body + "|" + request.header("Content-Type") + "|" + jpeg);
    // Exactly one part named "image" must have been written; none, or two, gives an empty result.
    if (lines != std::vector<std::string>{"ok"}) return "";
    const std::string ppm = home.path() + "/upload.ppm";
    if (testsupport::runCommand("djpeg -pnm -outfile '" + ppm + "' '" + jpeg + "'") != 0) return "";
    // A colour PPM starts with "P6", the width and the height, so three reads are enough and the
    // pixels are never parsed.
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    return magic == "P6" ? std::to_string(w) + " " + std::to_string(h) : "";
  }
  // The sender "me" is the signed-in user, and the time is 60000 ms after the loaded message.
  std::string imageReply() const {
    return R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"12","type":"image","image":)"
           R"({"urlPattern":"http://127.0.0.1:1/img/{key}/{w}x{h}.jpg","key":"k12"},"sender":{"id":"me"},)"
           R"("createTime":1700000060000}})";
  }
};

TEST_F(QVPMSessionPhotoTest, LargePhotoIsSent640Wide) {
  // The folder does not exist, so this test runs without a camera.
  svc::Camera::setFolder(home.path() + "/no-camera");
  makePhoto("big.jpg", 3000, 2000);
  api.route("POST", kSendImagePath, imageReply());
  auto screen = openConversation();
  pickThroughTheBar(*screen);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSendImagePath) == 1; }));
  EXPECT_EQ(screen->presentedViewController(), nullptr) << "the picker went away";
  EXPECT_EQ(host.navigationController()->presentedViewController(), nullptr);
  const std::string size = uploadedSize();
  // 2000 × 640 / 3000 = 426.67, so the height may be rounded either way.
  EXPECT_TRUE(size == "640 427" || size == "640 426") << size;
  ASSERT_EQ(messageRows(*screen), 2u);
  auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
  // The row is added before the server has answered and counts as fake until then; waiting here
  // means the picture shows the message as sent.
  ASSERT_TRUE(host.waitFor([&] { return !row->message()->isFake(); }));
  host.settle();
  auto picture = host.render();
  picture.write("photo-sent");
  // The small copy in the user's bubble on the right: red then blue.
  auto red = [](uint32_t p) { return testsupport::pixels::red(p) > 170 && testsupport::pixels::blue(p) < 80; };
  auto blue = [](uint32_t p) { return testsupport::pixels::blue(p) > 170 && testsupport::pixels::red(p) < 80; };
  // Searches the right half of the screen below the top 64 points. Both colours are required, so a
  // bubble showing just one side of the photo fails.
  EXPECT_GT(picture.countWhere({187, 64, 188, 560}, red), 500u);
  EXPECT_GT(picture.countWhere({187, 64, 188, 560}, blue), 500u);
}

TEST_F(QVPMSessionPhotoTest, NarrowPhotoIsSentAsItIsAndTheCameraIsOffered) {
  // An existing folder is what makes the camera available, which adds the middle button to the
  // sheet.
  std::filesystem::create_directories(home.path() + "/camera");
  svc::Camera::setFolder(home.path() + "/camera");
  makePhoto("narrow.jpg", 600, 400);
  api.route("POST", kSendImagePath, imageReply());
  auto screen = openConversation();
  host.driver().tapView(*screen->toolbar()->imageButton());
  host.settle();
  auto sheets = ui::ActionSheet::visibleSheets();
  ASSERT_EQ(sheets.size(), 1u);
  std::vector<std::string> titles;
  for (long i = 0; i < sheets[0]->numberOfButtons(); ++i) titles.push_back(sheets[0]->buttonTitleAtIndex(i));
  EXPECT_EQ(titles, (std::vector<std::string>{"从相册上传", "拍照", "取消"}));
  host.render().write("photo-sheet");
  // Cancels this sheet first, because pickThroughTheBar opens its own and requires exactly one to
  // be visible.
  ASSERT_TRUE(host.driver().chooseActionSheetButton(2));
  host.settle();
  pickThroughTheBar(*screen);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSendImagePath) == 1; }));
  // 600 is under the limit of 640, so the photo keeps its size and is not enlarged.
  EXPECT_EQ(uploadedSize(), "600 400");
}

// Covers a width above, at and one over the limit, and very small pictures. For 641 × 2000 the
// height is 2000 × 640 / 641 = 1996.9, hence 1997; 640 × 1 is exactly at the limit and stays as it
// is.
TEST(QVPMSessionImageForSending, WidthAtMost640ProportionsKept) {
  struct Case {
    int w, h;
    double outW, outH;
  } cases[] = {{3000, 2000, 640, 427}, {600, 400, 600, 400}, {640, 1, 640, 1}, {641, 2000, 640, 1997}, {1, 1, 1, 1}};
  for (const auto& c : cases) {
    // The cast comes before the multiplication, so the pixel count is computed as size_t and not
    // as int.
    auto picture = ui::Image::fromPixels(c.w, c.h, std::vector<uint32_t>(static_cast<size_t>(c.w) * c.h, 0xFF336699));
    auto out = QVPMSessionDetailViewController::imageForSending(picture);
    ASSERT_TRUE(out);
    EXPECT_NEAR(out->size().width, c.outW, 0.5) << c.w << "x" << c.h;
    EXPECT_NEAR(out->size().height, c.outH, 1) << c.w << "x" << c.h;
  }
  // No picture in gives no picture out, so a caller can pass on a missing image.
  EXPECT_EQ(QVPMSessionDetailViewController::imageForSending(nullptr), nullptr);
}

}  // namespace inputbartest

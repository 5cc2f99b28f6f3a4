// The share compose screen over the loopback API: the counter and the send
// button by length (drawn red below zero), an item's text from its template
// with the author's name on the network (fetched, or the item's own name), the
// caption cut to fit, the proxy requests with their exact form fields (read
// back with Python's parse_qs), success closing the screen and failure keeping
// the text; the invite screen's texts and request; the share operation that
// opens it (or binds first) and the SMS share through the composer stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/Share/QVInviteComposeViewController.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/Controllers/Share/QVShareViewController.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/MessageComposeViewController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

std::string run(const std::string& command) {
  std::string out;
  EXPECT_EQ(testsupport::runCommand(command, &out), 0) << command;
  return out;
}

// The form fields of a request body as Python's parse_qs reads them: one
// "key=value" line per value, in the order the body holds them.
std::vector<std::string> formFields(const std::string& body) {
  testsupport::TempDir dir;
  const std::string path = dir.file("body");
  EXPECT_TRUE(fnd::FileManager::writeFile(path, fnd::Bytes(body.begin(), body.end()), true));
  const std::string out =
      run("python3 -c \"import sys,urllib.parse as u\n"
          "for k, vs in u.parse_qs(open(sys.argv[1]).read(), keep_blank_values=True).items():\n"
          "  [print(k + '=' + v.replace(chr(10), '\\\\n')) for v in vs]\" " +
          path);
  // The request base's own fields (device, language, agent) are left out.
  std::vector<std::string> lines;
  for (const auto& line : fnd::split(out, "\n")) {
    if (line.empty() || line.rfind("Device-Id=", 0) == 0 || line.rfind("Accept-Language=", 0) == 0 ||
        line.rfind("User-Agent=", 0) == 0)
      continue;
    lines.push_back(line);
  }
  return lines;
}

std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":""},"response":)" + response + "}";
}

std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::shared_ptr<QVPostItem> sharedPost(const std::string& title, const std::string& caption) {
  std::string json =
      R"({"id":"p42","author":{"id":"a7","name":"作者"},"title":")" + title + R"(","captionEx":")" + caption +
      R"(","image":{"urlPattern":"http://127.0.0.1:9/img/{w}.jpg"},"audio":{"url":"http://127.0.0.1:9/a.mp3","length":4}})";
  return QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(json));
}

class Recorder : public QVShareViewControllerDelegate {
 public:
  void shareFinishedSuccess() override { ++successes; }
  void shareFinishedFailure() override { ++failures; }
  int successes = 0;
  int failures = 0;
};

class QVShareViewControllerTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token"));
    account->setUid(std::string("me1"));
    api.fallback(envelope("{}"));
    opener = host.open<QVRXBaseViewController>();
  }
  void TearDown() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    WSQVUserSettings::getInstance()->setConnectedToSina(false);
    WSQVUserSettings::getInstance()->setConnectedToTencent(false);
    ui::ProgressHUD::resetForTesting();
    TZAlertCenter::resetForTesting();
    ui::AlertView::resetForTesting();
    ui::MessageComposeViewController::resetForTesting();
    fnd::RunLoop::main().drain();
  }

  // The compose screen as the share operation presents it.
  std::shared_ptr<QVShareViewController> present(const std::shared_ptr<QVShareViewController>& screen) {
    opener->presentViewController(std::make_shared<QVRXNavigationController>(screen), false);
    host.settle();
    return screen;
  }
  std::shared_ptr<QVShareViewController> presented() const {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(opener->presentedViewController());
    return nav ? std::dynamic_pointer_cast<QVShareViewController>(nav->topViewController()) : nullptr;
  }
  // Whether the toast drawn reads this text.
  ::testing::AssertionResult toastReads(const std::string& text) { return testsupport::toastReads(host, text); }
  static void typeInto(QVShareViewController& screen, const std::string& text) {
    auto& field = *screen.contentView();
    field.replaceNSRange(0, fnd::utf16Length(field.text()), text);
  }
  void send(QVShareViewController& screen) {
    screen.sendButtonPressed(nullptr);
    host.waitFor([] { return false; }, 0.5);
  }
  std::vector<testsupport::ScriptedServer::Request> requestsTo(const std::string& path) const {
    std::vector<testsupport::ScriptedServer::Request> out;
    for (const auto& r : api.requests())
      if (r.target.substr(0, r.target.find('?')) == path) out.push_back(r);
    return out;
  }

  std::shared_ptr<QVRXBaseViewController> opener;
};

}  // namespace

TEST_F(QVShareViewControllerTest, TheCounterAndTheSendButtonFollowTheLength) {
  auto screen = present(QVShareViewController::initCommonShareWithPlatformMessageImageUrlString(
      16, std::string("起"), std::string("http://127.0.0.1:9/i.jpg")));
  struct Case {
    std::string text;
    std::string counter;
    bool enabled;
    bool redCounter;
  };
  const std::vector<Case> cases = {
      {"", "105", false, false},
      {repeat("字", 105), "0", true, false},
      {repeat("字", 106), "-1", false, true},
      {repeat("a", 104) + "😀", "-1", false, true},  // an emoji counts two units
      {repeat("a", 103) + "😀", "0", true, false},
  };
  for (const auto& c : cases) {
    typeInto(*screen, c.text);
    host.settle();
    EXPECT_EQ(screen->wordCountLabel()->text(), c.counter) << c.text;
    EXPECT_EQ(screen->sendEnabled(), c.enabled) << c.text;
    auto picture = host.render();
    const ui::Rect counter = screen->wordCountLabel()->convertRectToView(screen->wordCountLabel()->bounds(), nullptr);
    const size_t reds = picture.countWhere(counter, [](uint32_t p) { return red(p) > 180 && green(p) < 110; });
    EXPECT_EQ(reds > 0, c.redCounter) << c.text;
    if (c.redCounter) picture.write("counter-red");
  }
  // Too long: the alert, nothing sent.
  typeInto(*screen, repeat("字", 106));
  send(*screen);
  EXPECT_TRUE(testsupport::alertSays(host, "", "内容太长", {"好"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "好"));
  EXPECT_TRUE(requestsTo("/api/v1/proxy/qqspace/common").empty());
}

TEST_F(QVShareViewControllerTest, ItemTemplatesAreFilledAndTheCaptionCutToFit) {
  auto post = sharedPost("", "");
  auto screen = QVShareViewController::initWithShareItemPlatform(post, 16);
  struct Case {
    std::string tmpl;
    std::optional<std::string> name;
    std::optional<std::string> caption;
    std::string expected;
  };
  const std::string long150 = repeat("长", 150);
  // "分享「%@」说%@" is 5 characters without its slots; name "名字" 2: 97 are left.
  const std::vector<Case> cases = {
      {"分享「%@」说%@", std::string("名字"), std::string("短"), "分享「名字」说短"},
      {"分享「%@」说%@", std::string("名字"), long150, "分享「名字」说" + repeat("长", 93) + "...」"},
      {"分享「%@」说%@", std::string("名字"), repeat("长", 97), "分享「名字」说" + repeat("长", 97)},
      // No caption: the name after one space; a blank name is the author's.
      {"纯粹的音乐朋友圈「%@」", std::string("名字"), std::nullopt, "纯粹的音乐朋友圈「 名字」"},
      {"纯粹的音乐朋友圈「%@」", std::string("  "), std::string(""), "纯粹的音乐朋友圈「 作者」"},
      // Slots without a value stay empty; a template without slots stays as it is.
      {"%@ 和 %@ 和 %@", std::string("名"), std::nullopt, " 名 和  和 "},
      {"没有位置", std::string("名"), std::string("说明"), "没有位置"},
      // Fewer than four characters left: cut without the suffix, never at a negative position.
      {repeat("模", 99) + "%@%@", std::string("名字"), std::string("一二三四五"), repeat("模", 99) + "名字一二三"},
      {repeat("模", 110) + "%@%@", std::string("名字"), std::string("一二三"), repeat("模", 110) + "名字"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screen->shareMessageTemplateUserNameCaption(c.tmpl, c.name, c.caption), c.expected) << c.tmpl;
  }
  // The cut text fits: 104 - name - template characters for the caption.
  const std::string cut = screen->shareMessageTemplateUserNameCaption("分享「%@」说%@", std::string("名字"), long150);
  EXPECT_EQ(fnd::utf16Length(cut), 104u);
}

TEST_F(QVShareViewControllerTest, AMicroblogShareTakesTheAuthorsNetworkNameAndPostsThroughTheProxy) {
  WSQVUserSettings::getInstance()->setConnectedToSina(true);
  api.route("GET", "/api/v2/profile",
            envelope(R"({"user":{"id":"a7","name":"作者","extra":{"weibo":{"name":"微博作者"}}}})"));
  api.route("POST", "/api/v1/proxy/sina/share", envelope("{}"));
  auto recorder = std::make_shared<Recorder>();
  auto post = sharedPost("标题", "说明");
  QVShareOperation::shareItemWithShareActivityType(post, RXShareActivityViewItem::kShareWeibo, opener);
  host.settle();
  auto screen = presented();
  ASSERT_TRUE(screen);
  screen->setShareDelegate(recorder);
  EXPECT_EQ(screen->navTitle(), "作者");
  ASSERT_TRUE(host.waitFor([&] { return !screen->contentView()->text().empty(); }));
  const std::string expected = "淘到一首好歌，来自@微博作者 的音乐，快来听一下！「标题 说明」（@Ruxi）>>> ";
  EXPECT_EQ(screen->contentView()->text(), expected);
  ASSERT_EQ(requestsTo("/api/v2/profile").size(), 1u);
  EXPECT_NE(requestsTo("/api/v2/profile")[0].target.find("a7"), std::string::npos);
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  EXPECT_TRUE(screen->sendEnabled());

  // The screen as a person sees it (risen into place): the picture's place, the text, the grey counter.
  host.finishAnimations();
  auto picture = host.render();
  picture.write("compose");
  const ui::Rect text = screen->contentView()->convertRectToView(screen->contentView()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(text, [](uint32_t p) { return red(p) < 90 && green(p) < 90 && blue(p) < 90; }), 50u);
  const ui::Rect counter = screen->wordCountLabel()->convertRectToView(screen->wordCountLabel()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(counter, [](uint32_t p) { return red(p) < 200 && red(p) > 120 && green(p) > 120; }), 0u);

  // The person adds a word; what is sent is the text as it stands.
  typeInto(*screen, expected + "好听");
  send(*screen);
  ASSERT_TRUE(host.waitFor([&] { return !requestsTo("/api/v1/proxy/sina/share").empty(); }));
  const auto fields = formFields(requestsTo("/api/v1/proxy/sina/share")[0].body);
  EXPECT_EQ(fields, (std::vector<std::string>{"message=" + expected + "好听", "post=p42"}));
  ASSERT_TRUE(host.waitFor([&] { return presented() == nullptr; }));
  EXPECT_TRUE(toastReads("分享成功"));
  EXPECT_EQ(recorder->successes, 1);
  EXPECT_EQ(recorder->failures, 0);
}

TEST_F(QVShareViewControllerTest, WithoutANetworkNameOrProfileTheAuthorsOwnNameIsUsed) {
  WSQVUserSettings::getInstance()->setConnectedToTencent(true);
  // QQ microblog: the profile has no name there.
  api.route("GET", "/api/v2/profile", envelope(R"({"user":{"id":"a7","name":"作者"}})"));
  auto post = sharedPost("", "");
  QVShareOperation::shareItemViaPlatformWithViewController(post, 8, opener);
  host.settle();
  auto screen = presented();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(host.waitFor([&] { return !screen->contentView()->text().empty(); }));
  // The built-in QQ-microblog template of a post with sound and no caption has no slot.
  EXPECT_EQ(screen->contentView()->text(), "纯粹的音乐朋友圈");
  opener->dismissViewController(false);
  host.settle();

  // The microblog with a failing profile request: the item's author name, without "@".
  WSQVUserSettings::getInstance()->setConnectedToSina(true);
  api.route("GET", "/api/v2/profile", "{}", 500);
  QVShareOperation::shareItemViaPlatformWithViewController(sharedPost("歌", ""), 2, opener);
  host.settle();
  screen = presented();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(host.waitFor([&] { return !screen->contentView()->text().empty(); }));
  EXPECT_EQ(screen->contentView()->text(), "淘到一首好歌，来自作者 的音乐，快来听一下！「歌」（@Ruxi）>>> ");
}

TEST_F(QVShareViewControllerTest, AFailedShareKeepsTheTextAndUnlocksTheScreen) {
  WSQVUserSettings::getInstance()->setConnectedToTencent(true);
  api.route("POST", "/api/v1/proxy/qqspace/share", R"({"meta":{"status":500,"msg":"busy"}})", 500);
  auto recorder = std::make_shared<Recorder>();
  auto post = sharedPost("标题", "");
  QVShareOperation::shareItemViaPlatformWithViewController(post, 16, opener);
  host.settle();
  auto screen = presented();
  ASSERT_TRUE(screen);
  screen->setShareDelegate(recorder);
  // QZone is filled at once from the template (no name request).
  EXPECT_EQ(screen->contentView()->text(), "纯粹的音乐朋友圈");
  EXPECT_TRUE(requestsTo("/api/v2/profile").empty());
  send(*screen);
  ASSERT_TRUE(host.waitFor([&] { return recorder->failures == 1; }));
  EXPECT_EQ(requestsTo("/api/v1/proxy/qqspace/share").size(), 1u);
  EXPECT_EQ(presented(), screen);
  EXPECT_EQ(screen->contentView()->text(), "纯粹的音乐朋友圈");
  EXPECT_TRUE(screen->sendEnabled());
  EXPECT_TRUE(screen->contentView()->isUserInteractionEnabled());
  EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  // The request base shows the server's error; the screen's "分享失败" posted
  // within the same second is dropped by the toast centre.
  EXPECT_TRUE(toastReads("busy"));
}

TEST_F(QVShareViewControllerTest, ATextWithAPictureGoesToTheCommonProxy) {
  api.route("POST", "/api/v1/proxy/qqspace/common", envelope("{}"));
  auto screen = present(QVShareViewController::initCommonShareWithPlatformMessageImageUrlString(
      16, std::string("一起听"), std::string("http://127.0.0.1:9/i.jpg")));
  EXPECT_EQ(screen->navTitle(), "分享给好友");
  EXPECT_EQ(screen->contentView()->text(), "一起听");
  EXPECT_FALSE(screen->messageText());
  send(*screen);
  ASSERT_TRUE(host.waitFor([&] { return !requestsTo("/api/v1/proxy/qqspace/common").empty(); }));
  EXPECT_EQ(formFields(requestsTo("/api/v1/proxy/qqspace/common")[0].body),
            (std::vector<std::string>{"text=一起听", "imageUrl=http://127.0.0.1:9/i.jpg"}));
  ASSERT_TRUE(host.waitFor([&] { return presented() == nullptr; }));
}

TEST_F(QVShareViewControllerTest, TheInviteScreenNamesThePeopleAndSendsTheirIds) {
  // Stored texts are read once per process: the test gives the set in force.
  WSQVUserSettings::getInstance()->templates()->setInviteQQWeiboTemplate(std::string("一起来玩 %@ 吧"));
  EXPECT_EQ(QVInviteComposeViewController::inviteTextWithPlatformUserNames(4, {"a", "b"}), "一起来玩 @a@b 吧");
  WSQVUserSettings::getInstance()->templates()->setInviteSinaTemplate(std::string("%@ 来玩%@ 吧"));
  EXPECT_EQ(QVInviteComposeViewController::inviteTextWithPlatformUserNames(2, {"a"}), "来玩吧");
  EXPECT_EQ(QVInviteComposeViewController::inviteTextWithPlatformUserNames(16, {"a"}), std::nullopt);

  api.route("POST", "/api/v1/proxy/qqweibo/invite", envelope("{}"));
  auto recorder = std::make_shared<Recorder>();
  auto screen = QVInviteComposeViewController::initWithPlatformDelegateUserIdsStatIdsUserNames(
      4, recorder, {"q1", "q2"}, {}, {"甲", "乙"});
  opener->navigationController()->pushViewController(screen, false);
  host.settle();
  EXPECT_EQ(screen->navTitle(), "查找和邀请好友");
  EXPECT_EQ(screen->contentView()->text(), "一起来玩 @甲@乙 吧");
  EXPECT_TRUE(screen->messageImage());
  auto picture = host.render();
  picture.write("invite");
  const ui::Rect photo = screen->sendingPhotoView()->convertRectToView(screen->sendingPhotoView()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(photo, [](uint32_t p) { return red(p) > 180 && green(p) < 160 && blue(p) < 120; }),
            100u);
  send(*screen);
  ASSERT_TRUE(host.waitFor([&] { return recorder->successes == 1; }));
  EXPECT_EQ(formFields(requestsTo("/api/v1/proxy/qqweibo/invite")[0].body),
            (std::vector<std::string>{"message=一起来玩 @甲@乙 吧", "userId=q1", "userId=q2"}));
  EXPECT_TRUE(toastReads("邀请成功"));
  EXPECT_EQ(opener->navigationController()->topViewController(), opener);
}

TEST_F(QVShareViewControllerTest, AnUnboundNetworkIsBoundBeforeTheShare) {
  WSQVUserSettings::getInstance()->setConnectedToSina(false);
  QVShareOperation::shareItemWithShareActivityType(sharedPost("标题", ""), RXShareActivityViewItem::kShareWeibo,
                                                   opener);
  host.settle();
  // No compose screen: the binding starts with the microblog's authorisation
  // (the microblog app, or its web page presented over the screen).
  EXPECT_EQ(presented(), nullptr);
  EXPECT_TRUE(opener->presentedViewController() || !kits::WeiboKit::shared().callsNamed("sendRequest").empty());
  EXPECT_TRUE(requestsTo("/api/v1/proxy/sina/share").empty());
}

TEST_F(QVShareViewControllerTest, AnSMSShareOpensTheComposerWithTheSummaryAndLink) {
  auto post = sharedPost("标题", "说明");
  ui::MessageComposeViewController::setCanSendText(false);
  QVShareOperation::shareItemViaMessageWithViewController(post, opener);
  host.settle();
  EXPECT_TRUE(testsupport::alertSays(host, "无法操作", "该设备还没有配置短信或iMessage", {"确定"}));
  EXPECT_EQ(ui::MessageComposeViewController::shownComposer(), nullptr);
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));

  ui::MessageComposeViewController::setCanSendText(true);
  QVShareOperation::shareItemViaMessageWithViewController(post, opener);
  host.settle();
  auto composer = ui::MessageComposeViewController::shownComposer();
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->body(), "说明 " + post->shareableUrlString().value_or("?"));
  EXPECT_EQ(opener->presentedViewController(), composer);
  // Cancelled: closed, nothing counted as sent.
  composer->finishWithResult(ui::MessageComposeResult::Cancelled);
  host.settle();
  EXPECT_EQ(opener->presentedViewController(), nullptr);
  EXPECT_TRUE(ui::MessageComposeViewController::sentMessages().empty());

  QVShareOperation::shareItemViaMessageWithViewController(post, opener);
  host.settle();
  ui::MessageComposeViewController::shownComposer()->finishWithResult(ui::MessageComposeResult::Sent);
  host.settle();
  EXPECT_EQ(opener->presentedViewController(), nullptr);
  ASSERT_EQ(ui::MessageComposeViewController::sentMessages().size(), 1u);
  EXPECT_TRUE(toastReads("分享成功"));
}

// The share operation's template request: a fetched set is stored in the user
// defaults (a key the reply lacks removed) and is in force from the next
// launch; the set read in this process stays.
TEST_F(QVShareViewControllerTest, FetchedTemplatesAreStoredAndReadAfterARestart) {
  api.route("GET", "/api/v1/template",
            envelope(R"({"share.qqspace.noaudio":"空间里的 %@","invite.mobile":"一起来","register.sina":null})"));
  auto before = WSQVUserSettings::getInstance()->templates();
  auto mute = QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(R"({"id":"m1","author":{"id":"a","name":"甲"}})"));
  EXPECT_EQ(mute->shareableMessageTemplateWithPlatfrom(16), "纯粹的音乐朋友圈");
  QVShareOperation::loadShareTemplates();
  ASSERT_TRUE(host.waitFor(
      [] { return fnd::UserDefaults::standard().objectForKey("RUXIShareTemplateQZoneNoAudio").isString(); }));
  EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("RUXIShareTemplateQZoneNoAudio"), "空间里的 %@");
  EXPECT_TRUE(fnd::UserDefaults::standard().objectForKey("RUXIRegisterTemplateWeibo").isNil());
  EXPECT_EQ(WSQVUserSettings::getInstance()->templates(), before);
  EXPECT_EQ(mute->shareableMessageTemplateWithPlatfrom(16), "纯粹的音乐朋友圈");
  // The next launch reads the stored texts: QZone's text of a post without sound or caption.
  WSQVUserSettings::getInstance()->resetMemoryForTesting();
  EXPECT_EQ(mute->shareableMessageTemplateWithPlatfrom(16), "空间里的 %@");
  EXPECT_EQ(WSQVUserSettings::getInstance()->templates()->inviteMobileTemplate(), "一起来");
  auto screen = QVShareViewController::initWithShareItemPlatform(mute, 16);
  EXPECT_EQ(screen->shareMessageTemplateUserNameCaption("空间里的 %@", std::nullopt, std::nullopt), "空间里的  甲");
}

// The share operations over the kit stand-ins: WeChat descriptions, media
// objects and thumbnails (checked with ImageMagick's identify), the picture a
// share needs, a given file deleted once sent; QQ and QZone with their cut and
// result codes; the microblog app's cut; the link on the pasteboard; the
// common message titles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/Controllers/Share/QVShareable.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Outbox.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/View.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/QQApiInterface.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/MessageComposeViewController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Pasteboard.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/TestSupport.h"

namespace {

using share = QVShareOperation;

// A shareable item whose answers the test sets.
class TestShareable : public QVShareable {
 public:
  int64_t mediaType = 0;
  bool mute = false;
  std::optional<std::string> title, summary, author = std::string("作者");
  std::optional<fnd::Bytes> image;
  int64_t shareableMediaType() const override { return mediaType; }
  std::optional<std::string> shareableUrlString() const override { return std::string("https://ruxi.example/p/1"); }
  std::optional<std::string> shareableAudioUrlString() const override {
    return std::string("https://ruxi.example/a/1");
  }
  std::optional<std::string> shareableImageUrlString() const override {
    return std::string("https://img.ruxi.example/1.jpg");
  }
  std::optional<fnd::Bytes> shareableImageData() const override { return image; }
  std::optional<std::string> shareableAuthorName() const override { return author; }
  std::optional<std::string> shareableTitle() const override { return title; }
  std::optional<std::string> shareableSummary() const override { return summary; }
  bool shareableObjectIsMute() const override { return mute; }
};

// A picture of random pixels (hard to compress) or of one colour, as JPEG.
fnd::Bytes pictureBytes(int width, int height, bool noisy, unsigned seed = 7) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
  std::mt19937 random(seed);
  for (size_t i = 0; i < rgba.size(); ++i)
    if (i % 4 != 3) rgba[i] = noisy ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(90 + i % 4 * 40);
  return ui::Image::fromRGBA(width, height, rgba.data())->jpegData(0.9);
}

class QVShareOperationTest : public testsupport::ScreenTest {
 protected:
  QVShareOperationTest() {
    kits::WeChatKit::setAppInstalled(true);
    kits::WeChatKit::setAppSupportApi(true);
    kits::WeChatKit::registerApp("wx-test");
    kits::TencentOAuth::setIphoneQQInstalled(true);
  }
  ~QVShareOperationTest() override {
    TZAlertCenter::resetForTesting();
    ui::AlertView::resetForTesting();
    ui::Pasteboard::generalPasteboard().setString(std::nullopt);
  }
  std::shared_ptr<TestShareable> item(int64_t mediaType = 0) {
    auto it = std::make_shared<TestShareable>();
    it->mediaType = mediaType;
    it->image = pictureBytes(40, 30, false);
    return it;
  }
  static std::vector<kits::KitCall> weChatSends() {
    return kits::WeChatKit::recorder().callsNamed("sendMessageRequest");
  }
  // The toast a person sees: drawn as the toast centre draws this text; with
  // no text, no toast comes.
  void expectToastDrawn(const std::string& text) {
    if (text.empty()) {
      EXPECT_FALSE(testsupport::toastFullyShown()) << "a toast was drawn";
      return;
    }
    const auto drawn = testsupport::shownToast(host.window());
    ASSERT_FALSE(drawn.empty()) << "no toast drawn, expected " << text;
    EXPECT_TRUE(drawn == testsupport::toastOf(host.window(), text)) << "the drawn toast is not " << text;
    testsupport::toastsDone();
  }
  // identify's "width height quality" of JPEG bytes.
  std::string identify(const fnd::Bytes& jpeg) {
    testsupport::TempDir dir;
    const std::string path = dir.file("thumb.jpg");
    EXPECT_TRUE(fnd::FileManager::writeFile(path, jpeg, true));
    std::string out;
    EXPECT_EQ(testsupport::runCommand("/usr/bin/identify -format '%m %w %h %Q' " + path, &out), 0);
    return out;
  }
};

}  // namespace

TEST_F(QVShareOperationTest, WeChatDescriptionsByScene) {
  struct Case {
    std::optional<std::string> title, summary;
    int scene;
    std::optional<std::string> expected;
  };
  const std::string twelve = "一二三四五六七八九十一二";
  const std::string thirteen = twelve + "三";
  const std::vector<Case> cases = {
      {thirteen, std::nullopt, 0, twelve + "..."},
      {twelve, std::nullopt, 0, twelve},
      {thirteen, std::nullopt, 1, thirteen},
      {"标题", "说明", 1, "标题 说明"},
      {"标题", "说明文字很长很长很长", 0, "标题 说明文字很长很长很..."},
      {std::nullopt, "说明", 0, std::nullopt},
      {std::string(), "说明", 1, std::string()},
      // A cut through a four-byte character moves back before it.
      {"一二三四五六七八九十一😀", std::nullopt, 0, std::string("一二三四五六七八九十一...")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(share::weChatDescription(c.title, c.summary, c.scene), c.expected)
        << c.title.value_or("nil") << " / " << c.scene;
}

TEST_F(QVShareOperationTest, WeChatMediaObjectsFollowTheItemsKindAndScene) {
  struct Case {
    const char* name;
    int64_t mediaType;
    bool mute;
    int scene;
    const char* kind;
    const char* url;
  };
  const std::vector<Case> cases = {
      {"post with sound", 0, false, 0, "music", "https://ruxi.example/a/1"},
      {"silent post, chat", 0, true, 0, "image", "https://ruxi.example/p/1"},
      {"silent post, moments", 0, true, 1, "image", "https://img.ruxi.example/1.jpg"},
      {"album", 1, true, 1, "webpage", "https://ruxi.example/p/1"},
      {"picture", 2, false, 0, "image", ""},
      {"photo", 3, false, 1, "music", "https://ruxi.example/p/1"},
      {"unknown", 9, false, 1, "none", ""},
  };
  for (const Case& c : cases) {
    kits::WeChatKit::recorder().resetForTesting();
    auto it = item(c.mediaType);
    it->mute = c.mute;
    it->title = "标题";
    EXPECT_TRUE(share::shareItemWithSpecifiedImagePathViaWechatWithScence(it, std::nullopt, c.scene)) << c.name;
    auto sends = weChatSends();
    ASSERT_EQ(sends.size(), 1u) << c.name;
    EXPECT_EQ(sends[0].arguments.get("mediaKind"), fnd::Value(c.kind)) << c.name;
    EXPECT_EQ(sends[0].arguments.get("mediaUrl"), fnd::Value(c.url)) << c.name;
    EXPECT_EQ(sends[0].arguments.get("scene"), fnd::Value(c.scene)) << c.name;
    EXPECT_EQ(sends[0].arguments.get("imageSize").int64Value() > 0, c.mediaType == 2) << c.name;
  }
  // The title is the common one without caption: the plain words for a post, the author for an album.
  EXPECT_TRUE(share::shareItemViaWeChatSession(item(0), std::nullopt));
  EXPECT_EQ(kits::WeChatKit::lastMessage().title, "纯粹的音乐朋友圈");
  EXPECT_TRUE(share::shareItemViaWeChatSession(item(1), std::nullopt));
  EXPECT_EQ(kits::WeChatKit::lastMessage().title, "分享了 作者 的Ruxi专辑，快来听听收录了哪些好声音~");
}

TEST_F(QVShareOperationTest, AShareNeedsWeChatAndAPictureAndAGivenFileGoesOnceSent) {
  testsupport::TempDir dir;
  auto it = item();
  // WeChat missing: nothing at all.
  kits::WeChatKit::setAppInstalled(false);
  EXPECT_FALSE(share::shareItemViaWeChatSession(it, std::nullopt));
  EXPECT_TRUE(weChatSends().empty());
  expectToastDrawn("");
  kits::WeChatKit::setAppInstalled(true);

  // No picture cached: the toast, nothing sent.
  it->image.reset();
  EXPECT_FALSE(share::shareItemViaWeChatMoment(it, std::nullopt));
  expectToastDrawn("图片未加载完成，请稍后");
  EXPECT_TRUE(weChatSends().empty());

  // A file given: its picture is sent, then the file is gone.
  const std::string file = dir.file("publish.jpg");
  ASSERT_TRUE(fnd::FileManager::writeFile(file, pictureBytes(64, 48, false), true));
  EXPECT_TRUE(share::shareItemViaWeChatMoment(it, file));
  ASSERT_EQ(weChatSends().size(), 1u);
  EXPECT_GT(kits::WeChatKit::lastMessage().thumbData.size(), 0u);
  EXPECT_FALSE(fnd::FileManager::fileExists(file));

  // A missing file falls back to the item's picture and deletes nothing.
  it->image = pictureBytes(40, 30, false);
  const std::string missing = dir.file("gone.jpg");
  EXPECT_TRUE(share::shareItemViaWeChatMoment(it, missing));
  EXPECT_EQ(weChatSends().size(), 2u);

  // WeChat refuses (no app id registered): the alert, and a given file stays.
  kits::WeChatKit::registerApp("");
  ASSERT_TRUE(fnd::FileManager::writeFile(file, pictureBytes(64, 48, false), true));
  EXPECT_FALSE(share::shareItemViaWeChatMoment(it, file));
  EXPECT_TRUE(testsupport::alertSays(host, "同步微信失败", "请稍后重试", {"好"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "好"));
  EXPECT_FALSE(testsupport::alertDrawn(host.window())) << "one alert";
  EXPECT_TRUE(fnd::FileManager::fileExists(file));
}

TEST_F(QVShareOperationTest, ThumbnailsAreScaledAndEncodedAgainOnceAboveTheirLimits) {
  // A small picture: its own size at quality 100.
  auto small = share::weChatThumbnailWithImageData(pictureBytes(100, 80, false));
  ASSERT_TRUE(small);
  EXPECT_EQ(identify(*small), "JPEG 100 80 100");

  // A large noisy picture: fitted into 160 x 160, then encoded again at
  // 0.8 * 32768 / (the first encoding's length), in single precision.
  const fnd::Bytes large = pictureBytes(200, 150, true);
  auto thumb = share::weChatThumbnailWithImageData(large);
  ASSERT_TRUE(thumb);
  // The first encoding: the picture fitted into 160 x 160 at quality 1.0.
  auto fitted = UIImageDrawing::reSize(ui::Image::fromData(large), ui::Size{160, 160});
  ASSERT_TRUE(fitted);
  const size_t firstLength = fitted->jpegData(1.0).size();
  ASSERT_GT(firstLength, share::kThumbnailBytes);
  const float quality = 26214.4f / static_cast<float>(firstLength);
  const std::string described = identify(*thumb);
  EXPECT_EQ(described.substr(0, 12), "JPEG 160 120") << described;
  const int q = std::stoi(described.substr(13));
  EXPECT_NEAR(q, static_cast<int>(quality * 100 + 0.5), 1) << described << " " << quality;
  EXPECT_LT(q, 100);

  EXPECT_FALSE(share::weChatThumbnailWithImageData(fnd::Bytes{1, 2, 3})) << "bytes that are no picture";
}

TEST_F(QVShareOperationTest, QQCutsItsDescriptionAndQZoneAnswersItsResultCodes) {
  auto it = item();
  it->title = std::string(60, 'a');
  it->summary = std::string(30, 'b');  // 60 + 1 + 30 = 91 characters
  share::shareItemViaQQFriendsWithViewController(it, nullptr);
  auto news = kits::QQApiInterface::lastNews();
  EXPECT_EQ(news.description, std::string(60, 'a') + " " + std::string(29, 'b'));
  EXPECT_EQ(news.url, "https://ruxi.example/p/1");
  EXPECT_EQ(news.title, "纯粹的音乐朋友圈");
  EXPECT_EQ(news.previewImageData, *it->image);
  EXPECT_EQ(kits::QQApiInterface::recorder().callsNamed("sendReq").size(), 1u);

  struct Case {
    int result;
    std::string toast;
    std::string alert;
  };
  const std::vector<Case> cases = {
      {0, "", ""},
      {1, "该设备未安装QQ客户端\n或该QQ版本暂不支持\n无法分享", ""},
      {6, "", "App未注册"},
      {-1, "分享失败，请联系feedback@ruxi.example", ""},
      {3, "分享失败，请将错误信息发送到feedback@ruxi.example", ""},
      {7, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    TZAlertCenter::resetForTesting();
    kits::QQApiInterface::setNextResult(c.result);
    share::shareItemViaQZoneWithViewController(it, nullptr);
    expectToastDrawn(c.toast);
    if (c.alert.empty()) {
      EXPECT_FALSE(testsupport::alertDrawn(host.window()));
    } else {
      EXPECT_TRUE(testsupport::alertSays(host, "Error", c.alert, {"取消"}));
      ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
    }
  }

  // QQ missing: the install alert and nothing sent.
  kits::QQApiInterface::recorder().resetForTesting();
  kits::TencentOAuth::setIphoneQQInstalled(false);
  share::shareItemViaQQFriendsWithViewController(it, nullptr);
  EXPECT_TRUE(testsupport::alertSays(host, "该设备还没有安装QQ", "现在就去安装，与好友一起互动吧", {"好"}));
  EXPECT_TRUE(kits::QQApiInterface::recorder().calls().empty());
  ASSERT_TRUE(testsupport::tapAlertButton(host, "好"));
  EXPECT_FALSE(testsupport::alertDrawn(host.window())) << "one alert";
}

TEST_F(QVShareOperationTest, TheMicroblogTextIsCutTo140AndTheLinkGoesOnThePasteboard) {
  auto it = item();
  it->author = std::string(150, 'x');
  it->mediaType = 1;  // the album title carries the author's name
  share::shareItemViaWeiBoWithViewController(it, nullptr);
  auto sends = kits::WeiboKit::shared().callsNamed("sendMessageRequest");
  ASSERT_EQ(sends.size(), 1u);
  const std::string text = sends[0].arguments.get("text").string();
  EXPECT_EQ(fnd::utf16Length(text), 140u);
  EXPECT_EQ(text.rfind("分享了 xxx", 0), 0u);

  auto post = QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(R"({"id":"4242"})"));
  share::shareItemWithShareActivityType(post, RXShareActivityViewItem::kShareCopyLink, nullptr);
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), post->shareableUrlString());
  expectToastDrawn("复制成功");
}

TEST_F(QVShareOperationTest, CommonTitlesByMediaType) {
  auto shared = std::make_shared<WSQVTemplates>();
  const WSQVTemplates& templates = *shared;
  EXPECT_EQ(templates.commonShareMessageWithMediaTypeAuthorCaption(0, "甲", std::nullopt), "纯粹的音乐朋友圈");
  EXPECT_EQ(templates.commonShareMessageWithMediaTypeAuthorCaption(0, "甲", std::string(" \n ")), "纯粹的音乐朋友圈");
  EXPECT_EQ(templates.commonShareMessageWithMediaTypeAuthorCaption(0, "甲", std::string("好歌")),
            "纯粹的音乐朋友圈「好歌」");
  EXPECT_EQ(templates.commonShareMessageWithMediaTypeAuthorCaption(1, "甲", std::nullopt),
            "分享了 甲 的Ruxi专辑，快来听听收录了哪些好声音~");
  EXPECT_EQ(templates.commonShareMessageWithMediaTypeAuthorCaption(1, "甲", std::string("夏天")),
            "分享了 甲 的Ruxi专辑「夏天」，快来听听收录了哪些好声音~");
  const std::string recommendation = templates.commonShareMessageWithMediaTypeAuthorCaption(2, "甲", std::nullopt);
  EXPECT_EQ(recommendation.rfind(WSQVTemplates::kRecommendationWords, 0), 0u);
  EXPECT_NE(recommendation.find("https://"), std::string::npos);
  EXPECT_NE(templates.commonShareMessageWithMediaTypeAuthorCaption(3, "甲", std::nullopt).find("甲"),
            std::string::npos);
}

// The apps' answers to a shared message come back as URLs: the application's
// dispatch hands the WeChat app's to the WeChat kit (its third step) and the QQ
// app's to the QQ kit (its fifth), before the QQ sign-in kit could call them
// a failed sign-on. Each answer is read once.
TEST_F(QVShareOperationTest, ShareAnswersComeBackThroughTheApplicationsURLDispatch) {
  std::vector<std::pair<std::string, std::string>> returned;
  kits::setReturnURLHandler(
      [&returned](const std::string& url, const std::string& source) { returned.emplace_back(url, source); });
  auto delegate = AppDelegate::sharedAppDelegate();
  auto qqRegistration = kits::TencentOAuth::make("100424", {});

  share::shareItemViaWeChatMoment(item(), std::nullopt);
  share::shareItemViaQQFriendsWithViewController(item(), nullptr);
  kits::QQApiInterface::setNextResult(3);
  share::shareItemViaQZoneWithViewController(item(), nullptr);  // refused: no answer comes back
  fnd::RunLoop::main().drain();
  ASSERT_EQ(returned.size(), 2u);
  EXPECT_EQ(returned[0].first.rfind("wx-test://sendmessage?", 0), 0u);
  EXPECT_EQ(returned[0].second, kits::WeChatKit::kAppIdentifier);
  EXPECT_EQ(returned[1].first.rfind("tencent100424://response_from_qq?", 0), 0u);
  EXPECT_EQ(returned[1].second, kits::TencentOAuth::kAppIdentifier);

  TencentEngine::getInstance()->setQqSSOFailed(false);
  for (const auto& [url, source] : returned) EXPECT_TRUE(delegate->applicationOpenURL(url, source)) << url;
  EXPECT_FALSE(TencentEngine::getInstance()->qqSSOFailed());
  for (const auto& [url, source] : returned) EXPECT_FALSE(delegate->applicationOpenURL(url, source)) << url;
  EXPECT_TRUE(TencentEngine::getInstance()->qqSSOFailed());
  kits::setReturnURLHandler(nullptr);
  TencentEngine::getInstance()->setQqSSOFailed(false);
}

// A person shares one post to every outside target and by text message (the
// composer's "发送" tapped in the window): each lands in the outbox as handed
// over. With the outbox unwritable, the text message is not sent: no
// "分享成功", nothing recorded as sent.
TEST_F(QVShareOperationTest, EveryTargetAndATextMessageLandInTheOutbox) {
  kits::WeiboKit::shared().setAppInstalled(true);
  ui::MessageComposeViewController::setCanSendText(true);
  auto screen = std::make_shared<ui::ViewController>();
  // White as the composer is: the translucent toast looks the same over either.
  screen->view()->setBackgroundColor(ui::Color::gray(1));
  host.open(screen);
  auto it = item();
  it->title = std::string("标题");
  it->summary = std::string("说明");
  using Activity = RXShareActivityViewItem;
  share::shareItemWithShareActivityType(it, Activity::kShareWeChatFriends, screen);
  share::shareItemWithShareActivityType(it, Activity::kShareWeChatMoment, screen);
  share::shareItemWithShareActivityType(it, Activity::kShareQQFriends, screen);
  share::shareItemViaQZoneWithViewController(it, screen);
  share::shareItemViaWeiBoWithViewController(it, screen);
  share::shareItemViaMessageWithViewController(it, screen);
  host.settle();
  auto composer = ui::MessageComposeViewController::shownComposer();
  ASSERT_TRUE(composer);
  host.driver().tap({375 - 35, 20 + 22});  // the composer's "发送"
  host.settle();
  EXPECT_EQ(ui::MessageComposeViewController::shownComposer(), nullptr);
  // What the window shows is the toast 分享成功, as the centre draws it, over
  // the screen once the composer has sunk away.
  ASSERT_TRUE(host.waitFor([&] { return composer->view()->window() == nullptr; }));
  expectToastDrawn("分享成功");

  auto names = fnd::FileManager::contentsOfDirectory(fnd::Outbox::folder()).value_or(std::vector<std::string>{});
  std::vector<fnd::Value> records;
  for (const auto& name : names)
    if (fnd::hasSuffix(name, ".json"))
      records.push_back(fnd::parseJson(*fnd::FileManager::readFile(fnd::Outbox::folder() + "/" + name)));
  ASSERT_EQ(records.size(), 6u);
  struct Expected {
    const char* target;
    const char* scene;
    const char* field;  // one field handed over
    std::string value;
  } expected[] = {
      {"wechat", "session", "description", "标题 说明"},
      {"wechat", "timeline", "title", "纯粹的音乐朋友圈"},
      {"qq", "chat", "link", "https://ruxi.example/p/1"},
      {"qq", "qzone", "description", "标题 说明"},
      {"weibo", nullptr, "text", "纯粹的音乐朋友圈https://ruxi.example/p/1"},
      {"sms", nullptr, "text", "说明 https://ruxi.example/p/1"},
  };
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(records[i].description());
    EXPECT_EQ(records[i]["target"].string(), expected[i].target);
    if (expected[i].scene) {
      EXPECT_EQ(records[i]["scene"].string(), expected[i].scene);
    }
    EXPECT_EQ(records[i][expected[i].field].string(), expected[i].value);
  }
  // The pictures handed over are beside the records, as the item gave them.
  EXPECT_EQ(fnd::FileManager::readFile(fnd::Outbox::folder() + "/" + records[2]["image"].string()), *it->image);
  EXPECT_FALSE(records[4]["image"].string().empty());
  EXPECT_EQ(records[5]["kind"].string(), "text");

  // A text message that cannot be written did not leave.
  testsupport::TempDir dir;
  const std::string blocked = dir.file("outbox");
  ASSERT_TRUE(fnd::FileManager::writeFile(blocked, std::string_view("not a folder"), true));
  fnd::Outbox::setFolder(blocked);
  TZAlertCenter::resetForTesting();
  host.settle();
  const auto quiet = host.render().image()->pngData();
  share::shareItemViaMessageWithViewController(it, screen);
  host.settle();
  ASSERT_TRUE(ui::MessageComposeViewController::shownComposer());
  host.driver().tap({375 - 35, 20 + 22});
  host.settle();
  EXPECT_EQ(ui::MessageComposeViewController::shownComposer(), nullptr);
  // Nothing is drawn over the screen: the window is as it was before the share.
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_TRUE(host.render().image()->pngData() == quiet) << "something was drawn after the refused send";
  EXPECT_EQ(ui::MessageComposeViewController::sentMessages().size(), 1u) << "only the first was sent";
}

// The text-message composer writes its message from the top, under the
// recipients line, as a message being written stands; not in the middle of
// the screen with empty room above it.
TEST_F(QVShareOperationTest, TheTextMessageComposerWritesTheMessageUnderTheRecipients) {
  ui::MessageComposeViewController::setCanSendText(true);
  auto screen = std::make_shared<ui::ViewController>();
  screen->view()->setBackgroundColor(ui::Color::gray(1));
  host.open(screen);
  auto composer = std::make_shared<ui::MessageComposeViewController>();
  composer->setRecipients({"13800000001", "13800000002"});
  composer->setBody("一起来听听：说明 https://ruxi.example/p/1");
  screen->presentViewController(composer, false);
  ASSERT_TRUE(host.finishAnimations());
  ASSERT_EQ(ui::MessageComposeViewController::shownComposer(), composer);
  auto picture = host.render();
  picture.write("text-message");
  // The recipients' line in grey right under the bar (64 points), the message in black below it.
  const ui::Rect recipients = picture.boundsWhere({0, 64, 375, 40}, [](uint32_t p) {
    return std::abs(testsupport::pixels::red(p) - 115) < 20 &&
           testsupport::pixels::red(p) == testsupport::pixels::blue(p);
  });
  const ui::Rect message =
      picture.boundsWhere({0, 104, 375, 667 - 104}, [](uint32_t p) { return testsupport::pixels::red(p) < 50; });
  ASSERT_FALSE(recipients.isEmpty()) << "收件人";
  ASSERT_FALSE(message.isEmpty()) << "the message";
  EXPECT_GT(message.y(), recipients.maxY());
  EXPECT_LT(message.y() - recipients.maxY(), 30) << "the message starts right under the recipients";
  composer->finishWithResult(ui::MessageComposeResult::Cancelled);
}

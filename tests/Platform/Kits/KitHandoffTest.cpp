// What the kits hand to their outside apps lands in the outbox, one JSON file
// per handoff with its pictures beside it, holding what the program gave the
// kit and nothing else (read back by python3); a handoff that cannot be
// written is a failed send: the kit says so and the app never answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Outbox.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/QQApiInterface.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

// Picture-like bytes: a JPEG's and a PNG's signatures, then a counting run.
fnd::Bytes jpegLike(uint8_t seed) {
  // The cast keeps the low eight bits, so seed 1 runs 1, 8, 15 up to 253 and then wraps to 4.
  // Another seed gives other bytes, and so another MD5.
  fnd::Bytes b{0xFF, 0xD8, 0xFF, 0xE0};
  for (int i = 0; i < 300; ++i) b.push_back(static_cast<uint8_t>(seed + i * 7));
  return b;
}
fnd::Bytes pngLike(uint8_t seed) {
  fnd::Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // XOR with the seed makes the run differ from a plain count: seed 2 starts 2, 3, 0, 1, 6.
  for (int i = 0; i < 200; ++i) b.push_back(static_cast<uint8_t>(seed ^ i));
  return b;
}

// Lower case matters, because Python's hexdigest() writes lower case and the two are compared as
// text.
std::string md5Hex(const fnd::Bytes& b) { return fnd::hexLower(fnd::md5(b)); }

class KitHandoffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the URL is kept, since these tests count the answers and do not look at who sent them.
    kits::setReturnURLHandler([this](const std::string& url, const std::string&) { returned.push_back(url); });
    // Each app starts out installed and registered, so a send that fails in a test does so for the
    // reason that test sets up.
    kits::WeChatKit::setAppInstalled(true);
    kits::WeChatKit::registerApp("wx-test");
    kits::TencentOAuth::setIphoneQQInstalled(true);
    kits::WeiboKit::shared().setAppInstalled(true);
    kits::WeiboKit::shared().registerApp("3851620957");
    qq = kits::TencentOAuth::make("101487326", std::make_shared<kits::TencentSessionDelegate>());
  }
  // Runs what the sends queued on the main loop. An app's answer reaches `returned` in a later
  // turn, so this comes before any check on it.
  void settle() { fnd::RunLoop::main().drain(); }

  // The outbox as python3 reads it: each JSON file in name order, its fields,
  // and for a field naming a file beside it, that file's MD5 ("<field>.md5").
  fnd::Value outboxByPython() {
    // name[:-5] cuts ".json", so "x.json" claims only files whose names start with "x-", and a
    // text field that happens to name something else is left alone. The loop walks a list copy of
    // the items because Python raises an error when a dictionary gains keys while it is being
    // iterated.
    const std::string script =
        "import hashlib, json, os, sys\n"
        "d = sys.argv[1]\n"
        "out = []\n"
        "for name in sorted(n for n in os.listdir(d) if n.endswith('.json')):\n"
        "    rec = json.load(open(os.path.join(d, name), encoding='utf-8'))\n"
        "    for k, v in list(rec.items()):\n"
        "        p = os.path.join(d, v) if isinstance(v, str) else ''\n"
        "        if p and v.startswith(name[:-5] + '-') and os.path.isfile(p):\n"
        "            rec[k + '.md5'] = hashlib.md5(open(p, 'rb').read()).hexdigest()\n"
        "    out.append(rec)\n"
        "print(json.dumps(out, ensure_ascii=False))\n";
    // The script goes into the test's own folder and not the outbox, so outboxFiles() does not
    // count it.
    const std::string file = dir.file("read.py");
    EXPECT_TRUE(fnd::FileManager::writeFile(file, script, true));
    std::string out;
    // An EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one. The caller checks that the parsed result is an array.
    EXPECT_EQ(testsupport::runCommand("python3 " + file + " '" + fnd::Outbox::folder() + "'", &out), 0) << out;
    return fnd::parseJson(out);
  }
  size_t outboxFiles() {
    // Counts pictures as well as JSON files. A folder that cannot be listed, for instance because
    // nothing created it, counts as zero.
    return fnd::FileManager::contentsOfDirectory(fnd::Outbox::folder()).value_or(std::vector<std::string>{}).size();
  }

  testsupport::VirtualTime time;
  testsupport::TempAppHome home;
  testsupport::TempDir dir;
  std::vector<std::string> returned;
  std::shared_ptr<kits::TencentOAuth> qq;
};

// One row of the table: a call to a kit and the record it must leave. The record is compared as a
// whole, so a field too many fails just as a missing one does.
struct Handoff {
  const char* name;
  std::function<bool()> send;  // true: the kit reports it handed over
  fnd::Dictionary expected;    // the record less its time; pictures by MD5
};

// Builds the nine rows in the order they are sent. That order is part of the check, since the
// records are read back in file name order and the i-th one is held against the i-th row. The
// lambdas capture by value because the requests built here are gone by the time they run.
std::vector<Handoff> everyHandoff(std::shared_ptr<kits::TencentOAuth> qq) {
  // Four different contents, so a picture that ends up under the wrong handoff shows as a wrong
  // MD5.
  const fnd::Bytes thumb = jpegLike(1), picture = pngLike(2), preview = jpegLike(3), weiboPicture = jpegLike(4);
  kits::WeChatMessageRequest session;
  session.scene = kits::WeChatKit::kSceneSession;
  session.title = "来自如戏的作品";
  session.description = "标题 说明";
  session.thumbData = thumb;
  session.mediaKind = kits::WeChatMessageRequest::MediaKind::Music;
  session.mediaUrl = "https://ruxi.example/a/1";
  // Description, link and thumbnail stay unset here, and the expected row has no such fields: what
  // was not given must be absent from the record, not written as empty.
  kits::WeChatMessageRequest moments;
  moments.scene = kits::WeChatKit::kSceneTimeline;
  moments.title = "来自如戏的相册";
  moments.mediaKind = kits::WeChatMessageRequest::MediaKind::Image;
  moments.imageData = picture;
  // Both the chat and the QZone rows send this object, so their records may differ only in
  // "scene".
  const kits::QQApiNewsObject news{"https://ruxi.example/p/1", "QQ 标题", "QQ 说明", preview};
  return {
      {"wechat session",
       [session] { return kits::WeChatKit::sendMessageRequest(session); },
       {{"target", "wechat"},
        {"kind", "share"},
        {"scene", "session"},
        {"title", "来自如戏的作品"},
        {"description", "标题 说明"},
        {"media", "music"},
        {"link", "https://ruxi.example/a/1"},
        {"thumbnail.md5", md5Hex(thumb)}}},
      {"wechat moments",
       [moments] { return kits::WeChatKit::sendMessageRequest(moments); },
       {{"target", "wechat"},
        {"kind", "share"},
        {"scene", "timeline"},
        {"title", "来自如戏的相册"},
        {"media", "image"},
        {"image.md5", md5Hex(picture)}}},
      {"wechat sign-in",
       [] {
         // The strings are taken by position, scope first and then state, as the expected row
         // shows.
         return kits::WeChatKit::sendAuthRequest({"snsapi_userinfo", "RuxiWXReqSate"});
       },
       {{"target", "wechat"}, {"kind", "sign-in"}, {"scope", "snsapi_userinfo"}, {"state", "RuxiWXReqSate"}}},
      {"qq chat",
       [news] { return kits::QQApiInterface::sendReq(news) == kits::QQApiInterface::kSendSucess; },
       {{"target", "qq"},
        {"kind", "share"},
        {"scene", "chat"},
        {"link", "https://ruxi.example/p/1"},
        {"title", "QQ 标题"},
        {"description", "QQ 说明"},
        {"image.md5", md5Hex(preview)}}},
      {"qzone",
       [news] { return kits::QQApiInterface::SendReqToQZone(news) == kits::QQApiInterface::kSendSucess; },
       {{"target", "qq"},
        {"kind", "share"},
        {"scene", "qzone"},
        {"link", "https://ruxi.example/p/1"},
        {"title", "QQ 标题"},
        {"description", "QQ 说明"},
        {"image.md5", md5Hex(preview)}}},
      {"qq topic",
       [qq] {
         // By position these become richtype, richval and text. The picture is given as an
         // address, so it is recorded as text and has no MD5 field.
         return qq->addTopicWithParams({"1", "https://img.ruxi.example/1.jpg", "话题"});
       },
       {{"target", "qq"},
        {"kind", "share"},
        {"scene", "topic"},
        {"richtype", "1"},
        {"richval", "https://img.ruxi.example/1.jpg"},
        {"text", "话题"}}},
      {"qq sign-in",
       [qq] {
         // With QQ installed this goes to the app and leaves a record. Without it the same call
         // still succeeds but hands nothing over, as the last test shows.
         return qq->authorize({"get_user_info", "add_topic"}, false);
       },
       {{"target", "qq"}, {"kind", "sign-in"}, {"permissions", fnd::Array{"get_user_info", "add_topic"}}}},
      {"weibo share",
       [weiboPicture] {
         // The link is part of the text, so no separate "link" field is expected.
         return kits::WeiboKit::shared().sendMessageRequest({"分享 https://ruxi.example/p/1", weiboPicture});
       },
       {{"target", "weibo"},
        {"kind", "share"},
        {"text", "分享 https://ruxi.example/p/1"},
        {"image.md5", md5Hex(weiboPicture)}}},
      {"weibo sign-in",
       [] {
         // The redirect address comes first, then the scope.
         return kits::WeiboKit::shared().sendRequest({"http://www.ruxi.example/user/connect/sina/token", "all"});
       },
       {{"target", "weibo"},
        {"kind", "sign-in"},
        {"redirectURI", "http://www.ruxi.example/user/connect/sina/token"},
        {"scope", "all"}}},
  };
}

}  // namespace

TEST_F(KitHandoffTest, EveryHandoffLandsInTheOutboxAsHandedOver) {
  // Nine handoffs go out before the loop runs, and seven URLs are expected back: 9 - 2.
  const std::vector<Handoff> handoffs = everyHandoff(qq);
  for (const Handoff& h : handoffs) EXPECT_TRUE(h.send()) << h.name;
  settle();
  // Each app took what it was given and answered.
  EXPECT_EQ(returned.size(), handoffs.size() - 2)
      << "all but the topic post and the microblog share (whose answer is not read) answer through the URL";

  const fnd::Value read = outboxByPython();
  // The lines below go through this pointer and index by row, so a failed read or a wrong count
  // has to end the test here.
  ASSERT_TRUE(read.arrayPtr()) << read.description();
  ASSERT_EQ(read.arrayPtr()->size(), handoffs.size());
  for (size_t i = 0; i < handoffs.size(); ++i) {
    SCOPED_TRACE(handoffs[i].name);
    const fnd::Dictionary* record = (*read.arrayPtr())[i].dictPtr();
    ASSERT_TRUE(record);
    // Its time, then exactly the fields handed over (the files named beside it
    // are checked by their bytes).
    EXPECT_TRUE(fnd::hasPrefix((*record)["time"].string(), "20")) << (*record)["time"].description();
    // For a picture the record holds "thumbnail", a file name, and the script adds
    // "thumbnail.md5". The name is dropped and the MD5 kept. If the picture file were missing, no
    // MD5 would be added, the name would stay in `rest` and the comparison would fail.
    fnd::Dictionary rest;
    for (const auto& [key, value] : *record) {
      const bool namesFile = record->contains(key + ".md5");
      if (key != "time" && !namesFile) rest.set(key, value);
    }
    EXPECT_EQ(rest, handoffs[i].expected) << fnd::Value(rest).description();
  }
}

TEST_F(KitHandoffTest, AnOutboxThatCannotBeWrittenIsAFailedHandoff) {
  // A file stands where the outbox folder should be (root writes into any
  // folder, so permissions would not stop it).
  const std::string blocked = dir.file("outbox");
  ASSERT_TRUE(fnd::FileManager::writeFile(blocked, std::string_view("not a folder"), true));
  fnd::Outbox::setFolder(blocked);
  for (const Handoff& h : everyHandoff(qq)) EXPECT_FALSE(h.send()) << h.name;
  // The table only tells success from anything else. This call pins the exact code, which must
  // differ from the one for an app that is not installed.
  EXPECT_EQ(kits::QQApiInterface::sendReq({"https://ruxi.example/p/1", "t", "d", jpegLike(5)}),
            kits::QQApiInterface::kSendFailed);
  // The loop is drained first, so an answer queued by mistake would have arrived before the check.
  settle();
  EXPECT_TRUE(returned.empty()) << "no app took anything, so none answers";
  // The listing is of the folder that holds the blocking file, so a picture or a half-written
  // record put next to it would show up.
  EXPECT_EQ(fnd::FileManager::contentsOfDirectory(dir.path()), std::vector<std::string>{"outbox"})
      << "nothing was left beside it";
}

TEST_F(KitHandoffTest, NothingIsHandedToAnAppThatIsNotInstalled) {
  // Undoes what SetUp switched on. The apps stay registered, so being absent is the only thing
  // that stops the sends.
  kits::WeChatKit::setAppInstalled(false);
  kits::TencentOAuth::setIphoneQQInstalled(false);
  kits::WeiboKit::shared().setAppInstalled(false);
  const kits::QQApiNewsObject news{"https://ruxi.example/p/1", "t", "d", jpegLike(7)};
  EXPECT_EQ(kits::QQApiInterface::sendReq(news), kits::QQApiInterface::kQQNotInstalled);
  EXPECT_EQ(kits::QQApiInterface::SendReqToQZone(news), kits::QQApiInterface::kQQNotInstalled);
  EXPECT_FALSE(kits::WeChatKit::sendMessageRequest({}));
  EXPECT_FALSE(kits::WeiboKit::shared().sendMessageRequest({"t", jpegLike(8)}));
  // QQ's sign-in goes to its web page inside the program: no handoff.
  EXPECT_TRUE(qq->authorize({"get_user_info"}, false));
  // Lets the web sign-in run its course as well, so the count below covers it too.
  settle();
  EXPECT_EQ(outboxFiles(), 0u);
}

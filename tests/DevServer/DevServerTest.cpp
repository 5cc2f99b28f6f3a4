// The local service, started as a program with a small seed, driven through the
// client's own endpoint models: sign-in and the token grants (also over TLS with
// the certificate the service made), timeline pages by cursor, a post with its
// comments, uploads that make a post, the followed timeline's ads and cards,
// every catalogue model answered, and bad requests answered with the error
// envelope.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Class/App/QVAdTimelineItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/JXPublishRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVUploadRequestModels.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/QVCertificationManager.h"
#include "Class/RUXI-network/WebServicesCore/WSCertificationManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Media/AACFileConverter.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/Keychain.h"
#include "Platform/UI/Image.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

namespace {

using devservertest::DevServerProcess;

const char* kDemoMobile = "13800000001";
const char* kDemoPassword = "ruxi2026";

class DevServer : public devservertest::ServiceSuite<8, 45, 7> {
 protected:
  void TearDown() override {
    setWSURLStringScheme("");
    fnd::Bundle::main().setResourcePath("");
    ApiFixture::TearDown();
  }
  // A token request made through the client, with what it reported.
  struct Outcome {
    int done = 0;
    bool ok = false;
  };
  template <class T>
  std::pair<std::shared_ptr<T>, std::shared_ptr<Outcome>> token(const std::string& grant) {
    auto outcome = std::make_shared<Outcome>();
    auto t = std::make_shared<T>(
        grant, [outcome] { outcome->ok = true, ++outcome->done; }, [outcome] { ++outcome->done; });
    return {t, outcome};
  }
  // Loads the token request; answers whether it succeeded (*ran: whether it reported at all).
  template <class T>
  bool requestToken(const std::pair<std::shared_ptr<T>, std::shared_ptr<Outcome>>& t, bool* ran = nullptr) {
    t.first->load();
    auto outcome = t.second;
    bool finished = waitFor([outcome] { return outcome->done > 0; });
    if (ran) *ran = finished;
    return outcome->ok;
  }
  std::pair<std::shared_ptr<WSQVLoginOAuthToken>, std::shared_ptr<Outcome>> mobileToken(const std::string& mobile,
                                                                                        const std::string& password) {
    auto t = token<WSQVLoginOAuthToken>("mobile");
    t.first->setMobileNumber(mobile);
    t.first->setMobilePassword(testsupport::md5HexForTest(password));
    // The request stores the session cookies only when it carries a token field
    // (the sign-in screens set one); the phone-number grant ignores its value.
    t.first->setAccessToken(std::string("placeholder"));
    return t;
  }
  void signIn() {
    ASSERT_TRUE(requestToken(mobileToken(kDemoMobile, kDemoPassword)));
    ASSERT_EQ(WSQVAccountItem::getInstance()->uid().value_or(""), "1001");
    // The session cookie the first family carries.
    ASSERT_EQ(net::HTTPCookieStorage::shared().cookiesForURL("http://" + host() + "/api/v2/timeline").size(), 1u);
  }

  bool lastSucceeded(size_t failuresBefore) const { return caller_->failures.size() == failuresBefore; }

  static std::vector<std::string> postIdsOf(const WSQVFeedsRequestModel& model) {
    std::vector<std::string> ids;
    for (const auto& entry : model.feedItems()) {
      auto post = std::dynamic_pointer_cast<QVPostFeedItem>(entry);
      if (post && post->postItem()) ids.push_back(post->postItem()->qvId().value_or(""));
    }
    return ids;
  }
};

TEST_F(DevServer, PhoneNumberAndOutsideSignInsAgainstTheDemoAccounts) {
  // A registered number with another password: the product's 401 with the
  // description "invalid_password", which the sign-in reads to ask for the
  // password again (the token request reports a 401 as a success to register).
  auto wrong = mobileToken(kDemoMobile, "wrong");
  EXPECT_TRUE(requestToken(wrong));
  EXPECT_TRUE(wrong.first->needRegister());
  EXPECT_EQ(wrong.first->rawDataDictionary()["error_description"].string(), "invalid_password");
  EXPECT_FALSE(WSQVAccountItem::getInstance()->accessToken());
  // A number nobody registered: refused.
  EXPECT_FALSE(requestToken(mobileToken("13899999999", kDemoPassword)));

  EXPECT_TRUE(requestToken(mobileToken("13800000002", kDemoPassword)));
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid().value_or(""), "1002");
  ASSERT_TRUE(WSQVAccountItem::getInstance()->accessToken());
  EXPECT_EQ(WSQVAccountItem::getInstance()->accessToken()->size(), 40u);

  // The outside services' test tokens: a known one signs its person in, any other
  // one is a person to register (a 401, which the token request reports as such).
  auto weibo = token<WSQVLoginOAuthToken>("weibo");
  weibo.first->setAccessToken(std::string("demo-weibo-token"));
  weibo.first->setOpenId(std::string("demo-weibo-uid"));
  EXPECT_TRUE(requestToken(weibo));
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid().value_or(""), "1001");
  auto stranger = token<WSQVLoginOAuthToken>("qqconnect");
  stranger.first->setAccessToken(std::string("someone-else"));
  stranger.first->setOpenId(std::string("x"));
  EXPECT_TRUE(requestToken(stranger));
  EXPECT_TRUE(stranger.first->needRegister());
}

TEST_F(DevServer, TokenGrantsOverTlsTrustTheGeneratedCertificateOnly) {
  testsupport::TempDir bundle;
  fnd::FileManager::copyItem(testsupport::sourceDir() + "/resources/Info.plist", bundle.file("Info.plist"));
  setWSURLStringScheme("https");
  setWSURLStringHost(host(true));

  // An anchor that is not the service's: the connection is refused, nobody signs in.
  fnd::FileManager::copyItem(testsupport::testCertificatePath("ca.der"), bundle.file("ca.der"));
  fnd::Bundle::main().setResourcePath(bundle.path());
  bool ran = false;
  EXPECT_FALSE(requestToken(mobileToken(kDemoMobile, kDemoPassword), &ran));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(WSQVAccountItem::getInstance()->accessToken());

  // The certificate the service made at its first start, as the program's anchor.
  net::Keychain::shared().setFilePath("");
  net::Keychain::shared().reload();
  fnd::FileManager::removeItem(bundle.file("ca.der"));
  fnd::FileManager::copyItem(service().dataDir() + "/tls/ca.der", bundle.file("ca.der"));
  ASSERT_TRUE(WSCertificationManager::getInstance()->importCertification());
  ASSERT_TRUE(QVCertificationManager::getInstance()->loadCertification());
  ASSERT_TRUE(requestToken(mobileToken(kDemoMobile, kDemoPassword)));
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid().value_or(""), "1001");

  // The refresh grant over the same channel gives a new token of the same person.
  auto refresh = token<WSOAuthToken>("refresh_token");
  auto first = mobileToken(kDemoMobile, kDemoPassword);
  ASSERT_TRUE(requestToken(first));
  fnd::Value reply = first.first->rawDataDictionary();
  ASSERT_TRUE(reply["refresh_token"].isString());
  refresh.first->setRefreshToken(reply["refresh_token"].string());
  refresh.first->setAccessToken(reply["access_token"].string());
  ASSERT_TRUE(requestToken(refresh)) << refresh.first->rawDataDictionary().description() << "\n"
                                     << service().log().substr(
                                            service().log().size() > 3000 ? service().log().size() - 3000 : 0);
  EXPECT_EQ(refresh.first->rawDataDictionary()["id"].string(), "1001");
  EXPECT_NE(refresh.first->rawDataDictionary()["access_token"].string(), reply["access_token"].string());
  EXPECT_NE(service().log().find("https GET /oauth/token"), std::string::npos);
}

// Tokens: signing out ends the session (its refresh token too), a refresh token
// is used once, and tokens expire as the reply announces.
TEST_F(DevServer, SignOutEndsBothTokensARefreshTokenIsUsedOnceAndTokensExpire) {
  httplib::Client client("127.0.0.1", service().httpPort());
  auto grant = [&](const std::string& fields) {
    auto res = client.Get(
        ("/oauth/token?client_id=" + kWS_OAuthClientId() + "&client_secret=" + kWS_OAuthClientSecret() + "&" + fields)
            .c_str());
    return std::make_pair(res ? res->status : 0, res ? fnd::parseJson(res->body) : fnd::Value());
  };
  auto signedIn = [&](const std::string& access) {
    auto res = client.Get("/api/v2/timeline", {{"Authorization", "Bearer " + access}});
    return res && res->status == 200;
  };
  auto mobileGrant = [&] {
    return grant("grant_type=mobile&mobile=13800000002&password=" + testsupport::md5HexForTest(kDemoPassword));
  };
  auto refreshGrant = [&](const std::string& refresh) {
    return grant("grant_type=refresh_token&refreshtoken=" + refresh);
  };

  auto [status, first] = mobileGrant();
  ASSERT_EQ(status, 200);
  const std::string access = first["access_token"].string(), refresh = first["refresh_token"].string();
  ASSERT_TRUE(signedIn(access));

  // Refreshing gives a new pair; the refresh token used is spent.
  auto [renewedStatus, renewed] = refreshGrant(refresh);
  ASSERT_EQ(renewedStatus, 200);
  EXPECT_NE(renewed["refresh_token"].string(), refresh);
  EXPECT_TRUE(signedIn(renewed["access_token"].string()));
  EXPECT_EQ(refreshGrant(refresh).first, 400);
  auto [againStatus, again] = refreshGrant(renewed["refresh_token"].string());
  ASSERT_EQ(againStatus, 200);

  // Signing out with any access token of the session ends all of it.
  auto out = client.Get("/api/v1/logout", {{"Authorization", "Bearer " + again["access_token"].string()}});
  ASSERT_TRUE(out);
  EXPECT_EQ(out->status, 200);
  EXPECT_FALSE(signedIn(again["access_token"].string()));
  EXPECT_FALSE(signedIn(renewed["access_token"].string()));
  EXPECT_FALSE(signedIn(access));
  EXPECT_EQ(refreshGrant(again["refresh_token"].string()).first, 400);

  // Expiry: the access token lives the announced "expires_in", no longer.
  auto [freshStatus, fresh] = mobileGrant();
  ASSERT_EQ(freshStatus, 200);
  const int64_t announced = fresh["expires_in"].int64Value();
  EXPECT_EQ(announced, 90 * 86400);
  EXPECT_EQ(service().query("SELECT DISTINCT expires-created FROM tokens WHERE user_id=1002 AND kind='access'"),
            std::vector<std::string>{std::to_string(announced * 1000)});
  ASSERT_TRUE(signedIn(fresh["access_token"].string()));
  // Time passes: every token of the person is past its end.
  ASSERT_TRUE(service().execute("UPDATE tokens SET expires=expires-" + std::to_string(2 * announced * 1000) +
                                " WHERE user_id=1002"));
  EXPECT_FALSE(signedIn(fresh["access_token"].string()));
  EXPECT_EQ(refreshGrant(fresh["refresh_token"].string()).first, 400);
}

TEST_F(DevServer, TimelinePagesFollowTheCursorToTheEnd) {
  signIn();
  auto timeline = loaded(std::make_shared<WSQVTimelineRequestModel>());
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  std::vector<std::string> seen = postIdsOf(*timeline);
  EXPECT_EQ(seen.size(), 20u);
  int pages = 1;
  while (timeline->hasMoreData() && pages < 10) {
    loaded(timeline, true);
    ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
    std::vector<std::string> next = postIdsOf(*timeline);
    ASSERT_FALSE(next.empty());
    seen.insert(seen.end(), next.begin(), next.end());
    ++pages;
  }
  EXPECT_GE(pages, 2);
  // The same posts as the database holds for the people the demo user follows, newest first.
  std::vector<std::string> expected = service().query(
      "SELECT id FROM posts WHERE deleted=0 AND (user_id=1001 OR user_id IN (SELECT followee FROM follows WHERE"
      " follower=1001)) ORDER BY id DESC");
  EXPECT_EQ(seen, expected);

  // Each post carries its author, a photo pattern and a voice the service serves.
  auto first = std::dynamic_pointer_cast<QVPostFeedItem>(timeline->feedItems().front());
  ASSERT_TRUE(first && first->postItem());
  auto post = first->postItem();
  ASSERT_TRUE(post->author());
  ASSERT_TRUE(post->imageItem());
  auto url = post->imageItem()->imageUrlWithWidthHeightScale(120, 90, 1);
  ASSERT_TRUE(url);
  httplib::Client client("127.0.0.1", service().httpPort());
  auto photo = client.Get(url->substr(url->find("/img/")).c_str());
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->status, 200);
  EXPECT_EQ(photo->get_header_value("Content-Type"), "image/jpeg");
  auto image = ui::Image::fromData(std::vector<uint8_t>(photo->body.begin(), photo->body.end()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 120);
  EXPECT_EQ(image->size().height, 90);
  auto again =
      client.Get(url->substr(url->find("/img/")).c_str(), {{"If-None-Match", photo->get_header_value("ETag")}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);

  ASSERT_TRUE(post->audioItem() && post->audioItem()->url());
  EXPECT_GT(post->audioItem()->length(), 0);
  const std::string& audio = *post->audioItem()->url();
  auto head = client.Get(audio.substr(audio.find("/audio/")).c_str(), {{"Range", "bytes=0-9"}});
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 206);
  EXPECT_EQ(head->body.size(), 10u);
  EXPECT_EQ(head->get_header_value("Content-Type"), "audio/mpeg");
  EXPECT_NE(service().log().find("http GET /api/v2/timeline"), std::string::npos);
}

TEST_F(DevServer, APostWithItsCommentsAndANewComment) {
  signIn();
  std::vector<std::string> busiest = service().query(
      "SELECT post_id, COUNT(*) FROM comments WHERE deleted=0 GROUP BY post_id ORDER BY COUNT(*) DESC, post_id LIMIT "
      "1");
  ASSERT_EQ(busiest.size(), 1u);
  std::string postId = busiest[0].substr(0, busiest[0].find('|'));
  int64_t count = std::stoll(busiest[0].substr(busiest[0].find('|') + 1));

  auto info = std::make_shared<WSQVPostInfoRequestModel>();
  info->setPostId(postId);
  loaded(info);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  ASSERT_TRUE(info->postItem());
  EXPECT_EQ(info->postItem()->commentsCount(), count);
  EXPECT_EQ(info->postItem()->caption().value_or(""),
            service().query("SELECT caption FROM posts WHERE id=" + postId).at(0));

  auto comments = std::make_shared<WSQVCommentsRequestModel>();
  comments->setPostId(postId);
  loaded(comments);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  std::vector<std::string> ids;
  for (const auto& c : comments->commentItems()) {
    ids.push_back(c->qvId().value_or(""));
    if (c->audioItem()) {
      EXPECT_TRUE(c->audioItem()->url());
    } else {
      EXPECT_TRUE(c->comment());
    }
  }
  EXPECT_EQ(ids, service().query("SELECT id FROM comments WHERE deleted=0 AND post_id=" + postId +
                                 " ORDER BY create_time DESC, id DESC"));

  auto add = std::make_shared<WSQVPostCommentRequestModel>();
  add->setPostId(postId);
  add->setComment(std::string("好听 & \"真的\""));
  loaded(add);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  ASSERT_TRUE(add->commentItem());
  EXPECT_EQ(add->commentItem()->comment().value_or(""), "好听 & \"真的\"");
  loaded(comments);
  ASSERT_FALSE(comments->commentItems().empty());
  EXPECT_EQ(comments->commentItems().front()->qvId(), add->commentItem()->qvId());
}

// A voice comment as the phone records it (AAC in a CAF) is heard as an MP3 of
// the same sound under its ".mp3" address, with its length in whole seconds; a
// file that is no sound is refused and nothing is stored.
TEST_F(DevServer, AVoiceCommentIsServedAsMp3OfItsRecording) {
  signIn();
  const std::string postId = service().query("SELECT id FROM posts WHERE deleted=0 ORDER BY id LIMIT 1").at(0);
  auto comments = [&] { return service().query("SELECT COUNT(*) FROM comments WHERE post_id=" + postId).at(0); };
  testsupport::TempDir dir;
  // 3.4 s of a 330 Hz tone (by FFmpeg), mono 16 kHz, encoded as the phone keeps a take: AAC in a CAF.
  ASSERT_EQ(testsupport::runCommand("ffmpeg -v error -f lavfi -i sine=frequency=330:duration=3.4 -ar 16000 -ac 1 " +
                                    dir.file("take.wav")),
            0);
  ASSERT_EQ(media::AACFileConverter::convert(dir.file("take.wav"), dir.file("take.caf"), 0), 0);
  const std::string before = comments();
  auto add = std::make_shared<WSQVPostCommentRequestModel>();
  add->setPostId(postId);
  add->setAudioPath(dir.file("take.caf"));
  loaded(add);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  ASSERT_TRUE(add->commentItem() && add->commentItem()->audioItem());
  EXPECT_EQ(add->commentItem()->audioItem()->length(), 3);
  const std::string url = add->commentItem()->audioItem()->url().value_or("");
  ASSERT_NE(url.find("/audio/"), std::string::npos) << url;
  httplib::Client client("127.0.0.1", service().httpPort());
  auto heard = client.Get(url.substr(url.find("/audio/")).c_str());
  ASSERT_TRUE(heard);
  ASSERT_EQ(heard->status, 200);
  EXPECT_EQ(heard->get_header_value("Content-Type"), "audio/mpeg");
  {
    std::ofstream out(dir.file("heard.mp3"), std::ios::binary);
    out << heard->body;
  }
  // FFmpeg reads it as MP3 of the recording's length, and the tone is the recording's.
  std::string codec, duration;
  ASSERT_EQ(
      testsupport::runCommand(
          "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 " + dir.file("heard.mp3"),
          &codec),
      0);
  EXPECT_EQ(codec.substr(0, 3), "mp3") << codec;
  ASSERT_EQ(testsupport::runCommand(
                "ffprobe -v error -show_entries format=duration -of csv=p=0 " + dir.file("heard.mp3"), &duration),
            0);
  const double seconds = std::stod(duration);
  EXPECT_NEAR(seconds, 3.4, 0.15);
  std::string crossings;
  ASSERT_EQ(testsupport::runCommand("ffmpeg -v error -i " + dir.file("heard.mp3") +
                                        " -ss 1 -t 1 -ac 1 -ar 44100 -f s16le - | python3 -c \"import sys,array;"
                                        "a=array.array('h',sys.stdin.buffer.read());"
                                        "print(sum(1 for i in range(1,len(a)) if a[i-1]<0<=a[i]))\"",
                                    &crossings),
            0);
  EXPECT_NEAR(std::stod(crossings), 330, 3) << "upward zero crossings in one second";
  EXPECT_EQ(std::stoll(comments()), std::stoll(before) + 1);

  // Bytes that are no sound: refused, the person's client hears the error.
  {
    std::ofstream out(dir.file("noise.caf"), std::ios::binary);
    out << "caff not really a recording";
  }
  auto bad = std::make_shared<WSQVPostCommentRequestModel>();
  bad->setPostId(postId);
  bad->setAudioPath(dir.file("noise.caf"));
  loaded(bad);
  EXPECT_EQ(caller_->lastCode(), 400);
  EXPECT_FALSE(bad->commentItem());
  EXPECT_EQ(std::stoll(comments()), std::stoll(before) + 1);
}

TEST_F(DevServer, UploadedPhotoAndVoiceMakeAPostThatLeadsTheTimeline) {
  signIn();
  auto image = std::make_shared<WSQVUploadImageRequestModel>();
  image->setImage(ui::Image::filled(ui::Size{64, 48}, 0.2, 0.5, 0.8, 1));
  loaded(image);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  ASSERT_TRUE(image->responseId());

  std::string voice;
  for (const auto& entry : std::filesystem::directory_iterator(service().dataDir() + "/media/audio")) {
    voice = entry.path().string();
    break;
  }
  ASSERT_FALSE(voice.empty());
  auto audio = std::make_shared<WSQVUploadAudioRequestModel>();
  audio->setFilePath(voice);
  loaded(audio);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  ASSERT_TRUE(audio->responseId());
  // The stored upload holds the bytes sent.
  auto sent = fnd::FileManager::readFile(voice);
  auto stored = fnd::FileManager::readFile(service().dataDir() + "/uploads/" + *audio->responseId());
  ASSERT_TRUE(sent && stored);
  EXPECT_EQ(*sent, *stored);

  // The service's voice effect: an echo of the recording, as a new MP3 it serves.
  auto filter = std::make_shared<WSQVAudioFilterRequestModel>();
  filter->setLocalAudioPath(voice);
  filter->setAudioType(std::string("3"));
  loaded(filter);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  EXPECT_TRUE(filter->filterSucceed());
  ASSERT_TRUE(filter->resultAudioUrl());
  EXPECT_GT(filter->resultAudioLength(), 0);
  EXPECT_NE(*filter->resultAudioId(), *audio->responseId());

  auto publish = std::make_shared<WSQVUploadPostRequestModel>();
  publish->setImageId(image->responseId());
  publish->setAudioId(audio->responseId());
  publish->setCreateTime(fnd::now());
  publish->setAttachMessage(std::string("新的声音"));
  // A channel typed by name that the service does not have yet is made.
  publish->setTags(std::vector<std::string>{"音乐", "新来的频道"});
  loaded(publish);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  ASSERT_TRUE(publish->postItem());
  EXPECT_EQ(publish->postItem()->caption().value_or(""), "新的声音");
  {
    devservertest::RawApi raw(service().httpPort());
    devservertest::RawReply tag = raw.get("/api/v2/tag/info?tag=" + httplib::detail::encode_query_param("新来的频道"));
    EXPECT_EQ(tag.code(), 200) << tag.body.description();
    devservertest::RawReply post = raw.get("/api/v2/post?post=" + publish->postItem()->qvId().value_or(""));
    std::vector<std::string> names;
    const fnd::Value& tags = post.body["response"]["post"]["tags"];
    for (size_t i = 0; i < tags.count(); ++i) names.push_back(tags[i]["tag"].string());
    EXPECT_EQ(names, (std::vector<std::string>{"音乐", "新来的频道"})) << post.body.description();
  }
  // A name the picker would not let through is refused with the service's error.
  auto tooLong = std::make_shared<WSQVUploadPostRequestModel>();
  tooLong->setImageId(image->responseId());
  tooLong->setAudioId(audio->responseId());
  tooLong->setCreateTime(fnd::now());
  tooLong->setTags(std::vector<std::string>{"一二三四五六七八九十一二三四五六七八九十一"});
  loaded(tooLong);
  EXPECT_EQ(caller_->lastCode(), 400);
  EXPECT_EQ(caller_->lastText(), "频道名称不正确");

  auto timeline = loaded(std::make_shared<WSQVTimelineRequestModel>());
  ASSERT_FALSE(postIdsOf(*timeline).empty());
  EXPECT_EQ(postIdsOf(*timeline).front(), publish->postItem()->qvId().value_or("-"));
  // The WebP photo comes back as a JPEG of the asked size.
  auto url = publish->postItem()->imageItem()->imageUrlWithWidthHeightScale(32, 24, 1);
  ASSERT_TRUE(url);
  httplib::Client client("127.0.0.1", service().httpPort());
  auto photo = client.Get(url->substr(url->find("/img/")).c_str());
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->status, 200);
  auto decoded = ui::Image::fromData(std::vector<uint8_t>(photo->body.begin(), photo->body.end()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size().width, 32);

  // A post needs uploads the service holds.
  auto bogus = std::make_shared<WSQVUploadPostRequestModel>();
  bogus->setImageId(std::string("image_0000"));
  bogus->setAudioId(audio->responseId());
  bogus->setCreateTime(fnd::now());
  loaded(bogus);
  EXPECT_EQ(caller_->lastCode(), 400);
}

// Every first-family model of the catalogue, with plausible inputs, is answered
// in the shape it reads.
TEST_F(DevServer, TimelineAdsAndCardsComeFromTheSeedAndAClosedAdStaysClosedForItsCloser) {
  signIn();
  httplib::Client client("127.0.0.1", service().httpPort());
  // A picture the service serves at a plain URL, with its size.
  auto pictureSize = [&](const std::optional<std::string>& url) {
    if (!url || url->find("http://" + host() + "/img/") != 0) return ui::Size{};
    auto res = client.Get(url->substr(url->find("/img/")).c_str());
    if (!res || res->status != 200) return ui::Size{};
    auto image = ui::Image::fromData(std::vector<uint8_t>(res->body.begin(), res->body.end()));
    return image ? image->size() : ui::Size{};
  };
  auto ads = [&] {
    auto model = loaded(std::make_shared<WSQVAdTimelineRequestModel>());
    std::vector<std::string> ids;
    for (const auto& ad : model->timelineAds()) ids.push_back(ad->qvId().value_or(""));
    return std::make_pair(model, ids);
  };

  // Two banner strips, each leading to its channel; the timeline may offer to close them.
  auto [adModel, adIds] = ads();
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  EXPECT_EQ(adIds, (std::vector<std::string>{"ad1", "ad2"}));
  EXPECT_TRUE(adModel->timelineShowClose());
  const std::vector<std::string> adChannels = {"旅行", "夜听"};
  for (size_t i = 0; i < adModel->timelineAds().size(); ++i) {
    const auto& ad = adModel->timelineAds()[i];
    SCOPED_TRACE(ad->qvId().value_or(""));
    EXPECT_EQ(ad->tag(), adChannels[i]);
    ASSERT_TRUE(ad->gotoPageItem());
    EXPECT_EQ(ad->gotoPageItem()->gotoPageType(), 4u);
    EXPECT_EQ(ad->gotoPageItem()->param(), adChannels[i]);
    ui::Size size = pictureSize(ad->imageUrl());
    EXPECT_EQ(size.width, 750);
    EXPECT_EQ(size.height, 106);
  }

  // Two cards at entries 1 and 4, square pictures, a text and a button to a channel.
  auto cards = loaded(std::make_shared<WSQVFeedCardsRequestModel>());
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  ASSERT_EQ(cards->feedCardItems().size(), 2u);
  const int64_t indexes[] = {1, 4};
  const std::vector<std::string> cardChannels = {"晨读", "摄影"};
  for (size_t i = 0; i < 2; ++i) {
    const auto& card = cards->feedCardItems()[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(card->index(), indexes[i]);
    EXPECT_NE(card->detail().value_or("").find(cardChannels[i]), std::string::npos);
    EXPECT_FALSE(card->buttonText().value_or("").empty());
    ASSERT_TRUE(card->gotoPageItem());
    EXPECT_EQ(card->gotoPageItem()->gotoPageType(), 4u);
    EXPECT_EQ(card->gotoPageItem()->param(), cardChannels[i]);
    ui::Size size = pictureSize(card->imageUrl());
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 640);
  }

  // Closing the first ad hides it from this person only.
  auto close = std::make_shared<WSQVAdTimelineCloseRequestModel>();
  close->setAdvertID(std::string("ad1"));
  loaded(close);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  EXPECT_EQ(ads().second, (std::vector<std::string>{"ad2"}));
  auto other = devservertest::demoApi(service().httpPort(), "13800000002");
  auto otherAds = other.get("/api/v2/ad/timeline");
  ASSERT_EQ(otherAds.code(), 200);
  const fnd::Array* otherList = otherAds.body["response"]["timelineAds"]["list"].arrayPtr();
  ASSERT_NE(otherList, nullptr);
  EXPECT_EQ(otherList->size(), 2u);
  // An ad the service never showed is refused; nothing is stored for it.
  EXPECT_EQ(other.post("/api/v2/ad/timeline/close", {{"id", "ad9"}}).code(), 404);
  EXPECT_EQ(service().query("SELECT user_id || ':' || ad_id FROM ad_closes"), (std::vector<std::string>{"1001:ad1"}));
  ASSERT_TRUE(service().execute("DELETE FROM ad_closes"));
}

TEST_F(DevServer, EveryCatalogueModelIsAnswered) {
  signIn();
  const std::string post = service().query("SELECT MAX(id) FROM posts").at(0);
  const std::string album = service().query("SELECT MIN(id) FROM albums").at(0);
  const fnd::Value user("1002"), tag("音乐");
  const std::vector<std::pair<const char*, ModelInputs>> rows = {
      {"WSQVTimelineRequestModel", {}},
      {"WSQVTimelinePostRequestModel", {}},
      {"WSQVHotFeedsRequestModel", {}},
      {"WSQVTopFavedFeedsRequestModel", {}},
      {"WSQVRecommendRandomFeedsRequestModel", {}},
      {"WSQVTimelineLikeRequestModel", {}},
      {"WSQVFavorPostFeedsRequestModel", {}},
      {"WSQVProfileTimelineRequestModel", {{"user", user}}},
      {"WSQVProfilePostFeedsRequestModel", {{"user", user}, {"asc", fnd::Value(true)}}},
      {"WSQVProfilePostAndLikeRequestModel", {{"user", user}}},
      {"WSQVProfileLikeFeedsRequestModel", {{"user", user}}},
      {"WSQVFriendTagFeedsRequestModel", {{"tag", tag}}},
      {"WSQVChannelPlayFeedsReqeusetModel", {{"tag", tag}}},
      {"WSQVNearbyFeedsRequestModel", {{"latitude", fnd::Value(30.25)}, {"longitude", fnd::Value(120.15)}}},
      {"WSQVHotTagFeedsRequestModel", {{"tag", tag}}},
      {"WSQVNewTagFeedsRequestModel", {{"tag", tag}}},
      {"WSQVFeatureTagFeedsRequestModel", {{"tag", tag}}},
      {"WSQVProfilePostTopCheckRequestModel", {{"user", user}}},
      {"WSQVTimelineRSSRequestModel", {}},
      {"WSQVFeedCardsRequestModel", {}},
      {"WSQVDiscoveryRequestModel", {}},
      {"WSQVTimelineNeededRequestModel", {}},
      {"WSQVPostInfoRequestModel", {{"post", fnd::Value(post)}}},
      {"WSQVFavorPostRequestModel", {{"post", fnd::Value(post)}}},
      {"WSQVUnFavorPostRequestModel", {{"post", fnd::Value(post)}}},
      {"WSQVPostReadRequestModel", {{"posts", fnd::Value(post)}}},
      {"WSQVPostUnreadRequestModel", {{"posts", fnd::Value(post)}}},
      {"WSQVIncreseCountRequestModel", {{"post", fnd::Value(post)}, {"from", fnd::Value("Timeline")}}},
      {"WSQVPostFootprintRequestModel", {{"posts", fnd::Value(post)}}},
      {"WSQVFootprintReqeustModel", {{"post", fnd::Value(post)}}},
      {"WSQVPostFavorsRequestModel", {{"post", fnd::Value(post)}}},
      {"WSQVCommentsRequestModel", {{"post", fnd::Value(post)}}},
      {"QVTrackPostRequestModel", {{"tag", tag}}},
      {"QVTrackScoreRequestModel", {{"tag", tag}}},
      {"QVTrackRankingRequestModel", {{"tag", tag}}},
      {"QVTrackInfoRequestModel", {}},
      {"WSQVMusicSelectedRequestModel", {}},
      {"WSQVActivityWatermarkAdRequestModel", {}},
      {"WSQVWeatherTemplateRequestModel", {}},
      {"WSQVTimeStampRequestModel", {}},
      {"WSQVConstantsRequestModel", {}},
      {"WSQVUserConfigReadRequestModel", {}},
      {"WSQVUserConfigWriteRequestModel", {{"key", fnd::Value(4)}, {"value", fnd::Value(true)}}},
      {"WSQVCountRequestModel", {}},
      {"WSQVPushBindRequestModel", {{"token", fnd::Value("device-token")}}},
      {"WSQVPushUnbindRequestModel", {{"token", fnd::Value("device-token")}}},
      {"WSQVUpdateAppRequestModel", {{"from", fnd::Value("1.0")}, {"to", fnd::Value("1.1")}}},
      {"WSQVGatherRequestModel", {{"gather", fnd::Value("{}")}}},
      {"WSQVSplashAdRequestModel", {}},
      {"WSQVAdRequestModel", {}},
      {"WSQVAdCloseRequestModel", {{"id", fnd::Value("1")}}},
      {"WSQVWebTicketRequestModel", {}},
      {"WSQVTemplatesRequestModel", {}},
      {"WSQVThirdStatsLogRequestModel", {{"url", fnd::Value("http://127.0.0.1/ping")}}},
      {"WSQVRSSOnlyRequestModel", {}},
      {"WSQVBindReadRequestModel", {}},
      {"WSQVMessagesRequestModel", {}},
      {"WSQVMessagesGiftRequestModel", {}},
      {"WSQVMessageReadRequestModel", {{"messageType", fnd::Value("1")}, {"messageIds", fnd::Value("c1")}}},
      {"WSQVMessageDeleteRequestModel", {{"messageId", fnd::Value("c1")}}},
      {"WSQVInboxSessionsRequestModel", {}},
      {"WSQVInboxSessionMessagesRequestModel", {{"user", user}}},
      {"WSQVPostPrivateTextRequestModel", {{"user", user}, {"message", fnd::Value("你好")}}},
      {"WSQVDeleteInboxSessionRequestModel", {{"user", fnd::Value("1008")}}},
      {"WSQVFavorAlbumsRequestModel", {}},
      {"WSQVProfileAlbumsRequestModel", {{"user", user}}},
      {"WSQVFoundedAlbumsRequestModel", {{"user", user}}},
      {"WSQVFavoredAlbumsRequestModel", {{"user", user}}},
      {"QVPostAlbumMineListRequestModel", {}},
      {"QVPostAlbumFavorListRequestModel", {}},
      {"WSQVAlbumRecommendListRequestModel", {{"type", fnd::Value("1")}}},
      {"WSQVAlbumInfoRequestModel", {{"album", fnd::Value(album)}}},
      {"WSQVAlbumPostsRequestModel", {{"album", fnd::Value(album)}}},
      {"WSQVAlbumFavRequestModel", {{"album", fnd::Value(album)}}},
      {"WSQVAlbumFavedRequestModel", {{"album", fnd::Value(album)}}},
      {"WSQVAlbumUnFavRequestModel", {{"album", fnd::Value(album)}}},
      {"WSQVAlbumCreateRequestModel", {{"title", fnd::Value("新专辑")}, {"summary", fnd::Value("说明")}}},
      {"WSQVGiftListRequestModel", {{"post", fnd::Value(post)}}},
      {"WSQVGiftSendRequestModel", {{"gift", fnd::Value("1")}, {"count", fnd::Value("2")}, {"post", fnd::Value(post)}}},
      {"WSQVStoreItemsRequestModel", {}},
  };
  ASSERT_NO_FATAL_FAILURE(loadEachWithoutFailure(rows));
  // What the models above wrote is in the database: a setting, a message, an album, a gift paid in coins.
  EXPECT_EQ(service().query("SELECT text FROM messages WHERE sender=1001 AND receiver=1002 ORDER BY id DESC LIMIT 1"),
            std::vector<std::string>{"你好"});
  EXPECT_EQ(service().query("SELECT COUNT(*) FROM albums WHERE user_id=1001 AND title='新专辑'"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(service().query("SELECT balance FROM coins WHERE user_id=1001"), std::vector<std::string>{"88600"});
  // The setting written above reads back.
  EXPECT_NE(service().query("SELECT value FROM config WHERE user_id=1001 AND key='push_like'").size(), 0u);

  // The second family's music list and photo upload on the same paths.
  auto music = std::make_shared<JXMusicSelectedRequestModel>();
  int done = 0;
  int64_t code = 0;
  music->setSuccessBlock([&](const fnd::Value&, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) { ++done; });
  music->setFailBlock([&](const fnd::ErrorRef& e, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) {
    code = e->code();
    ++done;
  });
  music->load();
  ASSERT_TRUE(waitFor([&] { return done > 0; }));
  EXPECT_EQ(code, 0);
}

TEST_F(DevServer, BadRequestsGetTheErrorEnvelopeAndTheServiceGoesOn) {
  signIn();
  auto missing = std::make_shared<WSQVPostInfoRequestModel>();
  missing->setPostId(std::string("1"));
  loaded(missing);
  EXPECT_EQ(caller_->lastCode(), 404);
  EXPECT_EQ(caller_->lastText(), "作品不存在");
  auto notAnId = std::make_shared<WSQVCommentsRequestModel>();
  notAnId->setPostId(std::string("1 OR 1=1"));
  loaded(notAnId);
  EXPECT_EQ(caller_->lastCode(), 400);
  auto foreign = std::make_shared<WSQVPostDeleteRequestModel>();
  foreign->setPostId(service().query("SELECT MIN(id) FROM posts WHERE user_id<>1001 AND deleted=0").at(0));
  loaded(foreign);
  EXPECT_EQ(caller_->lastCode(), 403);

  // Raw requests: the HTTP status and, for the API, the code in the envelope.
  struct Raw {
    const char* method;
    const char* target;
    std::string body;
    std::string contentType;
    int status;
    int code;
  };
  const std::string voicePicture =
      "/img/" + service().query("SELECT key FROM media WHERE mime='audio/mpeg' LIMIT 1").at(0) + "/10x10.jpg";
  const std::string notAPicture =
      "--b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"f\"\r\n\r\nnot a picture\r\n--b--\r\n";
  const std::string signedInUpload =
      "/api/v1/upload/image?access_token=" +
      devservertest::demoGrant(service().httpPort(), "13800000002")["access_token"].string();
  const std::string signedInComment =
      "/api/v1/comments?access_token=" +
      devservertest::demoGrant(service().httpPort(), "13800000002")["access_token"].string();
  const std::string commentedPost = service().query("SELECT MIN(id) FROM posts WHERE deleted=0").at(0);
  const std::vector<Raw> raws = {
      {"GET", "/api/v2/nothing", "", "", 404, 404},
      {"POST", "/api/v2/timeline", "", "application/x-www-form-urlencoded", 405, 405},
      {"GET", "/api/v2/timeline", "", "", 401, 401},
      {"POST", "/api/v1/comments", "post=1", "application/x-www-form-urlencoded", 401, 401},
      {"GET", "/api/v2/comments?post=", "", "", 200, 400},
      {"GET", "/api/v2/post?post=99999999999999999999999", "", "", 200, 400},
      {"POST", signedInUpload.c_str(), notAPicture, "multipart/form-data; boundary=b", 200, 400},
      // A photo upload needs a sign-in.
      {"POST", "/api/v1/upload/image", notAPicture, "multipart/form-data; boundary=b", 401, 401},
      {"POST", "/api/v1/upload/image", "--b\r\nbroken", "multipart/form-data; boundary=b", 400, 400},
      // A boundary the form reader cannot use: the library's own 400.
      {"POST", "/api/v1/upload/image", notAPicture, "multipart/form-data; boundary=", 400, 400},
      {"POST", "/api/v1/upload/image", notAPicture, "multipart/form-data; boundary=" + std::string(80, 'b'), 400, 400},
      {"GET", "/img/nokey/10x10.jpg", "", "", 404, 404},
      {"GET", "/img/..%2Fdevserver.sqlite", "", "", 404, 404},
      {"GET", "/audio/none.mp3", "", "", 404, 404},
      // A sound is no picture to scale.
      {"GET", voicePicture.c_str(), "", "", 415, 415},
      {"GET", "/oauth/token?grant_type=mobile", "", "", 400, 0},
      // Text cut inside a character, by the form's escapes or in a part's bytes, is refused.
      {"POST", signedInComment.c_str(), "post=" + commentedPost + "&type=text&content=%E5%A5%B",
       "application/x-www-form-urlencoded", 200, 400},
      {"POST", signedInComment.c_str(), "post=" + commentedPost + "&type=text&content=%ED%A0%80",
       "application/x-www-form-urlencoded", 200, 400},
      {"POST", signedInComment.c_str(),
       "--b\r\nContent-Disposition: form-data; name=\"post\"\r\n\r\n" + commentedPost +
           "\r\n--b\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\ntext\r\n--b\r\n"
           "Content-Disposition: form-data; name=\"content\"\r\n\r\n\xe5\xa5\r\n--b--\r\n",
       "multipart/form-data; boundary=b", 200, 400},
  };
  const std::string commentsBefore = service().query("SELECT COUNT(*) FROM comments").at(0);
  httplib::Client client("127.0.0.1", service().httpPort());
  for (const auto& raw : raws) {
    SCOPED_TRACE(std::string(raw.method) + " " + raw.target);
    // Each asks for a byte range too: an error reply goes whole all the same,
    // whoever answered it (a handler or the library's own failures).
    const httplib::Headers range{{"Range", "bytes=0-9"}};
    httplib::Result res = std::string(raw.method) == "GET" ? client.Get(raw.target, range)
                                                           : client.Post(raw.target, range, raw.body, raw.contentType);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, raw.status);
    EXPECT_FALSE(res->has_header("Content-Range"));
    fnd::Value body = fnd::parseJson(res->body);
    ASSERT_TRUE(body.isDict()) << res->body;
    if (raw.code) {
      // One error reply everywhere: the whole envelope, whoever answered.
      EXPECT_EQ(body["meta"]["status"].int64Value(), raw.code);
      EXPECT_TRUE(body["meta"]["msg"].isString());
      EXPECT_EQ(body["meta"]["request"].string().rfind("dev-", 0), 0u) << res->body;
      EXPECT_TRUE(body["meta"]["cost"].isInteger()) << res->body;
      EXPECT_EQ(body["meta"]["host"].string(), "devserver") << res->body;
      EXPECT_TRUE(body["response"].isDict());
      EXPECT_EQ(body["response"].count(), 0u);
    } else {
      EXPECT_TRUE(body["error"].isString());
    }
  }
  EXPECT_EQ(service().query("SELECT COUNT(*) FROM comments").at(0), commentsBefore);
  // A byte range is for media: an API reply goes whole.
  auto whole = client.Get("/api/v2/timeline/topfaved?count=1", httplib::Headers{{"Range", "bytes=0-9"}});
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_FALSE(whole->has_header("Content-Range"));
  EXPECT_TRUE(fnd::parseJson(whole->body).isDict()) << whole->body;
  // The Host goes into the reply's addresses: one that names no host is refused.
  for (const char* host : {"\xe0\xcd", "a b", "a\"b", "a/b"}) {
    auto res = client.Get("/api/v2/timeline/topfaved?count=1", httplib::Headers{{"Host", host}});
    ASSERT_TRUE(res);
    EXPECT_EQ(fnd::parseJson(res->body)["meta"]["status"].int64Value(), 400) << res->body;
  }
  auto alive = client.Get("/api/v1/extra/constants");
  ASSERT_TRUE(alive);
  EXPECT_EQ(alive->status, 200);
}

// Seeding is a function of the seed: two folders seeded alike hold the same rows
// and the same picture and voice bytes; another seed gives other content. The
// gifts given in the week before the seeding are alike but for their times.
TEST(DevServerSeed, TheSameSeedGivesTheSameContent) {
  auto contentOf = [](const DevServerProcess& service) {
    std::vector<std::string> out;
    for (const char* table : {"users", "posts", "comments", "likes", "follows", "checkins", "albums", "album_posts",
                              "messages", "coins", "media", "blacklist", "push_watches"}) {
      for (auto& row : service.query(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2")) out.push_back(row);
    }
    const auto weekBefore = "the week before the seeding";
    for (auto& row : service.query(
             "SELECT id, gift_id, sender, receiver, post_id, CASE WHEN create_time>1767225600000+30*86400000 THEN '" +
             std::string(weekBefore) + "' ELSE create_time END FROM gift_sends ORDER BY 1"))
      out.push_back(row);
    EXPECT_GT(service
                  .query(std::string("SELECT 1 FROM gift_sends WHERE create_time>") +
                         "(CAST(strftime('%s','now') AS INTEGER)-7*86400)*1000")
                  .size(),
              0u)
        << weekBefore;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(service.dataDir() + "/media")) {
      if (!entry.is_regular_file()) continue;
      auto bytes = fnd::FileManager::readFile(entry.path().string());
      files.push_back(entry.path().filename().string() + " " +
                      testsupport::md5HexForTest(bytes ? std::string(bytes->begin(), bytes->end()) : ""));
    }
    std::sort(files.begin(), files.end());
    out.insert(out.end(), files.begin(), files.end());
    return out;
  };
  DevServerProcess a(4, 3, 11, {.seedHere = true}), b(4, 3, 11, {.seedHere = true}), c(4, 3, 12, {.seedHere = true});
  ASSERT_TRUE(a.ok() && b.ok() && c.ok()) << a.log() << b.log() << c.log();
  std::vector<std::string> first = contentOf(a);
  EXPECT_GT(first.size(), 20u);
  EXPECT_EQ(first, contentOf(b));
  EXPECT_NE(first, contentOf(c));
}

}  // namespace

// Sign-in secrets (the password digest, the client secret, access and refresh
// tokens, open ids) never reach a log line, a description, a statistics record
// or the console, on success and on failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSRegisterOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Net/CookieStorage.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "tests/Class/SecondFamily/SecondFamilyTestSupport.h"

namespace {

// Stands in for the real statistics strategy and keeps a copy of each record it is given, so the
// test can search them as text at the end. The type argument is dropped because a secret must not
// show in a record of any type.
class RecordingStrategy : public FWStatStrategy {
 public:
  std::vector<fnd::Value> records;
  void addStatObjectForType(const fnd::Value& record, int64_t) override { records.push_back(record); }
};

// Collects what the app shows in three places: the captured console, the records in stats_, and
// seen_ for descriptions and error texts. The test searches all three for the same list of
// secrets, then checks the server's requests to prove that the secrets were in use.
class SecretsTest : public sftest::ApiFixture {
 protected:
  void SetUp() override {
    sftest::ApiFixture::SetUp();
    stats_ = std::make_shared<RecordingStrategy>();
    FWStat::getInstance()->setStrategy(stats_);
    LOG::sharedLOG()->setLogLevel(LOG::kLevelError);  // every message becomes a statistics record
    WSQVUserSettings::getInstance()->setRemoteDebug(true);
  }
  // The log level and the strategy live in singletons that outlast the test, so they are put back
  // here. This comes before the base TearDown, which runs the main loop for another second and
  // could otherwise still feed the recorder.
  void TearDown() override {
    LOG::sharedLOG()->setLogLevel(LOG::kLevelInfo);
    FWStat::getInstance()->setStrategy(nullptr);
    sftest::ApiFixture::TearDown();
  }

  // Runs a token request to its end; what it showed goes into seen_.
  void runToken(const std::shared_ptr<WSOAuthToken>& token, fnd::RunLoop::RunOptions options = {}) {
    int done = 0;
    // A local struct cannot capture local variables, so it reaches the counter and seen_ through
    // pointers that are set before the load.
    struct Caller : WebServiceCallerDeletage {
      int* done;
      std::string* seen;
      void webServiceHTTPSCallerDidGetResults(const std::shared_ptr<WSHTTPSBaseRequestModel>&,
                                              const fnd::Value&) override {
        ++*done;
      }
      void webServiceHTTPSCallerDidFailGetResultsWithError(const std::shared_ptr<WSHTTPSBaseRequestModel>&,
                                                           const fnd::ErrorRef& error) override {
        *seen += error->description() + "\n" + error->localizedDescription() + "\n";
        ++*done;
      }
    };
    auto caller = std::make_shared<Caller>();
    caller->done = &done;
    caller->seen = &seen_;
    token->setDelegate(caller);
    token->load();
    // Success and failure both raise done, so either one ends the wait. After 60 virtual seconds
    // the wait ends anyway and the descriptions are still gathered, so a caller that needs a
    // certain outcome has to check it itself.
    runUntil([&] { return done > 0; }, 60, options);
    seen_ += token->description() + "\n" + token->httpsRequest().description() + "\n";
    if (token->urlConnection()) seen_ += token->urlConnection()->description() + "\n";
  }

  std::shared_ptr<RecordingStrategy> stats_;
  // Each text is followed by a newline, so the end of one and the start of the next cannot join
  // into a false match.
  std::string seen_;
};

TEST_F(SecretsTest, NothingSecretIsShownAnywhere) {
  // The digest, not the plain password, is what the sign-in is given and sends, so the digest is
  // the secret to look for.
  const std::string digest = NSStringRuXiOriginTools::md5Hash("s3cret-Password");
  // Failure messages give only the index into this list: 0 is the digest, 1 the client secret, 2
  // the token issued at sign-in. Keep the values distinct, or a hit no longer points to one
  // secret.
  const std::vector<std::string> secrets = {
      digest,           kWS_OAuthClientSecret(), "tok-SIGNIN-0001", "wx-ACCESS-0002", "wx-REFRESH-0003",
      "wx-OPENID-0004", "reg-SOCIAL-0005",       "reg-TOKEN-0006"};
  testing::internal::CaptureStderr();

  // A phone sign-in that succeeds, then second-family calls carrying the token.
  reply("/oauth/token", R"({"access_token":"tok-SIGNIN-0001","id":77})");
  auto phone = std::make_shared<WSQVLoginOAuthToken>("mobile");
  phone->setAccessToken(std::string("placeholder"));
  phone->setMobileNumber(std::string("13800138000"));
  phone->setMobilePassword(digest);
  runToken(phone);
  // Without a stored token the calls below would carry none, and not finding it in the logs would
  // prove nothing.
  ASSERT_TRUE(WSQVAccountItem::getInstance()->accessToken() == std::string("tok-SIGNIN-0001"));
  for (int status : {200, 500}) {
    // Only the HTTP status changes between the passes: envelope() keeps its default 200 in "meta",
    // so the second pass is a 500 with a body that looks successful.
    reply("/api/v2/post/music/selected", sftest::envelope(R"({"musics":{"list":[],"hasMore":false}})"), status);
    auto list = std::make_shared<JXBaseRequestModel>();
    list->setModelName("v2/post/music/selected");
    bool finished = false;
    list->setSuccessBlock(
        [&](const fnd::Value&, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) { finished = true; });
    list->setFailBlock([&](const fnd::ErrorRef& e, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) {
      seen_ += e->description() + "\n";
      finished = true;
    });
    list->load();
    runUntil([&] { return finished; });
    seen_ += list->description() + "\n";
  }

  // A social sign-in the server refuses, one that never gets an answer, and a registration.
  reply("/oauth/token", R"({"error":"invalid_grant","error_description":"bad"})", 400);
  auto wechat = std::make_shared<WSQVLoginOAuthToken>("weixin");
  wechat->setAccessToken(std::string("wx-ACCESS-0002"));
  wechat->setRefreshToken(std::string("wx-REFRESH-0003"));
  wechat->setOpenId(std::string("wx-OPENID-0004"));
  // The 400 reply takes the failure path, where the error's description and localized description
  // also go into seen_.
  runToken(wechat);
  reply("/oauth/token", sftest::Reply{200, "{}", {{"Content-Type", "application/json"}}, true});
  auto silent = std::make_shared<WSQVLoginOAuthToken>("weixin");
  silent->setAccessToken(std::string("wx-ACCESS-0002"));
  silent->setOpenId(std::string("wx-OPENID-0004"));
  // The reply is held, so no answer can end this request and the clock has to. The "[OAuth]Time
  // out" check below confirms that it ended that way.
  runToken(silent, fnd::RunLoop::RunOptions{.advanceWhileBusy = true});
  // Released only after the wait; any earlier and the request could be answered instead of timing
  // out.
  server_.release();
  reply("/oauth/token", R"({"access_token":"reg-TOKEN-0006"})");
  auto registration = std::make_shared<WSRegisterOAuthToken>();
  registration->setAccessToken(std::string("reg-SOCIAL-0005"));
  runToken(registration);
  // The same property holds the social token on the way out and the issued token afterwards, so
  // this shows that the reply was taken in.
  ASSERT_TRUE(registration->accessToken() == std::string("reg-TOKEN-0006"));
  fnd::RunLoop::main().runFor(5);

  std::string console = testing::internal::GetCapturedStderr();
  // This and the "Request string:" check guard against an empty pass: if nothing had been logged,
  // every search below would succeed.
  ASSERT_NE(std::string::npos, console.find("[OAuth]Time out"));
  std::string records;
  for (const fnd::Value& r : stats_->records) records += r.description() + "\n";
  ASSERT_NE(std::string::npos, records.find("Request string:")) << "the request lines were logged";
  // The sign-in token is also kept as a session cookie, so the cookies' descriptions are searched
  // too.
  for (const auto& c : net::HTTPCookieStorage::shared().cookies()) seen_ += c->description() + "\n";
  // Failure messages name the secret by its place in the list, never by value.
  for (size_t i = 0; i < secrets.size(); ++i) {
    EXPECT_EQ(std::string::npos, console.find(secrets[i])) << "secret " << i << " on the console";
    EXPECT_EQ(std::string::npos, records.find(secrets[i])) << "secret " << i << " in a statistics record";
    EXPECT_EQ(std::string::npos, seen_.find(secrets[i])) << "secret " << i << " in a description";
  }
  // The values did travel: the server saw them.
  std::string wire;
  // Only the request target is gathered, so a secret counts as sent when it is in the path or
  // query, not in a header or body.
  for (const auto& r : requests()) wire += r.target + "\n";
  for (size_t i = 0; i < secrets.size(); ++i) {
    // The server issues these two in its replies, so they are not expected among the values sent
    // at sign-in. The sign-in token does come back later as the "p" parameter, which the last
    // check covers.
    if (secrets[i] == "reg-TOKEN-0006" || secrets[i] == "tok-SIGNIN-0001") continue;
    EXPECT_NE(std::string::npos, wire.find(NSStringRuXiOriginTools::urlEncode(secrets[i]).value_or(""))) << i;
  }
  EXPECT_NE(std::string::npos, wire.find("p=tok-SIGNIN-0001"));
}

}  // namespace

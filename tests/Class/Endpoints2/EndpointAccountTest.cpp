// The account: one row per model (the block-made ones made with blocks), then
// the account read with its counters, bindings and settings, the stored reply
// that never touches the balance, bind words, registration's two ways in, the
// swapped reset paths and the Weibo bind's fields.
#include <gtest/gtest.h>

#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace endpointtest;

namespace {

// Runs account models in two ways and checks what was sent and what was read back. Models made
// plainly report to the delegate caller_, while those made through withBlocks report by raising
// ok_ or failed_. A test queues an answer with reply(), loads the model, waits for its report,
// then looks at the last request and at the model or the shared account and settings objects. The
// two counters add up over a whole test, so checks compare them with a value taken earlier.
class Account : public EndpointFixture {
 protected:
  // A model of the class made with blocks; the counters count its reports.
  std::shared_ptr<WSQVBaseRequestModel> withBlocks(const std::string& name) {
    // A null model is passed on as it is, so the caller has to check the result before using it.
    auto m = makeModel(name);
    // The blocks hold a bare pointer to the fixture and write to its counters, so no model may
    // report after the test object is gone.
    if (m) m->initWithSuccessBlockFailureBlock([this] { ++ok_; }, [this] { ++failed_; });
    return m;
  }
  // Pass the sum of both counters as it stood before the awaited report. With ok_ at 3 and failed_
  // at 1 that is 4, and the fifth report of either kind ends the wait. A true result says that a
  // report came, not that it was a success, and false means that the limit ran out.
  bool waitForBlocks(int before) {
    return fnd::RunLoop::main().runUntil([&] { return ok_ + failed_ > before; }, 60);
  }
  int ok_ = 0;
  int failed_ = 0;
};

TEST_F(Account, EveryPlainlyMadeAccountModelSendsAndReadsWhatItsRowSays) {
  // The space and the ampersand have to be escaped in a query or a form, where a bare ampersand
  // would split the number into two fields.
  const fnd::Value number("138 0000&");
  // Designated initialisers have to follow the order in which Row declares its members, and
  // whatever a row leaves out keeps Row's own default. A new expectation therefore goes into its
  // declared place, not at the end of the row.
  std::vector<Row> rows = {
      {.model = "WSQVBindReadRequestModel",
       .path = "v2/bind",
       .login = Login::Forbidden,
       .shows = false,
       .response =
           "{\"weibo\":{\"status\":\"Binded\",\"name\":\"微\"},\"mobile\":{\"status\":\"expired\",\"name\":\"138\"}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The two words differ in letter case and give 2 for bound and 3 for expired. The
             // reply has no weixin block, which has to read as state 0 with no name instead of
             // failing the whole reply.
             auto& read = as<WSQVBindReadRequestModel>(m);
             EXPECT_EQ(read.sinaBindState(), 2u);
             EXPECT_EQ(read.sinaName(), "微");
             EXPECT_EQ(read.mobileBindState(), 3u);
             EXPECT_EQ(read.wechatBindState(), 0u);
             EXPECT_FALSE(read.wechatName());
           }},
      {.model = "WSQVRegisterWithSinaWeiboRequestModel",
       .path = "v1/register/sina",
       .method = "POST",
       .inputs = {{"accesstoken", fnd::Value("wt")}, {"name", fnd::Value("昵称")}},
       .form = {"accesstoken", "name"},
       .login = Login::Free,
       .response = "\"new-token\"",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The reply is a bare JSON string and not a dictionary; that string itself is the new
             // access token.
             EXPECT_EQ(as<WSQVRegisterRequestModel>(m).responseAccessToken(), "new-token");
           }},
      {.model = "WSQVRegisterWithWechatRequestModel",
       .path = "v1/register/weixin",
       .method = "POST",
       .inputs = {{"accesstoken", fnd::Value("t")}, {"name", fnd::Value("n")}},
       .form = {"accesstoken", "name"},
       .login = Login::Free},
      {.model = "WSQVRegisterWithQQWeiboRequestModel",
       .path = "v1/register/qqconnect",
       .method = "POST",
       .inputs = {{"accesstoken", fnd::Value("t")}, {"name", fnd::Value("n")}},
       .form = {"accesstoken", "name"},
       .login = Login::Free},
      {.model = "WSQVRegisterWithMobileRequestModel",
       .path = "v1/register/mobile",
       .method = "POST",
       .inputs = {{"mobile", number},
                  {"password", fnd::Value("0c9669ec677a29edba9daea8a68227df")},
                  {"mobileVerifyCode", fnd::Value("1234")}},
       .form = {"mobile", "password", "mobileVerifyCode"},
       .login = Login::Free},
      {.model = "WSQVMoblieStatusRequestModel",
       .path = "v1/mobile/status",
       .inputs = {{"mobile", number}},
       .query = {"mobile"},
       .required = {"mobile"},
       .login = Login::Free,
       .response = "\"Registered\""},
      {.model = "WSQVMobileVerifyRequestModel",
       .path = "v1/mobile/verify",
       .method = "POST",
       .inputs = {{"mobile", number}},
       .form = {"mobile"},
       .login = Login::Free},
      {.model = "WSQVLogoutRequestModel", .path = "v1/logout", .login = Login::Free, .shows = false},
  };
  runRows(rows);
}

// Takes each row through up to four stages: a complete load that succeeds, one load per required
// input with that input left out, a model made without blocks, and a load while signed out. The
// last stage is skipped for rows that need no login.
TEST_F(Account, EveryBlockMadeAccountModelSendsWhatItsRowSaysAndHasNoPathOtherwise) {
  // Rows are filled by position, and query, form and required have the same type, so swapping two
  // of them still compiles and just checks the wrong thing. response and needLogin stand last
  // because they have defaults, which lets a row stop after required.
  struct BlockRow {
    const char* model;
    const char* path;
    const char* method;
    std::vector<std::pair<std::string, fnd::Value>> inputs;
    std::vector<std::string> query;
    std::vector<std::string> form;
    std::vector<std::string> required;
    const char* response = "{}";
    bool needLogin = true;
  };
  const fnd::Value code("4321");
  std::vector<BlockRow> rows = {
      {"WSQVMobileVerifyCodeRequestModel",
       "v1/mobile/verify/code",
       "POST",
       {{"code", code}, {"mobile", fnd::Value("138")}, {"password", fnd::Value("d47674ac2c7e54972b55dccb0338e717")}},
       {},
       {"code", "mobile", "password"},
       {"code"},
       "true",
       false},
      {"WSQVChangePasswordRequestModel",
       "v1/password/mobile",
       "POST",
       {{"password", fnd::Value("digest")}},
       {},
       {"password"},
       {"password"}},
      {"WSQVBindSinaRequestModel",
       "v1/bind/sina",
       "POST",
       {{"accesstoken", fnd::Value("wb")}, {"uid", fnd::Value("9")}},
       {},
       {"accesstoken", "uid"},
       {}},
      {"WSQVBindWechatRequestModel",
       "v1/bind/weixin",
       "POST",
       {{"accesstoken", fnd::Value("wx")}, {"openid", fnd::Value("o")}},
       {},
       {"accesstoken", "openid"},
       {}},
      {"WSQVBindQQRequestModel",
       "v1/bind/qqconnect",
       "POST",
       {{"accesstoken", fnd::Value("qq")}, {"openid", fnd::Value("o")}},
       {},
       {"accesstoken", "openid"},
       {}},
      {"WSQVMobeilBindRequestModel",
       "v1/bind/mobile",
       "POST",
       {{"code", code}, {"mobile", fnd::Value("138")}},
       {},
       {"code", "mobile"},
       {"code", "mobile"}},
      {"WSQVUnBindSinaRequestModel", "v1/bind/sina/delete", "POST", {}, {}, {}, {}},
      {"WSQVUnBindWechatRequestModel", "v1/bind/weixin/delete", "POST", {}, {}, {}, {}},
      {"WSQVUnBindQQRequestModel", "v1/bind/qqconnect/delete", "POST", {}, {}, {}, {}},
      {"WSQVUnBindMobileRequestModel", "v1/bind/mobile/delete", "POST", {}, {}, {}, {}},
      {"WSQVDeleteAccountRequestModel",
       "v1/delete",
       "GET",
       {{"access_token", fnd::Value("tok")}},
       {"access_token"},
       {},
       {}},
  };
  // A row signs in at its start and signs out near its end, so the next row does not inherit a
  // session.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.model);
    // Makes a new model with the row's inputs except the named one; an empty name leaves nothing
    // out, since no row has an empty key. Setting an input must return true, which shows that the
    // model knows the key.
    auto fresh = [&](const std::string& leaveOut) {
      auto m = withBlocks(row.model);
      for (const auto& [key, value] : row.inputs) {
        if (key != leaveOut) {
          EXPECT_TRUE(m->setInputValue(key, value)) << key;
        }
      }
      return m;
    };
    home_.signIn("u1");
    reply(apitest::envelope(row.response));
    auto m = fresh("");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->needLogin(), row.needLogin);
    EXPECT_TRUE(m->displayErrorInfo());
    // ok_ keeps counting across rows: when the third row starts it is already 2, so only the
    // difference says anything about this row.
    int okBefore = ok_;
    m->load();
    // The sum is read after load() has returned, so this wait relies on the report coming later
    // from the run loop. A report made inside load() would already be in the sum, and the wait
    // would run to its limit.
    ASSERT_TRUE(waitForBlocks(ok_ + failed_));
    EXPECT_EQ(ok_, okBefore + 1);
    Sent sent = lastSent();
    EXPECT_EQ(sent.method, row.method);
    EXPECT_EQ(sent.path, std::string("/api/") + row.path);
    // Vectors compare element by element, so this and the next check fix the order of the fields
    // as well as their presence.
    EXPECT_EQ(ownKeys(sent.query), row.query);
    EXPECT_EQ(ownKeys(sent.form), row.form);

    // One load per required key: the mobile bind row runs twice, without code and then without
    // mobile, and a row with an empty list skips the loop. Inputs that are not listed may be
    // missing without an error being expected here.
    for (const auto& key : row.required) {
      SCOPED_TRACE("without " + key);
      size_t before = requests().size();
      int failedBefore = failed_;
      // The test keeps no reference to this model, so its failure has to reach the block without
      // the caller holding the model.
      fresh(key)->load();
      // The pause gives a request that should not exist time to show up, and a second failure time
      // to spoil the exact count below.
      idle(1);
      EXPECT_EQ(failed_, failedBefore + 1);
      EXPECT_EQ(requests().size(), before);
    }

    // Made without blocks: no path, so nothing is sent (802).
    auto plain = makeModel(row.model);
    for (const auto& [key, value] : row.inputs) plain->setInputValue(key, value);
    // The path of these classes is set when they are made with blocks, so a plainly made one has
    // an empty model name even with all its inputs filled in.
    EXPECT_EQ(plain->modelName(), "");
    size_t before = requests().size();
    ASSERT_TRUE(loadAndWait(plain));
    EXPECT_EQ(caller_->lastCode(), 802);
    EXPECT_EQ(requests().size(), before);

    // Signed out: 808 to the failure block, nothing sent, nobody logged out.
    home_.signOut();
    // The skip stands after signOut() so that rows without a login requirement end signed out as
    // well.
    if (!row.needLogin) continue;
    int failedBefore = failed_;
    fresh("")->load();
    // Waits for failed_ alone, so a success would not end the wait but let it run out and fail the
    // row.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failed_ > failedBefore; }, 60));
    // The baseline still dates from before the plain model's load. That load sent nothing, so one
    // number serves both checks.
    EXPECT_EQ(requests().size(), before);
  }
  auto verify =
      std::dynamic_pointer_cast<WSQVMobileVerifyCodeRequestModel>(withBlocks("WSQVMobileVerifyCodeRequestModel"));
  ASSERT_TRUE(verify);
  // Without a reply the flag is false, so a true value after a load has come from the reply.
  EXPECT_FALSE(verify->success());
}

// Feeds one model three times: from a live reply, from the stored copy of that reply, and from a
// reply of the wrong shape. Between the steps the account is changed by hand, so that a write, or
// the lack of one, can be seen.
TEST_F(Account, TheAccountReadFillsCountersBindingsAndSettingsButAStoredReplyNeverTheBalance) {
  home_.signIn("u1", "tok-secret-7f3a9c");
  // Creates the person under the old name and keeps it alive, so that the read has to update this
  // very object instead of making a second u1.
  auto live = QVPersonItemFactory::getInstance()->personItemWithInfo(fnd::parseJson(R"({"id": "u1", "name": "旧"})"));
  // The counters have different values, so two swapped fields would show. albumCount is null, the
  // status words vary in case, and mobile has a name but a null status.
  const std::string body =
      "{\"user\":{\"id\":\"u1\",\"name\":\"新\"},\"postCount\":1,\"favCount\":2,\"templateCount\":3,"
      "\"receivedGiftCount\":4,"
      "\"balance\":500,\"followerMessageCount\":6,\"albumFavorCount\":7,\"albumCount\":null,\"suggestMessageCount\":9,"
      "\"bind\":{\"weibo\":{\"status\":\"BINDED\",\"name\":\"微博名\"},\"weixin\":{\"status\":\"expired\",\"name\":"
      "\"微信名\"},"
      "\"qqconnect\":{\"status\":\"Unbind\"},\"mobile\":{\"status\":null,\"name\":\"13800000000\"}}}";
  reply(apitest::envelope(body));
  auto settings = WSQVUserSettings::getInstance();
  // Set beforehand so that the expired binding in the reply has something to clear; a flag that
  // was false already would prove nothing.
  settings->setConnectedToWechat(true);
  auto m = std::make_shared<WSQVMyProfileRequsetModel>();
  ASSERT_TRUE(loadAndWait(m));
  ASSERT_EQ(caller_->successes, 1) << caller_->lastCode();
  EXPECT_EQ(valueOf(lastSent().query, "access_token"), "tok-secret-7f3a9c");

  auto account = WSQVAccountItem::getInstance();
  EXPECT_EQ(account->myselfPersonItem(), live) << "through the identity map";
  EXPECT_EQ(live->name(), "新");
  EXPECT_EQ(account->postCount(), 1);
  EXPECT_EQ(account->likeCount(), 2);
  EXPECT_EQ(account->photoTemplateCount(), 3);
  EXPECT_EQ(account->receivedGiftCount(), 4);
  EXPECT_EQ(account->balance(), 500);
  EXPECT_EQ(account->followerMessageCount(), 6);
  EXPECT_EQ(account->albumFavorCount(), 7);
  // A null counter reads as 0 and does not stop the fields after it from being read.
  EXPECT_EQ(account->albumCount(), 0);
  // This counter is kept by QVDataHelper and not by the account object.
  EXPECT_EQ(QVDataHelper::suggestCount(), 9);
  EXPECT_EQ(m->sinaBindState(), 2u);
  EXPECT_EQ(m->wechatBindState(), 3u);
  EXPECT_EQ(m->tencentBindState(), 1u);
  // State and name are read separately: the null status gives 0, yet the number that came with it
  // is still stored as the login number below.
  EXPECT_EQ(m->mobileBindState(), 0u);
  EXPECT_FALSE(m->tencentName());
  EXPECT_EQ(settings->sinaUsername(), "微博名");
  EXPECT_EQ(settings->wechatUsername(), "微信名");
  EXPECT_FALSE(settings->qqUsername());
  EXPECT_EQ(settings->mobileLoginNumber(), "13800000000");
  EXPECT_TRUE(settings->connectedToSina());
  EXPECT_FALSE(settings->connectedToWechat()) << "an expired binding is not connected";
  EXPECT_FALSE(settings->connectedToTencent());
  EXPECT_FALSE(settings->connectedToMobile());

  // The stored reply updates everything but the coin balance.
  account->setBalance(321);
  account->setPostCount(0);
  size_t before = requests().size();
  m->loadLocalData();
  // The 2 is the total number of reports in this test, the live load's included, and not the
  // number still to come.
  ASSERT_TRUE(waitForReports(*caller_, 2));
  EXPECT_EQ(caller_->successes, 2);
  EXPECT_EQ(requests().size(), before) << "answered from the stored reply";
  EXPECT_EQ(account->postCount(), 1);
  EXPECT_EQ(account->balance(), 321);

  // Anything but a dictionary writes nothing.
  account->setPostCount(0);
  reply(apitest::envelope("[]"));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->lastCode(), 805);
  EXPECT_EQ(account->postCount(), 0);
}

// Without a token the plain model stays silent: no report, no request and no alert. The block-made
// one fails through its block, so a caller who waits for an answer gets one.
TEST_F(Account, TheAccountReadWaitsForATokenUnlessMadeWithBlocks) {
  testsupport::ToastWindow screen;  // where an alert would be drawn
  auto plain = std::make_shared<WSQVMyProfileRequsetModel>();
  EXPECT_TRUE(plain->forbidLoadIfNotLogin());
  plain->setDelegate(caller_);
  plain->load();
  // This wait stands before the two checks below, so that a late report or request has had time to
  // appear.
  EXPECT_TRUE(testsupport::noToastWithin(5)) << "no alert";
  EXPECT_EQ(caller_->reports(), 0u);
  EXPECT_TRUE(requests().empty());

  int ok = 0, failed = 0;
  auto blocks = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVMyProfileRequsetModel>([&] { ++ok; },
                                                                                                    [&] { ++failed; });
  // Making the model with blocks turns this flag off but leaves the path filled in. The load
  // therefore gets as far as reporting a failure, still without sending.
  EXPECT_FALSE(blocks->forbidLoadIfNotLogin());
  EXPECT_EQ(blocks->modelName(), "v1/user");
  blocks->load();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failed > 0; }, 60));
  EXPECT_EQ(ok, 0);
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(testsupport::noToastWithin()) << "no alert";
}

TEST_F(Account, BindWordsIgnoreCaseAndOnlyBindedCountsAsConnected) {
  struct Case {
    fnd::Value word;
    uint64_t state;
  };
  // The whole word has to match, so bind gives 0 although it is part of the others. Empty, null
  // and absent values give 0 too, and so does the number 2, which is not taken for the state it
  // equals.
  const std::vector<Case> cases = {
      {fnd::Value("binded"), 2}, {fnd::Value("BINDED"), 2},  {fnd::Value("Binded"), 2},  {fnd::Value("unbind"), 1},
      {fnd::Value("UnBind"), 1}, {fnd::Value("expired"), 3}, {fnd::Value("EXPIRED"), 3}, {fnd::Value("bind"), 0},
      {fnd::Value(""), 0},       {fnd::Value::null(), 0},    {fnd::Value(), 0},          {fnd::Value(2), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word.description());
    EXPECT_EQ(WSQVBindReadRequestModel::bindStateWithText(c.word), c.state);
  }

  // The bindings refresh sets the flags from the states; signed out it does nothing at all.
  auto settings = WSQVUserSettings::getInstance();
  // Starts as true so that a refresh that wrongly ran while signed out could be seen to clear it.
  settings->setConnectedToSina(true);
  int ran = 0;
  // Both blocks raise the same counter, so a count of 0 shows that neither of them ran.
  settings->refreshBindStateWithSuccessBlockFailureBlock([&] { ++ran; }, [&] { ++ran; });
  idle();
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(settings->connectedToSina());

  home_.signIn("u1");
  reply(apitest::envelope("{\"weibo\":{\"status\":\"EXPIRED\"},\"qqconnect\":{\"status\":\"binded\"}}"));
  settings->refreshBindStateWithSuccessBlockFailureBlock([&] { ++ran; }, [&] { ++ran; });
  // Either block ends this wait; it is the two flags below that show the reply was read. State 3
  // clears the weibo flag and state 2 sets the one for qqconnect.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ran > 0; }, 60));
  EXPECT_FALSE(settings->connectedToSina());
  EXPECT_TRUE(settings->connectedToTencent());
}

TEST_F(Account, RegistrationTakesANumberWithPasswordOrATokenWithAName) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, const char*>> inputs;
    bool sent;
  };
  // An openid does not stand in for the missing name, and a name does not stand in for the missing
  // password: the two halves of the two ways cannot be mixed.
  const std::vector<Case> cases = {
      {"number and password, no name", {{"mobile", "138"}, {"password", "digest"}}, true},
      {"token and name", {{"accesstoken", "t"}, {"name", "n"}}, true},
      {"token without name", {{"accesstoken", "t"}, {"openid", "o"}}, false},
      {"number without password", {{"mobile", "138"}, {"name", "n"}}, false},
      {"nothing", {}, false},
  };
  // Set once, this reply answers both cases that are sent and the full form further down.
  reply(apitest::envelope("\"tok\""));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The mobile model is used for both ways in, so what decides is which inputs are filled and
    // not which register path is asked.
    auto m = makeModel("WSQVRegisterWithMobileRequestModel");
    for (const auto& [key, value] : c.inputs) m->setInputValue(key, fnd::Value(value));
    size_t before = requests().size();
    int successes = caller_->successes;
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(requests().size(), before + (c.sent ? 1 : 0));
    if (c.sent) {
      EXPECT_EQ(caller_->successes, successes + 1);
    } else {
      EXPECT_EQ(caller_->lastCode(), 802);
    }
  }
  // Every input in its fixed order, after the base's fields.
  auto all = std::make_shared<WSQVRegisterWithWechatRequestModel>();
  // The keys are set in exactly the reverse of the order expected below, so the form's order
  // cannot come from the order of the calls.
  for (const char* key : {"mobileVerifyCode", "password", "mobile", "openid", "avatar", "signature", "name",
                          "refreshtoken", "access_token", "accesstoken"}) {
    all->setInputValue(key, fnd::Value(std::string("v-") + key));
  }
  ASSERT_TRUE(loadAndWait(all));
  EXPECT_EQ(ownKeys(lastSent().form),
            (std::vector<std::string>{"accesstoken", "access_token", "refreshtoken", "name", "signature", "avatar",
                                      "openid", "mobile", "password", "mobileVerifyCode"}));
  EXPECT_EQ(all->responseAccessToken(), "tok");
}

TEST_F(Account, TheResetPathsCanBeSwappedInAndTheWeiboBindSendsItsIdOnlyWithItsToken) {
  reply(apitest::envelope("true"));
  auto code = std::make_shared<WSQVMobileVerifyRequestModel>();
  // Replaces only the path; the number still goes out in the same form field.
  code->setModelName("v1/password/mobile/code");
  code->setTimeout(30);
  code->setMobileNumber("138");
  ASSERT_TRUE(loadAndWait(code));
  EXPECT_EQ(lastSent().path, "/api/v1/password/mobile/code");
  EXPECT_EQ(valueOf(lastSent().form, "mobile"), "138");

  auto reset =
      std::dynamic_pointer_cast<WSQVMobileVerifyCodeRequestModel>(withBlocks("WSQVMobileVerifyCodeRequestModel"));
  // The swap has to follow the making, because making the model with blocks is what gives it its
  // usual path.
  reset->setModelName("v1/password/mobile/reset");
  reset->setVerifyCode("1234");
  reset->setMobileNumberPassword("e14fcd72fc01736928c70c08a0328de5");
  reset->load();
  // 0 is the right baseline here: the model before this one reported to the delegate, so no block
  // has run yet in this test.
  ASSERT_TRUE(waitForBlocks(0));
  EXPECT_EQ(ok_, 1);
  EXPECT_EQ(lastSent().path, "/api/v1/password/mobile/reset");
  // No number was set on this model, so the form has no mobile field; an unset input is left out
  // and not sent empty.
  EXPECT_EQ(ownKeys(lastSent().form), (std::vector<std::string>{"code", "password"}));
  EXPECT_TRUE(reset->success());

  // The bind models need a login, unlike the two calls above.
  home_.signIn("u1");
  struct Case {
    std::optional<std::string> token, uid;
    std::vector<std::string> form;
  };
  // An id without a token is dropped, which leaves the form empty, while a token goes out alone.
  // In all three cases the request is still sent.
  const std::vector<Case> cases = {
      {std::nullopt, std::string("9"), {}},
      {std::string("t"), std::nullopt, {"accesstoken"}},
      {std::string("t"), std::string("9"), {"accesstoken", "uid"}},
  };
  reply(apitest::envelope("{\"neverBinded\":true}"));
  for (const auto& c : cases) {
    auto bind = std::dynamic_pointer_cast<WSQVBindSinaRequestModel>(withBlocks("WSQVBindSinaRequestModel"));
    bind->setSinaAccessToken(c.token);
    bind->setUserID(c.uid);
    int before = ok_ + failed_;
    bind->load();
    ASSERT_TRUE(waitForBlocks(before));
    EXPECT_EQ(ownKeys(lastSent().form), c.form);
    EXPECT_TRUE(bind->firstTimeBind());
  }
  // The envelope is well formed and holds a string, so the failure comes from reading the content
  // and not from the transport.
  reply(apitest::envelope("\"no\""));
  auto wrong = std::dynamic_pointer_cast<WSQVBindQQRequestModel>(withBlocks("WSQVBindQQRequestModel"));
  int failedBefore = failed_;
  wrong->load();
  ASSERT_TRUE(waitForBlocks(ok_ + failed_));
  EXPECT_EQ(failed_, failedBefore + 1) << "a reply that is no dictionary fails";
  EXPECT_FALSE(wrong->firstTimeBind());
}

TEST_F(Account, ABrokenAccountReplyIsRecordedWithoutTheToken) {
  home_.signIn("u1", "tok-secret-7f3a9c");
  reply("not json at all");
  auto m = std::make_shared<WSQVMyProfileRequsetModel>();
  ASSERT_TRUE(loadAndWait(m));
  auto logs = stats_->ofType(9);
  ASSERT_FALSE(logs.empty());
  // Looks for the start of the token in all recorded lines, so a shortened token or one in an
  // earlier line is found as well.
  for (const auto& line : logs) {
    EXPECT_EQ(line.description().find("tok-secret"), std::string::npos) << line.description();
  }
  // The search above would also pass if the query were not recorded at all. This check requires
  // the field to be there with its value masked.
  EXPECT_NE(logs.back().description().find("access_token=<redacted>"), std::string::npos) << logs.back().description();
}

}  // namespace

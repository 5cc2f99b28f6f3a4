// The second request family on loopback: parameters and bodies, time-outs on
// the virtual clock, local results, the 801 retry, the ttl throttle, pools and
// cancelling, the failure classification and item building.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseAPIItem.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/NSError+HJWebService.h"
#include "Class/RUXI-network/WebServicesCore/NSError+Tools.h"
#include "Class/RUXI-network/WebServicesCore/WSMetaItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Platform/Net/HTTPRequestOperation.h"
#include "Platform/Net/HTTPSessionManager.h"
#include "Platform/Net/HTTPRequestSerializer.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "tests/Class/SecondFamily/SecondFamilyTestSupport.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using sftest::envelope;

// Tally of the callbacks from one watched model. Tests wait on reports(), so an unexpected failure
// or cancel ends the wait as well, and the checks that follow then show which kind arrived.
struct Outcome {
  int successes = 0;
  std::vector<int64_t> failures;
  std::vector<int64_t> cancels;
  std::vector<std::string> details;
  // Object of the latest success; a later failure or cancel leaves it as it was.
  fnd::Value object;
  // Virtual time of the latest failure. The success and cancel blocks do not write it, so it stays
  // 0 until something fails.
  double lastReportTime = 0;
  size_t reports() const { return successes + failures.size() + cancels.size(); }
};

// Must run before load() so that no report is missed. The blocks hold the Outcome by shared
// pointer, so it outlives a model the test has dropped, and they hold no reference to the model,
// so they cannot keep it alive in the pool test.
void watch(WSHXBaseRequestModel& model, const std::shared_ptr<Outcome>& out) {
  model.setSuccessBlock([out](const fnd::Value& object, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) {
    ++out->successes;
    out->object = object;
  });
  model.setFailBlock([out](const fnd::ErrorRef& e, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) {
    out->failures.push_back(e->code());
    out->lastReportTime = fnd::now();
    // An error without a detail is stored as an empty string, which keeps details and failures the
    // same length and in step.
    out->details.push_back(NSErrorTools::wsDetail(*e).value_or(""));
  });
  model.setCancelBlock([out](const fnd::ErrorRef& e, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) {
    out->cancels.push_back(e->code());
  });
}

// "v2/post/music/selected": a page of JXBaseAPIItem under "musics".
class MusicListModel : public JXBaseRequestModel {
 public:
  // The keyword has to match the "musics" key that page() writes, and the count of 20 is what the
  // first GET test looks for in the query.
  MusicListModel() {
    setModelName("v2/post/music/selected");
    setCount(20);
    setResultItemsKeyword("musics");
    setResultItemsClassName("JXBaseAPIItem");
  }
  std::string className() const override { return "MusicListModel"; }
  // The base class checks first and its error wins. With refuse set, the added error is the one
  // the validation test sees as code 804.
  fnd::ErrorRef paramsValidation() override {
    if (auto e = JXBaseRequestModel::paramsValidation()) return e;
    return refuse ? NSErrorHJWebService::wsRequestParamError() : nullptr;
  }
  bool refuse = false;
};

// "v1/upload/audio": POST in any mode; may take the raw "response".
class UploadModel : public JXBaseRequestModel {
 public:
  // The mode picks the body: 0 sends a form, 1 multipart, 2 the raw bytes of postBodyData(). With
  // 3 the engine builds no request.
  explicit UploadModel(uint64_t mode) {
    setModelName("v1/upload/audio");
    setMethodName("POST");
    setPostRequestMode(mode);
  }
  std::string className() const override { return "UploadModel"; }
  // The base settings are filled in first, then duration is added. It travels in the body:
  // "duration=12" as a form, or a part of its own in multipart.
  void paramsSettings() override {
    JXBaseRequestModel::paramsSettings();
    parameters().set("duration", fnd::Value(12));
  }
  // Body for mode 2. The ten bytes are what makes the expected Content-Length "10".
  std::optional<fnd::Bytes> postBodyData() override {
    return fnd::Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  }
  // File part for mode 1; its name, file name, type and three bytes are matched literally in the
  // multipart check.
  void postMultiPartHanlderWith(net::MultipartFormData& form) override {
    form.appendPartWithFileData(fnd::Bytes{'c', 'a', 'f'}, "audio", "a.caf", "audio/x-caf");
  }
  // Returning true means the model has taken the "response" value itself, so a plain string there
  // counts as success. Returning false leaves it to the usual item building, where the failure
  // table expects 808 for a string.
  bool needParseWithOriginResponseInfo(const fnd::Value& origin) override {
    if (!takeRaw) return false;
    raw = origin;
    return true;
  }
  bool takeRaw = false;
  fnd::Value raw;
};

class SecondFamilyEngineTest : public sftest::ApiFixture {
 protected:
  // Builds a model with its blocks already set and points out at a new Outcome. Passing the same
  // variable again detaches it from the earlier model, whose reports then go to the old tally.
  template <class M, class... A>
  std::shared_ptr<M> model(std::shared_ptr<Outcome>& out, A&&... args) {
    auto m = std::make_shared<M>(std::forward<A>(args)...);
    out = std::make_shared<Outcome>();
    watch(*m, out);
    return m;
  }
  // Splices ids into the list as raw JSON, without escaping, so it must be zero or more
  // comma-separated elements. For example {"id":1} with true and "abc" gives
  // {"musics":{"list":[{"id":1}],"hasMore":true,"nextCursorId":"abc"}}; an empty string gives an
  // empty list.
  std::string page(const std::string& ids, bool more = false, const std::string& cursor = "c2") {
    return envelope(R"({"musics":{"list":[)" + ids + R"(],"hasMore":)" + (more ? "true" : "false") +
                    R"(,"nextCursorId":")" + cursor + R"("}})");
  }
  // Whether the toast drawn reads this text.
  ::testing::AssertionResult toastReads(const std::string& text) {
    return testsupport::toastReads(screen_.window(), text);
  }
  testsupport::ToastWindow screen_;  // where the errors are drawn
};

TEST_F(SecondFamilyEngineTest, GetCarriesCountCursorAndTheBasicParameters) {
  // Set before the load, because the token is expected in this very request as the parameter p.
  WSQVAccountItem::getInstance()->setAccessToken(std::string("tok-9f31"));
  reply("/api/v2/post/music/selected", page(R"({"id":1})", true, "abc"));
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  ASSERT_EQ(1, out->successes);
  auto first = requests().back();
  EXPECT_EQ("GET", first.method);
  // The values come back still percent-encoded, which is why the expected sides below go through
  // percentEncode().
  auto q = sftest::queryOf(first.target);
  EXPECT_EQ("20", q["count"]);
  EXPECT_EQ("tok-9f31", q["p"]);
  EXPECT_EQ("ios", q["platform"]);
  EXPECT_EQ(fnd::percentEncode(UIDeviceFWAdditions::advertisingIdentifier()), q["Device-Id"]);
  EXPECT_EQ(fnd::percentEncode(NSStringRUXI::stringWithRUXILocaleIdentifier()), q["Accept-Language"]);
  EXPECT_EQ(fnd::percentEncode(NQHTTPRequest::defaultUserAgentString().value_or("")), q["User-Agent"]);
  EXPECT_EQ(fnd::percentEncode(UIApplicationTools::appVersion()), q["appver"]);
  // Counting the key tells a missing parameter from an empty one; reading it with [] would give an
  // empty string for both.
  EXPECT_EQ(0u, q.count("cursor"));
  EXPECT_EQ(UIDeviceTools::platform(), first.header("iOS-Platform"));
  EXPECT_TRUE(m->hasNext());
  EXPECT_EQ("abc", m->cursor().value_or(""));

  // The cursor stored from the last reply, "abc", goes out with the next-page load. The server
  // repeats the same page, so the cursor stays "abc" afterwards.
  m->loadWithLoadingMore(true);
  ASSERT_TRUE(runUntil([&] { return out->reports() == 2; }));
  EXPECT_EQ("abc", sftest::queryOf(requests().back().target)["cursor"]);

  // An empty cursor sends none.
  reply("/api/v2/post/music/selected", page(R"({"id":2})", true, ""));
  // This reload is there to replace the stored "abc" with the empty cursor, so the next-page load
  // after it has nothing to send.
  m->loadWithLoadingMore(false);
  ASSERT_TRUE(runUntil([&] { return out->reports() == 3; }));
  m->loadWithLoadingMore(true);
  ASSERT_TRUE(runUntil([&] { return out->reports() == 4; }));
  EXPECT_EQ(0u, sftest::queryOf(requests().back().target).count("cursor"));
}

TEST_F(SecondFamilyEngineTest, PostQueryStringsAndExtraParameters) {
  class Basic : public JXBaseRequestModel {
   public:
    // One value with a space and one array, given out of order, to pin down how the query is
    // written.
    fnd::Value basicParams() override { return fnd::Value::dict({{"b", "x y"}, {"A", fnd::Value::array({1, 2})}}); }
  };
  auto custom = std::make_shared<Basic>();
  custom->setModelName("v1/post");
  // Keys come out sorted, with A before b, an array repeats its key once per element, and the
  // space becomes %20 rather than a plus sign.
  EXPECT_EQ(apiURL("v1/post") + "?A=1&A=2&b=x%20y", custom->postAbsoluteUrl());

  class None : public JXBaseRequestModel {
   public:
    // With a null value the URL must come out bare, without even a trailing question mark.
    fnd::Value basicParams() override { return fnd::Value(); }
  };
  auto plain = std::make_shared<None>();
  plain->setModelName("v1/post");
  EXPECT_EQ(apiURL("v1/post"), plain->postAbsoluteUrl());

  auto extra = std::make_shared<JXBaseRequestModel>();
  // The extra parameters reuse a key that the basic ones already have. Until the flag is set the
  // real app version stands; once it is set, the extra value "9.9" replaces it.
  extra->setExtraParas(fnd::Value::dict({{"appver", "9.9"}}));
  EXPECT_EQ(fnd::Value(UIApplicationTools::appVersion()), extra->basicParams()["appver"]);
  extra->setNeedAddExtraParasToBasic(true);
  EXPECT_EQ(fnd::Value("9.9"), extra->basicParams()["appver"]);
}

TEST_F(SecondFamilyEngineTest, PostModesSendFormMultipartAndRawBodies) {
  reply("/api/v1/upload/audio", envelope("{}"));
  struct Case {
    uint64_t mode;
    std::string contentType;
  } cases[] = {
      {0, "application/x-www-form-urlencoded"}, {1, "multipart/form-data; boundary="}, {2, "application/octet-stream"}};
  for (const auto& c : cases) {
    std::shared_ptr<Outcome> out;
    auto m = model<UploadModel>(out, c.mode);
    m->load();
    ASSERT_TRUE(runUntil([&] { return out->reports() == 1; })) << c.mode;
    EXPECT_EQ(1, out->successes) << c.mode;
    auto r = requests().back();
    EXPECT_EQ("POST", r.method);
    EXPECT_EQ("ios", sftest::queryOf(r.target)["platform"]) << "basic parameters go in the URL";
    // Position 0 makes this a prefix match, needed because the multipart type goes on with a
    // boundary that the test does not know.
    EXPECT_EQ(0u, r.header("Content-Type").find(c.contentType)) << c.mode << ": " << r.header("Content-Type");
    if (c.mode == 0) {
      EXPECT_EQ("duration=12", r.body);
    }
    if (c.mode == 1) {
      // The blank line between part header and value is matched too, so the text 12 has to be the
      // whole content of the duration part.
      EXPECT_NE(std::string::npos, r.body.find("name=\"duration\"\r\n\r\n12\r\n"));
      EXPECT_NE(std::string::npos,
                r.body.find("name=\"audio\"; filename=\"a.caf\"\r\nContent-Type: audio/x-caf\r\n\r\ncaf"));
    }
    if (c.mode == 2) {
      EXPECT_EQ("0123456789", r.body);
      EXPECT_EQ("10", r.header("Content-Length"));
    }
  }
  // Any other mode or method builds no request.
  auto odd = std::make_shared<UploadModel>(3);
  // Asks the manager for the request directly instead of loading, so the refusal shows as a null
  // result and nothing is sent.
  EXPECT_FALSE(WSManager::getInstance()->urlRequestWithWSRequestModel(odd));
  odd->setMethodName("PUT");
  // Back to a valid mode, so that the PUT method alone is the reason for the second refusal.
  odd->setPostRequestMode(0);
  EXPECT_FALSE(WSManager::getInstance()->urlRequestWithWSRequestModel(odd));
}

TEST_F(SecondFamilyEngineTest, TimeOutsFollowTheMethodUnlessTheModelSetsOne) {
  // The last field, true, holds the reply back. This test does not release it, so each load can
  // end only by its time-out.
  reply("/api/v2/post/music/selected", sftest::Reply{200, "{}", {{"Content-Type", "application/json"}}, true});
  reply("/api/v1/upload/audio", sftest::Reply{200, "{}", {{"Content-Type", "application/json"}}, true});
  // A set value of 0 means none was chosen and the method decides: 16 seconds for GET, 120 for
  // POST. A set value of 30 applies to both.
  struct Case {
    bool post;
    double set;
    double expected;
  } cases[] = {{false, 0, 16}, {true, 0, 120}, {false, 30, 30}, {true, 30, 30}};
  for (const auto& c : cases) {
    std::shared_ptr<Outcome> out;
    std::shared_ptr<JXBaseRequestModel> m;
    if (c.post) {
      m = model<UploadModel>(out, 0);
    } else {
      m = model<MusicListModel>(out);
    }
    m->setTimeoutInterval(c.set);
    fnd::RunLoop::main().runFor(5);  // the last case's toast has gone
    const double started = time_.now();
    m->load();
    // The limit of 300 lies well above the longest expected wait of 120. The option lets the
    // virtual clock advance while the held request is still open; otherwise the time-out would not
    // come due.
    ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }, 300, fnd::RunLoop::RunOptions{.advanceWhileBusy = true}));
    ASSERT_EQ(std::vector<int64_t>{802}, out->failures) << c.expected;
    EXPECT_EQ("网络连接超时\n请稍后重试", out->details.back());
    // The failure time is taken inside the fail block, so polling by runUntil() does not add to
    // the measured span.
    EXPECT_NEAR(c.expected, out->lastReportTime - started, 0.5) << c.post << " " << c.set;
  }
}

TEST_F(SecondFamilyEngineTest, FirstPageGetsAreKeptForLocalLoads) {
  reply("/api/v2/post/music/selected", page(R"({"id":7})"));
  std::shared_ptr<Outcome> out;
  auto first = model<MusicListModel>(out);
  first->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  EXPECT_FALSE(first->didUseLocalData());
  // Remembered so that the local load can be shown to send no further request.
  const int sent = static_cast<int>(requests().size());

  std::shared_ptr<Outcome> localOut;
  // A separate model, so what it delivers must come from the shared file cache and not from state
  // left in the first one.
  auto local = model<MusicListModel>(localOut);
  local->loadLocalData();
  // Served within the call, from the file cache.
  EXPECT_EQ(1, localOut->successes);
  EXPECT_TRUE(local->didUseLocalData());
  ASSERT_TRUE(local->resultItems());
  EXPECT_EQ(7, std::static_pointer_cast<JXBaseAPIItem>(local->resultItems()->front())->zmId());
  EXPECT_EQ(sent, static_cast<int>(requests().size()));

  // Next pages, POSTs and models that opt out leave the cache alone.
  WSDownloadCache::getInstance()->removeAllNonResourceCache();
  // The cache was emptied just above, so an entry found at the end could only have been written by
  // one of these three loads.
  std::shared_ptr<Outcome> o1, o2, o3;
  auto more = model<MusicListModel>(o1);
  more->setCursor(std::string("c1"));
  more->loadWithLoadingMore(true);
  auto optOut = model<MusicListModel>(o2);
  optOut->setShouldLoadResultSaveLocal(false);
  optOut->load();
  reply("/api/v1/upload/audio", envelope("{}"));
  auto post = model<UploadModel>(o3, 0);
  post->load();
  // Waits for successes rather than reports: a failed load would leave the folder empty too and
  // prove nothing.
  ASSERT_TRUE(runUntil([&] { return o1->successes + o2->successes + o3->successes == 3; }));
  // The listing itself must succeed as well; a folder that cannot be read does not pass for an
  // empty one.
  auto entries = fnd::FileManager::contentsOfDirectory(WSDownloadCache::getInstance()->storagePathAPI());
  EXPECT_TRUE(entries && entries->empty());
}

TEST_F(SecondFamilyEngineTest, ALocalLoadWithNothingStoredFallsBackToTheNetworkOnce) {
  reply("/api/v2/post/music/selected", page(R"({"id":1})"));
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  // Keeps the network reply out of the cache, so the second local load further down finds nothing
  // stored either.
  m->setShouldLoadResultSaveLocal(false);
  m->loadLocalData();
  // The miss is not reported to the caller. The model is already in progress, because page one has
  // been requested in its place.
  EXPECT_EQ(0u, out->reports());
  EXPECT_TRUE(m->inProgress());
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  EXPECT_EQ(1, out->successes);
  EXPECT_FALSE(m->didUseLocalData());
  EXPECT_EQ(1u, requests().size());
  EXPECT_TRUE(testsupport::noToastWithin(0.5));

  // The same model misses again, but its fallback is used up: two seconds later there is no new
  // request and no new report, and it is no longer in progress.
  m->loadLocalData();
  fnd::RunLoop::main().runFor(2);
  EXPECT_EQ(1u, out->reports());
  EXPECT_EQ(1u, requests().size());
  EXPECT_FALSE(m->inProgress());
}

TEST_F(SecondFamilyEngineTest, TheTtlThrottleHoldsBackRepeatedLoadsButNotAfterAFailure) {
  reply("/api/v2/post/music/selected", page(""));
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  // The span is 60 seconds on the virtual clock, so the waits below add up exactly: 30, then 1,
  // then 30 make 61, just past it.
  m->setTtl(60);
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  m->load();  // throttled: nothing at all
  fnd::RunLoop::main().runFor(30);
  EXPECT_EQ(1u, requests().size());
  EXPECT_EQ(1u, out->reports());
  // A throttled call still marks the model as in progress, although it sends and reports nothing.
  EXPECT_TRUE(m->inProgress());
  // Another model of the same endpoint is held back too.
  std::shared_ptr<Outcome> o2;
  auto twin = model<MusicListModel>(o2);
  twin->setTtl(60);
  twin->load();
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(1u, requests().size());
  // 61 seconds after the first load the throttle has run out, so this load reaches the server as
  // request number two.
  fnd::RunLoop::main().runFor(30);
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 2; }));
  EXPECT_EQ(2u, requests().size());

  reply("/api/v2/post/music/selected", "oops", 500);
  // Waits out the throttle started by the second success; otherwise the load meant to fail would
  // be held back and give no report.
  fnd::RunLoop::main().runFor(61);
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 3; }));
  EXPECT_EQ(std::vector<int64_t>{811}, out->failures);
  m->load();  // a failure does not hold back the next load
  // The server still answers 500, so report four is another failure. What matters is that a fourth
  // request went out with no time passing in between.
  ASSERT_TRUE(runUntil([&] { return out->reports() == 4; }));
  EXPECT_EQ(4u, requests().size());
}

TEST_F(SecondFamilyEngineTest, PoolsKeepPostsAndAgentsButNotGets) {
  reply("/api/v1/upload/audio", sftest::Reply{200, envelope("{}"), {{"Content-Type", "application/json"}}, true});
  reply("/api/v2/post/music/selected", sftest::Reply{200, page(""), {{"Content-Type", "application/json"}}, true});
  auto engine = WSManager::getInstance();
  std::shared_ptr<Outcome> postOut, getOut, agentOut;
  // Weak pointers show who owns a model once the block below has dropped its own shared pointers.
  std::weak_ptr<WSHXBaseRequestModel> weakPost, weakGet, weakAgent;
  {
    auto post = model<UploadModel>(postOut, 0);
    auto get = model<MusicListModel>(getOut);
    auto agent = model<MusicListModel>(agentOut);
    agent->setAgent(true);
    post->load();
    get->load();
    agent->load();
    EXPECT_TRUE(engine->containsRequestModel(post));
    EXPECT_TRUE(engine->containsRequestModel(get));
    // The pool is asked for as "post" here and as "POST" at the end; the method name is matched
    // without regard to case.
    EXPECT_EQ(1u, engine->requestPoolWithMethod("post").size());
    // The agent is a GET model as well, so it is counted in this pool and in the agent pool.
    EXPECT_EQ(2u, engine->requestPoolWithMethod("GET").size());
    EXPECT_EQ(1u, engine->agentRequestPool().size());
    EXPECT_TRUE(engine->requestPoolWithMethod("PUT").empty());
    weakPost = post;
    weakGet = get;
    weakAgent = agent;
  }
  EXPECT_TRUE(weakPost.lock());
  EXPECT_TRUE(weakAgent.lock());
  // Being listed in the GET pool does not keep a model alive. The plain GET model is gone as soon
  // as its caller lets go, while the POST and the agent live on.
  EXPECT_FALSE(weakGet.lock());
  // All three requests must have arrived before release(), including the one whose model no longer
  // exists.
  ASSERT_TRUE(runUntilRequests(3));
  server_.release();
  ASSERT_TRUE(runUntil([&] { return postOut->reports() == 1 && agentOut->reports() == 1; }));
  EXPECT_EQ(1, postOut->successes);
  EXPECT_EQ(1, agentOut->successes);
  // The dropped GET model gets no callback, not even a cancel, although its reply is released with
  // the others.
  EXPECT_EQ(0u, getOut->reports());
  // Completion takes the model out of the pools, and with that goes the last owner.
  EXPECT_FALSE(weakPost.lock());
  EXPECT_FALSE(weakAgent.lock());
  EXPECT_TRUE(engine->requestPoolWithMethod("POST").empty());
  EXPECT_TRUE(engine->agentRequestPool().empty());
}

TEST_F(SecondFamilyEngineTest, ASecondLoadCancelsTheFirst) {
  reply("/api/v1/upload/audio", sftest::Reply{200, envelope("{}"), {{"Content-Type", "application/json"}}, true});
  std::shared_ptr<Outcome> out;
  auto m = model<UploadModel>(out, 0);
  m->load();
  // The first request must have reached the server; the second load then cancels one that is truly
  // under way.
  ASSERT_TRUE(runUntilRequests(1));
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->cancels.size() == 1; }));
  EXPECT_EQ(std::vector<int64_t>{803}, out->cancels);
  EXPECT_TRUE(out->failures.empty());
  // The newer load is still running and still pooled.
  EXPECT_TRUE(m->inProgress());
  // The late cancel of the first load must not remove the pool entry or clear the progress flag
  // that now belong to the second.
  EXPECT_TRUE(WSManager::getInstance()->containsRequestModel(m));
  server_.release();
  ASSERT_TRUE(runUntil([&] { return out->successes == 1; }));
  // (The held reply held the clock: a toast of the cancel would be drawn now.)
  EXPECT_TRUE(testsupport::noToastWithin(2));
  EXPECT_EQ(1, out->successes);
  EXPECT_FALSE(m->inProgress());
  EXPECT_FALSE(WSManager::getInstance()->containsRequestModel(m));
}

TEST_F(SecondFamilyEngineTest, BothLoadsOfAnAgentComplete) {
  reply("/api/v1/upload/audio", sftest::Reply{200, envelope("{}"), {{"Content-Type", "application/json"}}, true});
  std::shared_ptr<Outcome> out;
  auto m = model<UploadModel>(out, 0);
  m->setAgent(true);
  m->load();
  ASSERT_TRUE(runUntilRequests(1));
  m->load();
  ASSERT_TRUE(runUntilRequests(2));
  // The pool holds one entry per load, so the same agent model stands in it twice while both
  // requests are open.
  EXPECT_EQ(2u, WSManager::getInstance()->agentRequestPool().size());
  server_.release();
  ASSERT_TRUE(runUntil([&] { return out->successes == 2; }));
  EXPECT_TRUE(out->cancels.empty());
  EXPECT_TRUE(WSManager::getInstance()->agentRequestPool().empty());
}

TEST_F(SecondFamilyEngineTest, CancelReachesTheCancelBlockOnly) {
  reply("/api/v2/post/music/selected", sftest::Reply{200, page(""), {{"Content-Type", "application/json"}}, true});
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  m->load();
  ASSERT_TRUE(runUntilRequests(1));
  m->cancel();
  // The cancel is reported through the run loop. Waiting on reports() would also let a failure end
  // the wait, which the next checks rule out.
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  EXPECT_EQ(std::vector<int64_t>{803}, out->cancels);
  EXPECT_TRUE(out->failures.empty());
  EXPECT_FALSE(m->inProgress());
  EXPECT_TRUE(testsupport::noToastWithin(2));
}

TEST_F(SecondFamilyEngineTest, FailuresAreClassifiedInTableOrder) {
  // Collects the login notifications over the whole table. One is expected in total, from the HTTP
  // 401 row.
  std::vector<std::string> needLogin;
  auto token = fnd::NotificationCenter::defaultCenter().observe(
      kWS_Notification_NeedLogin, [&](const fnd::Notification& n) { needLogin.push_back(n.name); });
  // Several rows would fit more than one failure and so fix the order. HTTP 500 with a valid
  // envelope gives 811, so the status is judged before the body; "{bad" sent as text/json gives
  // 812 and not 805, so the content type is judged before parsing.
  struct Case {
    const char* name;
    int status;
    std::string contentType;
    std::string body;
    int64_t code;
    std::string detail;
  } cases[] = {
      {"HTTP 401", 401, "application/json", "{}", 813, "需要登录才能使用"},
      {"HTTP 500", 500, "application/json", envelope("{}"), 811, "服务器出错了\n请将错误反馈给我们"},
      {"HTML", 200, "text/html", "<html>", 812, "服务器出错了\n请将错误反馈给我们"},
      {"text/json is not application/json", 200, "text/json", "{bad", 812, "服务器出错了\n请将错误反馈给我们"},
      {"broken JSON", 200, "application/json", "{\"meta\":", 805, "服务器出错了\n请将错误反馈给我们"},
      {"not UTF-8", 200, "application/json", "\xff\xfe", 810, "服务器出错了\n请将错误反馈给我们"},
      {"an array", 200, "application/json", "[1,2]", 809, "服务器出错了\n请将错误反馈给我们"},
      {"empty body", 200, "application/json", "", 809, "服务器出错了\n请将错误反馈给我们"},
      {"server status", 200, "application/json", envelope("{}", 40001, "用户名或密码不对"), 40001, "用户名或密码不对"},
      {"no meta", 200, "application/json", R"({"response":{}})", 806, "服务器出错了\n请将错误反馈给我们"},
      {"response not a dictionary", 200, "application/json", envelope("\"ok\""), 808,
       "服务器出错了\n请将错误反馈给我们"},
  };
  // Each failure's toast, read as drawn; the count says no other came.
  testsupport::ToastCount drawn;
  // Counts the rows, to be compared with the number of toasts drawn at the end.
  size_t failures = 0;
  for (const auto& c : cases) {
    reply("/api/v2/post/music/selected", c.body, c.status, {{"Content-Type", c.contentType}});
    std::shared_ptr<Outcome> out;
    auto m = model<MusicListModel>(out);
    drawn.runFor(5);  // past both toast throttles
    m->load();
    ASSERT_TRUE(runUntil([&] { return out->reports() == 1; })) << c.name;
    ASSERT_EQ(std::vector<int64_t>{c.code}, out->failures) << c.name;
    EXPECT_EQ(c.detail, out->details.back()) << c.name;
    EXPECT_TRUE(toastReads(c.detail)) << c.name;
    ++failures;
    // A server error code does not discard the meta item; its status can still be read after the
    // failure.
    if (c.code == 40001) {
      EXPECT_EQ(40001u, m->metaItem()->status());
    }
  }
  // Leaves time for a late or doubled toast to appear before the totals are compared.
  drawn.runFor(30);
  EXPECT_EQ(drawn.count(), failures);
  EXPECT_EQ(1u, needLogin.size());

  // No server at all: no HTTP response.
  int closed = 0;
  {
    // The server is created for its port number and destroyed at the end of the block, so the load
    // that follows finds nobody listening there.
    testsupport::ScriptedServer gone(
        [](testsupport::ScriptedServer::Connection&, const testsupport::ScriptedServer::Request&) {});
    closed = gone.port();
  }
  setWSURLStringHost("127.0.0.1:" + std::to_string(closed));
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  // Silences the toast alone; the fail block is still called, here with 802, the same code as a
  // time-out.
  m->setDiaplayErrorInfo(false);
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  EXPECT_EQ(std::vector<int64_t>{802}, out->failures);
  EXPECT_TRUE(testsupport::noToastWithin(30)) << "no alert when the model says so";
}

// A server status that equals one of the engine's codes is still the server's
// error: shown, passed to the fail block, never retried or taken for a cancel.
TEST_F(SecondFamilyEngineTest, ServerStatusesEqualToEngineCodesEndInOneFailure) {
  for (int64_t status : {800, 801, 802, 803, 813}) {
    // The text differs for each status, so a toast left over from the previous round cannot
    // satisfy the check.
    const std::string text = "服务器说" + std::to_string(status);
    reply("/api/v2/post/music/selected", envelope("{}", static_cast<int>(status), text));
    std::shared_ptr<Outcome> out;
    auto m = model<MusicListModel>(out);
    fnd::RunLoop::main().runFor(5);  // past the toast throttles
    // Taken before the load: one request more is right, while two would mean that a server 801 had
    // set off the engine's own retry.
    const size_t sent = requests().size();
    m->load();
    ASSERT_TRUE(runUntil([&] { return out->reports() > 0; })) << status;
    EXPECT_TRUE(toastReads(text)) << status;
    testsupport::ToastCount drawn;
    drawn.runFor(10);  // a retry would have reported by now
    EXPECT_EQ(std::vector<int64_t>{status}, out->failures) << status;
    EXPECT_TRUE(out->cancels.empty()) << status;
    EXPECT_EQ(std::vector<std::string>{text}, out->details) << status;
    EXPECT_EQ(sent + 1, requests().size()) << status;
    EXPECT_EQ(status, static_cast<int64_t>(m->metaItem()->status()));
    drawn.runFor(5);
    EXPECT_EQ(drawn.count(), 1u) << status << ": that toast alone";
  }
  // The engine's own 801 and 803 keep their meaning.
  std::shared_ptr<Outcome> out;
  auto local = model<MusicListModel>(out);
  // Keeps this load from being answered out of the cache path and from storing its reply, so the
  // engine raises its own 801.
  local->setShouldLoadResultSaveLocal(false);
  reply("/api/v2/post/music/selected", page(R"({"id":1})"));
  local->loadLocalData();  // nothing stored: 801, then page one from the network
  ASSERT_TRUE(runUntil([&] { return out->reports() > 0; }));
  EXPECT_EQ(1, out->successes);
  EXPECT_TRUE(out->failures.empty());
}

// The file cache keeps reply headers, but never the session cookie a reply set.
TEST_F(SecondFamilyEngineTest, StoredRepliesNeverKeepSetCookie) {
  // The X-Kept header is the control: it must survive storing while Set-Cookie is dropped.
  reply("/api/v2/post/music/selected", page(R"({"id":7})"), 200,
        {{"Content-Type", "application/json"}, {"Set-Cookie", "p=\"tok-STORED-9\"; Path=/"}, {"X-Kept", "yes"}});
  std::shared_ptr<Outcome> out;
  auto first = model<MusicListModel>(out);
  first->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  ASSERT_EQ(1, out->successes);

  std::string stored;
  auto folder = WSDownloadCache::getInstance()->storagePathAPI();
  auto entries = fnd::FileManager::contentsOfDirectory(folder);
  ASSERT_TRUE(entries && !entries->empty());
  // Every file in the folder is joined and searched as raw bytes, so the cookie would be found
  // whichever file or field it ended up in.
  for (const auto& name : *entries) {
    auto bytes = fnd::FileManager::readFile(folder + "/" + name);
    if (bytes) stored.append(bytes->begin(), bytes->end());
  }
  EXPECT_EQ(std::string::npos, stored.find("tok-STORED-9"));
  // Compared in lower case so that another spelling of the header name is caught as well.
  EXPECT_EQ(std::string::npos, fnd::toLower(stored).find("set-cookie"));
  // Without this check the two above would also pass if no headers were stored at all.
  EXPECT_NE(std::string::npos, stored.find("X-Kept"));

  fnd::Value headers;
  auto local = std::make_shared<MusicListModel>();
  // The second argument of the success block carries the reply headers, which for a local load are
  // those read back from the cache.
  local->setSuccessBlock(
      [&](const fnd::Value&, const fnd::Value& h, const WSHXBaseRequestModel::ModelRef&) { headers = h; });
  local->loadLocalData();
  // Can be checked straight after the call, with no run loop, because a stored reply is delivered
  // within loadLocalData().
  ASSERT_TRUE(headers.isDict());
  EXPECT_EQ("yes", headers["X-Kept"].string());
  for (const auto& name : headers.dictPtr()->keys()) EXPECT_NE("set-cookie", fnd::toLower(name));
}

TEST_F(SecondFamilyEngineTest, TransportErrorsTheLoopbackCannotStage) {
  auto engine = WSManager::getInstance();
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  // No load() has run, so the model is put in the pool by hand before the failure handler is
  // called directly.
  engine->addRequestModel(m);
  // Code -1009 in the URL error domain means there is no internet connection. There is no
  // operation to inspect, so the error alone has to lead to 800.
  engine->hxDidFailWithOperation(nullptr, fnd::Error::make(fnd::kURLErrorDomain, -1009), fnd::Value(), m, false);
  EXPECT_EQ(std::vector<int64_t>{800}, out->failures);
  EXPECT_EQ("当前网络不可用\n请检查网络", out->details.back());

  // A transport failure on a 200 JSON reply with empty text: 814.
  reply("/empty", "", 200, {{"Content-Type", "application/json"}});
  auto manager = net::HTTPSessionManager::manager();
  net::HTTPRequestOperationRef done;
  auto op = manager->GET(
      "http://" + host() + "/empty", fnd::Value(),
      [&](net::HTTPRequestOperation& o, const fnd::Value&) {
        // Keeps the finished operation beyond its callback, because its response is needed for the
        // next failure.
        done = std::static_pointer_cast<net::HTTPRequestOperation>(o.shared_from_this());
      },
      nullptr);
  ASSERT_TRUE(runUntil([&] { return done != nullptr; }));
  engine->addRequestModel(m);
  m->setOperation(done);
  // The error has a domain of its own, so the result rests on the response of the finished
  // operation: status 200, JSON type, no text.
  engine->hxDidFailWithOperation(done, fnd::Error::make("other", 1), fnd::Value(), m, false);
  EXPECT_EQ(814, out->failures.back());
  EXPECT_FALSE(engine->containsRequestModel(m));
}

TEST_F(SecondFamilyEngineTest, AnUploadModelMayTakeTheRawResponse) {
  // The response is a bare JSON string, which would not do for a model that expects a dictionary.
  reply("/api/v1/upload/audio", envelope("\"http://media/a.mp3\""));
  std::shared_ptr<Outcome> out;
  auto m = model<UploadModel>(out, 0);
  m->takeRaw = true;
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  EXPECT_EQ(1, out->successes);
  EXPECT_EQ(fnd::Value("http://media/a.mp3"), m->raw);
  // Taking the raw value does not bypass the meta part of the reply; its fields are still read
  // into the meta item.
  EXPECT_EQ(200u, m->metaItem()->status());
  EXPECT_EQ("r1", m->metaItem()->requsetId().value_or(""));
  EXPECT_EQ(12, m->metaItem()->cost());
  EXPECT_EQ("api1", m->metaItem()->host().value_or(""));
  // The success block receives the whole reply dictionary, so the string sits under "response" and
  // is not passed on its own.
  EXPECT_EQ(fnd::Value("http://media/a.mp3"), out->object["response"]);
}

TEST_F(SecondFamilyEngineTest, PagesAndSingleItemsBecomeItems) {
  // Three kinds of element: an id sent as a string, an id sent as a number, and a plain string
  // that is no dictionary.
  reply("/api/v2/post/music/selected", page(R"({"id":"11","qvId":"a"},{"id":12},"junk")", true, "c9"));
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  ASSERT_TRUE(m->resultItems());
  ASSERT_EQ(3u, m->resultItems()->size());  // a fresh item for every element
  auto a = std::static_pointer_cast<JXBaseAPIItem>((*m->resultItems())[0]);
  EXPECT_EQ(11, a->zmId());
  EXPECT_EQ("a", a->qvId().value_or(""));
  // The item's dictionary uses the server's key "id", not the property name, and holds the number
  // 11 although "11" was sent.
  EXPECT_EQ(fnd::Value(11), a->infoDict().get("id"));
  EXPECT_FALSE(a->infoDict().contains("zmId"));
  // The string "junk" still got an item of its own, left with the default id 0.
  EXPECT_EQ(0, std::static_pointer_cast<JXBaseAPIItem>((*m->resultItems())[2])->zmId());
  EXPECT_EQ("c9", m->cursor().value_or(""));

  // Through the identity map, elements that are no dictionary give no item.
  m->setShouldAddToObjectsPool(true);
  m->load();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 2; }));
  ASSERT_EQ(2u, m->resultItems()->size());

  // single asks for one item directly under the keyword, pooled builds items through the identity
  // map. The two "single missing" rows differ in pooled alone: 808 with it, success without it.
  struct Case {
    const char* name;
    std::string body;
    bool single;
    bool pooled;
    int64_t code;  // 0: success
  } cases[] = {
      {"empty list", page(""), false, false, 0},
      {"array under the keyword", envelope(R"({"musics":[{"id":1}]})"), false, false, 808},
      {"list not an array", envelope(R"({"musics":{"list":{}}})"), false, false, 808},
      {"single missing, pooled", envelope("{}"), true, true, 808},
      {"single missing, fresh", envelope("{}"), true, false, 0},
  };
  for (const auto& c : cases) {
    reply("/api/v2/post/music/selected", c.body);
    std::shared_ptr<Outcome> o;
    auto one = model<MusicListModel>(o);
    one->setResultItemSingle(c.single);
    one->setShouldAddToObjectsPool(c.pooled);
    one->load();
    ASSERT_TRUE(runUntil([&] { return o->reports() == 1; })) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(1, o->successes) << c.name;
      // An empty list succeeds but leaves resultItems() null, so callers must test it before use.
      EXPECT_FALSE(one->resultItems()) << c.name;
      // In the fresh single row an item exists even though the reply held nothing under the
      // keyword.
      EXPECT_EQ(c.single, one->resultItem() != nullptr) << c.name;
    } else {
      EXPECT_EQ(std::vector<int64_t>{c.code}, o->failures) << c.name;
    }
  }

  // A single reply refreshes the item already on screen.
  auto shown = QVHJBaseItem::createWithDict<JXBaseAPIItem>(fnd::Value::dict({{"id", 5}, {"qvId", "old"}}));
  reply("/api/v2/post/music/selected", envelope(R"({"musics":{"id":5,"qvId":"new"}})"));
  std::shared_ptr<Outcome> o;
  auto single = model<MusicListModel>(o);
  single->setResultItemSingle(true);
  single->setOriginItem(shown);
  single->load();
  ASSERT_TRUE(runUntil([&] { return o->reports() == 1; }));
  EXPECT_EQ("new", shown->qvId().value_or(""));
}

TEST_F(SecondFamilyEngineTest, PrehandlersTheIndicatorAndTheStatusTexts) {
  reply("/api/v2/post/music/selected", sftest::Reply{200, page(""), {{"Content-Type", "application/json"}}, true});
  auto engine = WSManager::getInstance();
  engine->networkIndicatorEnabled(true);
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  // Atomic because the background thread writes it while the main thread goes on running its loop.
  std::atomic<bool> ranInBackground{false};
  // The count is changed off the main thread, yet it must be in the request: the parameters are
  // read after the prehandler has finished.
  m->loadWithBackgroundPrehandler([&](const WSHXBaseRequestModel::ModelRef& model) {
    ranInBackground = !fnd::RunLoop::isMainThread();
    model->setCount(5);
  });
  ASSERT_TRUE(runUntilRequests(1));
  EXPECT_TRUE(ranInBackground);
  EXPECT_EQ("5", sftest::queryOf(requests().back().target)["count"]);
  // Checked while the held reply keeps the request open, as the indicator should show just for
  // that time.
  EXPECT_TRUE(ui::Application::shared().isNetworkActivityIndicatorVisible());
  server_.release();
  ASSERT_TRUE(runUntil([&] { return out->reports() == 1; }));
  // Gives the indicator a moment to go out, since it need not be hidden at the instant of the
  // report.
  fnd::RunLoop::main().runFor(1);
  EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());

  int prepared = 0;
  m->setPrepareBlock([&](const WSHXBaseRequestModel::ModelRef&) { ++prepared; });
  m->loadWithPrehandler([&](const WSHXBaseRequestModel::ModelRef& model) { model->setCount(7); });
  ASSERT_TRUE(runUntil([&] { return out->reports() == 2; }));
  EXPECT_EQ("7", sftest::queryOf(requests().back().target)["count"]);
  m->loadLocalData();  // local loads skip the prepare block
  // The single call came from loadWithPrehandler(); the local load added none.
  EXPECT_EQ(1, prepared);
  EXPECT_GT(m->timeSpent(), -1);

  const auto& texts = engine->linkMetaErrorCodeMessagesInfo();
  EXPECT_EQ(19u, texts.size());
  EXPECT_EQ("此手机号还未注册，请注册", texts.at(40085));
  EXPECT_EQ("需要登录", texts.at(401));
}

TEST_F(SecondFamilyEngineTest, AValidationErrorFailsOnceWithoutLoading) {
  std::shared_ptr<Outcome> out;
  auto m = model<MusicListModel>(out);
  m->refuse = true;
  m->load();
  // Checked with no run loop in between: the refusal is reported inside load() itself.
  EXPECT_EQ(std::vector<int64_t>{804}, out->failures);
  // The refused load is not counted and gets no sent date, so it leaves no trace of a request on
  // the model.
  EXPECT_EQ(0, m->loadCount());
  EXPECT_FALSE(m->requestSentDate());
  EXPECT_TRUE(toastReads("")) << "an empty toast";
  EXPECT_TRUE(testsupport::noToastAfter(1));
  // Looked at again after the waiting above, to show that no second report follows the first.
  EXPECT_EQ(1u, out->reports());
  EXPECT_TRUE(requests().empty());
}

}  // namespace

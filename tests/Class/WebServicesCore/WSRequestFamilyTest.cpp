// Batch requests, the bindings refresh, launch settings, seeding, reachability
// and the web-service categories.
#include <gtest/gtest.h>

#include "Class/RUXI-network/NQ/NQDownloadCache+CompatibleMethods.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVBindReadRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/UIImage+WebService.h"
#include "Class/RUXI-network/WebServicesCore/WSBatchRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSRXGlobal_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Image.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace apitest;

namespace {

// A second kind of batch member, whose list sits under "users" where the timeline's replies use
// "feeds". With two different keywords a part handed to the wrong member would lack its list.
class UsersModel : public TimelineModel {
 public:
  UsersModel() {
    setModelName("v2/users");
    setCount(0);
    setListKeyword("users");
  }
};

class RequestFamily : public ApiFixture {
 protected:
  // Hears the reports of the batch as a whole. The members report to a caller of their own, so a
  // test can tell which of the two was told.
  std::shared_ptr<RecordingCaller> caller_ = std::make_shared<RecordingCaller>();
  std::shared_ptr<RecordingCaller> memberCaller_ = std::make_shared<RecordingCaller>();

  // Wires two members into one batch. Their order here is the order of the calls posted, and the
  // parts of the reply are matched to them by that same position.
  std::shared_ptr<WSBatchRequestModel> batch(std::shared_ptr<TimelineModel> a, std::shared_ptr<TimelineModel> b) {
    a->setDelegate(memberCaller_);
    b->setDelegate(memberCaller_);
    auto m = std::make_shared<WSBatchRequestModel>();
    m->setRequestModels({a, b});
    m->setDelegate(caller_);
    return m;
  }
};

TEST_F(RequestFamily, BatchPostsItsMembersAndHandsEachItsReply) {
  home_.signIn("u1");
  auto timeline = std::make_shared<TimelineModel>();
  auto users = std::make_shared<UsersModel>();
  auto m = batch(timeline, users);
  // The batch reply is a list with one complete response per member: two posts with a cursor for
  // the timeline, then one user for the users model.
  reply(
      envelope("[{\"response\":{\"feeds\":{\"list\":[{},{}],\"hasMore\":true,\"nextCursorId\":\"x\"}}},"
               "{\"response\":{\"users\":{\"list\":[{}]}}}]"));
  m->load();
  ASSERT_TRUE(waitForReports(*caller_));
  EXPECT_EQ(caller_->successes, 1);
  // The members take in their pages without telling their own delegates; only the delegate of the
  // batch hears of the success.
  EXPECT_EQ(memberCaller_->reports(), 0u);
  ASSERT_EQ(timeline->pages.size(), 1u);
  EXPECT_EQ(timeline->pages[0].size(), 2u);
  EXPECT_EQ(timeline->nextCursorId(), "x");
  ASSERT_EQ(users->pages.size(), 1u);

  auto seen = requests().back();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_TRUE(fnd::hasPrefix(seen.target, "/api/v1/batch")) << seen.target;
  std::string field;
  // The body is a form, so the list of calls is looked for among its fields, and the six
  // characters of "batch=" are cut off.
  for (const auto& part : fnd::split(seen.body, "&")) {
    if (fnd::hasPrefix(part, "batch=")) field = part.substr(6);
  }
  // Plus signs must become spaces before the percent decoding. The other way round, an encoded
  // plus (%2B) would first turn into "+" and then wrongly into a space.
  auto json = fnd::percentDecode(fnd::replaceAll(field, "+", " "));
  ASSERT_TRUE(json) << seen.body;
  fnd::Value calls = fnd::parseJson(*json);
  ASSERT_EQ(calls.count(), 2u) << *json;
  EXPECT_EQ(calls[0]["method"].string(), "GET");
  // The uri is "/v1/" followed by the member's whole model name, so "v2/timeline" becomes
  // "/v1/v2/timeline". Sent on its own, the same model asks for "/api/v2/timeline".
  EXPECT_EQ(calls[0]["uri"].string(), "/v1/v2/timeline");
  // Parameters and headers are lists of strings inside a batch: a count of 20 travels as ["20"].
  EXPECT_EQ(calls[0]["params"]["count"][0].string(), "20");
  EXPECT_EQ(calls[0]["params"]["count"].count(), 1u);
  EXPECT_TRUE(calls[0]["params"]["Device-Id"][0].isString());
  EXPECT_TRUE(calls[0]["headers"]["Accept-Language"][0].isString());
  EXPECT_EQ(calls[1]["uri"].string(), "/v1/v2/users");
}

TEST_F(RequestFamily, BatchFailuresStopAtTheFirstBadPart) {
  home_.signIn("u1");
  struct Case {
    const char* name;
    std::string response;
    int64_t code;
    size_t timelinePages;
  };
  // The number of parts is checked before any is handed out, so a short list gives 900 and no
  // page. With two parts the first member has already taken its page when the second proves bad,
  // hence one page beside the 805. A response that is no list fails with 805 before either member
  // sees it.
  const Case cases[] = {
      {"too few replies", "[{\"response\":{\"feeds\":{\"list\":[]}}}]", 900, 0},
      {"second reply lacks its list", "[{\"response\":{\"feeds\":{\"list\":[]}}},{\"response\":{}}]", 805, 1},
      {"response not a list", "{}", 805, 0},
  };
  size_t n = 0;
  for (const auto& c : cases) {
    auto timeline = std::make_shared<TimelineModel>();
    auto m = batch(timeline, std::make_shared<UsersModel>());
    reply(envelope(c.response));
    m->load();
    // The caller gathers reports over all the rows, so row n has to wait for the n-th report
    // rather than for the first.
    ASSERT_TRUE(waitForReports(*caller_, ++n)) << c.name;
    EXPECT_EQ(caller_->lastCode(), c.code) << c.name;
    EXPECT_EQ(timeline->pages.size(), c.timelinePages) << c.name;
  }
  // The last failure comes from the row whose response was no list, the first from the row with
  // too few replies.
  EXPECT_EQ(caller_->failures.back()->userInfo()["ErrorTitle"].string(), "Response Format Error");
  EXPECT_EQ(caller_->failures.front()->userInfo()["ErrorDescription"].string(), "Batch Request Error");
}

TEST_F(RequestFamily, BindingsRefreshStoresTheFourFlags) {
  testsupport::ToastWindow screen;  // where an error would be drawn
  home_.signIn("u1");
  auto settings = WSQVUserSettings::getInstance();
  // Set beforehand so that the false expected below shows the "expired" status clearing a flag,
  // not merely a flag that was never set.
  settings->setConnectedToTencent(true);
  reply(
      envelope("{\"weibo\":{\"status\":\"BINDED\",\"name\":\"微博名\"},\"qqconnect\":{\"status\":\"expired\"},"
               "\"weixin\":{\"status\":\"unbind\"},\"mobile\":{\"status\":\"binded\"}}"));
  int ok = 0, failed = 0;
  settings->refreshBindStateWithSuccessBlockFailureBlock([&] { ++ok; }, [&] { ++failed; });
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ok == 1; }, 30));
  EXPECT_TRUE(settings->connectedToSina());
  EXPECT_FALSE(settings->connectedToTencent());
  EXPECT_FALSE(settings->connectedToWechat());
  EXPECT_TRUE(settings->connectedToMobile());
  EXPECT_EQ(settings->bindReadRequestModel()->sinaName(), "微博名");

  reply(envelope("{}", 500, "忙"));
  // The refresh has to cope with a missing success block. The failing reply must also leave the
  // stored flags as they were, which the Sina flag shows.
  settings->refreshBindStateWithSuccessBlockFailureBlock(nullptr, [&] { ++failed; });
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failed == 1; }, 30));
  EXPECT_TRUE(settings->connectedToSina());
  EXPECT_TRUE(testsupport::noToastWithin(3));  // this request shows no error

  // Signed out: nothing is asked at all.
  home_.signOut();
  size_t sent = requests().size();
  settings->refreshBindStateWithSuccessBlockFailureBlock([&] { ++ok; }, [&] { ++failed; });
  // Gives a request or a block that should not come three seconds to appear; without the wait the
  // two checks below would pass too early.
  settle(3);
  EXPECT_EQ(requests().size(), sent);
  // One success and one failure were counted while signed in. The sum staying at 2 means that
  // neither block ran for the signed-out call.
  EXPECT_EQ(ok + failed, 2);
}

TEST_F(RequestFamily, LaunchSettingsHandTheSharedCacheToTheClient) {
  std::string caches = fnd::AppHome::cachesPath();
  // This folder's number differs from the one the user defaults name just below, and
  // globalSettings is expected to delete it.
  ASSERT_TRUE(fnd::FileManager::createDirectory(caches + "/NQHTTPRequestCache42", false));
  fnd::UserDefaults::standard().setObject("NQHTTPRequestCache7", "NQHTTPRequestCache");
  WSQVUserSettings::getInstance()->setConstantInfo(fnd::Value::dict({{"client_read_timeout", 33}}));
  // Taken away first, so the check below can pass only if globalSettings itself puts the shared
  // cache in place.
  NQHTTPRequest::setDefaultCache(nullptr);
  cache_->setShouldRespectCacheControlHeaders(true);

  WSRXGlobal_rx::globalSettings();
  // The cast brings both sides to the same interface type, so that the pointers compared point at
  // the same base part of the object.
  EXPECT_EQ(NQHTTPRequest::defaultCache().get(), static_cast<NQCacheDelegate*>(NQDownloadCache::sharedCache().get()));
  EXPECT_FALSE(NQDownloadCache::sharedCache()->shouldRespectCacheControlHeaders());
  EXPECT_DOUBLE_EQ(NQHTTPRequest::defaultTimeOutSeconds(), 33);
  auto request = NQHTTPRequest::requestWithURL(*fnd::URL::parse("http://127.0.0.1/x"));
  // The 33 s from the constants reach requests through the default, which a new request takes over
  // when it is made.
  EXPECT_DOUBLE_EQ(request->timeOutSeconds(), 33);
  // The old folder may disappear only after globalSettings has returned, so its removal is awaited
  // on the main loop.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] { return !fnd::FileManager::fileExists(caches + "/NQHTTPRequestCache42"); }, 30));
  // The constants and the default timeout belong to the whole process; left alone, the 33 s would
  // carry over into later tests.
  WSQVUserSettings::getInstance()->resetMemoryForTesting();
  NQHTTPRequest::setDefaultTimeOutSeconds(10);
}

TEST_F(RequestFamily, SeededRepliesServeALocalLoadOffline) {
  home_.signIn("u1");
  // A resources folder of the test's own, with the program's Info.plist.
  testsupport::TempDir resources;
  std::string info = fnd::Bundle::main().pathForResource("Info", "plist");
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(fnd::FileManager::copyItem(info, resources.file("Info.plist")));
  // Kept because the bundle is shared by the whole process. The path is switched only around the
  // two seeding calls and put back straight after each.
  std::string previous = fnd::Bundle::main().resourcePath();

  auto m = std::make_shared<TimelineModel>();
  m->setModelName("v1/template");
  m->setDelegate(caller_);
  // The seed files are named after the key of the model's URL, so the settings that shape this URL
  // are prepared before the key is taken.
  m->prepareSettingsWithCachePolicy(NQCachePolicyOnlyIfNotCached);
  std::string key = *NQDownloadCache::keyForURL(*m->url());
  std::string body = feedPage(4, false);
  ASSERT_TRUE(fnd::FileManager::writeFile(resources.file(key + ".html"), std::string_view(body), false));
  std::string out;
  // The headers file is written by Python's plistlib, a writer independent of the program, so the
  // cache is shown to read an ordinary property list. The reply's status travels in it as one more
  // header, with the value 200.
  ASSERT_EQ(testsupport::runCommand("python3 -c \"import plistlib,sys; plistlib.dump({'Content-Type': "
                                    "'application/json', 'X-NQHTTPRequest-Response-Status-Code': 200}, "
                                    "open(sys.argv[1], 'wb'))\" '" +
                                        resources.file(key + ".cachedheaders") + "'",
                                    &out),
            0)
      << out;
  fnd::Bundle::main().setResourcePath(resources.path());
  NQDownloadCacheCompatibleMethods::copyFakeShareTemplateFilesWithRequestModel(*cache_, *m);
  fnd::Bundle::main().setResourcePath(previous);
  EXPECT_TRUE(fnd::FileManager::fileExists(NQDownloadCacheCompatibleMethods::cacheFolder() + "/" + key + ".html"));

  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  // Lets the monitor report the forced status. Until it has reported, reachability answers yes and
  // the load below would not count as offline.
  settle(1);
  m->loadLocalData();
  ASSERT_TRUE(waitForReports(*caller_));
  EXPECT_EQ(caller_->successes, 1);
  ASSERT_EQ(m->pages.size(), 1u);
  EXPECT_EQ(m->pages[0].size(), 4u);
  // The server was never asked, so the four posts can only have come from the seeded entry.
  EXPECT_TRUE(requests().empty());

  // Already stored: seeding leaves the entry alone.
  ASSERT_TRUE(fnd::FileManager::writeFile(resources.file(key + ".html"), std::string_view("changed"), false));
  fnd::Bundle::main().setResourcePath(resources.path());
  NQDownloadCacheCompatibleMethods::copyFakeShareTemplateFilesWithRequestModel(*cache_, *m);
  fnd::Bundle::main().setResourcePath(previous);
  // The resource file now holds "changed", so an entry copied a second time would show it. The
  // body read back must still be the first one with its four posts.
  auto stored = cache_->cachedResponseDataForURL(*m->url());
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::string(stored->begin(), stored->end()), body);
}

TEST_F(RequestFamily, ImagesComeStraightFromTheCache) {
  auto image = ui::Image::filled({4, 3}, 1, 0, 0, 1);
  auto png = image->pngData();
  // This request is never started. Its status, headers and data are filled in by hand as if it had
  // finished, which gives the cache something to store without a server.
  auto r = NQHTTPRequest::requestWithURL(*fnd::URL::parse("http://img.host/a.png"));
  r->setCacheStoragePolicy(NQCacheStoragePermanent);
  r->setResponseStatusCode(200);
  r->setResponseHeaders({{"Content-Type", "image/png"}});
  r->setRawResponseData(std::make_shared<fnd::Bytes>(png.begin(), png.end()));
  r->setComplete(true);
  cache_->storeResponseForRequest(*r, 0);
  auto back = UIImageWebService::imageWithImageUrl("http://img.host/a.png");
  ASSERT_TRUE(back);
  // An address that is not stored and a text that is no usable URL both give no image.
  EXPECT_FALSE(UIImageWebService::imageWithImageUrl("http://img.host/missing.png"));
  EXPECT_FALSE(UIImageWebService::imageWithImageUrl("not a url"));
}

TEST_F(RequestFamily, ReachabilityAnswersYesUntilTheMonitorHasReported) {
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  // Forgets what the monitor had told, so the three answers below are the optimistic defaults
  // although the forced status is already NotReachable.
  Ru_Reachability_rx::resetForTesting();
  EXPECT_TRUE(Ru_Reachability_rx::isReachable());
  EXPECT_TRUE(Ru_Reachability_rx::isReachableViaWiFi());
  EXPECT_TRUE(Ru_Reachability_rx::isReachableViaWWAN());
  settle(1);
  EXPECT_FALSE(Ru_Reachability_rx::isReachable());
  EXPECT_FALSE(Ru_Reachability_rx::isReachableViaWiFi());
  EXPECT_FALSE(Ru_Reachability_rx::isReachableViaWWAN());
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  settle(1);
  EXPECT_TRUE(Ru_Reachability_rx::isReachable());
  // On Wi-Fi the general answer and the Wi-Fi answer are yes and the mobile one is no; the yes to
  // all three is given only before the first report.
  EXPECT_TRUE(Ru_Reachability_rx::isReachableViaWiFi());
  EXPECT_FALSE(Ru_Reachability_rx::isReachableViaWWAN());
}

TEST(WebServiceCategories, NullSafeReadsWritesAndTexts) {
  using fnd::Value;
  Value d = Value::dict({{"a", Value::null()}, {"b", 1}, {"Content-Length", "123"}});
  // A null stored under the key, and a null in place of the dictionary, both read as nil, so
  // callers have one case to test for.
  EXPECT_TRUE(NSDictionaryWSTools::objectForWSKey(d, "a").isNil());
  EXPECT_EQ(NSDictionaryWSTools::objectForWSKey(d, "b").int64Value(), 1);
  EXPECT_TRUE(NSDictionaryWSTools::objectForWSKey(Value::null(), "a").isNil());
  fnd::Dictionary m{{"k", "old"}};
  // Writing nil does nothing: it neither removes the key nor replaces the old value.
  NSMutableDictionaryWSTools::setWSObjectForKey(m, Value(), "k");
  EXPECT_EQ(m["k"].string(), "old");
  // The header arrives as text, and "123" is turned into the number.
  EXPECT_EQ(NSDictionaryVyWebService::responseHeaderContentLength(*d.dictPtr()), 123);
  // The log text joins the start and the end of a reply, 20 characters of each at most. A reply
  // shorter than that appears whole on both sides, as these 10 characters do.
  EXPECT_EQ(NSStringHJWebService::stringForParticalResponseLog("0123456789"), "0123456789-RUXI-0123456789");
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += static_cast<char>('A' + i % 26);
  // Of 50 characters the first 20 and those from position 30 on are kept, so the 10 in the middle
  // drop out.
  EXPECT_EQ(NSStringHJWebService::stringForParticalResponseLog(fifty),
            fifty.substr(0, 20) + "-RUXI-" + fifty.substr(30));
  EXPECT_EQ(NSStringHJWebService::stringForApiOrderType_hj(0), "desc");
  EXPECT_EQ(NSStringHJWebService::stringForApiOrderType_hj(1), "asc");
  // Only 1 means ascending; a number outside the two known ones falls back to "desc".
  EXPECT_EQ(NSStringHJWebService::stringForApiOrderType_hj(2), "desc");
  EXPECT_EQ(NSStringHJWebService::stringForWSBool(true), "true");
  setWSURLStringHost("api.test:8080");
  EXPECT_EQ(NSURLRUXI::ruxiBaseURL().absoluteString(), "http://api.test:8080/api/");
  setWSURLStringHost("");
  fnd::ErrorRef error;
  // JSON cut short gives nil together with an error.
  EXPECT_TRUE(NSDataWebService::jsonDictionaryWithError(fnd::Bytes{'{', '"'}, &error).isNil());
  EXPECT_TRUE(error);
  // A bare number is accepted at the top level despite the method's name, and the error pointer
  // may be null.
  EXPECT_TRUE(NSDataWebService::jsonDictionaryWithError(fnd::Bytes{'3'}, nullptr).isInteger());
}

}  // namespace

TEST_F(RequestFamily, RecordedRoutesAnswerByMethodAndPathAndOtherPathsGetTheErrorEnvelope) {
  loadRoutes("first_family.json");
  home_.signIn("u1");
  auto timeline = std::make_shared<TimelineModel>();
  timeline->setDelegate(caller_);
  timeline->load();
  ASSERT_TRUE(waitForReports(*caller_));
  EXPECT_EQ(caller_->successes, 1);
  ASSERT_EQ(timeline->pages.size(), 1u);
  EXPECT_EQ(timeline->pages[0].size(), 20u);
  EXPECT_EQ(timeline->nextCursorId(), "c_52000019");

  auto users = std::make_shared<UsersModel>();
  users->setDelegate(caller_);
  users->load();
  // The caller still holds the timeline's report, so the users model's answer is the second one.
  ASSERT_TRUE(waitForReports(*caller_, 2));
  ASSERT_EQ(caller_->failures.size(), 1u);
  EXPECT_EQ(caller_->lastCode(), 807);  // the 404 status, whatever its envelope says
  // Requests that no route answered are noted by method and path. The timeline's request found its
  // route and so does not appear here.
  EXPECT_EQ(routes_.unmatched(), std::vector<std::string>{"GET /api/v2/users"});
}

TEST(ApiRoutesTable, BadTablesAreRefusedWithTheRouteNamedAndNothingAdded) {
  testsupport::TempDir dir;
  struct Case {
    const char* table;
    const char* says;
  } cases[] = {
      {"{}", "not a JSON array"},
      {"[{\"method\":\"GET\",\"path\":\"/a\",\"body\":{}}, 3]", "route 1 is not an object"},
      {"[{\"path\":\"/a\",\"body\":{}}]", "route 0 lacks a method"},
      {"[{\"method\":\"GET\",\"path\":\"/a\"}]", "neither a fixture nor a body"},
      {"[{\"method\":\"GET\",\"path\":\"/a\",\"fixture\":\"absent.json\"}]", "cannot be read"},
      {"[{\"method\":\"GET\",\"path\":\"/a\",\"status\":99,\"body\":{}}]", "bad status"},
  };
  for (const Case& c : cases) {
    std::string path = dir.path() + "/routes.json";
    ASSERT_TRUE(fnd::FileManager::writeFile(path, std::string_view(c.table), false));
    testsupport::ApiRoutes routes;
    std::string error;
    EXPECT_FALSE(routes.load(path, &error)) << c.table;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // In the second row the first route is sound, yet "/a" stays unanswered: one bad entry makes
    // the whole table fail, not just that entry.
    EXPECT_EQ(routes.replyFor("GET", "/a").status, 404) << c.table;
  }
  testsupport::ApiRoutes routes;
  // Method and path are brought to one form when a route is added: "get" answers GET, and "v1/x"
  // answers "/v1/x". On lookup the query and the fragment are cut off, so "/v1/x?count=20#top"
  // finds the same route.
  routes.add("get", "v1/x", testsupport::RouteReply{201, "x", {}});
  EXPECT_EQ(routes.replyFor("GET", "/v1/x?count=20#top").status, 201);
  EXPECT_EQ(routes.replyFor("POST", "/v1/x").status, 404);
  EXPECT_EQ(routes.unmatched(), std::vector<std::string>{"POST /v1/x"});
}

TEST(ApiRoutesTable, AnAnyMethodRouteAnswersItsPathForMethodsNoRouteNames) {
  testsupport::ApiRoutes routes;
  // The any-method route is added first on purpose: POST must still get its own reply, so the
  // exact method wins whatever the order of adding.
  routes.add("*", "/v1/upload", testsupport::RouteReply{202, "any", {}});
  routes.add("POST", "/v1/upload", testsupport::RouteReply{201, "post", {}});
  EXPECT_EQ(routes.replyFor("POST", "/v1/upload?x=1").body, "post");
  EXPECT_EQ(routes.replyFor("GET", "/v1/upload").body, "any");
  EXPECT_EQ(routes.replyFor("delete", "/v1/upload").status, 202);
  // Paths are compared whole; "/v1/upload" does not answer for a longer path that begins with it.
  EXPECT_EQ(routes.replyFor("GET", "/v1/uploads").status, 404);
  EXPECT_EQ(routes.unmatched(), std::vector<std::string>{"GET /v1/uploads"});
}

TEST(ApiRoutesTable, FaultyRepliesShowTheirFaultAndFailuresCountFromTheRoutesAdding) {
  struct Case {
    testsupport::ReplyFault fault;
    int status;
    const char* body;  // "" for an empty body; the good reply's body for a held one
    bool held;
  } cases[] = {
      {testsupport::ReplyFault::kServerError, 500,
       R"({"meta":{"status":500,"msg":"Internal Server Error"},"response":{}})", false},
      {testsupport::ReplyFault::kHang, 200, "good", true},
      {testsupport::ReplyFault::kNotJson, 200, "<html>", false},
      {testsupport::ReplyFault::kResponseNotObject, 200, R"("response":["unexpected"])", false},
      {testsupport::ReplyFault::kEmptyBody, 200, "", false},
  };
  // Ties the table to the list of faults: a fault added to kReplyFaults fails here until it has a
  // row of its own.
  ASSERT_EQ(std::size(cases), std::size(testsupport::kReplyFaults));
  for (const Case& c : cases) {
    SCOPED_TRACE(testsupport::replyFaultName(c.fault));
    testsupport::ApiRoutes routes;
    routes.add("GET", "/v1/x", testsupport::faulty(c.fault, testsupport::RouteReply{200, "good", {}}));
    testsupport::RouteReply r = routes.replyFor("GET", "/v1/x");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.hold, c.held);
    // A body with content is only searched for its telling part. An empty one has to be compared
    // as a whole, since an empty text is found in every body.
    if (*c.body) {
      EXPECT_NE(r.body.find(c.body), std::string::npos) << r.body;
    } else {
      EXPECT_EQ(r.body, "");
    }
    // Two of the faults still send sound JSON, the error envelope and the response of the wrong
    // type. The others do not parse, and neither does the held reply, because its body "good" is
    // no JSON to begin with.
    const bool parses = !fnd::parseJson(std::string_view(r.body)).isNil();
    EXPECT_EQ(parses, c.fault == testsupport::ReplyFault::kServerError ||
                          c.fault == testsupport::ReplyFault::kResponseNotObject);
  }

  testsupport::ApiRoutes routes;
  // The failures are counted per route, not per address: the four requests differ in their page,
  // yet the first two get 503 and the rest the good reply.
  routes.add("GET", "/v1/x", testsupport::afterFailures(2, testsupport::RouteReply{200, "good", {}}, 503));
  std::vector<int> statuses;
  for (int i = 0; i < 4; ++i) statuses.push_back(routes.replyFor("GET", "/v1/x?page=" + std::to_string(i)).status);
  EXPECT_EQ(statuses, (std::vector<int>{503, 503, 200, 200}));
  // Adding the same method and path again replaces the route and starts its count afresh. With no
  // status given, the failure is a 500.
  routes.add("GET", "/v1/x", testsupport::afterFailures(1, testsupport::RouteReply{200, "again", {}}));
  EXPECT_EQ(routes.replyFor("GET", "/v1/x").status, 500) << "a route added again fails again";
  EXPECT_EQ(routes.replyFor("GET", "/v1/x").body, "again");
}

TEST_F(RequestFamily, ARouteThatFailsThreeTimesFailsThreeRequestsThenAnswersAndAHeldOneWaitsForRelease) {
  home_.signIn("u1");
  routes_.add("GET", "/api/v2/timeline",
              testsupport::afterFailures(3, testsupport::RouteReply{200, feedPage(2, false), {}}));
  auto timeline = std::make_shared<TimelineModel>();
  timeline->setDelegate(caller_);
  // One report is awaited per load, so the loads follow one another: numbers 1 to 3 use up the
  // failures and number 4 gets the page of two posts.
  for (size_t n = 1; n <= 4; ++n) {
    timeline->load();
    ASSERT_TRUE(waitForReports(*caller_, n));
  }
  EXPECT_EQ(caller_->failures.size(), 3u);
  EXPECT_EQ(caller_->successes, 1);
  ASSERT_EQ(timeline->pages.size(), 1u);
  EXPECT_EQ(timeline->pages[0].size(), 2u);

  routes_.add("GET", "/api/v2/timeline",
              testsupport::faulty(testsupport::ReplyFault::kHang, {200, feedPage(1, false), {}}));
  // Taken before the load, so that the wait below ends with the arrival of this very request and
  // not with one of the four before it.
  const int asked = server_.requestsReceived();
  timeline->load();
  ASSERT_TRUE(server_.runMainLoopUntilRequests(asked + 1));
  // Works off whatever is pending on the main loop, so a reply that was sent too early would be
  // reported before the check.
  fnd::RunLoop::main().drain();
  EXPECT_EQ(caller_->reports(), 4u) << "no report while the reply is held";
  server_.release();
  // The fifth report is the held reply, and it counts as the second success: holding only delays a
  // reply and does not spoil it.
  ASSERT_TRUE(waitForReports(*caller_, 5));
  EXPECT_EQ(caller_->successes, 2);
}

// The request tester: the entries of a resource list run one a second against
// the loopback API, the profile timeline's post entry feeds the comment and
// the comment list after it, unknown classes and parameters are skipped, and
// the process-wide index never goes back.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/RequestModels/Tester/QVAPITester.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace endpointtest;

namespace {

// These tests write a property list of request entries into a temporary resource folder, start the
// tester on it and check what reaches the loopback API, in which order and at which second. A test
// signs in and writes its list before it creates the tester, then waits for the nth request and
// reads it by index. Items the tester keeps from one reply are checked in the form or query of
// later requests. The tester's index is shared by the whole process, so every test ends by
// resetting it.
class RequestTester : public EndpointFixture {
 protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    loadRoutes("request_tester.json");
    reply(apitest::envelope("{}"));
    // The tester then looks for its list in this test's own folder, which holds no list until
    // writeList is called.
    fnd::Bundle::main().setResourcePath(resources_.path());
  }
  void TearDown() override {
    // Without this the next test would start at the index where this one stopped and skip that
    // many entries of its own list.
    QVAPITester::resetForTesting();
    fnd::Bundle::main().setResourcePath("");
    EndpointFixture::TearDown();
  }
  void writeList(const fnd::Array& entries) {
    fnd::Dictionary list;
    list.set("Root", fnd::Value(entries));
    ASSERT_TRUE(fnd::writePropertyListFile(resources_.file("APIRequests.plist"), fnd::Value(std::move(list))));
  }
  // Runs the loop, the clock jumping to the tester's next step while nothing is in flight.
  bool untilRequests(size_t n) {
    // The count may already be past n when this returns, so callers read request n at index n - 1
    // rather than the last one.
    return fnd::RunLoop::main().runUntil([&] { return requests().size() >= n; }, 60);
  }
  static fnd::Value entry(const char* className, fnd::Dictionary parameters = {}) {
    fnd::Dictionary e;
    e.set("ClassName", fnd::Value(className));
    // An entry without parameters has no "Parameter" key at all, so the tester is also run on
    // entries that lack it.
    if (!parameters.empty()) e.set("Parameter", fnd::Value(std::move(parameters)));
    return fnd::Value(std::move(e));
  }
  testsupport::TempDir resources_;
};

TEST_F(RequestTester, StepsOneModelASecondAndChainsTheProfileTimelineToAComment) {
  home_.signIn("u1");
  // Six entries take indexes 0 to 5, one per second. Indexes 1 and 2 make no model, so the four
  // requests go out at seconds 0, 3, 4 and 5.
  writeList({
      entry("WSQVProfileTimelineRequestModel", {{"userId", fnd::Value("u9")}, {"noSuchProperty", fnd::Value("x")}}),
      entry("NoSuchRequestModel"),
      entry("QVPostItem"),  // a class, but no request model
      entry("WSQVPostCommentRequestModel", {{"comment", fnd::Value("from the list")}}),
      entry("WSQVCommentsRequestModel", {{"postId", fnd::Value("overridden")}}),
      entry("WSQVDeleteCommentRequestModel"),
  });
  double start = fnd::now();
  auto tester = QVAPITester::testAPIRequests();
  ASSERT_TRUE(tester);
  // The first model is sent at once.
  ASSERT_TRUE(untilRequests(1));
  EXPECT_NEAR(fnd::now() - start, 0, 1e-6);
  Sent timeline = readSent(requests()[0]);
  EXPECT_EQ(timeline.path, "/api/v2/timeline/profile");
  EXPECT_EQ(valueOf(timeline.query, "user"), "u9");
  // A parameter that names no property of the model is dropped and doesn't reach the query.
  EXPECT_EQ(countOf(timeline.query, "noSuchProperty"), 0u);

  // Two entries that make no model still take their second each.
  ASSERT_TRUE(untilRequests(2));
  EXPECT_NEAR(fnd::now() - start, 3, 1e-6);
  ASSERT_TRUE(tester->postFeedItem()) << "the first post entry of the timeline was kept";
  EXPECT_EQ(tester->postFeedItem()->postItem()->qvId(), "p42");
  Sent comment = readSent(requests()[1]);
  EXPECT_EQ(comment.method, "POST");
  EXPECT_EQ(comment.path, "/api/v1/comments");
  EXPECT_EQ(valueOf(comment.form, "post"), "p42");
  EXPECT_EQ(valueOf(comment.form, "content"), "测试->评论2") << "the hook runs after the list's parameters";

  ASSERT_TRUE(untilRequests(3));
  EXPECT_NEAR(fnd::now() - start, 4, 1e-6);
  // The list gave "overridden" as postId, so p42 shows that the kept post replaces the list's
  // value here too.
  EXPECT_EQ(valueOf(readSent(requests()[2]).query, "post"), "p42");

  ASSERT_TRUE(untilRequests(4));
  EXPECT_NEAR(fnd::now() - start, 5, 1e-6);
  ASSERT_TRUE(tester->commentItem());
  EXPECT_EQ(tester->commentItem()->qvId(), "c7");
  Sent remove = readSent(requests()[3]);
  EXPECT_EQ(remove.path, "/api/v1/comments/delete");
  // The delete entry has no parameters, so this id can only come from the comment item the tester
  // kept.
  EXPECT_EQ(valueOf(remove.form, "commentId"), "c7");
  // The index counts entries stepped over, not requests sent: six entries, four requests.
  EXPECT_EQ(QVAPITester::processIndex(), 6u);

  // The run is over: a new tester starts at the end and loads nothing.
  auto again = QVAPITester::testAPIRequests();
  // Five more seconds would be enough for several steps if the index had started again from 0.
  settle(5);
  EXPECT_EQ(requests().size(), 4u);
  EXPECT_FALSE(again->req());
}

TEST_F(RequestTester, TheFirstHotPlayerIsFollowedAndBlacklisted) {
  home_.signIn("u1");
  // Two users are returned so that keeping the first, h1, can be told from keeping the last.
  route("GET", "/api/v2/user/hotplayer",
        apitest::envelope("{\"users\":{\"list\":[{\"user\":{\"id\":\"h1\",\"name\":\"热\"}},"
                          "{\"user\":{\"id\":\"h2\"}}]}}"));
  writeList({entry("WSQVHotPlayersRequestModel"), entry("WSQVFollowPersonRequestModel"),
             entry("WSQVAddBlacklistRequestModel"), entry("WSQVDeleteBlacklistRequestModel")});
  auto tester = QVAPITester::testAPIRequests();
  ASSERT_TRUE(untilRequests(2));
  ASSERT_TRUE(tester->personItem());
  EXPECT_EQ(tester->personItem()->qvId(), "h1");
  Sent follow = readSent(requests()[1]);
  EXPECT_EQ(follow.path, "/api/v1/relation");
  EXPECT_EQ(valueOf(follow.form, "user"), "h1");
  // The tester holds one current model, so this is read before the wait for the third request,
  // when the blacklist model has taken its place.
  auto followModel = std::dynamic_pointer_cast<WSQVFollowPersonRequestModel>(tester->req());
  ASSERT_TRUE(followModel);
  EXPECT_EQ(followModel->personItem(), tester->personItem()) << "kept for the caller";
  ASSERT_TRUE(untilRequests(3));
  auto blacklist = std::dynamic_pointer_cast<WSQVAddBlacklistRequestModel>(tester->req());
  ASSERT_TRUE(blacklist);
  EXPECT_EQ(blacklist->personItem(), tester->personItem());
  EXPECT_EQ(valueOf(readSent(requests()[2]).form, "user"), "h1");
  ASSERT_TRUE(untilRequests(4));
  EXPECT_EQ(readSent(requests()[3]).path, "/api/v1/blacklist/delete");
  EXPECT_EQ(valueOf(readSent(requests()[3]).form, "user"), "h1");
}

TEST_F(RequestTester, AFailedModelAndAMissingPostLeaveTheRunGoing) {
  home_.signIn("u1");
  // With no timeline entry ahead of it, the comment has no post to attach to. The post info
  // request, second in the list, is therefore the first one sent.
  writeList({
      entry("WSQVPostCommentRequestModel"),  // no post entry kept yet: 802, nothing sent
      entry("WSQVPostInfoRequestModel", {{"postId", fnd::Value("p5")}}),
  });
  route("GET", "/api/v2/post", apitest::envelope("{}", 500, "忙"));
  auto tester = QVAPITester::testAPIRequests();
  ASSERT_TRUE(untilRequests(1));
  Sent info = readSent(requests()[0]);
  EXPECT_EQ(info.path, "/api/v2/post");
  EXPECT_EQ(valueOf(info.query, "post"), "p5");
  settle(3);
  EXPECT_EQ(requests().size(), 1u);
  // Both entries were used up, one failing before sending and one by its reply, and neither was
  // tried again.
  EXPECT_EQ(QVAPITester::processIndex(), 2u);
}

TEST_F(RequestTester, WithoutAListNothingRunsAndOnlyRequestModelsAreMade) {
  // No list was written, so the tester finds an empty resource folder and ends up with an empty
  // array.
  auto tester = QVAPITester::testAPIRequests();
  EXPECT_TRUE(tester->requestsArray().empty());
  settle(3);
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(QVAPITester::makeRequestModel("WSQVCommentsRequestModel"));
  EXPECT_FALSE(QVAPITester::makeRequestModel("QVAPITester"));
  EXPECT_FALSE(QVAPITester::makeRequestModel("QVPostItem"));
  EXPECT_FALSE(QVAPITester::makeRequestModel(""));
  auto comments = QVAPITester::makeRequestModel("WSQVCommentsRequestModel");
  EXPECT_TRUE(QVAPITester::setModelProperty(*comments, "postId", fnd::Value("p1")));
  EXPECT_FALSE(QVAPITester::setModelProperty(*comments, "post", fnd::Value("p1"))) << "property names, not keys";
  // The value set through the property postId is read back under the request key "post".
  EXPECT_EQ(comments->valueForInput("post"), fnd::Value("p1"));
}

}  // namespace

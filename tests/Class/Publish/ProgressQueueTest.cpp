/*
 * Exercises the publish progress queue with Google Test by posting the notifications that a
 * publish job would send and reading back what the queue announces. A fake-post notification puts
 * an item in the queue; a success or failure notification then names the job by its session id. On
 * success the queue may first request the newest posts of the post's channel, so the tests answer
 * that request through a fake server and wait for the outcome in a log. The helpers at the top
 * build those notifications and flatten the results into string lists. The last test drives a real
 * job through the same path instead of hand-made notifications.
 */
#include <gtest/gtest.h>

#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/UI/Image.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using publishtest::PublishFixture;
using publishtest::PublishLog;
using publishtest::uploadReply;

// Registered without a query string, although the client adds one: the channel test finds count=3
// in the request's target.
constexpr const char* kChannelNewest = "/api/v2/timeline/tag/new_new";

// The item carries nothing but an id, which stands for the job's session id: later success and
// failure notifications must name the same string to find it.
std::shared_ptr<QVPublishProgressItem> progressItem(const std::string& id) {
  auto post = QVRawItem::createWithDict<QVPostItem>(fnd::Value::dict({{"id", id}}));
  return QVPublishProgressItem::itemWithPostItem(post);
}

// The post of a success, with these channels and, given a pattern, its picture addresses.
std::shared_ptr<QVPostItem> newPost(const std::string& postId, const std::vector<std::string>& tags,
                                    const std::string& picturePattern = "") {
  // Order matters here: with the tags 夜 and day, the tests expect the channel to be built from 夜,
  // the first one.
  fnd::Array tagDicts;
  for (const auto& t : tags) tagDicts.push_back(fnd::Value::dict({{"tag", t}}));
  fnd::Value dict = fnd::Value::dict({{"id", postId}, {"caption", "c"}, {"tags", fnd::Value(std::move(tagDicts))}});
  if (!picturePattern.empty()) dict.mutableDict()->set("image", fnd::Value::dict({{"urlPattern", picturePattern}}));
  return QVRawItem::createWithDict<QVPostItem>(dict);
}

// The success a job posts for its post.
void postSuccess(const std::string& jobId, const std::shared_ptr<QVPostItem>& post, bool wechat = false) {
  // Two ids travel together: the item holds the finished post with its own id, while sessionId
  // names the job that was queued. For job-1 and post 9001, the queue entry to finish is job-1.
  auto item = QVPublishProgressItem::itemWithPostItem(post);
  item->setSyncToWechat(wechat);
  fnd::NotificationCenter::defaultCenter().post(
      kQVSendFeedSuccessNotification,
      fnd::BoxedValue::make(fnd::Value(
          fnd::Dictionary{{"sessionId", fnd::Value(jobId)}, {"progressItem", fnd::Value(fnd::ObjectRef(item))}})));
}

void postSuccess(const std::string& jobId, const std::string& postId, const std::vector<std::string>& tags) {
  postSuccess(jobId, newPost(postId, tags));
}

// Ids go into the JSON unescaped, so they must not contain quotes or backslashes. An empty vector
// gives a valid page with an empty list.
std::string channelPage(const std::vector<std::string>& postIds) {
  std::string list;
  for (const auto& id : postIds) {
    list += (list.empty() ? "" : ",") + std::string("{\"type\":\"Post\",\"post\":{\"id\":\"") + id + "\"}}";
  }
  return "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"discoveries\":{\"list\":[" + list +
         "],\"hasMore\":false}}}";
}

std::vector<std::string> channelPostIds(const fnd::Notification& n) {
  std::vector<std::string> ids;
  auto channel = fnd::objectCast<QVChannelItem>(n.userInfo.get("channel").object());
  if (!channel) return {"<none>"};
  ids.push_back("#" + channel->tagName().value_or(""));
  for (const auto& p : channel->postItems().value_or(std::vector<std::shared_ptr<QVPostItem>>{}))
    ids.push_back(p->qvId().value_or(""));
  return ids;
}

// The manager is a shared instance, fetched in the constructor so that it exists before a test
// body posts its first notification.
class ProgressQueue : public PublishFixture {
 protected:
  ProgressQueue() : queue(QVPublishProgressQueueManager::getInstance()) {}
  // Copies the matches in the log's order, so index 0 is the success logged first.
  std::vector<fnd::Notification> succeeded(const PublishLog& log) {
    std::vector<fnd::Notification> out;
    for (const auto& n : log.notifications) {
      if (n.name == kQVRUXIPublishSucceedNotification) out.push_back(n);
    }
    return out;
  }
  std::shared_ptr<QVPublishProgressQueueManager> queue;
};

TEST_F(ProgressQueue, AStartedPublishJoinsTheQueueOncePerId) {
  auto first = progressItem("100");
  auto again = progressItem("100");
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, first);
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, again);
  // The second item has the same id, so the queue keeps the first object, yet the latest item is
  // the newly posted one.
  ASSERT_EQ(queue->progressQueue().size(), 1u);
  EXPECT_EQ(queue->progressQueue()[0], first);
  EXPECT_EQ(queue->latestProgressItem(), again);
  EXPECT_TRUE(queue->progressItemAlreadyInQueue());
  EXPECT_TRUE(queue->latestProgressItemShouldAddToDataSource());
  // The latest item counts as still to be added until this acknowledgement, even though its id was
  // already queued.
  queue->latestProgressItemAddedToDataSource();
  EXPECT_FALSE(queue->latestProgressItemShouldAddToDataSource());
}

// Success with and without a channel, the channel request answered or failing.
TEST_F(ProgressQueue, ASuccessFetchesTheChannelAndPostsRUXIPublishSucceed) {
  // The fields status and page describe the server's answer; channel and requests are the expected
  // outcome.
  struct Case {
    const char* name;
    std::vector<std::string> tags;
    int status;
    std::vector<std::string> page;
    std::vector<std::string> channel;
    size_t requests;
  };
  // In the second case the page lists p2, 9001, p3 and the new post is 9001: it moves to the front
  // and its listed copy is dropped, giving 9001, p2, p3. In the third case the request fails, but
  // the success still arrives, with a channel holding just the new post.
  const std::vector<Case> cases = {
      {"no channel", {}, 200, {}, {"<none>"}, 0},
      {"channel lists the new post once, first",
       {"夜", "day"},
       200,
       {"p2", "9001", "p3"},
       {"#夜", "9001", "p2", "p3"},
       1},
      {"channel request fails", {"夜"}, 500, {}, {"#夜", "9001"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PublishLog log;
    api.route("GET", kChannelNewest, channelPage(c.page), c.status);
    // The server's request count runs on across the cases, so only the difference belongs to this
    // one.
    const size_t before = api.requestsTo(kChannelNewest);
    auto item = progressItem("job-1");
    fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, item);
    postSuccess("job-1", "9001", c.tags);
    ASSERT_TRUE(waitFor([&] { return succeeded(log).size() == 1; }));
    auto n = succeeded(log)[0];
    EXPECT_EQ(fnd::BoxedValue::unbox(n.object)["sessionId"], fnd::Value("job-1"));
    EXPECT_EQ(channelPostIds(n), c.channel);
    EXPECT_EQ(n.userInfo.empty(), c.tags.empty());
    EXPECT_EQ(api.requestsTo(kChannelNewest) - before, c.requests);
    EXPECT_TRUE(queue->progressQueue().empty());
    EXPECT_FALSE(queue->latestProgressItem());
  }
  const auto requests = api.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_NE(requests.back().target.find("count=3"), std::string::npos) << requests.back().target;
}

// Two posts succeed before the first channel answers: both get their success.
TEST_F(ProgressQueue, TwoQuickSuccessesBothArrive) {
  PublishLog log;
  // The final true holds the reply back until release() below, which keeps the first channel
  // request open while the second success comes in.
  api.routes.add("GET", kChannelNewest, {200, channelPage({"p2"}), {}, true});
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, progressItem("a"));
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, progressItem("b"));
  postSuccess("a", "1", {"夜"});
  // The first request must have reached the server before the second success is posted; otherwise
  // the test would not cover an interrupted request.
  ASSERT_TRUE(api.server().runMainLoopUntilRequests(1));
  postSuccess("b", "2", {"day"});
  // The first is finished at once with its own post as the channel's.
  ASSERT_EQ(succeeded(log).size(), 1u);
  EXPECT_EQ(fnd::BoxedValue::unbox(succeeded(log)[0].object)["sessionId"], fnd::Value("a"));
  // No p2 here: the held page had not been delivered when this success was announced.
  EXPECT_EQ(channelPostIds(succeeded(log)[0]), (std::vector<std::string>{"#夜", "1"}));
  api.server().release();
  ASSERT_TRUE(waitFor([&] { return succeeded(log).size() == 2; }));
  EXPECT_EQ(fnd::BoxedValue::unbox(succeeded(log)[1].object)["sessionId"], fnd::Value("b"));
  EXPECT_EQ(channelPostIds(succeeded(log)[1]), (std::vector<std::string>{"#day", "2", "p2"}));
  EXPECT_TRUE(queue->progressQueue().empty());
  // The condition is never true, so this just lets time pass for a late answer to the first
  // request, which must not produce a third success.
  waitFor([] { return false; }, 2);
  EXPECT_EQ(succeeded(log).size(), 2u);
}

TEST_F(ProgressQueue, AFailedJobMarksItsItemAndDraftBoxDropsIt) {
  PublishLog log;
  auto a = progressItem("a");
  auto b = progressItem("b");
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, a);
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, b);
  auto& center = fnd::NotificationCenter::defaultCenter();
  // A failure carries the bare session id as its object, unlike a success, which carries a
  // dictionary.
  center.post(kQVSessionFailedAsDraftNotification, fnd::BoxedValue::make(fnd::Value("a")));
  EXPECT_TRUE(a->publishFailed());
  EXPECT_FALSE(b->publishFailed());
  center.post(kQVSessionFailedAsDraftNotification, fnd::BoxedValue::make(fnd::Value("nobody")));
  // The unknown id marks no item, but its failure is announced all the same: one for a and one for
  // nobody makes 2.
  EXPECT_EQ(log.count(kQVRUXIPublishFailedNotification), 2u);
  center.post(kQVSessionFailedAsDraftNotification, fnd::BoxedValue::make(fnd::Value("b")));
  EXPECT_TRUE(b->publishFailed());
  EXPECT_EQ(queue->latestProgressItem(), b);
  // Both items have failed by now and are still queued; entering the draft box is what removes
  // them.
  center.post(kQVWillEnterDraftBoxNotification);
  EXPECT_TRUE(queue->progressQueue().empty());
  EXPECT_FALSE(queue->latestProgressItem());
  // This item has not failed, so the check shows that resetQueue clears unfinished items too.
  fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, progressItem("c"));
  queue->resetQueue();
  EXPECT_TRUE(queue->progressQueue().empty());
}

// The share needs the post's picture as the client holds it: the one a shown
// card loaded goes along; without one the user is told and nothing is sent.
TEST_F(ProgressQueue, ASuccessAskedToShareGoesToWeChatMoments) {
  testsupport::ToastWindow screen;  // where the user is told
  kits::WeChatKit::setAppInstalled(true);
  kits::WeChatKit::setAppSupportApi(true);
  kits::WeChatKit::registerApp("wx-test");
  std::vector<uint8_t> rgba(64 * 48 * 4, 200);
  const fnd::Bytes jpeg = ui::Image::fromRGBA(64, 48, rgba.data())->jpegData(0.9);
  api.routes.add("GET", "/pic/640.jpg", {200, std::string(jpeg.begin(), jpeg.end()), {{"Content-Type", "image/jpeg"}}});
  const std::string pattern = "http://" + api.host() + "/pic/{w}.jpg";
  auto shown = newPost("77", {}, pattern);
  bool loaded = false;
  // Loading the picture first is what makes it available to the share later. The failure callback
  // does nothing, so a failed load shows up as the wait below running out.
  QVResourceLoader::loadImageWithUrlSuccessFailure(
      shown->imageUrlL(), [&](const fnd::Bytes&) { loaded = true; }, [] {});
  ASSERT_TRUE(waitFor([&] { return loaded; }));

  PublishLog log;
  postSuccess("job", shown, true);
  ASSERT_TRUE(waitFor([&] { return succeeded(log).size() == 1; }));
  auto shares = kits::WeChatKit::recorder().callsNamed("sendMessageRequest");
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].arguments.get("scene"), fnd::Value(kits::WeChatKit::kSceneTimeline));
  // The thumbnail is the loaded picture decoded and encoded again at quality 1.0, so the expected
  // value takes the same route instead of using the served bytes.
  EXPECT_EQ(kits::WeChatKit::lastMessage().thumbData, ui::Image::fromData(jpeg)->jpegData(1.0));

  // This post uses the picture already loaded, so the missing request to share is the only reason
  // the count stays at 1.
  postSuccess("job2", newPost("78", {}, pattern), false);
  ASSERT_TRUE(waitFor([&] { return succeeded(log).size() == 2; }));
  EXPECT_EQ(kits::WeChatKit::recorder().callsNamed("sendMessageRequest").size(), 1u);

  // Asked, but no picture of the post was loaded yet.
  postSuccess("job3", newPost("79", {}, "http://" + api.host() + "/other/{w}.jpg"), true);
  ASSERT_TRUE(waitFor([&] { return succeeded(log).size() == 3; }));
  EXPECT_EQ(kits::WeChatKit::recorder().callsNamed("sendMessageRequest").size(), 1u);
  EXPECT_TRUE(testsupport::toastReads(screen.window(), "图片未加载完成，请稍后"));
  // The share does not fetch a missing picture itself: {w} would become 640 in that address, and
  // no such request was made.
  EXPECT_EQ(api.requestsTo("/other/640.jpg"), 0u);
}

// A whole publish: the job's notifications reach the queue and come out as the timeline's.
TEST_F(ProgressQueue, AJobsSuccessAndFailureReachTheTimelinesNotifications) {
  PublishLog log;
  api.route("POST", "/api/v1/upload/image", uploadReply("image_1"));
  api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
  routePost("500", ",\"tags\":[{\"tag\":\"夜\"}]");
  api.route("GET", kChannelNewest, channelPage({"x"}));
  auto job = jobWithFiles();
  commit(job);
  ASSERT_EQ(queue->progressQueue().size(), 1u);
  EXPECT_EQ(queue->progressQueue()[0]->qvId(), job->sessionId());
  ASSERT_TRUE(waitFor([&] { return succeeded(log).size() == 1; }));
  EXPECT_EQ(channelPostIds(succeeded(log)[0]), (std::vector<std::string>{"#夜", "500", "x"}));
  EXPECT_TRUE(queue->progressQueue().empty());
  time.clock().advanceBy(1);
  // Replaces the audio route with one that fails, while the image upload still succeeds, so a
  // single failed upload is enough to fail the job.
  api.route("POST", "/api/v1/upload/audio", uploadReply("x"), 500);
  auto failing = jobWithFiles();
  commit(failing);
  ASSERT_TRUE(waitFor([&] { return log.count(kQVRUXIPublishFailedNotification) == 1; }));
  // Unlike a success, a failure leaves the item in the queue, marked as failed.
  ASSERT_EQ(queue->progressQueue().size(), 1u);
  EXPECT_TRUE(queue->progressQueue()[0]->publishFailed());
}

}  // namespace

// Footprints: the seen posts go to the server in batches of more than 10 and
// when the application resigns active; a failed batch comes back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFootprintManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"

namespace {

using namespace playbacktest;

// Feeds viewed posts to the footprint manager and checks what it sends by parsing the bodies of
// the requests the media server recorded. batches() reads the whole record anew on each call, so
// an index follows the order of arrival and a refused batch keeps its place. The manager is a
// shared instance, hence the reset in SetUp, after the sign-in.
class FootprintTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    signIn("u1");
    manager_ = QVFootprintManager::getInstance();
    manager_->resetForTesting();
    answer(200);
  }
  void answer(int status) {
    media_.put("/api/v1/post/footprint",
               MediaFile{status == 200 ? apitest::envelope("{}") : "busy", "application/json", status});
  }
  void see(int from, int to) {
    for (int i = from; i < to; ++i) {
      QVPostItem post;
      post.setQvId("p" + std::to_string(i));
      manager_->postItemDidViewed(&post);
    }
  }
  // The ids of each batch the server read, as sets.
  std::vector<std::set<std::string>> batches() {
    std::vector<std::set<std::string>> out;
    for (const auto& r : media_.requestsFor("/api/v1/post/footprint")) {
      std::string body = r.body;
      auto at = body.find("posts=");
      // The 6 skips "posts=". With no '&' after it, find gives npos and substr cuts the oversized
      // length at the end of the body.
      std::string ids = at == std::string::npos ? "" : body.substr(at + 6, body.find('&', at) - at - 6);
      std::set<std::string> set;
      // The list is percent-encoded as a whole, so it is decoded before it is split at the commas.
      for (const auto& id : fnd::split(fnd::percentDecode(ids).value_or(""), ",")) set.insert(id);
      out.push_back(set);
    }
    return out;
  }
  std::shared_ptr<QVFootprintManager> manager_;
};

TEST_F(FootprintTest, TheEleventhDistinctPostSendsTheBatch) {
  see(0, 10);
  see(0, 10);  // the same posts again count once
  fnd::RunLoop::main().runFor(1);
  EXPECT_TRUE(batches().empty());
  EXPECT_EQ(manager_->postIds().size(), 10u);
  QVPostItem noId;
  manager_->postItemDidViewed(&noId);
  EXPECT_EQ(manager_->postIds().size(), 10u);
  // An eleventh id empties the set within the call itself, before a reply can arrive.
  see(10, 11);
  EXPECT_TRUE(manager_->postIds().empty());
  ASSERT_TRUE(runUntil([&] { return batches().size() == 1; }));
  EXPECT_EQ(batches()[0].size(), 11u);
  EXPECT_TRUE(batches()[0].count("p10"));
}

TEST_F(FootprintTest, ResigningActiveSendsWhatThereIsAndAFailedBatchComesBack) {
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationWillResignActiveNotification);
  fnd::RunLoop::main().runFor(1);
  EXPECT_TRUE(batches().empty()) << "nothing to send";
  answer(500);
  see(0, 11);
  ASSERT_TRUE(runUntil([&] { return manager_->postIds().size() == 11; })) << "the failed ids are back";
  answer(200);
  // The 11 returned ids and p11 make 12, over the limit, so they go at once. The refused request
  // is batches()[0], this one batches()[1].
  see(11, 12);
  ASSERT_TRUE(runUntil([&] { return batches().size() == 2; }));
  EXPECT_EQ(batches()[1].size(), 12u);
  // One id is far below the limit, so here the notification does the sending.
  see(20, 21);
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationWillResignActiveNotification);
  ASSERT_TRUE(runUntil([&] { return batches().size() == 3; }));
  EXPECT_EQ(batches()[2], (std::set<std::string>{"p20"}));
}

}  // namespace

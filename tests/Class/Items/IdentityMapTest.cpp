// The identity maps of posts and persons: one live object per id, merged on
// every sighting, held weakly.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonItemWrapper.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Feeds posts and persons through the two factories and checks which object comes back, what the
// parse changed in it and what the wrapper maps hold afterwards. A parse with a usable id finds
// the live object or registers a new one, and the author inside a post goes through the person map
// in the same way. Wrappers do not keep their items alive, so the tests steer lifetimes with local
// shared pointers and inner blocks. Where posts carry tags or come in whole pages, the main run
// loop is drained before the maps are counted.
TEST(IdentityMap, ReparsingALiveIdMergesIntoTheSameObject) {
  itemstest::ItemsEnvironment env;
  auto posts = QVPostItemFactory::getInstance();
  fnd::Value reply = itemstest::fixtureResponse("timeline.json");
  // This vector is what keeps the posts alive. Without it each post would be released right after
  // its parse and there would be nothing to merge into.
  std::vector<std::shared_ptr<QVPostItem>> first;
  for (const fnd::Value& entry : *reply["feeds"]["list"].arrayPtr())
    first.push_back(posts->postItemWithInfo(entry["post"]));
  // Stops the test here if the page is short, since entries 3 and 10 are indexed below.
  ASSERT_EQ(first.size(), 20u);

  // A merge is not a plain overwrite: the new like count replaces the old one, but the empty
  // caption does not.
  auto again = posts->postItemWithInfo(json(R"({"id": "p52000003", "likesCount": 999, "caption": ""})"));
  EXPECT_EQ(again, first[3]);
  EXPECT_EQ(first[3]->likesCount(), 999);
  EXPECT_EQ(first[3]->caption(), "今天的歌 @Sean 和 #音乐#");  // an empty caption keeps the live one
  // Authors are the live persons too: post 0 and post 10 share author 1000.
  EXPECT_EQ(first[0]->author(), first[10]->author());
  // Still twenty, because the extra parse of p52000003 reused its entry.
  EXPECT_EQ(posts->postItemWrappersDict().size(), 20u);
}

TEST(IdentityMap, ReleasingAllHoldersEmptiesTheEntry) {
  itemstest::ItemsEnvironment env;
  auto posts = QVPostItemFactory::getInstance();
  auto persons = QVPersonItemFactory::getInstance();
  // Watches the post without holding it, so the block below decides its lifetime.
  std::weak_ptr<QVPostItem> weak;
  {
    // One parse fills two maps: the post goes in under p1 and its nested author under a1.
    auto post = posts->postItemWithInfo(json(R"({"id": "p1", "likesCount": 1, "author": {"id": "a1"}})"));
    weak = post;
    EXPECT_EQ(posts->postItemWrappersDict().count("p1"), 1u);
    EXPECT_EQ(persons->personItemWrappersDict().count("a1"), 1u);
  }
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(posts->postItemWrappersDict().count("p1"), 0u);
  EXPECT_EQ(persons->personItemWrappersDict().count("a1"), 0u);  // its author went with it
  auto fresh = posts->postItemWithInfo(json(R"({"id": "p1"})"));
  // The earlier like count was 1. Reading 0 shows that nothing of the released post was kept for
  // its id.
  EXPECT_EQ(fresh->likesCount(), 0);
}

TEST(IdentityMap, LookupByIdReturnsTheLiveItemOrRegistersABareOne) {
  itemstest::ItemsEnvironment env;
  auto posts = QVPostItemFactory::getInstance();
  auto live = posts->postItemWithInfo(json(R"({"id": "p1", "title": "full"})"));
  EXPECT_EQ(posts->postItemWithPostId(std::string("p1")), live);
  EXPECT_EQ(posts->postItemWithPostId(std::string("p1"))->title(), "full");
  // An unknown id creates and registers an item that carries the id and nothing else. It is not
  // marked fake, because it stands for a real post whose content may come later.
  auto bare = posts->postItemWithPostId(std::string("p2"));
  EXPECT_EQ(bare->qvId(), "p2");
  EXPECT_FALSE(bare->isFake());
  // The later reply fills the bare item in place, so those who took it early see the title without
  // asking again.
  EXPECT_EQ(posts->postItemWithInfo(json(R"({"id": "p2", "title": "t"})")), bare);
  EXPECT_EQ(bare->title(), "t");
  // No id at all gives null, unlike an unknown id, which gives a bare item.
  EXPECT_EQ(posts->postItemWithPostId(std::nullopt), nullptr);
  EXPECT_EQ(posts->postItemWithInfo(json(R"(["p1"])")), nullptr);
  // Without an id nothing can be keyed: the post comes back unregistered.
  auto noId = posts->postItemWithInfo(json(R"({"title": "x"})"));
  ASSERT_TRUE(noId);
  // The entries are p1 and p2; the post without an id is usable but adds none.
  EXPECT_EQ(posts->postItemWrappersDict().size(), 2u);
}

TEST(IdentityMap, AnItemMadeOutsideTheMapDoesNotRemoveTheLiveEntry) {
  itemstest::ItemsEnvironment env;
  auto posts = QVPostItemFactory::getInstance();
  auto live = posts->postItemWithInfo(json(R"({"id": "p1"})"));
  {
    // This path builds a second object for p1 without consulting the map, so two posts with the
    // same id exist until the block ends.
    auto outside = QVPostItem::itemWithInfoString(R"({"id": "p1", "caption": "copy"})");
    ASSERT_TRUE(outside);
    EXPECT_NE(outside, live);
  }
  // The copy has been destroyed by now. A cleanup that removed the entry by id alone, without
  // checking whose it is, would have dropped the live post here.
  EXPECT_EQ(posts->postItemWrappersDict().count("p1"), 1u);
  EXPECT_EQ(posts->postItemWithPostId(std::string("p1")), live);
}

TEST(IdentityMap, ResetForgetsEntriesButNotItems) {
  itemstest::ItemsEnvironment env;
  auto persons = QVPersonItemFactory::getInstance();
  auto first = persons->personItemWithInfo(json(R"({"id": "u1", "name": "a"})"));
  // From here on first is cut off from its id: it keeps its data, but later parses of u1 go to
  // another object.
  persons->reset();
  EXPECT_TRUE(persons->personItemWrappersDict().empty());
  EXPECT_EQ(first->name(), "a");
  auto second = persons->personItemWithInfo(json(R"({"id": "u1", "name": "b"})"));
  EXPECT_NE(first, second);
  EXPECT_EQ(first->name(), "a");
  // The dying object has the same id as the new entry, so its cleanup must leave an entry alone
  // that belongs to second.
  first.reset();  // the old object dies without touching the new entry
  EXPECT_EQ(persons->personItemWithPersonId(std::string("u1")), second);
}

TEST(IdentityMap, AccountRecordMayRegisterItsOwnPerson) {
  itemstest::ItemsEnvironment env;
  auto persons = QVPersonItemFactory::getInstance();
  auto mine = std::make_shared<QVPersonItem>();
  mine->setQvId(std::string("me"));
  // The map is handed out by reference, so a wrapper can be placed in it directly. The next parse
  // of "me" finds it and merges into mine instead of making a second person.
  persons->personItemWrappersDict()["me"] = std::make_shared<QVPersonItemWrapper>(mine);
  auto parsed = persons->personItemWithInfo(json(R"({"id": "me", "name": "Me", "followerCount": 3})"));
  EXPECT_EQ(parsed, mine);
  EXPECT_EQ(mine->followerCount(), 3);
}

TEST(IdentityMap, BarePersonsStartAProfileFetch) {
  itemstest::ItemsEnvironment env;
  auto persons = QVPersonItemFactory::getInstance();
  std::vector<std::string> asked;
  // Stands in for the network: it notes the id and returns a plain object, which the factory keeps
  // in its pool as the handle of the running request.
  persons->setProfileRequestStarter([&](const std::string& id) -> fnd::ObjectRef {
    asked.push_back(id);
    return std::make_shared<fnd::Object>();
  });
  auto known =
      persons->personItemWithInfo(json(R"({"id": "k", "name": "K", "avatar": {"urlPattern": "http://h/{w}"}})"));
  // The person already has a name and an avatar, so asking for an update starts no request.
  persons->personItemWithPersonIdUpdateInfoInfNotExist(std::string("k"), true);
  EXPECT_TRUE(asked.empty());
  auto bare = persons->personItemWithPersonIdUpdateInfoInfNotExist(std::string("b"), true);
  persons->personItemWithPersonIdUpdateInfoInfNotExist(std::string("b"), true);
  EXPECT_EQ(asked, (std::vector<std::string>{"b", "b"}));  // fetches are not merged
  // The plain lookup creates a bare person too, but starts no fetch for it.
  persons->personItemWithPersonId(std::string("c"));
  EXPECT_EQ(asked.size(), 2u);
  ASSERT_EQ(persons->requestPool().size(), 2u);

  int reloads = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe("QVCachePostsDidLoadNotification",
                                                                [&](const fnd::Notification&) { ++reloads; });
  // A copy of the handle, so it stays valid while the callback takes the request out of the pool.
  fnd::ObjectRef request = persons->requestPool()[0];
  auto fetched = QVRawItem::createWithDict<QVPersonItem>(json(R"({"id": "b", "name": "Bee"})"));
  persons->webServiceCallerDidGetResults(request, "b", fetched);
  // The result has to reach the person that was handed out earlier, since callers hold bare and
  // not fetched.
  EXPECT_EQ(bare->name(), "Bee");
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(persons->requestPool().size(), 1u);
  // A failure also takes its request out of the pool, but sends no notification, so reloads stays
  // at 1.
  persons->webServiceCallerDidFailGetResultsWithError(persons->requestPool()[0]);
  EXPECT_TRUE(persons->requestPool().empty());
  EXPECT_EQ(reloads, 1);
}

// Every post and person of a parse leaves the maps once nothing holds it,
// however the posts' tags name posts.
TEST(IdentityMap, ReleasedPagesLeaveNoEntries) {
  struct Case {
    const char* name;
    std::vector<std::string> replies;  // each parsed as one refresh
    int refreshes;
    int latestOfFirstTag;  // the reply whose post the first post's first tag answers; -1: none held
  };
  // The first two cases would form ownership cycles if tags held their posts strongly: p1 to its
  // tag to p1, and p1 to p2 and back. In the third, p9 is named by a tag and held by nobody, so
  // the tag has nothing to answer.
  const Case cases[] = {
      {"a post whose tag's latest post is itself",
       {R"({"id": "p1", "author": {"id": "a1"}, "tags": [{"tag": "x", "post": {"id": "p1", "author": {"id": "a1"}}}]})"},
       3,
       0},
      {"two posts whose tags name each other",
       {R"({"id": "p1", "author": {"id": "a1"}, "tags": [{"tag": "x", "post": {"id": "p2"}}]})",
        R"({"id": "p2", "author": {"id": "a2"}, "tags": [{"tag": "y", "post": {"id": "p1"}}]})"},
       3,
       1},
      {"a tag naming a newer post",
       {R"({"id": "p1", "tags": [{"tag": "x", "post": {"id": "p9", "author": {"id": "a9"}}}]})"},
       2,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    itemstest::ItemsEnvironment env;
    auto posts = QVPostItemFactory::getInstance();
    auto persons = QVPersonItemFactory::getInstance();
    {
      std::vector<std::shared_ptr<QVPostItem>> shown;
      for (int i = 0; i < c.refreshes; ++i) {
        // The old page is let go before the next parse, so a post still alive at that point would
        // be held by something other than this vector.
        shown.clear();
        for (const std::string& text : c.replies) shown.push_back(posts->postItemWithInfo(json(text)));
      }
      // While the post lives, its tag still answers its latest post.
      const auto& tags = shown[0]->tagItems();
      ASSERT_TRUE(tags && !tags->empty());
      auto latest = (*tags)[0]->postItem();
      // In the case of two posts, p1's tag must answer the p2 that was parsed after it, which is
      // shown[1]. For p9 the expected answer is null.
      EXPECT_EQ(latest, c.latestOfFirstTag < 0 ? nullptr : shown[c.latestOfFirstTag]);
      fnd::RunLoop::main().drain();
    }
    // shown and latest ended with the block. Draining runs what is still queued on the main loop,
    // so no pending work can hold an item when the maps are counted.
    fnd::RunLoop::main().drain();
    EXPECT_TRUE(posts->postItemWrappersDict().empty()) << posts->postItemWrappersDict().size();
    EXPECT_TRUE(persons->personItemWrappersDict().empty()) << persons->personItemWrappersDict().size();
  }
}

TEST(IdentityMap, ARefreshedTimelinePageIsFreedWithItsLastHolder) {
  itemstest::ItemsEnvironment env;
  fnd::Value reply = itemstest::fixtureResponse("timeline.json");
  {
    std::vector<std::shared_ptr<QVPostFeedItem>> page;
    for (int refresh = 0; refresh < 50; ++refresh) {
      page.clear();
      for (const fnd::Value& entry : *reply["feeds"]["list"].arrayPtr()) {
        // The feed item is made directly, yet the post inside it is registered in the post map, as
        // the count below shows.
        page.push_back(QVRawItem::createWithDict<QVPostFeedItem>(entry));
      }
      fnd::RunLoop::main().drain();
    }
    // Fifty parses of the same twenty ids still give twenty entries, because each refresh uses the
    // same keys.
    EXPECT_EQ(QVPostItemFactory::getInstance()->postItemWrappersDict().size(), 20u);
  }
  fnd::RunLoop::main().drain();
  EXPECT_TRUE(QVPostItemFactory::getInstance()->postItemWrappersDict().empty());
  EXPECT_TRUE(QVPersonItemFactory::getInstance()->personItemWrappersDict().empty());
}

// An empty id keys nothing: each such post or person is its own object, with
// its own decorator, and nothing enters the maps.
TEST(IdentityMap, EmptyIdsAreNeverKeys) {
  itemstest::ItemsEnvironment env;
  auto posts = QVPostItemFactory::getInstance();
  auto persons = QVPersonItemFactory::getInstance();
  auto a = posts->postItemWithInfo(json(R"({"id": "", "caption": "a", "author": {"id": "", "name": "A"}})"));
  auto b = posts->postItemWithInfo(json(R"({"id": "", "caption": "b", "author": {"id": "", "name": "B"}})"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->caption(), "a");
  EXPECT_EQ(b->caption(), "b");
  ASSERT_TRUE(a->author() && b->author());
  EXPECT_NE(a->author(), b->author());
  EXPECT_EQ(a->author()->name(), "A");
  EXPECT_EQ(b->author()->name(), "B");
  // Both temporaries live until the end of the statement, so the comparison cannot be fooled by a
  // freed address used again.
  EXPECT_NE(posts->postItemWithPostId(std::string()), posts->postItemWithPostId(std::string()));
  EXPECT_NE(persons->personItemWithPersonId(std::string()), persons->personItemWithPersonId(std::string()));
  // Counting does not change the map, whereas reading it with square brackets would insert the
  // empty key being tested for.
  EXPECT_EQ(posts->postItemWrappersDict().count(""), 0u);
  EXPECT_EQ(persons->personItemWrappersDict().count(""), 0u);
  // A decorator looked up under the empty id would be shared by these two posts, and state set for
  // one would show on the other.
  EXPECT_NE(a->decoratorItem(), b->decoratorItem());
}

}  // namespace

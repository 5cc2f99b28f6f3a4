// The API's timelines of posts: the followed people's, the recommended and most
// liked, a person's profile, a tag's and the nearby ones.
#include <limits>
#include <random>

#include "tools/devserver/Queries.h"
#include "tools/devserver/Service.h"

namespace devserver {

class FeedArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  // The lists, ranked as of a snapshot (Area::Ranked): by post id where the
  // order never changes, by likes, plays or times where it does.
  RankedList followedPosts(Call& c);
  RankedList profilePosts(Call& c, bool ascending);
  RankedList tagPosts(Call& c);
  RankedList hotTagPosts(Call& c, int64_t at);
  // Every post, most liked first.
  RankedList byLikes(int64_t at);
  // The posts a person liked, latest like first.
  RankedList likedBy(int64_t user, int64_t at);

  // A timeline of a list: the page after the cursor.
  Json feeds(Call& c, const std::function<RankedList(int64_t)>& list, const char* keyword = "feeds");
  Json profile(Call& c);
  Json recommended(Call& c);
  Json random(Call& c);
  Json activity(Call& c);
  Json profilePostsFrom(Call& c);
  Json postsAndLikes(Call& c);
  Json friendsInTag(Call& c);
  Json feedCards(Call& c);
};

std::vector<Route> FeedArea::routes() {
  auto followed = [this](Call& c) { return feeds(c, [&](int64_t) { return followedPosts(c); }); };
  auto tag = [this](const char* keyword) {
    return [this, keyword](Call& c) {
      return feeds(
          c, [&](int64_t) { return tagPosts(c); }, keyword);
    };
  };
  auto hot = [this](Call& c) {
    return feeds(
        c, [&](int64_t at) { return hotTagPosts(c, at); }, "discoveries");
  };
  return {
      {"GET", "v2/timeline", followed},
      {"GET", "v2/timeline/post", followed},
      {"GET", "v2/timeline/recommend", [this](Call& c) { return recommended(c); }},
      {"GET", "v2/timeline/topfaved", [this](Call& c) { return feeds(c, [&](int64_t at) { return byLikes(at); }); }},
      {"GET", "v2/timeline/recommend/random", [this](Call& c) { return random(c); }},
      {"GET", "v2/timeline/activity", [this](Call& c) { return activity(c); }},
      {"GET", "v2/favor/post", [this](Call& c) { return feeds(c, [&](int64_t at) { return likedBy(c.user(), at); }); }},
      {"GET", "v2/timeline/profile", [this](Call& c) { return profile(c); }},
      {"GET", "v2/timeline/profile/post", [this](Call& c) { return profilePostsFrom(c); }},
      {"GET", "v2/timeline/profile/postandlike", [this](Call& c) { return postsAndLikes(c); }},
      {"GET", "v2/timeline/profile/fav",
       [this](Call& c) { return feeds(c, [&](int64_t at) { return likedBy(c.requiredId("user"), at); }); }},
      {"GET", "v2/timeline/profile/post/top",
       [this](Call& c) {
         // The person's pinned post, when one is pinned and not deleted.
         Json list = Json::array();
         for (const auto& k : ids("SELECT t.post_id FROM profile_tops t JOIN posts p ON p.id=t.post_id AND"
                                  " p.deleted=0 WHERE t.user_id=?",
                                  {c.requiredId("user")}))
           list.push(post(c, std::stoll(k)));
         return Json::object({{"feeds", Json::object({{"list", std::move(list)}, {"hasMore", false}})}});
       }},
      {"GET", "v2/timeline/tag/friend", [this](Call& c) { return friendsInTag(c); }},
      {"GET", "v2/tag/channlplay", tag("feeds")},
      {"GET", "v2/timeline/tag/new_new", tag("discoveries")},
      {"GET", "v2/timeline/tag/hot", hot},
      {"GET", "v2/timeline/tag/hot_new", hot},
      {"GET", "v2/timeline/nearby",
       [this](Call& c) { return feeds(c, [&](int64_t) { return rankedQuery(sql::kNearbyPosts); }); }},
      {"GET", "v2/timeline/channel",
       [this](Call& c) {
         return feeds(
             c, [&](int64_t at) { return byLikes(at); }, "discoveries");
       }},
      {"GET", "v2/timeline/rss",
       [](Call& c) {
         c.user();
         return Json::object({{"rssFeeds", emptyList()}});
       }},
      {"GET", "v2/feedcard", [this](Call& c) { return feedCards(c); }},
      // The followed timeline offers the interest onboarding to whoever follows nobody yet.
      {"GET", "v1/timeline/needed",
       [this](Call& c) {
         int64_t me = c.user();
         Stmt s = db.prepare("SELECT COUNT(*) FROM follows WHERE follower=?");
         s.bind(1, me);
         return Json::object({{"needed", s.step() && s.integer(0) == 0}});
       }},
  };
}

// The cards the followed timeline places between its first page's posts (at "index"), each for a channel.
Json FeedArea::feedCards(Call& c) {
  Stmt s = db.prepare(
      "SELECT f.id, f.position, f.image, f.description, f.button_text, t.name FROM feed_cards f JOIN tags t ON"
      " t.id=f.tag_id ORDER BY f.position");
  Json list = Json::array();
  while (s.step()) {
    list.push(Json::object({{"id", "card" + std::to_string(s.integer(0))},
                            {"index", s.integer(1)},
                            {"imageUrl", imageUrl(c, s.text(2))},
                            {"description", s.text(3)},
                            {"buttonText", s.text(4)},
                            {"gotoPage", gotoTag(s.text(5))}}));
  }
  return Json::object({{"feedCards", Json::object({{"list", std::move(list)}, {"hasMore", false}})}});
}

Json FeedArea::feeds(Call& c, const std::function<RankedList(int64_t)>& list, const char* keyword) {
  int64_t at = pagingSnapshot(c);
  return rankedFeedsOf(c, at, list(at), keyword);
}

// The person's own posts and those of the people they follow, newest first: each
// person's newest posts past the place (by index), merged, so a page reads at
// most a page of posts per person.
Area::RankedList FeedArea::followedPosts(Call& c) {
  int64_t me = c.user();
  std::vector<int64_t> people = {me};
  for (const auto& k : ids(sql::kFollowees, {me})) people.push_back(std::stoll(k));
  RankedList list;
  list.after = [this, people](const Place& after, int64_t limit) {
    // Ids below the place: (id, 0) < (rank, tie).
    std::vector<Ranked> out;
    if (after.tie <= 0 && after.rank == std::numeric_limits<int64_t>::min()) return out;
    const int64_t highest = after.tie > 0 ? after.rank : after.rank - 1;
    std::vector<int64_t> found;
    for (int64_t person : people) {
      Stmt s = db.prepare(sql::kPersonPostsBelow);
      s.bind(1, person).bind(2, highest).bind(3, limit);
      while (s.step()) found.push_back(s.integer(0));
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (static_cast<int64_t>(found.size()) > limit) found.resize(static_cast<size_t>(limit));
    for (int64_t id : found) out.push_back(Ranked{std::to_string(id), id, 0});
    return out;
  };
  list.find = [this, me](const std::string& key) -> std::optional<Place> {
    if (!isIdText(key) || std::to_string(std::stoll(key)) != key) return std::nullopt;
    Stmt s = db.prepare(sql::kFollowedPost);
    s.bind(1, static_cast<int64_t>(std::stoll(key))).bind(2, me);
    if (!s.step()) return std::nullopt;
    return Place{s.integer(0), 0};
  };
  return list;
}

Area::RankedList FeedArea::profilePosts(Call& c, bool ascending) {
  int64_t user = c.requiredId("user");
  if (!userExists(user)) raise(404, "用户不存在");
  return rankedQuery(sql::kProfilePosts, {user}, ascending);
}

Area::RankedList FeedArea::tagPosts(Call& c) { return rankedQuery(sql::kTagPosts, {tagId(c)}); }

// Likes and plays count as of the snapshot; posts made after it wait for a first page.
Area::RankedList FeedArea::hotTagPosts(Call& c, int64_t at) { return rankedQuery(sql::kHotTagPosts, {at, tagId(c)}); }

Area::RankedList FeedArea::byLikes(int64_t at) { return rankedQuery(sql::kMostLiked, {at}); }

Area::RankedList FeedArea::likedBy(int64_t user, int64_t at) { return rankedQuery(sql::kLikedBy, {user, at}); }

Json FeedArea::profile(Call& c) {
  bool ascending = c.param("asc").value_or("") == "true";
  return feeds(c, [&](int64_t) { return profilePosts(c, ascending); });
}

Json FeedArea::recommended(Call& c) {
  // Plays and likes as of the snapshot: the plays counted since are taken off.
  return feeds(c, [&](int64_t at) { return rankedQuery(sql::kRecommended, {at}); });
}

Json FeedArea::random(Call& c) {
  std::vector<std::string> keys = ids("SELECT id FROM posts WHERE deleted=0 ORDER BY id");
  // A different mix on each request, as a random wall is.
  std::shuffle(keys.begin(), keys.end(), std::mt19937(static_cast<unsigned>(nowMillis())));
  keys.resize(std::min(keys.size(), static_cast<size_t>(c.count())));
  return feedsOf(c, keys);
}

Json FeedArea::activity(Call& c) {
  int64_t me = c.user();
  int64_t at = pagingSnapshot(c);
  // What the people I follow liked, newest first: one entry per like.
  RankedList likes = rankedQuery(
      "SELECT l.user_id || '_' || l.post_id AS k, l.create_time AS r, l.rowid AS t FROM likes l JOIN posts p ON"
      " p.id=l.post_id AND p.deleted=0 WHERE l.user_id IN (SELECT followee FROM follows WHERE follower=?1) AND"
      " l.create_time<=?2",
      {me, at});
  Json feeds = rankedPage(c, at, likes, [&](const std::string& k) {
    int64_t user = std::stoll(k.substr(0, k.find('_')));
    int64_t postId = std::stoll(k.substr(k.find('_') + 1));
    Json liked = Json::array();
    liked.push(post(c, postId));
    return Json::object({{"type", "Likes"},
                         {"createTime", likeTime(user, postId)},
                         {"author", person(c, user)},
                         {"likesCount", 1},
                         {"likes", std::move(liked)}});
  });
  return Json::object({{"feeds", std::move(feeds)}, {"timestamp", nowMillis()}});
}

Json FeedArea::profilePostsFrom(Call& c) {
  auto cursor = c.param("cursor");
  // "_<post>" starts the first page at that (pinned) post.
  if (cursor && cursor->size() > 1 && (*cursor)[0] == '_') {
    bool ascending = c.param("asc").value_or("") == "true";
    int64_t at = nowMillis();
    Json out = Json::object({{"feeds", rankedPage(
                                           c, at, profilePosts(c, ascending),
                                           [&](const std::string& k) { return postEntry(c, k); }, cursor->substr(1))}});
    out.set("timestamp", at);
    return out;
  }
  return profile(c);
}

Json FeedArea::postsAndLikes(Call& c) {
  int64_t user = c.requiredId("user");
  return feeds(c, [&](int64_t at) {
    return rankedQuery(
        "SELECT id AS k, MAX(t) AS r, id AS t FROM (SELECT id, create_time AS t FROM posts WHERE user_id=?1 AND"
        " deleted=0 AND create_time<=?2 UNION SELECT l.post_id, l.create_time FROM likes l JOIN posts p ON"
        " p.id=l.post_id AND p.deleted=0 WHERE l.user_id=?1 AND l.create_time<=?2) GROUP BY id",
        {user, at});
  });
}

Json FeedArea::friendsInTag(Call& c) {
  int64_t me = c.user();
  int64_t tag = tagId(c);
  return feeds(c, [&](int64_t) { return rankedQuery(sql::kFriendsTagPosts, {tag, me}); });
}

std::unique_ptr<Area> feedRoutes(Db& db, const Options& options) { return std::make_unique<FeedArea>(db, options); }

}  // namespace devserver

// The API's timelines of posts: the followed people's, the recommended and most
// liked, a person's profile, a tag's and the nearby ones.
#include <random>

#include "tools/devserver/Service.h"

namespace devserver {

class FeedArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  std::vector<std::string> followedPosts(Call& c);
  std::vector<std::string> profilePosts(Call& c);
  std::vector<std::string> tagPosts(Call& c);
  std::vector<std::string> hotTagPosts(Call& c);
  // Every post, most liked first.
  std::vector<std::string> byLikes();
  // The posts a person liked, latest like first.
  std::vector<std::string> likedBy(int64_t user);

  Json recommended(Call& c);
  Json mostLiked(Call& c);
  Json random(Call& c);
  Json activity(Call& c);
  Json likedPosts(Call& c);
  Json profilePostsFrom(Call& c);
  Json postsAndLikes(Call& c);
  Json profileLikes(Call& c);
  Json friendsInTag(Call& c);
  Json nearby(Call& c);
  Json channel(Call& c);
};

std::vector<Route> FeedArea::routes() {
  return {
      {"GET", "v2/timeline", [this](Call& c) { return feedsOf(c, followedPosts(c)); }},
      {"GET", "v2/timeline/post", [this](Call& c) { return feedsOf(c, followedPosts(c)); }},
      {"GET", "v2/timeline/recommend", [this](Call& c) { return recommended(c); }},
      {"GET", "v2/timeline/topfaved", [this](Call& c) { return mostLiked(c); }},
      {"GET", "v2/timeline/recommend/random", [this](Call& c) { return random(c); }},
      {"GET", "v2/timeline/activity", [this](Call& c) { return activity(c); }},
      {"GET", "v2/favor/post", [this](Call& c) { return likedPosts(c); }},
      {"GET", "v2/timeline/profile", [this](Call& c) { return feedsOf(c, profilePosts(c)); }},
      {"GET", "v2/timeline/profile/post", [this](Call& c) { return profilePostsFrom(c); }},
      {"GET", "v2/timeline/profile/postandlike", [this](Call& c) { return postsAndLikes(c); }},
      {"GET", "v2/timeline/profile/fav", [this](Call& c) { return profileLikes(c); }},
      {"GET", "v2/timeline/profile/post/top",
       [](Call& c) {
         c.requiredId("user");
         // Nobody of the demo pins a post.
         return Json::object({{"feeds", Json::object({{"list", Json::array()}, {"hasMore", false}})}});
       }},
      {"GET", "v2/timeline/tag/friend", [this](Call& c) { return friendsInTag(c); }},
      {"GET", "v2/tag/channlplay", [this](Call& c) { return feedsOf(c, tagPosts(c)); }},
      {"GET", "v2/timeline/tag/new_new", [this](Call& c) { return feedsOf(c, tagPosts(c), "discoveries"); }},
      {"GET", "v2/timeline/tag/hot", [this](Call& c) { return feedsOf(c, hotTagPosts(c), "discoveries"); }},
      {"GET", "v2/timeline/tag/hot_new", [this](Call& c) { return feedsOf(c, hotTagPosts(c), "discoveries"); }},
      {"GET", "v2/timeline/nearby", [this](Call& c) { return nearby(c); }},
      {"GET", "v2/timeline/channel", [this](Call& c) { return channel(c); }},
      {"GET", "v2/timeline/rss",
       [](Call& c) {
         c.user();
         return Json::object({{"rssFeeds", emptyList()}});
       }},
      {"GET", "v2/feedcard",
       [](Call&) {
         return Json::object({{"feedCards", emptyList()}});
       }},
      {"GET", "v1/timeline/needed",
       [](Call& c) {
         c.user();
         return Json::object({{"needed", false}});
       }},
  };
}

std::vector<std::string> FeedArea::followedPosts(Call& c) {
  int64_t me = c.user();
  return ids(
      "SELECT id FROM posts WHERE deleted=0 AND (user_id=? OR user_id IN (SELECT followee FROM follows"
      " WHERE follower=?)) ORDER BY id DESC",
      {me, me});
}

std::vector<std::string> FeedArea::profilePosts(Call& c) {
  int64_t user = c.requiredId("user");
  if (!userExists(user)) raise(404, "用户不存在");
  bool ascending = c.param("asc").value_or("") == "true";
  return ids(
      std::string("SELECT id FROM posts WHERE deleted=0 AND user_id=? ORDER BY id ") + (ascending ? "ASC" : "DESC"),
      {user});
}

std::vector<std::string> FeedArea::tagPosts(Call& c) {
  return ids(
      "SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND p.deleted=0"
      " ORDER BY p.id DESC",
      {tagId(c)});
}

std::vector<std::string> FeedArea::hotTagPosts(Call& c) {
  return ids(
      "SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND p.deleted=0"
      " ORDER BY (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id) DESC, p.id DESC",
      {tagId(c)});
}

std::vector<std::string> FeedArea::byLikes() {
  return ids(
      "SELECT p.id FROM posts p WHERE p.deleted=0 ORDER BY (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id) DESC,"
      " p.id DESC");
}

std::vector<std::string> FeedArea::likedBy(int64_t user) {
  return ids(
      "SELECT l.post_id FROM likes l JOIN posts p ON p.id=l.post_id AND p.deleted=0 WHERE l.user_id=? ORDER BY"
      " l.create_time DESC, l.post_id DESC",
      {user});
}

Json FeedArea::recommended(Call& c) {
  return feedsOf(c, ids("SELECT p.id FROM posts p WHERE p.deleted=0 ORDER BY (p.played + 40 * (SELECT COUNT(*) FROM"
                        " likes l WHERE l.post_id=p.id)) DESC, p.id DESC"));
}

Json FeedArea::mostLiked(Call& c) { return feedsOf(c, byLikes()); }

Json FeedArea::random(Call& c) {
  std::vector<std::string> keys = ids("SELECT id FROM posts WHERE deleted=0 ORDER BY id");
  // A different mix on each request, as a random wall is.
  std::shuffle(keys.begin(), keys.end(), std::mt19937(static_cast<unsigned>(nowMillis())));
  keys.resize(std::min(keys.size(), static_cast<size_t>(c.count())));
  return feedsOf(c, keys);
}

Json FeedArea::activity(Call& c) {
  int64_t me = c.user();
  // What the people I follow liked, newest first: one entry per like.
  Stmt s = db.prepare(
      "SELECT l.user_id, l.post_id, l.create_time FROM likes l JOIN posts p ON p.id=l.post_id AND p.deleted=0"
      " WHERE l.user_id IN (SELECT followee FROM follows WHERE follower=?) ORDER BY l.create_time DESC,"
      " l.user_id, l.post_id");
  s.bind(1, me);
  std::vector<std::string> keys;
  while (s.step()) keys.push_back(std::to_string(s.integer(0)) + "_" + std::to_string(s.integer(1)));
  Json feeds = page(c, keys, [&](const std::string& k) {
    int64_t user = std::stoll(k.substr(0, k.find('_')));
    int64_t postId = std::stoll(k.substr(k.find('_') + 1));
    Json likes = Json::array();
    likes.push(post(c, postId));
    return Json::object({{"type", "Likes"},
                         {"createTime", likeTime(user, postId)},
                         {"author", person(c, user)},
                         {"likesCount", 1},
                         {"likes", std::move(likes)}});
  });
  return Json::object({{"feeds", std::move(feeds)}, {"timestamp", nowMillis()}});
}

Json FeedArea::likedPosts(Call& c) { return feedsOf(c, likedBy(c.user())); }

Json FeedArea::profilePostsFrom(Call& c) {
  std::vector<std::string> keys = profilePosts(c);
  auto cursor = c.param("cursor");
  // "_<post>" starts the first page at that (pinned) post.
  if (cursor && cursor->size() > 1 && (*cursor)[0] == '_') {
    Json out = Json::object(
        {{"feeds", page(
                       c, keys, [&](const std::string& k) { return postEntry(c, k); }, cursor->substr(1))}});
    out.set("timestamp", nowMillis());
    return out;
  }
  return feedsOf(c, keys);
}

Json FeedArea::postsAndLikes(Call& c) {
  int64_t user = c.requiredId("user");
  return feedsOf(c, ids("SELECT id FROM (SELECT id, create_time AS t FROM posts WHERE user_id=?1 AND deleted=0"
                        " UNION SELECT l.post_id, l.create_time FROM likes l JOIN posts p ON p.id=l.post_id AND"
                        " p.deleted=0 WHERE l.user_id=?1) GROUP BY id ORDER BY MAX(t) DESC, id DESC",
                        {user}));
}

Json FeedArea::profileLikes(Call& c) { return feedsOf(c, likedBy(c.requiredId("user"))); }

Json FeedArea::friendsInTag(Call& c) {
  int64_t me = c.user();
  int64_t tag = tagId(c);
  return feedsOf(c, ids("SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND"
                        " p.deleted=0 AND p.user_id IN (SELECT followee FROM follows WHERE follower=?) ORDER BY p.id"
                        " DESC",
                        {tag, me}));
}

Json FeedArea::nearby(Call& c) {
  return feedsOf(c, ids("SELECT id FROM posts WHERE deleted=0 AND latitude IS NOT NULL ORDER BY id DESC"));
}

Json FeedArea::channel(Call& c) { return feedsOf(c, byLikes(), "discoveries"); }

std::unique_ptr<Area> feedRoutes(Db& db, const Options& options) { return std::make_unique<FeedArea>(db, options); }

}  // namespace devserver

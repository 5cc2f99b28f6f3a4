// The local service's pages as its data grows: a page of the followed timeline,
// of the most-liked list, of a tag's and of a profile's posts (each the first
// page and one from the middle of the list), a conversation and the session
// list, answered in-process (the request parsed, routed, queried and written,
// no socket) on the demo's content and on it made 10 and 100 times as large
// (sql::kScaleUp: every list of posts, the people, follows, messages and gifts
// grow that many times). A page's cost should follow the page, not the list:
// the line at 1x is the floor of the same page at 10x and 100x.
//
// The demo is seeded once by the program (--seed-only) into a folder under the
// temporary folder, kept between runs (RUXI_BENCH_DEVSERVER_SEED names another).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tools/devserver/Front.h"
#include "tools/devserver/Queries.h"
#include "tools/devserver/Service.h"

namespace {

namespace fs = std::filesystem;

fs::path seededDemo() {
  if (const char* given = std::getenv("RUXI_BENCH_DEVSERVER_SEED")) return given;
  const fs::path folder = fs::temp_directory_path() / "ruxi-bench-devserver-demo";
  if (!fs::exists(folder / "devserver.sqlite")) {
    const std::string command = std::string(RUXI_DEVSERVER_PROGRAM) + " --quiet --tls-port 0 --seed-only --data '" +
                                folder.string() + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  return folder;
}

// The service on a copy of the demo made `scale` times as large.
class Service final : public devserver::InProcessServer {
 public:
  explicit Service(int scale) {
    const fs::path demo = seededDemo();
    options_.dataDir = fs::temp_directory_path() / ("ruxi-bench-devserver-x" + std::to_string(scale));
    options_.quiet = true;
    fs::remove_all(options_.dataDir);
    fs::create_directories(options_.dataDir);
    fs::copy_file(demo / "devserver.sqlite", options_.dataDir / "devserver.sqlite");
    db_ = std::make_unique<devserver::Db>(options_.dataDir / "devserver.sqlite");
    devserver::createSchema(*db_);
    if (scale > 1) {
      db_->exec("CREATE TEMP TABLE scale(n INTEGER); INSERT INTO temp.scale VALUES(" + std::to_string(scale) + ")");
      db_->exec("BEGIN");
      db_->exec(devserver::sql::kScaleUp);
      db_->exec("COMMIT");
      db_->exec("DROP TABLE temp.scale; ANALYZE");
    }
    {
      devserver::Transaction transaction(*db_, devserver::Transaction::Kind::Write);
      me = scalar("SELECT MIN(id) FROM users");
      token = devserver::openSession(*db_, me).access;
      transaction.commit();
    }
    api_ = std::make_unique<devserver::Api>(*db_, options_);
    api_->mount(*this, false);
  }
  ~Service() override {
    api_.reset();
    db_.reset();
    std::error_code ec;
    fs::remove_all(options_.dataDir, ec);
  }
  int64_t scalar(const std::string& sql) {
    devserver::Stmt s = db_->prepare(sql);
    return s.step() ? s.integer(0) : 0;
  }
  std::string get(const std::string& target) {
    const std::string in = "GET /api/" + target + (target.find('?') == std::string::npos ? "?" : "&") +
                           "access_token=" + token + " HTTP/1.1\r\nHost: 127.0.0.1:8317\r\n\r\n";
    return answer(in);
  }
  int64_t me = 0;
  std::string token;

 private:
  devserver::Options options_;
  std::unique_ptr<devserver::Db> db_;
  std::unique_ptr<devserver::Api> api_;
};

Service& serviceAt(int scale) {
  static std::map<int, std::unique_ptr<Service>> services;
  auto& made = services[scale];
  if (!made) made = std::make_unique<Service>(scale);
  return *made;
}

// The pages asked: the first, and one from the middle of the list (its cursor
// the place of the list's middle entry, ranked as now).
std::string target(Service& s, const std::string& page, bool middle) {
  const std::string me = std::to_string(s.me);
  const int64_t tag = s.scalar("SELECT tag_id FROM post_tags GROUP BY tag_id ORDER BY COUNT(*) DESC LIMIT 1");
  const int64_t author = s.scalar("SELECT user_id FROM posts GROUP BY user_id ORDER BY COUNT(*) DESC LIMIT 1");
  const std::string snapshot = "4102444800000";  // far ahead: every like and post counts
  auto idCursor = [&](const std::string& list) {
    const std::string sql =
        "SELECT id FROM (" + list + ") ORDER BY id DESC LIMIT 1 OFFSET (SELECT COUNT(*)/2 FROM (" + list + "))";
    return "&cursor=" + snapshot + "." + std::to_string(s.scalar(sql)) + ".0";
  };
  if (page == "followed") {
    return "v2/timeline?count=20" +
           (middle ? idCursor("SELECT id FROM posts WHERE deleted=0 AND (user_id=" + me +
                              " OR user_id IN (SELECT followee FROM follows WHERE follower=" + me + "))")
                   : std::string());
  }
  if (page == "mostLiked") {
    if (!middle) return "v2/timeline/topfaved?count=20";
    const std::string list =
        "SELECT p.id, (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id) AS n FROM posts p WHERE p.deleted=0";
    const std::string at = " ORDER BY n DESC, id DESC LIMIT 1 OFFSET (SELECT COUNT(*)/2 FROM posts WHERE deleted=0)";
    const int64_t id = s.scalar("SELECT id FROM (" + list + ")" + at);
    const int64_t n = s.scalar("SELECT COUNT(*) FROM likes WHERE post_id=" + std::to_string(id));
    return "v2/timeline/topfaved?count=20&cursor=" + snapshot + "." + std::to_string(n) + "." + std::to_string(id);
  }
  if (page == "tag") {
    return "v2/timeline/tag/new_new?count=20&tag=" + std::to_string(tag) +
           (middle ? idCursor("SELECT post_id AS id FROM post_tags WHERE tag_id=" + std::to_string(tag))
                   : std::string());
  }
  if (page == "profile") {
    return "v2/timeline/profile?count=20&user=" + std::to_string(author) +
           (middle ? idCursor("SELECT id FROM posts WHERE deleted=0 AND user_id=" + std::to_string(author))
                   : std::string());
  }
  if (page == "conversation") {
    const int64_t peer = s.scalar("SELECT CASE WHEN sender=" + me + " THEN receiver ELSE sender END FROM messages" +
                                  " WHERE sender=" + me + " OR receiver=" + me + " GROUP BY 1 ORDER BY COUNT(*) DESC");
    return "v2/inbox/session/messages?count=20&user=" + std::to_string(peer);
  }
  return "v2/inbox/sessions?count=20";
}

void BM_Page(benchmark::State& state, const std::string& page, bool middle) {
  Service& s = serviceAt(static_cast<int>(state.range(0)));
  const std::string asked = target(s, page, middle);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string reply = s.get(asked);
    if (reply.rfind("HTTP/1.1 200", 0) != 0 || reply.find("\"status\":200") == std::string::npos) {
      state.SkipWithError(("the page failed: " + asked + "\n" + reply.substr(0, 300)).c_str());
      return;
    }
    bytes = reply.size();
    benchmark::DoNotOptimize(reply);
  }
  state.counters["replyBytes"] = static_cast<double>(bytes);
  state.counters["posts"] = static_cast<double>(s.scalar("SELECT COUNT(*) FROM posts"));
}

#define RUXI_PAGE(name, page, middle) \
  BENCHMARK_CAPTURE(BM_Page, name, page, middle)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)

// The reply writer alone: a page of twenty posts as the feeds write them (each
// with its author's full block, five likers and two tags), built and written,
// and written alone. Its floor: the bytes copied once (the reply's size).
devserver::Json person(int i) {
  return devserver::Json::object(
      {{"id", std::to_string(1000 + i)},
       {"name", "作者的名字" + std::to_string(i)},
       {"avatar", devserver::Json::object({{"urlPattern", "http://127.0.0.1:8317/img/{key}/{w}x{h}.jpg"},
                                           {"key", "u" + std::to_string(i)}})},
       {"verified", i % 2 == 0},
       {"followed", true},
       {"followedMe", false},
       {"signature", "用声音记录生活 \"quoted\"\n"},
       {"verifyInfo", devserver::Json()},
       {"followerCount", 1234},
       {"followingCount", 56},
       {"registerTime", int64_t{1766122320000}},
       {"totalPlayedCount", 98765},
       {"postCount", 321}});
}

devserver::Json pageOfPosts() {
  devserver::Json list = devserver::Json::array();
  for (int i = 0; i < 20; ++i) {
    devserver::Json favors = devserver::Json::array();
    for (int k = 0; k < 5; ++k) favors.push(devserver::Json::object({{"user", person(k)}, {"unread", false}}));
    devserver::Json tags = devserver::Json::array();
    tags.push(devserver::Json::object({{"id", "3"}, {"tag", "旅行"}}));
    tags.push(devserver::Json::object({{"id", "7"}, {"tag", "城市的声音"}}));
    devserver::Json post = devserver::Json::object({{"id", std::to_string(52000000 + i)},
                                                    {"caption", "清晨的风好安静啊，老街的小店温柔极了"},
                                                    {"author", person(i)},
                                                    {"createTime", int64_t{1766122320000}},
                                                    {"likesCount", 12},
                                                    {"playedCount", 3456},
                                                    {"latitude", 30.25},
                                                    {"tags", std::move(tags)},
                                                    {"favors", std::move(favors)}});
    list.push(devserver::Json::object({{"id", "f0000520000" + std::to_string(10 + i)},
                                       {"type", "Post"},
                                       {"unread", false},
                                       {"post", std::move(post)}}));
  }
  return devserver::Json::object(
      {{"feeds", devserver::Json::object({{"list", std::move(list)}, {"hasMore", true}, {"nextCursorId", "1.2.3"}})}});
}

void BM_ReplyBuildAndWrite(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = pageOfPosts().dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["replyBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReplyBuildAndWrite)->Unit(benchmark::kMicrosecond);

void BM_ReplyWrite(benchmark::State& state) {
  const devserver::Json page = pageOfPosts();
  for (auto _ : state) {
    std::string text = page.dump();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ReplyWrite)->Unit(benchmark::kMicrosecond);

void BM_ReplyWriteFloor(benchmark::State& state) {
  const std::string text = pageOfPosts().dump();
  for (auto _ : state) {
    std::string copy(text);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_ReplyWriteFloor)->Unit(benchmark::kMicrosecond);

RUXI_PAGE(followed_first, "followed", false);
RUXI_PAGE(followed_middle, "followed", true);
RUXI_PAGE(most_liked_first, "mostLiked", false);
RUXI_PAGE(most_liked_middle, "mostLiked", true);
RUXI_PAGE(tag_first, "tag", false);
RUXI_PAGE(tag_middle, "tag", true);
RUXI_PAGE(profile_first, "profile", false);
RUXI_PAGE(profile_middle, "profile", true);
RUXI_PAGE(conversation, "conversation", false);
RUXI_PAGE(sessions, "sessions", false);

}  // namespace

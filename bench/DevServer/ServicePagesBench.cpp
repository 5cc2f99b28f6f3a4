// The local service's pages as its data grows: a page of the followed timeline,
// of the most-liked list, of a tag's and of a profile's posts (each the first
// page and one from the middle of the list), a conversation and the session
// list, answered in-process (the request parsed, routed, queried and written,
// no socket) on the demo's content and on it made 10 and 100 times as large
// (sql::kScaleUp: every list of posts, the people, follows, messages and gifts
// grow that many times). A page's cost should follow the page, not the list:
// the line at 1x is the floor of the same page at 10x and 100x.
//
// A conversation and the session list as a conversation grows: the demo with
// its first person given 1,000 conversations more, the latest of which holds
// 100, 1,000 or 10,000 messages (the first page and one from the middle of
// each; the line at 100 is the floor of the others). And a private message
// sent while two threads poll that conversation of 10,000 messages: a poll
// holds no write.
//
// The demo is seeded once by the program (--seed-only) into a folder under the
// temporary folder, kept between runs (RUXI_BENCH_DEVSERVER_SEED names another).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    // (A negative scale names a copy of the demo's own size made for a long conversation.)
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
  // Gives the first person 1,000 conversations (each with three messages, a
  // minute apart) with people made for them, the latest with `messages` messages
  // a second apart, the newest three unread; then ANALYZE.
  void talk(int messages) {
    const std::string me = std::to_string(this->me);
    const std::string start = std::to_string(scalar("SELECT MAX(create_time) FROM messages"));
    const std::string people = "9000000";
    db_->exec("BEGIN");
    db_->exec("CREATE TEMP TABLE n AS WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k+1 FROM c WHERE k<" +
              std::to_string(std::max(messages, 1000)) + ") SELECT k FROM c");
    db_->exec("INSERT INTO users(id, name, signature, avatar, background, register_time, source) SELECT " + people +
              "+k, 'talk' || k, '', avatar, background, register_time, source FROM temp.n, users WHERE users.id=" + me +
              " AND k<=1000");
    db_->exec("INSERT INTO messages(sender, receiver, text, create_time, unread) SELECT CASE WHEN r=1 THEN " + me +
              " ELSE " + people + "+k END, CASE WHEN r=1 THEN " + people + "+k ELSE " + me + " END, '在吗', " + start +
              "-k*180000-r*60000, 0 FROM temp.n, (SELECT 0 AS r UNION ALL SELECT 1 UNION ALL SELECT 2) WHERE k BETWEEN"
              " 2 AND 1000");
    db_->exec("INSERT INTO messages(sender, receiver, text, create_time, unread) SELECT CASE WHEN k%2 THEN " + me +
              " ELSE " + people + "+1 END, CASE WHEN k%2 THEN " + people + "+1 ELSE " + me + " END, '消息' || k, " +
              start + "+k*1000, k>" + std::to_string(messages - 3) +
              " AND k%2=0 FROM temp.n WHERE k<=" + std::to_string(messages));
    db_->exec("DROP TABLE temp.n");
    db_->exec("COMMIT");
    db_->exec("ANALYZE");
    peer = 9000001;
  }
  int64_t peer = 0;  // the other side of the long conversation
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

// The demo with the long conversation of `messages` messages.
Service& talkOf(int messages) {
  static std::map<int, std::unique_ptr<Service>> services;
  auto& made = services[messages];
  if (!made) {
    made = std::make_unique<Service>(-messages);
    made->talk(messages);
  }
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

// A page of the long conversation or of the session list beside it (the
// middle: the cursor of the middle message, of the 500th conversation).
void BM_Talk(benchmark::State& state, bool sessions, bool middle) {
  const int messages = static_cast<int>(state.range(0));
  Service& s = talkOf(messages);
  std::string asked =
      sessions ? "v2/inbox/sessions?count=20" : "v2/inbox/session/messages?count=20&user=" + std::to_string(s.peer);
  if (middle) {
    asked += "&cursor=" + std::to_string(sessions ? 9000000 + 500
                                                  : s.scalar("SELECT id FROM messages WHERE sender IN (9000001, " +
                                                             std::to_string(s.me) + ") AND receiver IN (9000001, " +
                                                             std::to_string(s.me) +
                                                             ") ORDER BY create_time DESC, id"
                                                             " DESC LIMIT 1 OFFSET " +
                                                             std::to_string(messages / 2)));
  }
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
}
BENCHMARK_CAPTURE(BM_Talk, conversation_first, false, false)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Talk, conversation_middle, false, true)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Talk, sessions_first, true, false)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Talk, sessions_middle, true, true)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A private message sent (to another person) while two threads poll the
// conversation of 10,000 messages as fast as they can: the time a send takes.
// A poll that held the writer's turn would make each send wait for one.
void BM_SendBesidePolls(benchmark::State& state) {
  Service& s = talkOf(10000);
  const std::string poll = "v2/inbox/session/messages?count=20&user=" + std::to_string(s.peer);
  std::atomic<bool> done{false};
  std::atomic<long> polls{0};
  std::vector<std::thread> pollers;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    pollers.emplace_back([&] {
      while (!done) {
        benchmark::DoNotOptimize(s.get(poll));
        ++polls;
      }
    });
  }
  const std::string send = "POST /api/v1/inbox/session/message?access_token=" + s.token +
                           " HTTP/1.1\r\nHost: 127.0.0.1:8317\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                           "Content-Length: 25\r\n\r\nuser=9000002&message=ping";
  for (auto _ : state) {
    std::string reply = s.answer(send);
    if (reply.rfind("HTTP/1.1 200", 0) != 0) {
      state.SkipWithError(("the send failed: " + reply.substr(0, 300)).c_str());
      break;
    }
  }
  done = true;
  for (auto& t : pollers) t.join();
  state.counters["polls"] = static_cast<double>(polls.load());
}
BENCHMARK(BM_SendBesidePolls)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

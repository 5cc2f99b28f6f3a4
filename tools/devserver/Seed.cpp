// The database schema and the demo content: people, posts with photographs and
// spoken captions, comments, likes, follows, channels with check-ins, albums,
// messages, gifts and coins. Everything follows from the seed, so two data
// folders seeded alike hold the same content (file dates aside, and the times
// of the gifts given in the week before the seeding).
#include <lame/lame.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Queries.h"

namespace devserver {

// Builds the demo database in two steps. createSchema makes or upgrades the tables, then adds the
// triggers and indexes that depend on the new columns. seedIfNeeded compares a signature kept in
// `meta` with its options and, when they differ, draws the content from a numbered random stream,
// makes the pictures and sounds on worker threads and then writes the rows in one transaction. The
// schema must be there first, since the seeding reads `meta` and leaves the counters and
// conversations to the triggers. The account functions at the top give fixed credentials that the
// seeding ties to its first people.
const std::vector<DemoAccount>& demoAccounts() {
  // The order matters: seedIfNeeded gives entry i to person 1001 + i, both for the mobile number
  // and for the password, so a swap here swaps the two people's logins.
  static const std::vector<DemoAccount> accounts = {
      {"13800000001", "ruxi2026"},
      {"13800000002", "ruxi2026"},
  };
  return accounts;
}

// No seeded person gets this number, so it is free to register. seedIfNeeded uses it as the
// invitee of the invitations sent by text message.
const char* demoNewcomerMobile() { return "13800000066"; }

// seedIfNeeded links entry i to person 1001 + i % 2, so the first and third belong to person 1001
// and the second to 1002. The token is stored there as a digest made with the grant, so the plain
// token is found in this list and not in the `socials` row.
const std::vector<DemoSocial>& demoSocials() {
  static const std::vector<DemoSocial> socials = {
      {"weibo", "demo-weibo-token", "demo-weibo-uid", "微博测试帐号"},
      {"qqconnect", "demo-qq-token", "demo-qq-openid", "QQ测试帐号"},
      {"weixin", "demo-weixin-token", "demo-weixin-openid", "微信测试帐号"},
  };
  return socials;
}

// Kept out of demoSocials on purpose of the seeding loop: no `socials` row is written for it, so
// after a seeding this account is linked to nobody.
const DemoSocial& demoNewcomerWeibo() {
  static const DemoSocial account{"weibo", "demo-weibo-newcomer-token", "demo-weibo-newcomer-uid", "微博新朋友"};
  return account;
}

namespace {

// The life of the access tokens a data folder of an older service kept (90 days).
constexpr int64_t kSeedAccessTokenMillis = 90LL * 86400 * 1000;

// Adds a column a table of an older data folder lacks; answers whether it was missing.
bool addColumnIfMissing(Db& db, const std::string& table, const std::string& column, const std::string& type) {
  Stmt s = db.prepare("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name=?");
  s.bind(1, table).bind(2, column);
  if (s.step() && s.integer(0) > 0) return false;
  // Names cannot be bound in ALTER TABLE, so they are joined into the text; the callers in
  // createSchema pass literals. Existing rows take the default given in `type`, or null when it
  // has none, which is why some callers fill the column right after.
  db.exec("ALTER TABLE " + table + " ADD COLUMN " + column + " " + type);
  return true;
}

}  // namespace

// Can be run on a new folder and on an old one: tables, indexes and triggers are made IF NOT
// EXISTS, and columns go through addColumnIfMissing. Its answer decides whether old rows are
// filled in, so each fill runs when its column first appears and not at later starts. A column
// must be added above every index, trigger or statement that names it.
void createSchema(Db& db) {
  db.exec(R"(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS media(key TEXT PRIMARY KEY, path TEXT NOT NULL, mime TEXT NOT NULL, length INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, name TEXT NOT NULL, signature TEXT, mobile TEXT UNIQUE,
  salt TEXT, password TEXT, avatar TEXT, background TEXT, verified INTEGER DEFAULT 0, verify_info TEXT,
  register_time INTEGER, source TEXT);
CREATE TABLE IF NOT EXISTS socials(grant_type TEXT, open_id TEXT, token TEXT, user_id INTEGER,
  PRIMARY KEY(grant_type, open_id));
CREATE TABLE IF NOT EXISTS tokens(digest TEXT PRIMARY KEY, user_id INTEGER, kind TEXT, created INTEGER,
  expires INTEGER, session TEXT);
CREATE TABLE IF NOT EXISTS posts(id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, caption TEXT, image TEXT,
  audio TEXT, audio_length INTEGER, create_time INTEGER, played INTEGER DEFAULT 0, viewed INTEGER DEFAULT 0,
  latitude REAL, longitude REAL, poi TEXT, deleted INTEGER DEFAULT 0);
CREATE INDEX IF NOT EXISTS posts_user ON posts(user_id, id);
CREATE TABLE IF NOT EXISTS tags(id INTEGER PRIMARY KEY, name TEXT UNIQUE, description TEXT, cover TEXT);
CREATE TABLE IF NOT EXISTS post_tags(post_id INTEGER, tag_id INTEGER, PRIMARY KEY(post_id, tag_id));
CREATE TABLE IF NOT EXISTS comments(id INTEGER PRIMARY KEY, post_id INTEGER, user_id INTEGER, type TEXT, text TEXT,
  audio TEXT, audio_length INTEGER, create_time INTEGER, deleted INTEGER DEFAULT 0);
CREATE INDEX IF NOT EXISTS comments_post ON comments(post_id, id);
CREATE TABLE IF NOT EXISTS likes(user_id INTEGER, post_id INTEGER, create_time INTEGER, PRIMARY KEY(user_id, post_id));
CREATE TABLE IF NOT EXISTS follows(follower INTEGER, followee INTEGER, create_time INTEGER,
  PRIMARY KEY(follower, followee));
CREATE TABLE IF NOT EXISTS checkins(id INTEGER PRIMARY KEY, tag_id INTEGER, user_id INTEGER, day INTEGER,
  create_time INTEGER, score INTEGER, UNIQUE(tag_id, user_id, day));
CREATE TABLE IF NOT EXISTS albums(id INTEGER PRIMARY KEY, user_id INTEGER, title TEXT, summary TEXT, cover TEXT,
  create_time INTEGER);
CREATE TABLE IF NOT EXISTS album_posts(album_id INTEGER, post_id INTEGER, position INTEGER,
  PRIMARY KEY(album_id, post_id));
CREATE TABLE IF NOT EXISTS messages(id INTEGER PRIMARY KEY, sender INTEGER, receiver INTEGER, text TEXT,
  gift_id INTEGER, create_time INTEGER, unread INTEGER DEFAULT 1);
CREATE TABLE IF NOT EXISTS album_favors(user_id INTEGER, album_id INTEGER, create_time INTEGER,
  PRIMARY KEY(user_id, album_id));
CREATE TABLE IF NOT EXISTS hidden_notices(user_id INTEGER, notice TEXT, PRIMARY KEY(user_id, notice));
CREATE TABLE IF NOT EXISTS gifts(id INTEGER PRIMARY KEY, name TEXT, price INTEGER, image TEXT);
CREATE TABLE IF NOT EXISTS gift_sends(id INTEGER PRIMARY KEY, gift_id INTEGER, sender INTEGER, receiver INTEGER,
  post_id INTEGER, create_time INTEGER);
CREATE TABLE IF NOT EXISTS coins(user_id INTEGER PRIMARY KEY, balance INTEGER);
CREATE TABLE IF NOT EXISTS iap_transactions(transaction_id TEXT PRIMARY KEY, user_id INTEGER, product TEXT,
  coins INTEGER, create_time INTEGER);
CREATE TABLE IF NOT EXISTS uploads(id TEXT PRIMARY KEY, kind TEXT, media TEXT, user_id INTEGER, create_time INTEGER);
CREATE TABLE IF NOT EXISTS footprints(user_id INTEGER, post_id INTEGER, create_time INTEGER,
  PRIMARY KEY(user_id, post_id));
CREATE TABLE IF NOT EXISTS config(user_id INTEGER, key TEXT, value TEXT, PRIMARY KEY(user_id, key));
CREATE TABLE IF NOT EXISTS blacklist(user_id INTEGER, blocked INTEGER, create_time INTEGER, PRIMARY KEY(user_id, blocked));
CREATE TABLE IF NOT EXISTS push_watches(user_id INTEGER, followee INTEGER, PRIMARY KEY(user_id, followee));
CREATE TABLE IF NOT EXISTS reports(id INTEGER PRIMARY KEY, user_id INTEGER, kind TEXT, target INTEGER, reason INTEGER,
  create_time INTEGER);
CREATE TABLE IF NOT EXISTS recommend_ignores(user_id INTEGER, ignored INTEGER, PRIMARY KEY(user_id, ignored));
CREATE TABLE IF NOT EXISTS profile_tops(user_id INTEGER PRIMARY KEY, post_id INTEGER);
CREATE TABLE IF NOT EXISTS person_reads(user_id INTEGER, person INTEGER, read_time INTEGER, unread INTEGER,
  PRIMARY KEY(user_id, person));
CREATE TABLE IF NOT EXISTS tag_subscriptions(user_id INTEGER, tag_id INTEGER, top INTEGER DEFAULT 0, create_time INTEGER,
  seen_time INTEGER, PRIMARY KEY(user_id, tag_id));
CREATE TABLE IF NOT EXISTS tag_editors(tag_id INTEGER, user_id INTEGER, PRIMARY KEY(tag_id, user_id));
CREATE TABLE IF NOT EXISTS editor_applications(tag_id INTEGER, user_id INTEGER, create_time INTEGER,
  PRIMARY KEY(tag_id, user_id));
CREATE TABLE IF NOT EXISTS tag_post_marks(tag_id INTEGER, post_id INTEGER, mark TEXT, user_id INTEGER, summary TEXT,
  create_time INTEGER, PRIMARY KEY(tag_id, post_id, mark));
CREATE TABLE IF NOT EXISTS channel_listeners(tag_id INTEGER, user_id INTEGER, beat_time INTEGER,
  PRIMARY KEY(tag_id, user_id));
CREATE TABLE IF NOT EXISTS verify_codes(mobile TEXT, purpose TEXT, digest TEXT, created INTEGER, tries INTEGER DEFAULT 0,
  verified INTEGER DEFAULT 0, PRIMARY KEY(mobile, purpose));
CREATE TABLE IF NOT EXISTS bind_history(grant_type TEXT, open_id TEXT, PRIMARY KEY(grant_type, open_id));
CREATE TABLE IF NOT EXISTS positions(user_id INTEGER PRIMARY KEY, latitude REAL, longitude REAL, update_time INTEGER);
CREATE TABLE IF NOT EXISTS places(id INTEGER PRIMARY KEY, name TEXT, address TEXT, latitude REAL, longitude REAL,
  user_id INTEGER, create_time INTEGER);
CREATE TABLE IF NOT EXISTS shares(id INTEGER PRIMARY KEY, user_id INTEGER, network TEXT, kind TEXT, item TEXT,
  message TEXT, image_url TEXT, create_time INTEGER);
CREATE TABLE IF NOT EXISTS invites(user_id INTEGER, network TEXT, invitee TEXT, message TEXT, create_time INTEGER,
  PRIMARY KEY(user_id, network, invitee));
CREATE TABLE IF NOT EXISTS contacts(user_id INTEGER, mobile TEXT, PRIMARY KEY(user_id, mobile));
CREATE TABLE IF NOT EXISTS notice_reads(user_id INTEGER, message_id TEXT, PRIMARY KEY(user_id, message_id));
CREATE TABLE IF NOT EXISTS outside_friends(grant_type TEXT, open_id TEXT, name TEXT, avatar TEXT, verified INTEGER,
  user_id INTEGER, PRIMARY KEY(grant_type, open_id));
)");
  // Columns added since a data folder may have been made.
  if (addColumnIfMissing(db, "tokens", "expires", "INTEGER")) {
    // An old token gets its creation time plus 90 days, that is 7,776,000,000 ms. Without this its
    // `expires` would stay null, as the column is added with no default.
    db.exec("UPDATE tokens SET expires=created+" + std::to_string(kSeedAccessTokenMillis) + " WHERE expires IS NULL");
  }
  addColumnIfMissing(db, "tokens", "session", "TEXT");
  // A post's title, as its author gave it.
  addColumnIfMissing(db, "posts", "title", "TEXT");
  // The song of the music service a post plays instead of its own sound.
  addColumnIfMissing(db, "posts", "xiami_song_id", "INTEGER");
  // Each side of a conversation deletes its own view.
  addColumnIfMissing(db, "messages", "sender_deleted", "INTEGER DEFAULT 0");
  // Both flags default to 0, so messages already there count as seen by both sides. They must
  // exist before messages_sent, messages_received and the conversation triggers below, which all
  // name them.
  addColumnIfMissing(db, "messages", "receiver_deleted", "INTEGER DEFAULT 0");
  // A message's kind is kept apart from its text, so a text that starts like a
  // picture's key stays text. Older folders marked a picture by the text
  // "image:<key>": those rows become pictures once.
  if (addColumnIfMissing(db, "messages", "kind", "TEXT DEFAULT 'text'")) {
    // `image` has no check of its own: it comes together with `kind`, so the two columns are added
    // as a pair.
    db.exec("ALTER TABLE messages ADD COLUMN image TEXT");
    // "image:" is six characters and substr counts from 1, so the key starts at 7: "image:abc"
    // becomes kind 'image', image 'abc' and an empty text. All the right-hand sides read the row
    // as it was, so emptying `text` in the same statement does not lose the key. The check against
    // `uploads` leaves a plain text that happens to start with "image:" as text.
    db.exec(
        "UPDATE messages SET kind='image', image=substr(text, 7), text='' WHERE text LIKE 'image:%' AND"
        " substr(text, 7) IN (SELECT id FROM uploads WHERE kind='image')");
  }
  // Stands here and not with the tables because an older `tokens` table gets its `session` column
  // just above.
  db.exec("CREATE INDEX IF NOT EXISTS tokens_session ON tokens(session)");
  // A post's likes counted with the likes themselves (the most-liked list walks
  // posts by this count through an index): the triggers keep it in the same
  // transaction as every like and unlike.
  if (addColumnIfMissing(db, "posts", "like_count", "INTEGER NOT NULL DEFAULT 0"))
    db.exec("UPDATE posts SET like_count=(SELECT COUNT(*) FROM likes WHERE post_id=posts.id)");
  // Makes likes_counted, likes_uncounted and likes_moved. The fill above has counted the likes
  // already there; from here on each trigger adds or takes one. A like that INSERT OR IGNORE drops
  // as a duplicate fires no trigger, so it is not counted twice.
  db.exec(sql::counterTriggers("likes", "likes", {{"posts", "like_count", "post_id"}}, "moved"));
  db.exec("CREATE INDEX IF NOT EXISTS posts_likes ON posts(like_count, id)");
  // A person's counters, kept by triggers in the same transaction as the rows
  // they count (every reply's person block reads them with the person's row).
  bool counted = true;
  // One missing column is enough to have all six counted again, since sql::kCountPeople sets them
  // together in one statement.
  for (const char* column :
       {"post_count", "played_count", "follower_count", "following_count", "gift_count", "album_count"}) {
    if (addColumnIfMissing(db, "users", column, "INTEGER NOT NULL DEFAULT 0")) counted = false;
  }
  // The count comes before the triggers are made and starts from the rows themselves, so whatever
  // the columns held is replaced and not added to.
  if (!counted) db.exec(sql::kCountPeople);
  db.exec(sql::peopleCounters());
  // A conversation is read as one index range per direction, each in its
  // order from a place on (sql::kConversationPage), and the unread messages
  // by their receiver and sender; the indexes these replace go.
  db.exec(R"(
DROP INDEX IF EXISTS messages_pair;
DROP INDEX IF EXISTS messages_unread;
CREATE INDEX IF NOT EXISTS messages_sent ON messages(sender, receiver, sender_deleted, create_time);
CREATE INDEX IF NOT EXISTS messages_received ON messages(receiver, sender, receiver_deleted, create_time);
CREATE INDEX IF NOT EXISTS messages_unread_from ON messages(receiver, unread, sender);
)");
  // Each person's conversations with their latest message, kept by triggers in
  // the same transaction as every change of the messages (the session list
  // pages through them by the index of the latest times).
  Stmt kept = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='conversations'");
  // Must be asked before the CREATE TABLE below, after which the table would be found every time
  // and the conversations of an older folder would not be filled in.
  const bool conversationsKept = kept.step() && kept.integer(0) > 0;
  // Ends the read of sqlite_master before the statements below write to it.
  kept.reset();
  // WITHOUT ROWID keeps the rows in the order of (owner, peer), so the lookup of one conversation
  // goes straight to its row. The index must keep its name: sql::kSessionsPage asks for
  // conversations_latest by INDEXED BY, and SQLite refuses to prepare a query whose named index
  // does not exist.
  db.exec(R"(
CREATE TABLE IF NOT EXISTS conversations(owner INTEGER, peer INTEGER, latest_time INTEGER, latest_id INTEGER,
  PRIMARY KEY(owner, peer)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS conversations_latest ON conversations(owner, latest_time DESC, peer);
)");
  db.exec(sql::conversationTriggers());
  // Runs when the table has just been made. In a new folder there are no messages yet and it adds
  // nothing; in an older one it gives each owner and peer their latest visible message, from which
  // the triggers go on.
  if (!conversationsKept) db.exec(sql::kFillConversations);
  // An upload is kept while unused for a day; those of older data folders are kept.
  if (addColumnIfMissing(db, "uploads", "used", "INTEGER DEFAULT 0")) db.exec("UPDATE uploads SET used=1");
  // uploads_unused needs the `used` column added just above. likes_time must keep its name,
  // because sql::kMostLiked and sql::kHotTagPosts name it by INDEXED BY.
  db.exec(R"(
CREATE INDEX IF NOT EXISTS uploads_unused ON uploads(used, create_time);
CREATE INDEX IF NOT EXISTS likes_post ON likes(post_id, create_time);
CREATE INDEX IF NOT EXISTS gift_sends_post ON gift_sends(post_id);
CREATE INDEX IF NOT EXISTS gift_sends_receiver ON gift_sends(receiver);
CREATE INDEX IF NOT EXISTS albums_user ON albums(user_id);
CREATE INDEX IF NOT EXISTS follows_followee ON follows(followee);
CREATE INDEX IF NOT EXISTS likes_user_time ON likes(user_id, create_time, post_id);
CREATE INDEX IF NOT EXISTS likes_time ON likes(create_time);
CREATE INDEX IF NOT EXISTS post_tags_tag ON post_tags(tag_id, post_id);
CREATE TABLE IF NOT EXISTS plays(post_id INTEGER, viewer TEXT, hour INTEGER, create_time INTEGER,
  PRIMARY KEY(post_id, viewer, hour));
CREATE TABLE IF NOT EXISTS timeline_ads(id TEXT PRIMARY KEY, position INTEGER, image TEXT, tag_id INTEGER);
CREATE TABLE IF NOT EXISTS ad_closes(user_id INTEGER, ad_id TEXT, create_time INTEGER, PRIMARY KEY(user_id, ad_id));
CREATE TABLE IF NOT EXISTS songs(id INTEGER PRIMARY KEY, name TEXT NOT NULL, artist TEXT NOT NULL, audio TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS feed_cards(id INTEGER PRIMARY KEY, position INTEGER, image TEXT, description TEXT,
  button_text TEXT, tag_id INTEGER);
)");
}

namespace {

// splitmix64: small, fast and the same everywhere.
class SeedRandom {
 public:
  explicit SeedRandom(uint64_t seed) : state_(seed) {}
  // Each call moves the state one step, and the sum wraps at 64 bits as unsigned arithmetic does.
  // The content therefore depends on how many draws came before: one draw added in the middle of
  // the seeding changes everything drawn after it from the same stream.
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // From 0 to n - 1. For n of 0 or less it answers 0 without drawing, so the stream does not move
  // in that case.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
  // Both ends are included: range(1, 9) is 1 + below(9), so 1 to 9. When hi is below lo, below
  // gets 0 or less and the answer is lo.
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  // The top 53 bits over 2 to the power of 53: at least 0 and below 1. A double holds 53 bits
  // exactly, so the result cannot round up to 1.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  // The list must not be empty, since below(0) answers 0 and v[0] would not exist. The result
  // refers to the element in `v` and lasts as long as the list does.
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
  }

 private:
  uint64_t state_;
};

// The lists take part in the content: a draw is reduced by the list's length, so adding an entry
// changes what a seed yields. The signature in seedIfNeeded does not see such a change; its last
// number has to be raised for a kept data folder to be seeded anew.
const std::vector<std::string> kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "周", "吴",
                                            "徐", "孙", "马", "朱", "胡", "林", "郭", "何", "高", "罗"};
const std::vector<std::string> kGivenNames = {"小鹿", "晓雨", "子涵", "思远", "一鸣", "雨桐", "浩然",
                                              "若溪", "欣怡", "梓萱", "宇航", "嘉怡", "俊杰", "诗涵",
                                              "明轩", "晨曦", "佳琪", "天佑", "可馨", "沐阳"};
const std::vector<std::string> kSignatures = {"用声音记录生活", "喜欢清晨和咖啡", "旅行中的耳朵",   "爱唱歌的程序员",
                                              "每天读一首诗",   "猫奴一枚",       "听见城市的声音", "慢慢来"};
// A caption is a subject followed by a predicate, 15 by 10, so 150 different ones. The caption is
// shown and also spoken as the post's sound. Album titles draw from the subjects too.
const std::vector<std::string> kSubjects = {"今天的天空", "窗外的雨",     "清晨的风",   "傍晚的海边", "山上的花",
                                            "老街的小店", "公园里的湖",   "路边的梧桐", "夜里的灯光", "周末的集市",
                                            "外婆做的菜", "家门口的小猫", "远处的山",   "雨后的草地", "安静的书店"};
const std::vector<std::string> kPredicates = {"真美",         "让人想起家乡", "好安静啊",   "值得慢慢听",
                                              "像一首老歌",   "让心情变好了", "有点想念你", "温柔极了",
                                              "是秋天的味道", "陪我走了很久"};
// The order counts: the first entries, as many as commentVoiceCount, are also spoken into the
// sounds c1, c2 and so on, which the spoken comments share.
const std::vector<std::string> kCommentTexts = {"好美的照片", "声音真好听", "喜欢这个地方", "想去看看",
                                                "拍得真好",   "听了好几遍", "太治愈了",     "早上好",
                                                "这是哪里呀", "赞一个",     "好想吃",       "晚安"};
const std::vector<std::string> kMessageTexts = {
    "你好呀",           "最近怎么样", "照片拍得真好", "下次一起去吧", "谢谢你的礼物",
    "这首歌叫什么名字", "周末有空吗", "哈哈哈",       "晚安",         "明天见"};
struct ChannelSeed {
  const char* name;
  const char* description;
};
// Entry i becomes the tag with id i + 1 and the cover t(i + 1). The promotions below hold indexes
// into this list, so a new channel belongs at the end; put in earlier, it would move them to other
// channels.
const std::vector<ChannelSeed> kChannels = {
    {"音乐", "唱给你听"}, {"旅行", "路上的声音"}, {"美食", "好吃的和好听的"}, {"晨读", "每天早上读一段"},
    {"宠物", "毛孩子们"}, {"夜听", "睡前的故事"}, {"摄影", "用眼睛听"},       {"方言", "家乡话"}};
// The demo's promotions, each for a channel (its index in kChannels): banner ads
// over the followed timeline and cards placed between its posts (at the
// card's index among the first page's entries).
const std::vector<size_t> kTimelineAdChannels = {1, 5};
struct FeedCardSeed {
  int index;
  size_t channel;
  const char* description;
  const char* buttonText;
};
// The descriptions quote the channel's name, so the index and the text have to change together.
// Index 3 is 晨读 and is stored as tag 4; index 6 is 摄影 and is stored as tag 7.
const std::vector<FeedCardSeed> kFeedCards = {
    {1, 3, "每天早上读一段好文字，和大家一起醒来。来「晨读」频道听听吧", "去看看"},
    {4, 6, "「摄影」频道：用眼睛听，本周的照片和它们的声音", "去逛逛"}};
// Prices in hundredths of a coin, as every coin amount of the API (a rose is one coin).
const std::vector<std::pair<std::string, int>> kGifts = {{"玫瑰", 100},   {"棒棒糖", 200},  {"咖啡", 500},
                                                         {"蛋糕", 1000},  {"麦克风", 2000}, {"星星", 5000},
                                                         {"钻石", 10000}, {"城堡", 52000}};

struct PlaceSeed {
  const char* name;
  const char* address;
  double latitude;
  double longitude;
};
const std::vector<PlaceSeed> kPlaces = {
    {"断桥残雪", "杭州市西湖区北山街", 30.2596, 120.1532},
    {"雷峰塔", "杭州市西湖区南山路15号", 30.2318, 120.1488},
    {"苏堤春晓", "杭州市西湖区苏堤", 30.2445, 120.1395},
    {"平湖秋月", "杭州市西湖区孤山路", 30.2530, 120.1454},
    {"曲院风荷", "杭州市西湖区北山街89号", 30.2553, 120.1360},
    {"花港观鱼", "杭州市西湖区杨公堤", 30.2318, 120.1407},
    {"柳浪闻莺", "杭州市上城区南山路", 30.2433, 120.1600},
    {"湖滨银泰", "杭州市上城区延安路258号", 30.2568, 120.1634},
    {"浙江大学玉泉校区", "杭州市西湖区浙大路38号", 30.2660, 120.1240},
    {"灵隐寺", "杭州市西湖区法云弄1号", 30.2410, 120.1010},
    {"河坊街", "杭州市上城区河坊街", 30.2430, 120.1700},
    {"西溪湿地", "杭州市西湖区天目山路518号", 30.2700, 120.0680},
    {"天安门广场", "北京市东城区东长安街", 39.9055, 116.3976},
    {"南锣鼓巷", "北京市东城区南锣鼓巷", 39.9370, 116.4030},
    {"颐和园", "北京市海淀区新建宫门路19号", 39.9999, 116.2755},
    {"外滩", "上海市黄浦区中山东一路", 31.2400, 121.4900},
    {"豫园", "上海市黄浦区福佑路168号", 31.2272, 121.4921},
    {"武康路", "上海市徐汇区武康路", 31.2050, 121.4380},
};

// A fixed epoch keeps the content the same for a seed: 2026-01-01 00:00 UTC.
constexpr int64_t kSeedEpochMillis = 1767225600000;

// Reads the 16-bit mono samples of a WAV file that espeak-ng wrote; 0 rate when unreadable.
std::vector<int16_t> readWavSamples(const std::filesystem::path& path, int* rate) {
  *rate = 0;
  // A file that cannot be opened gives an empty string, which the length check below turns into an
  // empty result with rate 0.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Puts a little-endian number together byte by byte, so it does not depend on the alignment of
  // `at`. It checks no bounds: the caller makes sure that four bytes are there.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
  };
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
  int channels = 0, bits = 0;
  // Walks the chunks after the 12-byte header: a four-letter name, a four-byte size, then the
  // body. Chunks of other names are stepped over, so extra ones between "fmt " and "data" do no
  // harm.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = u32(at + 4);
    size_t body = at + 8;
    // A size that claims more than the file holds is cut to what is there, so the copy below stays
    // within `bytes`.
    size_t available = std::min<size_t>(size, bytes.size() - body);
    if (bytes.compare(at, 4, "fmt ") == 0 && available >= 16) {
      channels = static_cast<uint8_t>(bytes[body + 2]);
      *rate = static_cast<int>(u32(body + 4));
      bits = static_cast<uint8_t>(bytes[body + 14]);
    } else if (bytes.compare(at, 4, "data") == 0) {
      // A "data" chunk that comes before "fmt " finds channels and bits still 0 and ends here as
      // well, since without the format its samples cannot be read.
      if (channels != 1 || bits != 16) break;
      std::vector<int16_t> samples(available / 2);
      // Copies the samples as they lie in the file, low byte first, so it relies on a host with
      // that byte order. An odd last byte was dropped by the division by 2.
      std::memcpy(samples.data(), bytes.data() + body, samples.size() * 2);
      return samples;
    }
    // Chunks start at even places, so an odd size is followed by one filling byte: a body at 20 of
    // size 5 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  *rate = 0;
  // The rate was put back to 0 because the "fmt " chunk may have set it already, and the callers
  // take a rate of 0 as failure.
  return {};
}

// MP3 of mono samples (48 kbit/s constant rate).
bool writeMp3(const std::vector<int16_t>& samples, int rate, const std::filesystem::path& target) {
  lame_global_flags* lame = lame_init();
  if (!lame) return false;
  lame_set_in_samplerate(lame, rate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 48);
  lame_set_quality(lame, 5);
  // The settings above take effect here, so they must all come before this call; a negative answer
  // means that LAME does not accept the combination.
  bool ok = lame_init_params(lame) >= 0;
  // LAME's bound for one call is 1.25 times the samples plus 7200 bytes; the second 7200 is room
  // for the flush. Eight seconds at 22050 Hz are 176,400 samples, so 234,900 bytes.
  std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 7200);
  int written = 0;
  if (ok) {
    // The right channel is null because the encoder was set to one channel. The answer is the
    // number of bytes written, or negative on an error.
    int n = lame_encode_buffer(lame, const_cast<short*>(samples.data()), nullptr, static_cast<int>(samples.size()),
                               out.data(), static_cast<int>(out.size()));
    ok = n >= 0;
    if (ok) {
      // The encoder holds back samples until a frame is full; the flush writes those last frames
      // behind the first n bytes. Without it the end of the sound would be missing.
      int tail = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
      ok = tail >= 0;
      written = n + std::max(tail, 0);
    }
  }
  // Comes before the check so that the encoder is released on failure too.
  lame_close(lame);
  if (!ok) return false;
  std::ofstream file(target, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), written);
  return static_cast<bool>(file);
}

// Speaks the text in Mandarin and encodes it as MP3; answers the length in seconds (0 on failure).
int speakToMp3(const std::string& text, const std::filesystem::path& mp3, int speed) {
  // The WAV lies beside its target under the same name. The jobs run at the same time, and they do
  // not overwrite each other's file because each has a key of its own.
  std::filesystem::path wav = mp3;
  wav.replace_extension(".wav");
  if (!runProgram({"espeak-ng", "-v", "cmn", "-s", std::to_string(speed), "-w", wav.string(), text})) return 0;
  int rate = 0;
  std::vector<int16_t> samples = readWavSamples(wav, &rate);
  std::error_code ec;
  // The form with an error code does not throw. That matters here, as an exception leaving a
  // worker thread of runParallel would end the program. The file goes before the samples are
  // checked, so unreadable ones are not left behind.
  std::filesystem::remove(wav, ec);
  if (rate <= 0 || samples.empty() || !writeMp3(samples, rate, mp3)) return 0;
  double seconds = static_cast<double>(samples.size()) / rate;
  // Rounded to whole seconds and at least 1, because 0 means failure to the callers: 0.3 s is
  // stored as 1, 2.6 s as 3.
  return std::max(1, static_cast<int>(std::lround(seconds)));
}

// The songs of the music service's catalogue (a post may play one instead of its own sound): a tune under a
// spoken verse. Ids as the music service numbers its songs.
struct SongSeed {
  // Also chooses where in the tune the song starts: singToMp3 adds it to the note's number.
  // 1773200001 leaves 1 when divided by 16, so that song starts at the second step.
  int64_t id;
  const char* name;
  const char* artist;
  const char* verse;
  double tonic;  // Hz
};
// The first song is the one seedIfNeeded gives to a post of the second demo account.
const std::vector<SongSeed> kSongs = {
    {1773200001, "西湖的早晨", "林晓", "清晨的风吹过湖面，柳树在水边轻轻摇", 261.63},
    {1773200002, "听见雨", "林晓", "窗外的雨一直下，我在屋里听它唱歌", 293.66},
    {1773200003, "慢慢来", "陈默", "不着急，慢慢来，路还很长，风景很好", 220.00},
    {1773200004, "远方的山", "陈默", "远方的山在等我，我背着吉他出发", 246.94},
    {1773200005, "晚安小夜曲", "周小舟", "星星亮了，月亮圆了，晚安，好梦", 329.63},
    {1773200006, "海边的黄昏", "周小舟", "海浪拍着沙滩，太阳慢慢落下去", 196.00},
};

// A song: the verse spoken over a plucked tune on the major scale of `tonic`, at least eight seconds, as MP3;
// answers its length in seconds (0 on failure).
int singToMp3(const SongSeed& song, const std::filesystem::path& mp3) {
  std::filesystem::path wav = mp3;
  wav.replace_extension(".wav");
  if (!runProgram({"espeak-ng", "-v", "cmn", "-s", "140", "-w", wav.string(), song.verse})) return 0;
  int rate = 0;
  std::vector<int16_t> voice = readWavSamples(wav, &rate);
  std::error_code ec;
  std::filesystem::remove(wav, ec);
  if (rate <= 0 || voice.empty()) return 0;
  // The voice starts after half a second, so one second more than the voice leaves half a second
  // behind it. At 22050 Hz a voice of 5 s needs 132,300 samples, less than the 176,400 of eight
  // seconds, so eight seconds win.
  const size_t length = std::max(voice.size() + static_cast<size_t>(rate), static_cast<size_t>(rate) * 8);
  std::vector<int16_t> samples(length);
  // Semitones above the tonic. The tune repeats after these sixteen notes, and the `% 16` below
  // must follow the length of this list.
  static const int kSteps[] = {0, 4, 7, 12, 7, 4, 5, 9, 12, 9, 5, 2, 7, 11, 14, 11};
  const size_t note = static_cast<size_t>(rate) * 2 / 5;  // 0.4 s a note
  for (size_t i = 0; i < length; ++i) {
    const size_t n = i / note;
    // Time since the start of the current note and not of the song, so every note begins at full
    // strength and dies away by itself.
    const double t = static_cast<double>(i % note) / rate;
    // Twelve semitones double the pitch. The song with id 1773200003 starts at entry 3, which is
    // 12, so its tonic of 220 Hz sounds first as 440 Hz.
    const double hz = song.tonic * std::pow(2.0, kSteps[(n + static_cast<size_t>(song.id)) % 16] / 12.0);
    // The note and the same note an octave lower, which fades at half the speed. Together they
    // stay within 0.40.
    const double tune = std::sin(2 * M_PI * hz * t) * std::exp(-4.0 * t) * 0.28 +
                        std::sin(2 * M_PI * hz / 2 * t) * std::exp(-2.0 * t) * 0.12;
    // The first test must stay in front: the indexes are unsigned, and before half a second `i -
    // rate / 2` would wrap to a huge number. The voice is scaled to at most 0.75 so that the tune
    // can be heard beside it.
    const double spoken =
        i >= static_cast<size_t>(rate) / 2 && i - rate / 2 < voice.size() ? voice[i - rate / 2] / 32768.0 * 0.75 : 0.0;
    // 0.40 of tune and 0.75 of voice can pass 1, so the sum is cut to the range first. 32000 stays
    // below the 32767 that a sample can hold.
    samples[i] = static_cast<int16_t>(std::clamp(tune + spoken, -1.0, 1.0) * 32000);
  }
  if (!writeMp3(samples, rate, mp3)) return 0;
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(length) / rate)));
}

// Runs jobs on a few threads; each job reports success.
bool runParallel(size_t count, const std::function<bool(size_t)>& job) {
  // Shared by the workers: each fetch hands out one index, so a job runs once whichever thread
  // takes it, and a slow job does not hold up the others. A job must not throw, as nothing in the
  // threads catches it.
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  // hardware_concurrency may answer 0 when it does not know; the lower bound then still gives one
  // worker.
  unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (size_t i = next++; i < count; i = next++) {
        // A failed job does not stop the rest; all of them run and the answer is false at the end.
        if (!job(i)) ok = false;
      }
    });
  }
  // Waiting for every thread is what lets the caller read the results, such as the voices'
  // lengths, that the jobs wrote through references. It also keeps the references to `next`, `ok`
  // and `job` valid while threads use them.
  for (auto& t : threads) t.join();
  return ok;
}

// A photograph made from a source picture: a window of it, maybe mirrored and toned.
struct PhotoRecipe {
  // An index into the pictures seedIfNeeded has read, in the sorted order of photographSources.
  size_t source = 0;
  // The crop places are fractions of the picture; recipeFrom draws them from 0.15 up to 0.85 and
  // the zoom from 1 up to 2.4.
  double cropX = 0.5;
  double cropY = 0.5;
  double zoom = 1;
  int variant = 0;  // 0 as is, 1 mirrored, 2 warm, 3 cool, 4 black and white, 5 faded
};

// Changes the picture in place, so the caller passes a copy of its own and not one of the shared
// source pictures. A mirrored picture returns early; the other variants work on each pixel alone.
void applyVariant(Picture& p, int variant) {
  size_t pixels = static_cast<size_t>(p.width) * p.height;
  if (variant == 1) {
    // Swaps each pixel of the left half with its partner on the right. Going past the middle would
    // swap them back; with an odd width the middle pixel stays where it is.
    for (int y = 0; y < p.height; ++y) {
      uint8_t* row = p.rgb.data() + static_cast<size_t>(y) * p.width * 3;
      for (int x = 0; x < p.width / 2; ++x) {
        for (int c = 0; c < 3; ++c) std::swap(row[x * 3 + c], row[(p.width - 1 - x) * 3 + c]);
      }
    }
    return;
  }
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* px = p.rgb.data() + i * 3;
    // Held as int so that a tone may leave the range of a byte for a moment: 250 + 18 is 268 and
    // is cut to 255 below, where a byte would wrap to 12.
    int r = px[0], g = px[1], b = px[2];
    switch (variant) {
      case 2:
        r = r + 18;
        b = b - 14;
        break;
      case 3:
        r = r - 12;
        b = b + 18;
        break;
      // The weights add up to 100, so white stays white. A pixel of 200, 100, 50 gives 12450 / 100
      // = 124 in all three channels.
      case 4: r = g = b = (r * 30 + g * 59 + b * 11) / 100; break;
      case 5:
        // Squeezes 0 to 255 into 40 to 231, which lifts the blacks and dulls the whites; blue gets
        // 8 more, 48 to 239.
        r = 40 + r * 3 / 4;
        g = 40 + g * 3 / 4;
        b = 48 + b * 3 / 4;
        break;
      default: break;
    }
    px[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    px[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    px[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
  }
}

// A round token on a soft background, for gift pictures.
Picture giftPicture(int index) {
  const int side = 160;
  Picture p{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 3)};
  static const uint8_t colours[][3] = {{230, 40, 70}, {250, 150, 40}, {120, 80, 50},  {240, 200, 210},
                                       {60, 60, 70},  {250, 210, 40}, {90, 200, 240}, {150, 100, 230}};
  // The remainder keeps the index within the eight colours, so a ninth gift would take the first
  // colour again.
  const uint8_t* c = colours[index % 8];
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      double dx = x - side / 2.0, dy = y - side / 2.0;
      // The distance from the middle in radii of the token: 160 * 0.42 is 67.2 pixels, so below 1
      // is inside. The shade then falls from 1 in the middle to 0.65 at the rim.
      double d = std::sqrt(dx * dx + dy * dy) / (side * 0.42);
      double shade = d < 1 ? 1.0 - 0.35 * d * d : 0.0;
      uint8_t* px = p.rgb.data() + (static_cast<size_t>(y) * side + x) * 3;
      for (int k = 0; k < 3; ++k) {
        // Mixes the colour with a dark grey by the shade, so the value lies between the two and
        // fits a byte: a red of 230 comes to about 176 at the rim. Outside the token everything is
        // 245.
        px[k] = static_cast<uint8_t>(d < 1 ? c[k] * shade + 255 * (1 - shade) * 0.3 : 245);
      }
    }
  }
  return p;
}

std::vector<std::filesystem::path> photographSources() {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const char* dir : {"/usr/share/backgrounds/mate/nature"}) {
    // With the error code a missing folder gives an iterator already at its end instead of an
    // exception, and seedIfNeeded reports the empty list. The endings are compared exactly, so
    // .JPG is not taken.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      std::string ext = entry.path().extension().string();
      if (ext == ".jpg" || ext == ".jpeg") found.push_back(entry.path());
    }
  }
  // A folder is listed in no fixed order. A recipe names its picture by index, so without sorting
  // the same seed could show other photographs on another machine.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

// Answers true at once when the stored signature matches, leaving rows and media as they are.
// Otherwise the checks and all media come first and the rows after them, so a missing tool or
// photograph is reported before any row is deleted. On failure the reason goes to `error`, which
// may be null.
bool seedIfNeeded(Db& db, const Options& options, std::string* error) {
  // The schema's version is part of it: a data folder kept from an older service is seeded anew.
  const std::string signature =
      std::to_string(options.seed) + "/" + std::to_string(options.people) + "/" + std::to_string(options.posts) + "/8";
  {
    Stmt s = db.prepare("SELECT value FROM meta WHERE key='seed'");
    if (s.step() && s.text(0) == signature) return true;
  }
  // Three people are needed because the people after the first follow at least two others, and the
  // invitations start from the third. With no post, the draws that choose one for an album or a
  // gift would name a post that does not exist.
  if (options.people < 3 || options.posts < 1) {
    if (error) *error = "a seed needs at least 3 people and 1 post";
    return false;
  }
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const std::filesystem::path media = options.dataDir / "media";
  std::error_code ec;
  std::filesystem::create_directories(media / "img", ec);
  std::filesystem::create_directories(media / "audio", ec);
  if (ec) return fail("cannot make " + media.string() + ": " + ec.message());

  // Decoded once and then shared: the workers read these pictures at the same time and make their
  // own scaled copies, so nothing may change them after this step. Each reading job fills its own
  // slot.
  std::vector<std::filesystem::path> sources = photographSources();
  if (sources.empty()) return fail("no photographs found: install mate-backgrounds (scripts/setup)");
  std::vector<Picture> pictures(sources.size());
  if (!runParallel(sources.size(), [&](size_t i) {
        auto p = readPicture(sources[i], 1200);
        if (p) pictures[i] = std::move(*p);
        return p.has_value();
      })) {
    return fail("cannot read the photographs");
  }

  // The draws from this stream are taken on this thread while the jobs are being planned; the jobs
  // draw nothing. So the order in which the workers finish cannot change the content.
  SeedRandom rng(options.seed);
  const int people = options.people;
  const int postCount = options.posts;
  // Person i has id 1001 + i and post i has 52000001 + i. Rows, media keys and file names are all
  // worked out from these, and as the posts' times rise with i, a higher id is a newer post.
  const int64_t firstUser = 1001;
  const int64_t firstPost = 52000001;

  struct PersonSeed {
    std::string name, signature;
    PhotoRecipe avatar, background;
  };
  struct PostSeed {
    int64_t user;
    std::string caption;
    PhotoRecipe photo;
    int64_t time;
  };
  struct VoiceJob {
    std::string key, text;
    int speed;
    // Filled in by the worker that speaks the text and read when the rows are written, after all
    // workers have ended.
    int length = 0;
  };
  // The values stand in braces, where C++ evaluates them from left to right, so the five draws
  // have a fixed order. As arguments of an ordinary call they could be drawn in another order by
  // another compiler.
  auto recipeFrom = [&](SeedRandom& r) {
    return PhotoRecipe{static_cast<size_t>(r.below(static_cast<int>(pictures.size()))), 0.15 + r.unit() * 0.7,
                       0.15 + r.unit() * 0.7, 1.0 + r.unit() * 1.4, r.below(6)};
  };
  auto recipe = [&]() { return recipeFrom(rng); };

  std::vector<PersonSeed> persons;
  for (int i = 0; i < people; ++i) {
    // The first person's name is fixed and takes no draws from the stream.
    std::string name = i == 0 ? "小鹿" : rng.pick(kSurnames) + rng.pick(kGivenNames);
    // 20 surnames by 20 given names make 400 names, so from person 400 on a number is added in any
    // case.
    if (i >= static_cast<int>(kSurnames.size() * kGivenNames.size())) name += std::to_string(i);
    // A name already taken gets the person's index behind it: if person 7 draws the name of person
    // 3, it ends in 7.
    for (const auto& other : persons) {
      if (other.name == name) name += std::to_string(i);
    }
    persons.push_back({name, rng.pick(kSignatures), recipe(), recipe()});
  }
  std::vector<PostSeed> posts;
  // Starts 97 minutes per post before the epoch. The steps below average 95 minutes, so the last
  // post tends to fall shortly before the epoch: 100 posts start 9700 minutes before it and take
  // about 9500.
  int64_t time = kSeedEpochMillis - static_cast<int64_t>(postCount) * 97 * 60000;
  for (int i = 0; i < postCount; ++i) {
    time += rng.range(20, 170) * 60000;
    std::string caption = rng.pick(kSubjects) + rng.pick(kPredicates);
    posts.push_back({firstUser + rng.below(people), caption, recipe(), time});
  }

  // Pictures and voices, on worker threads.
  auto photoJob = [&](const std::string& key, const PhotoRecipe& r, int w, int h) {
    // coverScaled gives a picture of this job's own, which is then toned in place; the shared
    // source stays as it was read.
    Picture p = coverScaled(pictures[r.source], w, h, r.cropX, r.cropY, r.zoom);
    applyVariant(p, r.variant);
    return writeJpeg(p, media / "img" / (key + ".jpg"), 88);
  };
  std::vector<std::function<bool()>> pictureJobs;
  for (int i = 0; i < people; ++i) {
    std::string id = std::to_string(firstUser + i);
    // `i` and `id` are captured by value because they are gone when the job runs; the lists are
    // captured by reference and must not change until runParallel returns. The file's name is also
    // the key of its `media` row.
    pictureJobs.push_back([&, i, id] { return photoJob("u" + id, persons[i].avatar, 320, 320); });
    pictureJobs.push_back([&, i, id] { return photoJob("bg" + id, persons[i].background, 960, 540); });
  }
  for (int i = 0; i < postCount; ++i) {
    pictureJobs.push_back([&, i] { return photoJob("p" + std::to_string(firstPost + i), posts[i].photo, 960, 960); });
  }
  std::vector<PhotoRecipe> channelCovers;
  for (size_t i = 0; i < kChannels.size(); ++i) channelCovers.push_back(recipe());
  for (size_t i = 0; i < kChannels.size(); ++i) {
    pictureJobs.push_back([&, i] { return photoJob("t" + std::to_string(i + 1), channelCovers[i], 960, 480); });
  }
  // The promotions' pictures, from a random stream of their own (the content above stays as it was):
  // wide strips for the ad row, squares for the cards.
  SeedRandom promotions(options.seed ^ 0x70726F6D6F746531ull);
  std::vector<PhotoRecipe> adPictures, cardPictures;
  for (size_t i = 0; i < kTimelineAdChannels.size(); ++i) adPictures.push_back(recipeFrom(promotions));
  for (size_t i = 0; i < kFeedCards.size(); ++i) cardPictures.push_back(recipeFrom(promotions));
  for (size_t i = 0; i < adPictures.size(); ++i) {
    pictureJobs.push_back([&, i] { return photoJob("ad" + std::to_string(i + 1), adPictures[i], 750, 106); });
  }
  for (size_t i = 0; i < cardPictures.size(); ++i) {
    pictureJobs.push_back([&, i] { return photoJob("fc" + std::to_string(i + 1), cardPictures[i], 640, 640); });
  }
  for (size_t i = 0; i < kGifts.size(); ++i) {
    pictureJobs.push_back([&, i] {
      return writeJpeg(giftPicture(static_cast<int>(i)), media / "img" / ("g" + std::to_string(i + 1) + ".jpg"));
    });
  }

  std::vector<VoiceJob> voices;
  // The posts' voices come first, so voices[i] belongs to post i and the spoken comments start at
  // index postCount. The rows below find their lengths by these places.
  for (int i = 0; i < postCount; ++i) voices.push_back({"a" + std::to_string(firstPost + i), posts[i].caption, 150});
  // One spoken comment for every eight posts, at least 2 and at most the 12 texts there are: 40
  // posts give 5, 5 posts give 2.
  const size_t commentVoiceCount =
      std::min<size_t>(kCommentTexts.size(), static_cast<size_t>(std::max(2, postCount / 8)));
  for (size_t i = 0; i < commentVoiceCount; ++i) voices.push_back({"c" + std::to_string(i + 1), kCommentTexts[i], 165});

  std::vector<std::function<bool()>> jobs = pictureJobs;
  // The jobs keep references to the elements, so nothing may be added to `voices` from here on:
  // growing the vector would move them.
  for (auto& v : voices) {
    jobs.push_back([&media, &v] {
      v.length = speakToMp3(v.text, media / "audio" / (v.key + ".mp3"), v.speed);
      return v.length > 0;
    });
  }
  // Sized before the jobs start; each job writes its own element, so no lock is needed.
  std::vector<int> songLengths(kSongs.size(), 0);
  for (size_t i = 0; i < kSongs.size(); ++i) {
    jobs.push_back([&media, &songLengths, i] {
      songLengths[i] = singToMp3(kSongs[i], media / "audio" / ("s" + std::to_string(kSongs[i].id) + ".mp3"));
      return songLengths[i] > 0;
    });
  }
  if (!runParallel(jobs.size(), [&](size_t i) { return jobs[i](); })) {
    return fail("making the demo media failed (needs espeak-ng: scripts/setup)");
  }

  // The rows, in one transaction.
  try {
    Transaction transaction(db, Transaction::Kind::Write);
    // `conversations` is not listed because deleting the messages empties it through the
    // messages_conversations_removed trigger. The songs and the tables of shares, invites,
    // contacts and outside friends are emptied further down, where they are filled.
    for (const char* table : {"media",
                              "users",
                              "socials",
                              "tokens",
                              "posts",
                              "tags",
                              "post_tags",
                              "comments",
                              "likes",
                              "follows",
                              "checkins",
                              "albums",
                              "album_posts",
                              "messages",
                              "gifts",
                              "gift_sends",
                              "coins",
                              "iap_transactions",
                              "uploads",
                              "footprints",
                              "config",
                              "album_favors",
                              "hidden_notices",
                              "blacklist",
                              "push_watches",
                              "reports",
                              "recommend_ignores",
                              "profile_tops",
                              "person_reads",
                              "tag_subscriptions",
                              "tag_editors",
                              "editor_applications",
                              "tag_post_marks",
                              "channel_listeners",
                              "verify_codes",
                              "bind_history",
                              "positions",
                              "places",
                              "timeline_ads",
                              "ad_closes",
                              "feed_cards"}) {
      db.exec(std::string("DELETE FROM ") + table);
    }
    Stmt addMedia = db.prepare("INSERT INTO media(key, path, mime, length) VALUES(?,?,?,?)");
    auto mediaRow = [&](const std::string& key, const std::string& path, const char* mime, int length) {
      // A statement that has been stepped must be reset before new values can be bound. The other
      // prepared inserts below follow the same pattern, one statement for many rows.
      addMedia.reset();
      addMedia.bind(1, key).bind(2, path).bind(3, mime).bind(4, length).step();
    };
    for (int i = 0; i < people; ++i) {
      std::string id = std::to_string(firstUser + i);
      mediaRow("u" + id, "media/img/u" + id + ".jpg", "image/jpeg", 0);
      mediaRow("bg" + id, "media/img/bg" + id + ".jpg", "image/jpeg", 0);
    }
    for (size_t i = 0; i < kChannels.size(); ++i) {
      mediaRow("t" + std::to_string(i + 1), "media/img/t" + std::to_string(i + 1) + ".jpg", "image/jpeg", 0);
    }
    for (size_t i = 0; i < kTimelineAdChannels.size(); ++i) {
      mediaRow("ad" + std::to_string(i + 1), "media/img/ad" + std::to_string(i + 1) + ".jpg", "image/jpeg", 0);
    }
    for (size_t i = 0; i < kFeedCards.size(); ++i) {
      mediaRow("fc" + std::to_string(i + 1), "media/img/fc" + std::to_string(i + 1) + ".jpg", "image/jpeg", 0);
    }
    for (size_t i = 0; i < kGifts.size(); ++i) {
      mediaRow("g" + std::to_string(i + 1), "media/img/g" + std::to_string(i + 1) + ".jpg", "image/jpeg", 0);
    }
    for (int i = 0; i < postCount; ++i) {
      mediaRow("p" + std::to_string(firstPost + i), "media/img/p" + std::to_string(firstPost + i) + ".jpg",
               "image/jpeg", 0);
    }
    for (const auto& v : voices) mediaRow(v.key, "media/audio/" + v.key + ".mp3", "audio/mpeg", v.length);

    // The people come before their posts, follows, albums and gifts, and the posts before their
    // likes: the counter triggers update a row that must already exist. The counters are not given
    // here and start from their default of 0.
    Stmt addUser = db.prepare(
        "INSERT INTO users(id, name, signature, mobile, salt, password, avatar, background, verified, verify_info,"
        " register_time, source) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < people; ++i) {
      int64_t id = firstUser + i;
      addUser.reset();
      addUser.bind(1, id).bind(2, persons[i].name).bind(3, persons[i].signature);
      // The first people take the demo accounts' numbers. The others get a prefix and 1000 + i,
      // which differs for every person, as the UNIQUE column requires.
      if (i < static_cast<int>(demoAccounts().size())) {
        // The password is kept as a salted digest of the digest the client sends.
        std::string salt = std::to_string(options.seed) + "-" + std::to_string(id);
        addUser.bind(4, demoAccounts()[i].mobile).bind(5, salt);
        // The password stays null here and is set after the commit, from the same salt.
        addUser.bindNull(6);
      } else {
        addUser.bind(4, "1390000" + std::to_string(1000 + i)).bindNull(5).bindNull(6);
      }
      addUser.bind(7, "u" + std::to_string(id)).bind(8, "bg" + std::to_string(id));
      // People 3, 10, 17 and so on. The same rule makes them channel editors further down, so the
      // two places belong together.
      bool verified = i % 7 == 3;
      addUser.bind(9, verified ? 1 : 0);
      if (verified)
        addUser.bind(10, "认证主播");
      else
        addUser.bindNull(10);
      // Three days apart, the first person earliest: of 10 people the first registered 30 days
      // before the epoch and the last 3 days before it.
      addUser.bind(11, kSeedEpochMillis - static_cast<int64_t>(people - i) * 86400000LL * 3);
      addUser.bind(12, i % 3 == 0 ? "mobile" : (i % 3 == 1 ? "weibo" : "qqconnect"));
      addUser.step();
    }
    Stmt addSocial = db.prepare("INSERT INTO socials(grant_type, open_id, token, user_id) VALUES(?,?,?,?)");
    for (size_t i = 0; i < demoSocials().size(); ++i) {
      const auto& s = demoSocials()[i];
      addSocial.reset();
      addSocial.bind(1, s.grant).bind(2, s.openId).bind(3, secretDigest(s.grant, s.token));
      addSocial.bind(4, firstUser + static_cast<int64_t>(i % 2)).step();
    }

    Stmt addTag = db.prepare("INSERT INTO tags(id, name, description, cover) VALUES(?,?,?,?)");
    for (size_t i = 0; i < kChannels.size(); ++i) {
      addTag.reset();
      addTag.bind(1, static_cast<int64_t>(i + 1)).bind(2, kChannels[i].name).bind(3, kChannels[i].description);
      addTag.bind(4, "t" + std::to_string(i + 1)).step();
    }

    Stmt addAd = db.prepare("INSERT INTO timeline_ads(id, position, image, tag_id) VALUES(?,?,?,?)");
    for (size_t i = 0; i < kTimelineAdChannels.size(); ++i) {
      addAd.reset();
      addAd.bind(1, "ad" + std::to_string(i + 1)).bind(2, static_cast<int64_t>(i));
      addAd.bind(3, "ad" + std::to_string(i + 1)).bind(4, static_cast<int64_t>(kTimelineAdChannels[i] + 1)).step();
    }
    Stmt addCard =
        db.prepare("INSERT INTO feed_cards(id, position, image, description, button_text, tag_id) VALUES(?,?,?,?,?,?)");
    for (size_t i = 0; i < kFeedCards.size(); ++i) {
      const FeedCardSeed& card = kFeedCards[i];
      addCard.reset();
      addCard.bind(1, static_cast<int64_t>(i + 1)).bind(2, static_cast<int64_t>(card.index));
      addCard.bind(3, "fc" + std::to_string(i + 1)).bind(4, card.description).bind(5, card.buttonText);
      addCard.bind(6, static_cast<int64_t>(card.channel + 1)).step();
    }

    Stmt addPost = db.prepare(
        "INSERT INTO posts(id, user_id, caption, image, audio, audio_length, create_time, played, viewed, latitude,"
        " longitude, poi) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    // A post may draw the same channel twice; the second row is ignored, so it has at most two
    // channels and sometimes fewer than it drew.
    Stmt addPostTag = db.prepare("INSERT OR IGNORE INTO post_tags(post_id, tag_id) VALUES(?,?)");
    for (int i = 0; i < postCount; ++i) {
      int64_t id = firstPost + i;
      const PostSeed& p = posts[i];
      int played = rng.range(5, 3000);
      addPost.reset();
      addPost.bind(1, id).bind(2, p.user).bind(3, p.caption).bind(4, "p" + std::to_string(id));
      addPost.bind(5, "a" + std::to_string(id)).bind(6, voices[i].length).bind(7, p.time).bind(8, played);
      // Views start from the plays, so a post has at least as many views as plays.
      addPost.bind(9, played + rng.range(0, 2000));
      // About one post in four has a place; the others keep null, which is how sql::kNearbyPosts
      // leaves them out.
      if (rng.below(4) == 0) {
        addPost.bind(10, 30.2 + rng.unit() * 0.1).bind(11, 120.1 + rng.unit() * 0.1).bind(12, "西湖");
      } else {
        addPost.bindNull(10).bindNull(11).bindNull(12);
      }
      addPost.step();
      for (int t = rng.below(3); t > 0; --t) {
        addPostTag.reset();
        addPostTag.bind(1, id).bind(2, static_cast<int64_t>(rng.range(1, static_cast<int>(kChannels.size())))).step();
      }
    }

    Stmt addFollow = db.prepare("INSERT OR IGNORE INTO follows(follower, followee, create_time) VALUES(?,?,?)");
    for (int i = 0; i < people; ++i) {
      // The number of attempts, not of follows: drawing oneself is skipped and a repeated person
      // is ignored. With 3 people the range is 2 to 2.
      int n = i == 0 ? std::min(people - 1, 15) : rng.range(2, std::min(people - 1, 12));
      for (int k = 0; k < n; ++k) {
        int other = rng.below(people);
        if (other == i) continue;
        addFollow.reset();
        addFollow.bind(1, firstUser + i)
            .bind(2, firstUser + other)
            .bind(3, kSeedEpochMillis - rng.range(1, 900) * 3600000LL);
        addFollow.step();
      }
    }

    Stmt addLike = db.prepare("INSERT OR IGNORE INTO likes(user_id, post_id, create_time) VALUES(?,?,?)");
    Stmt addComment = db.prepare(
        "INSERT INTO comments(post_id, user_id, type, text, audio, audio_length, create_time) VALUES(?,?,?,?,?,?,?)");
    for (int i = 0; i < postCount; ++i) {
      int64_t id = firstPost + i;
      // Up to 15 attempts, fewer when there are few people. A person drawn twice for a post is
      // ignored by the primary key, and the like counter follows the rows really added.
      for (int k = rng.below(std::min(people, 16)); k > 0; --k) {
        addLike.reset();
        addLike.bind(1, firstUser + rng.below(people)).bind(2, id).bind(3, posts[i].time + rng.range(1, 600) * 60000LL);
        addLike.step();
      }
      for (int k = rng.below(7); k > 0; --k) {
        addComment.reset();
        addComment.bind(1, id).bind(2, firstUser + rng.below(people));
        if (rng.below(5) == 0) {
          // Skips the posts' voices to reach those of the comments: with 40 posts the first is
          // voices[40], with key c1. Several comments may share one sound.
          const VoiceJob& v = voices[static_cast<size_t>(postCount) +
                                     static_cast<size_t>(rng.below(static_cast<int>(commentVoiceCount)))];
          addComment.bind(3, "audio").bindNull(4).bind(5, v.key).bind(6, v.length);
        } else {
          addComment.bind(3, "text").bind(4, rng.pick(kCommentTexts)).bindNull(5).bind(6, 0);
        }
        addComment.bind(7, posts[i].time + rng.range(1, 900) * 60000LL).step();
      }
    }

    Stmt addCheckin =
        db.prepare("INSERT OR IGNORE INTO checkins(tag_id, user_id, day, create_time, score) VALUES(?,?,?,?,?)");
    for (size_t t = 0; t < kChannels.size(); ++t) {
      for (int k = 0; k < std::min(people, 10); ++k) {
        int user = rng.below(people);
        int days = rng.range(1, 9);
        // Days are whole days since 1970 in UTC; the epoch is day 20454. A run ends on that day or
        // up to two days earlier and goes back without a gap, so it reads as a streak of `days`
        // days.
        int64_t lastDay = kSeedEpochMillis / 86400000 - rng.below(3);
        for (int d = 0; d < days; ++d) {
          // When a person is drawn twice for a channel, the days that both runs share are ignored
          // by UNIQUE(tag_id, user_id, day).
          addCheckin.reset();
          addCheckin.bind(1, static_cast<int64_t>(t + 1)).bind(2, firstUser + user).bind(3, lastDay - d);
          addCheckin.bind(4, (lastDay - d) * 86400000 + rng.range(6, 22) * 3600000LL).bind(5, 10).step();
        }
      }
    }

    Stmt addAlbum = db.prepare("INSERT INTO albums(user_id, title, summary, cover, create_time) VALUES(?,?,?,?,?)");
    Stmt addAlbumPost = db.prepare("INSERT OR IGNORE INTO album_posts(album_id, post_id, position) VALUES(?,?,?)");
    const int albumCount = std::max(1, std::min(12, postCount / 4));
    for (int a = 0; a < albumCount; ++a) {
      int64_t cover = firstPost + rng.below(postCount);
      addAlbum.reset();
      addAlbum.bind(1, firstUser + rng.below(people)).bind(2, rng.pick(kSubjects) + "合集");
      addAlbum.bind(3, rng.pick(kPredicates)).bind(4, "p" + std::to_string(cover));
      addAlbum.bind(5, kSeedEpochMillis - rng.range(1, 300) * 3600000LL).step();
      // Read before the album's posts are inserted, since each of those inserts may replace the
      // last id.
      int64_t album = db.lastInsertId();
      int n = rng.range(3, std::min(10, postCount + 2));
      // `k` is the number of the draw, so a post drawn twice leaves a gap in the positions; their
      // order still holds.
      for (int k = 0; k < n; ++k) {
        addAlbumPost.reset();
        addAlbumPost.bind(1, album).bind(2, firstPost + rng.below(postCount)).bind(3, k).step();
      }
    }

    Stmt addGift = db.prepare("INSERT INTO gifts(id, name, price, image) VALUES(?,?,?,?)");
    for (size_t g = 0; g < kGifts.size(); ++g) {
      addGift.reset();
      addGift.bind(1, static_cast<int64_t>(g + 1)).bind(2, kGifts[g].first).bind(3, kGifts[g].second);
      addGift.bind(4, "g" + std::to_string(g + 1)).step();
    }
    Stmt addSend =
        db.prepare("INSERT INTO gift_sends(gift_id, sender, receiver, post_id, create_time) VALUES(?,?,?,?,?)");
    for (int k = 0; k < std::max(4, postCount / 3); ++k) {
      int post = rng.below(postCount);
      addSend.reset();
      addSend.bind(1, static_cast<int64_t>(rng.range(1, static_cast<int>(kGifts.size()))));
      addSend.bind(2, firstUser + rng.below(people)).bind(3, posts[post].user).bind(4, firstPost + post);
      addSend.bind(5, posts[post].time + rng.range(1, 300) * 60000LL).step();
    }

    Stmt addMessage =
        db.prepare("INSERT INTO messages(sender, receiver, text, gift_id, create_time, unread) VALUES(?,?,?,?,?,?)");
    // The first person talks with up to eight others, 3 to 8 messages each. The time only grows
    // within a conversation, so a later id there is also a later message.
    for (int peer = 1; peer < std::min(people, 9); ++peer) {
      int64_t when = kSeedEpochMillis - rng.range(10, 200) * 3600000LL;
      for (int k = rng.range(3, 8); k > 0; --k) {
        bool fromDemo = rng.below(2) == 0;
        addMessage.reset();
        addMessage.bind(1, fromDemo ? firstUser : firstUser + peer).bind(2, fromDemo ? firstUser + peer : firstUser);
        addMessage.bind(3, rng.pick(kMessageTexts));
        if (rng.below(8) == 0)
          addMessage.bind(4, static_cast<int64_t>(rng.range(1, static_cast<int>(kGifts.size()))));
        else
          addMessage.bindNull(4);
        when += rng.range(1, 120) * 60000LL;
        // `k` counts down, so k <= 2 marks the last two messages of a conversation. They are
        // unread when the other person sent them; what the first person sent counts as read.
        addMessage.bind(5, when).bind(6, fromDemo ? 0 : (k <= 2 ? 1 : 0)).step();
      }
    }

    Stmt addCoins = db.prepare("INSERT INTO coins(user_id, balance) VALUES(?,?)");
    for (int i = 0; i < people; ++i) {
      addCoins.reset();
      // In hundredths: the demo account holds 888 coins.
      addCoins.bind(1, firstUser + i).bind(2, (i == 0 ? 888 : rng.range(0, 2000)) * int64_t{100}).step();
    }

    // Where people were last seen (about half of them, around the lake), the places
    // of the place service, the channels' editors and the demo user's channels.
    Stmt addPosition = db.prepare("INSERT INTO positions(user_id, latitude, longitude, update_time) VALUES(?,?,?,?)");
    for (int i = 0; i < people; ++i) {
      if (rng.below(2) != 0) continue;
      addPosition.reset();
      addPosition.bind(1, firstUser + i).bind(2, 30.22 + rng.unit() * 0.06).bind(3, 120.12 + rng.unit() * 0.06);
      addPosition.bind(4, kSeedEpochMillis - rng.range(1, 72) * 3600000LL).step();
    }
    Stmt addPlace = db.prepare("INSERT INTO places(name, address, latitude, longitude, create_time) VALUES(?,?,?,?,?)");
    for (const auto& place : kPlaces) {
      addPlace.reset();
      addPlace.bind(1, place.name).bind(2, place.address).bind(3, place.latitude).bind(4, place.longitude);
      addPlace.bind(5, kSeedEpochMillis).step();
    }
    Stmt addEditor = db.prepare("INSERT OR IGNORE INTO tag_editors(tag_id, user_id) VALUES(?,?)");
    for (int i = 0; i < people; ++i) {
      // The first person and the verified ones. Person i edits channel i / 7 % 8 + 1, so 0 and 3
      // share channel 1, 10 gets channel 2 and 17 gets channel 3.
      if (i != 0 && i % 7 != 3) continue;
      addEditor.reset();
      addEditor.bind(1, static_cast<int64_t>(i / 7 % static_cast<int>(kChannels.size()) + 1))
          .bind(2, firstUser + i)
          .step();
    }
    Stmt addSubscription =
        db.prepare("INSERT INTO tag_subscriptions(user_id, tag_id, top, create_time, seen_time) VALUES(?,?,?,?,?)");
    for (int64_t t = 1; t <= std::min<int64_t>(3, static_cast<int64_t>(kChannels.size())); ++t) {
      addSubscription.reset();
      // Channel 1 is the one kept on top, and each further channel was subscribed to a day earlier
      // than the one before it.
      addSubscription.bind(1, firstUser).bind(2, t).bind(3, t == 1 ? 1 : 0).bind(4, kSeedEpochMillis - t * 86400000);
      addSubscription.bind(5, kSeedEpochMillis - 30 * 86400000LL).step();
    }

    // The friends of the demo's outside network accounts: a few are members here
    // (people who signed up through that network), the others can be invited.
    // A random stream of its own, so the content above stays as it was.
    for (const char* table : {"shares", "invites", "contacts", "outside_friends"}) {
      db.exec(std::string("DELETE FROM ") + table);
    }
    {
      SeedRandom friends(options.seed ^ 0x6F75747369646531ull);
      Stmt addFriend = db.prepare(
          "INSERT OR IGNORE INTO outside_friends(grant_type, open_id, name, avatar, verified, user_id) "
          "VALUES(?,?,?,?,?,?)");
      for (const char* grant : {"weibo", "qqconnect"}) {
        // Members: the people (past the two demo accounts) who signed up through the network.
        std::vector<int64_t> members;
        for (int i = 2; i < people; ++i) {
          // Follows the sources given to the people above: for weibo this picks 4, 7, 10 and so
          // on, for qqconnect 2, 5, 8. Starting from 2 leaves out the demo accounts.
          if ((i % 3 == 1) == (std::string(grant) == "weibo") && i % 3 != 0) members.push_back(firstUser + i);
        }
        const int count = 12;
        for (int k = 0; k < count; ++k) {
          // Every third friend is a member while there are any left: friends 0, 3, 6 and 9 take
          // members 0 to 3. The others keep a null user_id and stay people to invite.
          bool member = k % 3 == 0 && static_cast<size_t>(k / 3) < members.size();
          std::string openId = std::string(grant) + "-friend-" + (k < 9 ? "0" : "") + std::to_string(k + 1);
          addFriend.reset();
          addFriend.bind(1, grant).bind(2, openId).bind(3, friends.pick(kSurnames) + friends.pick(kGivenNames));
          addFriend.bind(4, "u" + std::to_string(firstUser + friends.below(people)));
          addFriend.bind(5, friends.below(5) == 0 ? 1 : 0);
          if (member)
            addFriend.bind(6, members[static_cast<size_t>(k / 3)]);
          else
            addFriend.bindNull(6);
          addFriend.step();
        }
      }
    }

    // A newcomer's number three members invited by text message: who registers
    // with it finds them among the people who invited them.
    {
      Stmt addInvite = db.prepare(
          "INSERT OR REPLACE INTO invites(user_id, network, invitee, message, create_time) VALUES(?,?,?,?,?)");
      // People 2 to 4, or fewer when fewer were seeded: with 3 people there is one invitation.
      for (int i = 2; i < std::min(people, 5); ++i) {
        addInvite.reset();
        addInvite.bind(1, firstUser + i).bind(2, "mobile").bind(3, demoNewcomerMobile());
        addInvite.bind(4, "来Ruxi听听我的声音").bind(5, kSeedEpochMillis - static_cast<int64_t>(i) * 3600000LL).step();
      }
    }

    // What a person trying the demo reaches on every screen, from a random stream of its own (the content
    // above stays as it was): the music service's songs and the other demo account's newest post playing one,
    // albums the demo account made and liked, and gifts its posts received.
    {
      SeedRandom reach(options.seed ^ 0x7265616368657331ull);
      db.exec("DELETE FROM songs");
      Stmt addSong = db.prepare("INSERT INTO songs(id, name, artist, audio) VALUES(?,?,?,?)");
      for (size_t i = 0; i < kSongs.size(); ++i) {
        const std::string key = "s" + std::to_string(kSongs[i].id);
        mediaRow(key, "media/audio/" + key + ".mp3", "audio/mpeg", songLengths[i]);
        addSong.reset();
        addSong.bind(1, kSongs[i].id).bind(2, kSongs[i].name).bind(3, kSongs[i].artist).bind(4, key).step();
      }
      // When the account has no post, MAX gives null, no id equals it and no row is changed.
      Stmt song = db.prepare(
          "UPDATE posts SET xiami_song_id=? WHERE id=(SELECT MAX(id) FROM posts WHERE user_id=? AND deleted=0)");
      song.bind(1, kSongs.front().id).bind(2, firstUser + 1).step();

      const char* const titles[][2] = {{"西湖边的声音", "走过湖边时录下的"}, {"我的晨读", "每天早上读一段"}};
      for (const auto& title : titles) {
        addAlbum.reset();
        addAlbum.bind(1, firstUser).bind(2, title[0]).bind(3, title[1]);
        addAlbum.bind(4, "p" + std::to_string(firstPost + reach.below(postCount)));
        addAlbum.bind(5, kSeedEpochMillis - reach.range(1, 48) * 3600000LL).step();
        const int64_t album = db.lastInsertId();
        for (int k = 0, n = std::min(postCount, 5); k < n; ++k) {
          addAlbumPost.reset();
          addAlbumPost.bind(1, album).bind(2, firstPost + reach.below(postCount)).bind(3, k).step();
        }
      }
      // The first three albums by other people, by id. With fewer such albums it adds fewer rows.
      Stmt favor = db.prepare(
          "INSERT OR IGNORE INTO album_favors(user_id, album_id, create_time) SELECT ?1, id, ?2 FROM albums"
          " WHERE user_id<>?1 ORDER BY id LIMIT 3");
      favor.bind(1, firstUser).bind(2, kSeedEpochMillis - 3600000LL).step();

      Stmt mine =
          db.prepare("SELECT id, create_time FROM posts WHERE user_id=? AND deleted=0 ORDER BY id DESC LIMIT 4");
      mine.bind(1, firstUser);
      // The posts are read to the end first, and the gifts are inserted after that, so the query
      // is not open while rows are written.
      std::vector<std::pair<int64_t, int64_t>> gifted;
      while (mine.step()) gifted.emplace_back(mine.integer(0), mine.integer(1));
      for (const auto& [post, created] : gifted) {
        for (int k = 0; k < 4; ++k) {
          addSend.reset();
          addSend.bind(1, static_cast<int64_t>(reach.range(1, static_cast<int>(kGifts.size()))));
          // 1 to people - 1 places after the first person, so the receiver never sends a gift to
          // itself.
          addSend.bind(2, firstUser + 1 + reach.below(people - 1)).bind(3, firstUser).bind(4, post);
          addSend.bind(5, created + reach.range(1, 300) * 60000LL).step();
        }
      }
    }

    // The demo account's own lists and the boards, from a random stream of their own (the content above stays
    // as it was): a person it blocked (the follows between them end, as a block at the service ends them), the
    // people whose new posts it is told of (a friend who follows back and one it only follows), and gifts given
    // in the week before the seeding, so this week's and this month's rankings name people too.
    {
      SeedRandom lists(options.seed ^ 0x6C69737473657331ull);
      // The last person with no follow either way, so that no timeline loses posts to the block.
      int64_t blocked = firstUser + people - 1;
      {
        Stmt stranger = db.prepare(
            "SELECT MAX(u.id) FROM users u WHERE u.id<>?1 AND u.id BETWEEN ?1 AND ?2 AND NOT EXISTS(SELECT 1 FROM "
            "follows f WHERE (f.follower=?1 AND f.followee=u.id) OR (f.follower=u.id AND f.followee=?1))");
        stranger.bind(1, firstUser).bind(2, firstUser + people - 1);
        // MAX answers one row even when nobody qualifies, with null in it; the last person then
        // stays the choice.
        if (stranger.step() && !stranger.isNull(0)) blocked = stranger.integer(0);
      }
      Stmt block = db.prepare("INSERT OR IGNORE INTO blacklist(user_id, blocked, create_time) VALUES(?,?,?)");
      block.bind(1, firstUser).bind(2, blocked).bind(3, kSeedEpochMillis - 2 * 86400000LL).step();
      Stmt unfollow =
          db.prepare("DELETE FROM follows WHERE (follower=?1 AND followee=?2) OR (follower=?2 AND followee=?1)");
      // Both directions go, and the follows_uncounted trigger takes each one off the two people's
      // counters.
      unfollow.bind(1, firstUser).bind(2, blocked).step();
      // The first round picks a followed person who follows back, the second one who does not;
      // either adds nothing when there is no such person. It runs after the follows to the blocked
      // person are gone, so that person cannot be picked.
      for (const char* mutual : {"", "NOT "}) {
        Stmt watch = db.prepare(std::string("INSERT OR IGNORE INTO push_watches(user_id, followee) SELECT ?1, "
                                            "f.followee FROM follows f WHERE f.follower=?1 AND ") +
                                mutual +
                                "EXISTS(SELECT 1 FROM follows b WHERE b.follower=f.followee AND b.followee=?1)"
                                " ORDER BY f.followee LIMIT 1");
        watch.bind(1, firstUser).step();
      }

      const int64_t seededAt =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
      for (int k = 0; k < 12; ++k) {
        const int post = lists.below(postCount);
        int64_t sender = firstUser + lists.below(people);
        // An author does not send a gift to itself: the next person does, and after the last comes
        // the first. With 10 people, place 9 becomes 0.
        if (sender == posts[post].user) sender = firstUser + (sender - firstUser + 1) % people;
        addSend.reset();
        addSend.bind(1, static_cast<int64_t>(lists.range(1, static_cast<int>(kGifts.size()))));
        addSend.bind(2, sender).bind(3, posts[post].user).bind(4, firstPost + post);
        // Between 1 and 144 hours ago, so within six days of the seeding by the clock and not by
        // the fixed epoch.
        addSend.bind(5, seededAt - lists.range(1, 6 * 24) * 3600000LL).step();
      }
    }

    // Written as the last row of the same transaction, so a matching signature says that the rows
    // before it were committed with it.
    Stmt setMeta = db.prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?,?)");
    setMeta.bind(1, "seed").bind(2, signature).step();
    transaction.commit();
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  // Passwords last: the digest of the demo password's MD5 (what the client sends).
  for (size_t i = 0; i < demoAccounts().size() && static_cast<int>(i) < people; ++i) {
    int64_t id = firstUser + static_cast<int64_t>(i);
    // Must be built just like the salt stored with the person's row above, such as "7-1001" for
    // seed 7; with any other the stored digest would not match its salt.
    std::string salt = std::to_string(options.seed) + "-" + std::to_string(id);
    Stmt s = db.prepare("UPDATE users SET password=? WHERE id=?");
    s.bind(1, secretDigest(salt, md5Hex(demoAccounts()[i].password))).bind(2, id).step();
  }
  return true;
}

}  // namespace devserver

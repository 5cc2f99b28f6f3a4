// The API's shared parts, for the files that add its routes: one request
// (Call), the error a handler raises (ApiError), a route (Route), and Area, the
// base of every API area. An area is one file: a class whose routes() lists its
// routes and whose members are its handlers and helpers. Area itself holds the
// database, the settings, the writers of the items every area answers (person,
// post, comment, album...), the page helpers and the queries several areas ask.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/devserver/DevServer.h"

namespace devserver {

// An error a handler raises; becomes the error envelope. The client shows the
// envelope's message only for a reply of HTTP status 200, so errors of a request
// the service understood travel as 200 with the code in "meta"; an unknown
// path or method keeps its HTTP status, and so does a missing sign-in (401),
// on which the client signs out.
struct ApiError {
  int status;
  std::string message;
  int httpStatus;
};

[[noreturn]] inline void raise(int status, std::string message) {
  throw ApiError{status, std::move(message), status == 401 ? 401 : 200};
}
[[noreturn]] inline void raiseForRoute(int status, std::string message) {
  throw ApiError{status, std::move(message), status};
}

inline int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

inline bool isIdText(const std::string& s, size_t maxLength = 18) {
  if (s.empty() || s.size() > maxLength) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters of UTF-8 text.
inline size_t characters(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Whether the bytes are UTF-8 text (no overlong forms, surrogates or code points past U+10FFFF).
bool isUtf8Text(const std::string& s);

// The session token a request carries (cookie "p", then the query or form, then the header).
std::string tokenOf(const httplib::Request& req);

// One request.
struct Call {
  const httplib::Request& req;
  httplib::Response& res;
  std::string origin;  // "http://127.0.0.1:8317", from the request's Host
  std::optional<int64_t> viewer;
  std::chrono::steady_clock::time_point start;
  // People already written while a list page is built, by id and form: a page of
  // twenty posts names the same few authors and likers many times over.
  mutable std::unordered_map<int64_t, Json>* people = nullptr;

  std::optional<std::string> param(const std::string& key) const;
  std::vector<std::string> params(const std::string& key) const;
  std::string required(const std::string& key) const;
  int64_t requiredId(const std::string& key) const;
  int64_t user() const;
  int count(int fallback = 20) const;
};

using Handler = std::function<Json(Call&)>;

// How a handler uses the database: it reads one snapshot (Read), its writes are
// one transaction (Write), or it opens its own transactions around its rows,
// its file work and the programs it runs outside them (Own). By the method when
// not said: GET reads, the others write.
enum class Access { ByMethod, Read, Write, Own };

// A route of the API under "/api/": method, path after "/api/", handler.
struct Route {
  const char* method;
  std::string path;
  Handler handler;
  Access access = Access::ByMethod;
};

// The base of the API's areas: shared state, item writers and shared queries.
class Area {
 public:
  Area(Db& database, const Options& settings) : db(database), options(settings) {}
  virtual ~Area() = default;
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;

  // The area's routes.
  virtual std::vector<Route> routes() = 0;

 protected:
  Db& db;
  const Options& options;

  // ---- Queries ----

  // The first column of the first row of a query with one or two integer parameters, 0 without a row.
  int64_t scalar(const std::string& sql, int64_t a, std::optional<int64_t> b = std::nullopt);
  // The first column of every row, as text.
  std::vector<std::string> ids(const std::string& sql, std::vector<int64_t> binds = {});
  bool follows(int64_t follower, int64_t followee);
  bool postExists(int64_t id);
  bool userExists(int64_t id);
  bool albumExists(int64_t id);
  // The person's coins (0 without a purse).
  int64_t balanceOf(int64_t user);
  // The author of a post (0 when there is none).
  int64_t authorOf(int64_t post);
  // Whether the person blocked the other.
  bool blocks(int64_t user, int64_t other);
  // When the person liked the post.
  int64_t likeTime(int64_t user, int64_t post);
  // A person's counters: posts, posts liked, gifts received, albums made.
  int64_t postCountOf(int64_t user);
  int64_t likedPostCountOf(int64_t user);
  int64_t receivedGiftCountOf(int64_t user);
  int64_t albumCountOf(int64_t user);
  // The id a request names under key, of a person who exists (404 otherwise).
  int64_t knownUser(Call& c, const std::string& key);
  // The post a request names, the viewer's own: (viewer, post).
  std::pair<int64_t, int64_t> ownPost(Call& c);
  // The tag of a name or id (404 when there is none).
  int64_t tagNamed(const std::string& nameOrId);
  // The tag a request names by "tag" (name or id).
  int64_t tagId(const Call& call);
  // The tags of a form, all known ("tag" repeats).
  std::vector<int64_t> formTags(Call& c, const char* key, bool required);

  // ---- Items ----

  Json imageOf(const Call& call, const std::string& key);
  Json audioOf(const Call& call, const std::string& key, int64_t seconds);
  // A person; the full form carries profile fields and counters.
  Json person(const Call& call, int64_t id, bool full = false);
  // The person as the database holds them now (person() may answer from the page being built).
  Json personRow(const Call& call, int64_t id, bool full);
  // The full person as the viewer sees it (the viewer's block mark included).
  Json fullPerson(Call& c, int64_t id);
  Json post(const Call& call, int64_t id);
  Json comment(const Call& call, int64_t id);
  Json album(const Call& call, int64_t id, bool withPosts);
  Json gift(const Call& call, int64_t id);
  Json privateMessage(const Call& call, int64_t id);
  // A tag's row.
  struct TagRow {
    std::string name, description, cover;
  };
  std::optional<TagRow> tagRow(int64_t id);
  // A tag's name ("" when there is no such tag).
  std::string tagName(int64_t id) { return tagRow(id).value_or(TagRow{}).name; }
  // A tag as the tag item reads it.
  Json tagInfo(Call& c, int64_t id);
  static Json gotoTag(const std::string& name) { return Json::object({{"gotoPageName", 4}, {"param", name}}); }
  static std::string imageUrl(const Call& c, const std::string& key) { return c.origin + "/img/" + key + ".jpg"; }
  static Json emptyList() { return Json::object({{"list", Json::array()}, {"hasMore", false}}); }
  int64_t tagPostCount(int64_t tag);
  int64_t tagSubscribers(int64_t tag);
  // Tags whose name starts with (prefix) or holds the keyword (or whose description does).
  std::vector<std::string> matchingTags(const std::string& keyword, bool prefix);
  // A required search keyword of at most 100 bytes.
  static std::string keywordOf(Call& c, const char* key);
  // Whether the viewer gets pushes of the person's new posts.
  bool watches(Call& c, int64_t id);

  // ---- Pages ----

  // A page of an ordered list of keys: after the cursor (the last key of the
  // previous page), at most count entries. A cursor that is not in the list
  // gives an empty last page.
  Json page(const Call& call, const std::vector<std::string>& keys, const std::function<Json(const std::string&)>& make,
            std::optional<std::string> startAt = std::nullopt);
  // A list in an order that may change while a person pages through it
  // (likes, plays): each entry with its place in the order, rank then tie,
  // both descending unless the list ascends. The reply's "nextCursorId" holds
  // the place of the last entry given and the time the first page was made
  // (the snapshot its list is ranked as of), so a page follows its previous
  // one in the order that one was made from: entries that move meanwhile are
  // neither skipped nor given twice.
  struct Ranked {
    std::string key;
    int64_t rank = 0;
    int64_t tie = 0;
  };
  // A place in a ranked order.
  struct Place {
    int64_t rank = 0;
    int64_t tie = 0;
  };
  // A ranked list read a page at a time (keyset paging): a page costs work in
  // its size, not in the list's.
  struct RankedList {
    // At most limit entries past the place (exclusive), in the list's order.
    std::function<std::vector<Ranked>(const Place& after, int64_t limit)> after;
    // The place of the entry of a key; nullopt when it is not in the list.
    std::function<std::optional<Place>(const std::string& key)> find;
    bool ascending = false;
  };
  // The time the paging began: the cursor's, or now on a first page.
  static int64_t pagingSnapshot(const Call& call);
  // The list of a query whose columns are k (key), r (rank) and t (tie), in no
  // order of its own; the page's bounds are parameters ?97 (the most rows,
  // -1: all), ?98 and ?99 (the rank and tie to start after), which the query
  // may also use itself where it bounds rows early. Its own parameters are ?1
  // to ?binds.size(). Ranks and ties stay below the largest 64-bit integer
  // (above the smallest in an ascending list): that is where a first page
  // starts.
  RankedList rankedQuery(std::string sql, std::vector<int64_t> binds = {}, bool ascending = false);
  // A page of entries ranked as of the snapshot; startAt: the page begins at
  // that key's entry (the first page when it is not in the list).
  Json rankedPage(const Call& call, int64_t snapshot, const RankedList& list,
                  const std::function<Json(const std::string&)>& make,
                  std::optional<std::string> startAt = std::nullopt);
  Json postEntry(const Call& call, const std::string& key);
  // An editor's words on a post they recommended ("summary" of the feed entry), "" when none.
  std::string editorWords(const Call& call, int64_t post);
  Json rankedFeedsOf(const Call& call, int64_t snapshot, const RankedList& list, const char* keyword = "feeds");
  Json feedsOf(const Call& call, const std::vector<std::string>& keys, const char* keyword = "feeds");
  Json usersOf(const Call& call, const std::vector<std::string>& keys);
  // A page of relation entries.
  Json relations(Call& c, const std::vector<std::string>& keys, std::function<void(Json&, int64_t)> extra = nullptr);
  // A page of people found through a network (connectType) or anyhow (nullptr).
  Json relationsOf(Call& c, const std::vector<std::string>& keys, const char* connectType);

  // ---- People ----

  // A name people may take: 1 to 20 characters on one line, nobody else's.
  void checkName(const std::string& name, std::optional<int64_t> self);
  // An uploaded picture of the viewer's (or of nobody's) that can become a media key.
  std::string uploadedImage(Call& c, const std::string& id);
  // Reports of a post, comment, person or album: the reason 1 to 4.
  Json report(Call& c, const char* kind, const char* table, const char* missing);

  // ---- Files ----

  // An upload's file, stored and not yet in the database; removed when
  // dropped unless kept (once its rows are committed).
  class StoredFile {
   public:
    StoredFile(std::string id, std::string kind, std::string mime, std::filesystem::path path)
        : id(std::move(id)), kind(std::move(kind)), mime(std::move(mime)), path(std::move(path)) {}
    StoredFile(StoredFile&& o) noexcept
        : id(std::move(o.id)),
          kind(std::move(o.kind)),
          mime(std::move(o.mime)),
          path(std::move(o.path)),
          kept_(o.kept_) {
      o.kept_ = true;
    }
    StoredFile& operator=(StoredFile&&) = delete;
    ~StoredFile();
    void keep() { kept_ = true; }
    std::string id, kind, mime;
    std::filesystem::path path;

   private:
    bool kept_ = false;
  };
  // Stores the file part named kind ("image" or "audio") of the request; no database work.
  StoredFile storeUpload(const Call& call, const std::string& kind);
  // The rows of a stored upload (inside the caller's write transaction); used:
  // the request itself uses it (a voice comment), else it waits to be used.
  void recordUpload(const Call& call, const StoredFile& file, bool used = false);
  // Stores and records an upload in a write transaction of its own; answers its id.
  std::string upload(Call& call, const std::string& kind);
  // Marks an upload used (published, a picture of a person): it is kept.
  void useUpload(const std::string& id);
  // Removes the uploads nobody used within a day (their rows and files).
  void expireUploads();
  std::optional<MediaFile> mediaFile(const std::string& key);
  // Length of a sound file in whole seconds, 0 when unknown (no database work): a
  // CAF's by its packet table (the encoder's priming frames are no sound), any other by ffprobe.
  static int64_t soundSeconds(const std::filesystem::path& file);
  // runMediaProgram, a full queue raised as 503 (the service busy).
  static bool mediaProgram(const std::vector<std::string>& argv, std::string* output = nullptr);
  // Whether a sound file is MPEG audio layer 3 as ffprobe reads it (no database work).
  static bool isMp3(const std::filesystem::path& file);
  // A sound through an ffmpeg audio filter into a mono 44.1 kHz MP3 of 64 kbit/s (no database work); of a
  // CAF only the frames its packet table declares.
  static bool encodeMp3(const std::filesystem::path& source, const std::filesystem::path& destination,
                        const std::string& filter = "anull");
};

// A listener's plays of a post count once in this period.
constexpr int64_t kPlayPeriodMillis = 3600LL * 1000;

// An upload nobody used is kept this long.
constexpr int64_t kUnusedUploadMillis = 86400LL * 1000;

// ---- Request bodies (Api.cpp) ----

// The largest form (urlencoded) body the API reads: a private message of 1000
// UTF-16 units takes up to 12 KB percent-encoded, a caption of 800 less.
constexpr size_t kMaxFormBodyBytes = 64 * 1024;
// The most parts a multipart body may have (the HTTP library's own count).
constexpr size_t kMaxMultipartParts = 1024;

// ---- Tokens (OAuth.cpp) ----

// The life of an access token (the token reply's "expires_in") and of a refresh token, in seconds.
constexpr int64_t kAccessTokenSeconds = 90 * 86400;
constexpr int64_t kRefreshTokenSeconds = 2 * kAccessTokenSeconds;

// A signed-in session: its id and tokens (no refresh token for the client alone).
struct Session {
  std::string id, access, refresh;
};
// The person of an access token still good.
std::optional<int64_t> userOfAccessToken(Db& db, const std::string& token);
// Whether a token is one of the client alone still good (the client grant, for registration).
bool isClientToken(Db& db, const std::string& token);
// Opens a session (id: continues that one) for a person, or for the client alone.
Session openSession(Db& db, std::optional<int64_t> user, const std::string& id = "");
// Ends the session of an access token: every token of it stops working.
void closeSessionOf(Db& db, const std::string& accessToken);
// The token endpoint "/oauth/token".
void mountOAuth(httplib::Server& server, Db& db, const Options& options);
// The microblog service's web sign-in page "/2/oauth2/authorize" (WeiboPage.cpp).
void mountWeiboAuthorizePage(httplib::Server& server);
// The product's web pages the client links to (WebPages.cpp).
void mountWebPages(httplib::Server& server);
// WeChat's token exchange and profile read for the demo's WeChat person (WeChatApi.cpp).
void mountWeChatApi(httplib::Server& server);
// The pages of shared links, "/post/<id>" and "/audio/<id>" (PostPages.cpp).
void mountPostPages(httplib::Server& server, Db& db, const Options& options);
// The music service's catalogue "/music/catalogue.json" (MusicCatalogue.cpp).
void mountMusicCatalogue(httplib::Server& server, Db& db);

// Makes the picture of people who register without one, once per data folder.
void makeDefaultAvatar(Db& db, const Options& options);

// The stored file of a media key.
std::optional<MediaFile> findMedia(Db& db, const std::filesystem::path& dataDir, const std::string& key);

// The areas, one per file.
std::unique_ptr<Area> feedRoutes(Db& db, const Options& options);
std::unique_ptr<Area> postRoutes(Db& db, const Options& options);
std::unique_ptr<Area> messageRoutes(Db& db, const Options& options);
std::unique_ptr<Area> albumRoutes(Db& db, const Options& options);
std::unique_ptr<Area> giftRoutes(Db& db, const Options& options);
std::unique_ptr<Area> channelRoutes(Db& db, const Options& options);
std::unique_ptr<Area> peopleRoutes(Db& db, const Options& options);
std::unique_ptr<Area> accountRoutes(Db& db, const Options& options);
std::unique_ptr<Area> searchRoutes(Db& db, const Options& options);
std::unique_ptr<Area> sharingRoutes(Db& db, const Options& options);
std::unique_ptr<Area> appServiceRoutes(Db& db, const Options& options);

}  // namespace devserver

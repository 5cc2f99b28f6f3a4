// The local service's remaining routes, driven through the client's own models
// against the running program: album search, reports and a new order of an
// album's posts; what a person or a post received and the rankings; shares,
// invitations and the friends found through the networks and the address book.
// And the service's life: it ends with the process that started it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/Net/HTTPReadStream.h"
#include "Platform/Foundation/Json.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/DemoSignIn.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tools/devserver/Queries.h"

extern char** environ;

namespace {

using devservertest::DevServerProcess;
using devservertest::RawReply;

class DevServerExtras : public devservertest::ServiceSuite<8, 45, 7> {
 protected:
  // Signs in a demo account through the client's token request.
  void signIn(const std::string& mobile) {
    ASSERT_EQ(testsupport::signInDemo(mobile, 120, [] { return service().log(); }),
              mobile == "13800000001" ? "1001" : "1002");
  }

  // Loads through the delegate; answers whether it succeeded (the last code is caller_->lastCode()).
  template <class T>
  bool load(const std::shared_ptr<T>& model, bool more = false) {
    model->setDelegate(caller_);
    size_t before = caller_->reports(), failures = caller_->failures.size();
    model->loadWithIsLoadingMore(more);
    if (!waitForReports(*caller_, before + 1)) {
      std::string log = service().log();
      ADD_FAILURE() << model->className() << " never answered:\n"
                    << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
      return false;
    }
    return caller_->failures.size() == failures;
  }
  // Loads a model made with blocks; answers whether the success block ran.
  template <class T>
  bool loadWithBlocks(const std::shared_ptr<T>& model, const std::shared_ptr<int>& ok,
                      const std::shared_ptr<int>& bad) {
    int before = *ok + *bad, good = *ok;
    model->load();
    EXPECT_TRUE(waitFor([&] { return *ok + *bad > before; })) << "no block ran";
    return *ok > good;
  }

  static std::vector<std::string> q(const std::string& sql) { return service().query(sql); }
};

std::vector<std::string> personIdsOf(const std::vector<std::shared_ptr<QVRelationItem>>& items) {
  std::vector<std::string> ids;
  for (const auto& r : items) ids.push_back(r->personItem() ? r->personItem()->qvId().value_or("") : "-");
  return ids;
}

TEST_F(DevServerExtras, AlbumsAreFoundByAPartOfTheTitleReorderedAndReported) {
  signIn("13800000001");
  // A word of a seeded album's title finds that album, and every album the database matches.
  std::string title = q("SELECT title FROM albums ORDER BY id LIMIT 1").at(0);
  std::string word = title.substr(0, 6);  // two characters
  auto search = std::make_shared<WSQVSearchAlbumRequestModel>();
  search->setKeyword(" " + word + " ");
  ASSERT_TRUE(load(search)) << caller_->lastText();
  std::vector<std::string> found;
  for (const auto& a : search->albumItems()) found.push_back(a->qvId().value_or(""));
  std::vector<std::string> expected =
      q("SELECT a.id FROM albums a JOIN users u ON u.id=a.user_id WHERE instr(a.title,'" + word +
        "')>0 OR instr(a.summary,'" + word + "')>0 OR instr(u.name,'" + word +
        "')>0 ORDER BY a.create_time DESC,"
        " a.id DESC");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(found,
            std::vector<std::string>(expected.begin(), expected.begin() + std::min<size_t>(20, expected.size())));
  EXPECT_EQ(search->totalCount(), static_cast<int64_t>(expected.size()));
  search->setKeyword(std::string("没有这样的专辑"));
  ASSERT_TRUE(load(search));
  EXPECT_TRUE(search->albumItems().empty());
  EXPECT_EQ(search->totalCount(), 0);

  // A new album gets three posts in the order given; a later order replaces it.
  auto create = std::make_shared<WSQVAlbumCreateRequestModel>();
  create->setTitle(std::string("排序"));
  ASSERT_TRUE(load(create)) << caller_->lastText();
  std::string album = create->albumItem()->qvId().value_or("");
  std::vector<std::string> posts = q("SELECT id FROM posts WHERE deleted=0 ORDER BY id LIMIT 3");
  ASSERT_EQ(posts.size(), 3u);
  auto content = std::make_shared<WSQVAlbumUpdateContentRequestModel>();
  content->setAlbumId(album);
  content->setPostIds(std::vector<std::string>{posts[2], posts[0], posts[1]});
  ASSERT_TRUE(load(content)) << caller_->lastText();
  ASSERT_TRUE(content->albumItem());
  auto listed = std::make_shared<WSQVAlbumPostsRequestModel>();
  listed->setAlbumId(album);
  ASSERT_TRUE(load(listed));
  std::vector<std::string> order;
  for (const auto& p : listed->postItems()) order.push_back(p->qvId().value_or(""));
  EXPECT_EQ(order, (std::vector<std::string>{posts[2], posts[0], posts[1]}));
  content->setPostIds(std::vector<std::string>{posts[1]});
  ASSERT_TRUE(load(content));
  EXPECT_EQ(q("SELECT post_id FROM album_posts WHERE album_id=" + album), std::vector<std::string>{posts[1]});
  // An unknown post changes nothing; another person's album is not mine to change.
  content->setPostIds(std::vector<std::string>{posts[0], "1"});
  EXPECT_FALSE(load(content));
  EXPECT_EQ(caller_->lastCode(), 404);
  EXPECT_EQ(q("SELECT post_id FROM album_posts WHERE album_id=" + album), std::vector<std::string>{posts[1]});
  auto foreign = std::make_shared<WSQVAlbumUpdateContentRequestModel>();
  foreign->setAlbumId(q("SELECT MIN(id) FROM albums WHERE user_id<>1001").at(0));
  foreign->setPostIds(std::vector<std::string>{posts[0]});
  EXPECT_FALSE(load(foreign));
  EXPECT_EQ(caller_->lastCode(), 403);

  // A report is kept; an unknown album is 404.
  auto report = std::make_shared<WSQVReportAlbumRequestModel>();
  report->setAlbumId(q("SELECT MIN(id) FROM albums").at(0));
  report->setType(std::string("2"));
  ASSERT_TRUE(load(report)) << caller_->lastText();
  EXPECT_EQ(q("SELECT user_id || ':' || target || ':' || reason FROM reports WHERE kind='album'"),
            std::vector<std::string>{"1001:" + q("SELECT MIN(id) FROM albums").at(0) + ":2"});
  report->setAlbumId(std::string("999999"));
  EXPECT_FALSE(load(report));
  EXPECT_EQ(caller_->lastCode(), 404);
}

TEST_F(DevServerExtras, GiftsReceivedGiversAndRankingsFollowWhatWasSent) {
  signIn("13800000001");
  // 1001 gives 1003 three of the second gift (2 coins) and one of the fourth (10 coins).
  for (auto [gift, count] : {std::pair<const char*, const char*>{"2", "3"}, {"4", "1"}}) {
    auto send = std::make_shared<WSQVGiftSendRequestModel>();
    send->setGiftId(std::string(gift));
    send->setGiftCount(std::string(count));
    send->setPersonId(std::string("1003"));
    ASSERT_TRUE(load(send)) << caller_->lastText();
  }
  const std::string received =
      "SELECT s.gift_id, COUNT(*), SUM(g.price) FROM gift_sends s JOIN gifts g ON g.id=s.gift_id WHERE s.receiver=1003"
      " GROUP BY s.gift_id ORDER BY g.price DESC, s.gift_id";
  auto counts = std::make_shared<WSQVGiftGiftCountRequestModel>();
  counts->setPersonId(std::string("1003"));
  ASSERT_TRUE(load(counts)) << caller_->lastText();
  std::vector<std::string> lines;
  uint64_t total = 0;
  for (const auto& line : counts->giftIndexItems()) {
    lines.push_back(line->giftItem()->qvId().value_or("") + "|" + std::to_string(line->count()) + "|" +
                    std::to_string(line->price()));
    total += static_cast<uint64_t>(line->count());
  }
  EXPECT_EQ(lines, q(received));
  EXPECT_EQ(counts->giftCount(), total);
  EXPECT_EQ(counts->giftPrice(), std::stoull(q("SELECT SUM(g.price) FROM gift_sends s JOIN gifts g ON g.id=s.gift_id"
                                               " WHERE s.receiver=1003")
                                                 .at(0)));
  EXPECT_GE(counts->userRank(), 1);

  // Givers by value: 1001 is there with 16 coins (1,600 hundredths) at least, and is the visitor's own place.
  auto givers = std::make_shared<WSQVGiftUserPriceRequestModel>();
  givers->setPersonId(std::string("1003"));
  ASSERT_TRUE(load(givers));
  ASSERT_FALSE(givers->userIndexItems().empty());
  ASSERT_TRUE(givers->visitorRankIndexItem());
  EXPECT_EQ(givers->visitorRankIndexItem()->personItem()->qvId(), "1001");
  EXPECT_GE(givers->visitorRankIndexItem()->price(), 1600);
  for (size_t i = 1; i < givers->userIndexItems().size(); ++i) {
    EXPECT_GE(givers->userIndexItems()[i - 1]->price(), givers->userIndexItems()[i]->price());
    EXPECT_EQ(givers->userIndexItems()[i]->rank(), static_cast<int64_t>(i + 1));
  }
  EXPECT_EQ(givers->userCount(), givers->userIndexItems().size());

  // Givers of one gift, by count.
  auto ofOne = std::make_shared<WSQVGiftUserCountRequestModel>();
  ofOne->setPersonId(std::string("1003"));
  ofOne->setGiftId(std::string("2"));
  ASSERT_TRUE(load(ofOne));
  ASSERT_TRUE(ofOne->visitorRankIndexItem());
  EXPECT_GE(ofOne->visitorRankIndexItem()->count(), 3);

  // The week's wealth ranking holds what was just sent beside the gifts the demo gave in the week before it was
  // seeded; the all-time charm ranking is the database's.
  auto weekly = std::make_shared<WSQVGiftUserRankRequestModel>();
  weekly->setRequestOptions(2);
  ASSERT_TRUE(load(weekly)) << caller_->lastText();
  std::vector<std::string> weekGivers;
  for (const auto& line : weekly->userIndexItems()) weekGivers.push_back(line->personItem()->qvId().value_or(""));
  EXPECT_EQ(weekGivers, q("SELECT s.sender FROM gift_sends s JOIN gifts g ON g.id=s.gift_id WHERE s.create_time>="
                          "(CAST(strftime('%s','now') AS INTEGER)-7*86400)*1000 GROUP BY s.sender ORDER BY"
                          " SUM(g.price) DESC, COUNT(*) DESC, s.sender LIMIT 20"));
  EXPECT_NE(std::find(weekGivers.begin(), weekGivers.end(), "1001"), weekGivers.end());
  EXPECT_GT(weekGivers.size(), 1u) << "the demo's givers of the week";
  auto charm = std::make_shared<WSQVGiftUserRankRequestModel>();
  charm->setRequestOptions(0x30000);
  ASSERT_TRUE(load(charm));
  std::vector<std::string> ranked;
  for (const auto& line : charm->userIndexItems()) ranked.push_back(line->personItem()->qvId().value_or(""));
  std::vector<std::string> expected =
      q("SELECT s.receiver FROM gift_sends s JOIN gifts g ON g.id=s.gift_id GROUP BY s.receiver ORDER BY"
        " SUM(g.price) DESC, COUNT(*) DESC, s.receiver LIMIT 20");
  EXPECT_EQ(ranked, expected);

  // A post that is not there.
  auto missing = std::make_shared<WSQVGiftUserPriceRequestModel>();
  missing->setPostId(std::string("1"));
  EXPECT_FALSE(load(missing));
  EXPECT_EQ(caller_->lastCode(), 404);
}

TEST_F(DevServerExtras, SharesInvitationsAndFriendsThroughTheNetworksAndTheAddressBook) {
  signIn("13800000001");  // bound to the microblog, not to QQ
  auto ok = std::make_shared<int>(0), bad = std::make_shared<int>(0);
  auto succeeded = [ok] { ++*ok; };
  auto failed = [bad] { ++*bad; };
  const std::string post = q("SELECT MAX(id) FROM posts").at(0);
  const std::string album = q("SELECT MIN(id) FROM albums").at(0);

  auto share = WSQVShareBaseRequestModel::shareRequestModelWithPlatform(2, "QVPostItem", post, std::string("听听"),
                                                                        succeeded, failed);
  EXPECT_TRUE(loadWithBlocks(share, ok, bad));
  auto albumShare = WSQVShareBaseRequestModel::shareRequestModelWithPlatform(2, "QVAlbumItem", album,
                                                                             std::string("专辑"), succeeded, failed);
  EXPECT_TRUE(loadWithBlocks(albumShare, ok, bad));
  auto qq = WSQVShareBaseRequestModel::shareRequestModelWithPlatform(16, "QVPostItem", post, std::string("x"),
                                                                     succeeded, failed);
  EXPECT_FALSE(loadWithBlocks(qq, ok, bad)) << "not bound to QQ";
  EXPECT_EQ(q("SELECT network || ':' || kind || ':' || item || ':' || message FROM shares ORDER BY id"),
            (std::vector<std::string>{"sina:post:" + post + ":听听", "sina:album:" + album + ":专辑"}));

  // The microblog friends who are not members, as the database holds them; two are invited.
  auto external = std::make_shared<WSQVRecommendSinaExternalRequestModel>();
  ASSERT_TRUE(load(external)) << caller_->lastText();
  std::vector<std::string> openIds;
  for (const auto& p : external->externalPersonItems()) {
    EXPECT_EQ(p->type(), 2);
    openIds.push_back(p->qvId().value_or(""));
  }
  EXPECT_EQ(openIds,
            q("SELECT open_id FROM outside_friends WHERE grant_type='weibo' AND user_id IS NULL ORDER BY open_id"));
  ASSERT_GE(openIds.size(), 2u);
  auto invite = std::make_shared<WSQVInviteRequestModel>();
  invite->initWithPlatformContentUserIds(2, std::string("来听"), std::vector<std::string>{openIds[0], openIds[1]},
                                         succeeded, failed);
  EXPECT_TRUE(loadWithBlocks(invite, ok, bad));
  EXPECT_EQ(q("SELECT invitee FROM invites WHERE user_id=1001 AND network='weibo' ORDER BY invitee"),
            (std::vector<std::string>{openIds[0], openIds[1]}));
  auto stranger = std::make_shared<WSQVInviteRequestModel>();
  stranger->initWithPlatformContentUserIds(2, std::string("来听"), std::vector<std::string>{"nobody"}, succeeded,
                                           failed);
  EXPECT_FALSE(loadWithBlocks(stranger, ok, bad));

  // Members among the microblog friends: those not followed yet, or all of them.
  std::vector<std::string> members =
      q("SELECT user_id FROM outside_friends WHERE grant_type='weibo' AND user_id IS NOT NULL AND user_id<>1001"
        " ORDER BY user_id");
  ASSERT_FALSE(members.empty());
  auto internal = std::make_shared<WSQVRecommendSinaInternalRequestModel>();
  internal->setIncludeAlreadyFollowed(true);
  ASSERT_TRUE(load(internal)) << caller_->lastText();
  EXPECT_EQ(personIdsOf(internal->relationItems()), members);
  internal->setIncludeAlreadyFollowed(false);
  ASSERT_TRUE(load(internal));
  EXPECT_EQ(personIdsOf(internal->relationItems()),
            q("SELECT user_id FROM outside_friends WHERE grant_type='weibo' AND user_id IS NOT NULL AND user_id<>1001"
              " AND user_id NOT IN (SELECT followee FROM follows WHERE follower=1001) ORDER BY user_id"));

  // The address book over the URL connection: the second demo account's number, written
  // as people write numbers, makes that person a member among the contacts.
  auto book = std::make_shared<WSQVHTTPSUploadAddressBookRequestModel>(succeeded, failed);
  book->setPhoneNumbers(std::vector<std::string>{"+86 138-0000-0002", "妈妈", "13900001003"});
  EXPECT_TRUE(loadWithBlocks(book, ok, bad));
  EXPECT_EQ(q("SELECT mobile FROM contacts WHERE user_id=1001 ORDER BY mobile"),
            (std::vector<std::string>{"13800000002", "13900001003"}));
  auto contacts = std::make_shared<WSQVRecommendMobileInternalRequestModel>();
  contacts->setIncludeAlreadyFollowed(true);
  ASSERT_TRUE(load(contacts)) << caller_->lastText();
  EXPECT_EQ(personIdsOf(contacts->relationItems()), (std::vector<std::string>{"1002", "1004"}));
  auto delta = std::make_shared<WSQVHTTPSUploadAddressBookDiffRequestModel>(succeeded, failed);
  delta->setDeletePhoneNumbers(std::vector<std::string>{"13800000002"});
  EXPECT_TRUE(loadWithBlocks(delta, ok, bad));
  ASSERT_TRUE(load(contacts));
  EXPECT_EQ(personIdsOf(contacts->relationItems()), std::vector<std::string>{"1004"});
  // The first family's upload of the whole book replaces it.
  auto whole = std::make_shared<WSQVUploadAddressBookRequestModel>();
  whole->setPhoneNumbers(std::vector<std::string>{"138 0000 0002"});
  ASSERT_TRUE(load(whole)) << caller_->lastText();
  EXPECT_EQ(q("SELECT mobile FROM contacts WHERE user_id=1001"), std::vector<std::string>{"13800000002"});

  // The numbers not to invite: the members' of the book (no other member's
  // number is told), then those invited by text message, each a dictionary
  // of the number; the invited member sees who invited them.
  auto invited = std::make_shared<WSQVBaseInviteMobileRequestModel>();
  auto numbersOf = [&] {
    std::vector<std::string> numbers;
    for (const auto& n : invited->mobileNumbers()) numbers.push_back(n["mobile"].string());
    return numbers;
  };
  ASSERT_TRUE(load(invited));
  EXPECT_EQ(numbersOf(), std::vector<std::string>{"13800000002"});
  auto sms = std::make_shared<WSQVInviteABFriendRequestModel>();
  sms->setInvitee(std::vector<std::string>{"138 0000 0002", "13912345678"});
  ASSERT_TRUE(load(sms)) << caller_->lastText();
  ASSERT_TRUE(load(invited));
  EXPECT_EQ(numbersOf(), (std::vector<std::string>{"13800000002", "13912345678"}));
  signIn("13800000002");
  auto inviters = std::make_shared<WSQVRecommendInvitersRequestModel>();
  ASSERT_TRUE(load(inviters)) << caller_->lastText();
  EXPECT_EQ(personIdsOf(inviters->relationItems()), std::vector<std::string>{"1001"});
  // 1002 is bound to QQ: its weibo lists are refused, its QQ members are there.
  auto notBound = std::make_shared<WSQVRecommendSinaExternalFriendRequestModel>();
  EXPECT_FALSE(load(notBound));
  EXPECT_EQ(caller_->lastCode(), 403);
  auto qqMembers = std::make_shared<WSQVRecommendQQWeiboInternalRequestModel>();
  qqMembers->setIncludeAlreadyFollowed(true);
  ASSERT_TRUE(load(qqMembers)) << caller_->lastText();
  EXPECT_EQ(personIdsOf(qqMembers->relationItems()),
            q("SELECT user_id FROM outside_friends WHERE grant_type='qqconnect' AND user_id IS NOT NULL AND"
              " user_id<>1002 ORDER BY user_id"));
}

// Raw requests the models would not send: the error envelope with the right code.
TEST_F(DevServerExtras, BadInputGetsTheErrorEnvelope) {
  signIn("13800000001");
  std::string token = *WSQVAccountItem::getInstance()->accessToken();
  struct Raw {
    const char* method;
    std::string target;
    std::string body;
    const char* contentType;
    int status;
    int code;
  };
  const std::string multipart = "multipart/form-data; boundary=b";
  auto part = [](const char* name, const std::string& content) {
    return std::string("--b\r\nContent-Disposition: form-data; name=\"") + name +
           "\"; filename=\"file\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--b--\r\n";
  };
  const std::string auth = "access_token=" + token;
  const std::vector<Raw> raws = {
      {"GET", "/api/v2/gift/user/giftcount?" + auth, "", "", 200, 400},
      {"GET", "/api/v2/gift/user/giftcount?user=42&" + auth, "", "", 200, 404},
      {"GET", "/api/v2/gift/post/gift/usercount?post=" + q("SELECT MAX(id) FROM posts").at(0) + "&gift=99&" + auth, "",
       "", 200, 404},
      {"GET", "/api/v2/gift/user/rank/send/yearly", "", "", 404, 404},
      {"GET", "/api/v2/search/album?keyword=%20&" + auth, "", "", 200, 400},
      {"GET", "/api/v2/search/album?keyword=x", "", "", 401, 401},
      {"POST", "/api/v1/report/album?" + auth, "id=1&type=spam", "application/x-www-form-urlencoded", 200, 400},
      {"POST", "/api/v1/mobile/contact?" + auth, part("contact", "[\"138\", 5]"), multipart.c_str(), 200, 400},
      {"POST", "/api/v1/mobile/contact?" + auth, part("contact", "{\"contact\":[\"138"), multipart.c_str(), 200, 400},
      {"POST", "/api/v1/mobile/contact/delta?" + auth, part("other", "[]"), multipart.c_str(), 200, 400},
      {"POST", "/api/v1/invite/create?" + auth, "type=mobile&invitee=abc", "application/x-www-form-urlencoded", 200,
       400},
      {"POST", "/api/v1/proxy/common?" + auth + "&text=t&connectType=Myspace", "", "application/x-www-form-urlencoded",
       200, 400},
      {"POST", "/api/v1/proxy/common?" + auth + "&text=t&connectType=QZone", "", "application/x-www-form-urlencoded",
       200, 403},
      {"POST", "/api/v1/proxy/sina/common?" + auth, "text=t&imageUrl=file:///etc/passwd",
       "application/x-www-form-urlencoded", 200, 400},
      {"GET", "/api/v2/recommend/sina/internal?included=maybe&" + auth, "", "", 200, 400},
  };
  httplib::Client client("127.0.0.1", service().httpPort());
  for (const auto& raw : raws) {
    SCOPED_TRACE(std::string(raw.method) + " " + raw.target);
    httplib::Result res = std::string(raw.method) == "GET" ? client.Get(raw.target.c_str())
                                                           : client.Post(raw.target.c_str(), raw.body, raw.contentType);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, raw.status);
    fnd::Value body = fnd::parseJson(res->body);
    ASSERT_TRUE(body.isDict()) << res->body;
    EXPECT_EQ(body["meta"]["status"].int64Value(), raw.code) << res->body;
  }
  // Nothing of the above was kept.
  EXPECT_EQ(q("SELECT COUNT(*) FROM invites WHERE network='mobile' AND invitee='abc'"), std::vector<std::string>{"0"});
  EXPECT_EQ(q("SELECT COUNT(*) FROM shares WHERE kind IN ('update','common')"), std::vector<std::string>{"0"});
}

// ---- The service's life ----

// The directory of a run, removed at the end.
struct LifeDir {
  std::string path;
  LifeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ruxi-devserver-life-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~LifeDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::string readAll(const std::string& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text;
}

// Waits (bounded, real time) until the process, a child of this one, has ended; its wait status.
std::optional<int> reapWithin(pid_t pid, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// A handler's writes are one transaction: a request that fails half-way
// leaves nothing of what it wrote, and no one ever sees half of a request.
TEST_F(DevServerExtras, EveryHandlersWritesAreOneTransaction) {
  using devservertest::RawApi;
  RawApi a = devservertest::demoApi(service().httpPort(), "13800000002");
  ASSERT_FALSE(a.token().empty());

  // Pinning two channels of which the second is not subscribed: refused, and the
  // first one is not pinned either.
  ASSERT_EQ(a.post("/api/v1/tag/subscribe", {{"tag", "1"}}).code(), 200);
  ASSERT_TRUE(service().execute("DELETE FROM tag_subscriptions WHERE user_id=1002 AND tag_id=2"));
  RawReply pinned = a.post("/api/v1/tag/subscribe/top", {{"tag", "1"}, {"tag", "2"}});
  EXPECT_EQ(pinned.code(), 400) << pinned.body.description();
  EXPECT_EQ(q("SELECT top FROM tag_subscriptions WHERE user_id=1002 AND tag_id=1"), std::vector<std::string>{"0"});

  // A gift of 9,999 roses (one coin, 100 hundredths, each) watched from beside the service: the coins
  // paid and the gifts recorded change together, never one without the other.
  ASSERT_TRUE(service().execute("INSERT OR REPLACE INTO coins(user_id, balance) VALUES(1002, 2000000)"));
  const std::string post = q("SELECT MIN(id) FROM posts WHERE user_id<>1002 AND deleted=0").at(0);
  const int64_t sentBefore = std::stoll(q("SELECT COUNT(*) FROM gift_sends WHERE sender=1002").at(0));
  sqlite3* reader = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2((service().dataDir() + "/devserver.sqlite").c_str(), &reader, SQLITE_OPEN_READWRITE, nullptr),
      SQLITE_OK);
  sqlite3_busy_timeout(reader, 10000);
  sqlite3_stmt* look = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader,
                               "SELECT (SELECT balance FROM coins WHERE user_id=1002), (SELECT COUNT(*) FROM"
                               " gift_sends WHERE sender=1002)",
                               -1, &look, nullptr),
            SQLITE_OK);
  std::atomic<bool> sent{false};
  RawReply gift;
  std::thread sender([&] {
    gift = a.post("/api/v2/gift/send", {{"gift", "1"}, {"count", "9999"}, {"post", post}});
    sent = true;
  });
  std::set<std::pair<int64_t, int64_t>> seen;
  while (!sent) {
    if (sqlite3_step(look) == SQLITE_ROW) seen.insert({sqlite3_column_int64(look, 0), sqlite3_column_int64(look, 1)});
    sqlite3_reset(look);
  }
  sender.join();
  sqlite3_finalize(look);
  sqlite3_close(reader);
  EXPECT_EQ(gift.code(), 200) << gift.body.description();
  EXPECT_EQ(gift.body["response"]["balance"].int64Value(), 2000000 - 999900);
  const std::set<std::pair<int64_t, int64_t>> states = {{2000000, sentBefore}, {2000000 - 999900, sentBefore + 9999}};
  std::vector<std::pair<int64_t, int64_t>> halves;
  for (const auto& state : seen) {
    if (!states.count(state)) halves.push_back(state);
  }
  EXPECT_TRUE(halves.empty()) << halves.size() << " half states seen, as: balance " << halves.front().first << " with "
                              << halves.front().second - sentBefore << " gifts recorded";
}

// Each person of a conversation deletes their own view of it: a deleted
// message or conversation stays with the other, and a new message starts the
// conversation again for the one who deleted it.
TEST_F(DevServerExtras, DeletingAPrivateMessageOrConversationDeletesOnlyTheDeletersView) {
  using devservertest::RawApi;
  RawApi a = devservertest::demoApi(service().httpPort(), "13800000001");
  RawApi b = devservertest::demoApi(service().httpPort(), "13800000002");
  ASSERT_FALSE(a.token().empty());
  ASSERT_FALSE(b.token().empty());
  auto send = [](RawApi& from, const char* to, const char* text) {
    RawReply r = from.post("/api/v1/inbox/session/message", {{"user", to}, {"message", text}});
    EXPECT_EQ(r.code(), 200) << r.body.description();
    return r.body["response"]["id"].string();
  };
  auto conversation = [](RawApi& who, const char* peer) {
    RawReply r = who.get(std::string("/api/v2/inbox/session/messages?count=200&user=") + peer);
    EXPECT_EQ(r.code(), 200);
    std::vector<std::string> texts;
    const fnd::Value& list = r.body["response"]["pmsgs"]["list"];
    for (size_t i = 0; i < list.count(); ++i) texts.push_back(list[i]["msg"].string());
    return texts;
  };
  auto peers = [](RawApi& who) {
    RawReply r = who.get("/api/v2/inbox/sessions?count=200");
    EXPECT_EQ(r.code(), 200);
    std::vector<std::string> ids;
    const fnd::Value& list = r.body["response"]["sessions"]["list"];
    for (size_t i = 0; i < list.count(); ++i) ids.push_back(list[i]["id"].string());
    return ids;
  };
  auto has = [](const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };

  std::string first = send(a, "1002", "第一条");
  send(b, "1001", "第二条");
  // A deletes the first message: gone for A, still there for B.
  EXPECT_EQ(a.post("/api/v1/inbox/session/message/delete", {{"message", first}}).code(), 200);
  EXPECT_FALSE(has(conversation(a, "1002"), "第一条"));
  EXPECT_TRUE(has(conversation(a, "1002"), "第二条"));
  EXPECT_TRUE(has(conversation(b, "1001"), "第一条"));
  // Deleting it again is deleting nothing.
  EXPECT_EQ(a.post("/api/v1/inbox/session/message/delete", {{"message", first}}).code(), 404);

  // B deletes the whole conversation: gone for B, A keeps it (but for what A deleted).
  EXPECT_EQ(b.post("/api/v1/inbox/session/delete", {{"user", "1001"}}).code(), 200);
  EXPECT_TRUE(conversation(b, "1001").empty());
  EXPECT_FALSE(has(peers(b), "1001"));
  EXPECT_TRUE(has(peers(a), "1002"));
  EXPECT_TRUE(has(conversation(a, "1002"), "第二条"));
  // A message both deleted is gone from the database.
  EXPECT_TRUE(q("SELECT id FROM messages WHERE id=" + first).empty());

  // A new message comes back to B alone, without what B deleted.
  send(a, "1002", "第三条");
  EXPECT_EQ(conversation(b, "1001"), std::vector<std::string>{"第三条"});
  EXPECT_TRUE(has(peers(b), "1001"));
}

// A poll of a conversation with nothing unread only reads: it answers while
// another holds the database's write lock, which a write of the service would
// wait for. Once a message is unread, reading the conversation marks it read.
TEST_F(DevServerExtras, AConversationPollWithNothingNewWaitsForNoWriter) {
  using devservertest::RawApi;
  RawApi a = devservertest::demoApi(service().httpPort(), "13800000001");
  RawApi b = devservertest::demoApi(service().httpPort(), "13800000002");
  ASSERT_FALSE(a.token().empty() || b.token().empty());
  ASSERT_EQ(a.post("/api/v1/inbox/session/message", {{"user", "1002"}, {"message", "轮询"}}).code(), 200);
  auto newest = [&] {
    RawReply r = b.get("/api/v2/inbox/session/messages?count=5&user=1001");
    EXPECT_EQ(r.code(), 200) << r.body.description();
    return r.body["response"]["pmsgs"]["list"][0]["msg"].string();
  };
  const std::string unread = "SELECT COUNT(*) FROM messages WHERE sender=1001 AND receiver=1002 AND unread=1";
  EXPECT_EQ(q(unread), std::vector<std::string>{"1"});
  EXPECT_EQ(newest(), "轮询");
  EXPECT_EQ(q(unread), std::vector<std::string>{"0"});

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((service().dataDir() + "/devserver.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 10000);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  EXPECT_EQ(newest(), "轮询");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// A private message may hold what the client lets through: 1000 UTF-16 units,
// whatever their bytes (three per Chinese character, four per emoji, which count
// two). 1000 Chinese characters take 9000 bytes percent-encoded: form bodies
// are read up to 64 KB (the HTTP library alone stops at 8 KB); a larger one is
// refused with 413 and the connection still serves the next request.
TEST_F(DevServerExtras, PrivateMessageLengthIsCountedInUtf16Units) {
  using devservertest::RawApi;
  RawApi a = devservertest::demoApi(service().httpPort(), "13800000001");
  ASSERT_FALSE(a.token().empty());
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string text;
    int code;
  } cases[] = {{repeat("字", 700), 200},       {repeat("字", 1000), 200},
               {repeat("字", 999) + "😀", 400}, {repeat("字", 1001), 400},
               {repeat("😀", 500), 200},        {repeat("😀", 500) + "a", 400},
               {repeat("a", 1000), 200},       {repeat("a", 1001), 400},
               {repeat("字", 8000), 413},      {"在吗", 200}};
  for (const auto& c : cases) {
    RawReply r = a.post("/api/v1/inbox/session/message", {{"user", "1002"}, {"message", c.text}});
    EXPECT_EQ(r.code(), c.code) << c.text.size() << " bytes";
    if (c.code == 200) {
      EXPECT_EQ(r.body["response"]["msg"].string(), c.text) << c.text.size() << " bytes";
    }
    if (c.code == 413) {
      EXPECT_EQ(r.status, 413);
    }
  }
}

// A message's kind is kept apart from its text: a text that starts the way the
// service once marked pictures ("image:<key>") stays text, and a picture sent as
// one comes back as a picture.
TEST_F(DevServerExtras, ATextLikeAPicturesKeyStaysTextAndAPictureStaysAPicture) {
  using devservertest::RawApi;
  RawApi a = devservertest::demoApi(service().httpPort(), "13800000001");
  RawApi b = devservertest::demoApi(service().httpPort(), "13800000002");
  ASSERT_FALSE(a.token().empty());
  RawReply text = a.post("/api/v1/inbox/session/message", {{"user", "1002"}, {"message", "image:image_0001"}});
  ASSERT_EQ(text.code(), 200) << text.body.description();
  EXPECT_EQ(text.body["response"]["type"].string(), "text");
  EXPECT_EQ(text.body["response"]["msg"].string(), "image:image_0001");
  std::string photo;
  for (const auto& entry : std::filesystem::directory_iterator(service().dataDir() + "/media/img")) {
    std::ifstream in(entry.path(), std::ios::binary);
    photo.assign(std::istreambuf_iterator<char>(in), {});
    break;
  }
  ASSERT_FALSE(photo.empty());
  RawReply picture =
      a.postParts("/api/v1/inbox/session/image", {{"user", "1002", "", ""}, {"image", photo, "p.jpg", "image/jpeg"}});
  ASSERT_EQ(picture.code(), 200) << picture.body.description();
  EXPECT_EQ(picture.body["response"]["type"].string(), "image");
  EXPECT_FALSE(picture.body["response"]["image"]["key"].string().empty());
  // The receiver reads both as they were sent, newest first.
  RawReply read = b.get("/api/v2/inbox/session/messages?count=2&user=1001");
  const fnd::Value& list = read.body["response"]["pmsgs"]["list"];
  ASSERT_EQ(list.count(), 2u) << read.body.description();
  EXPECT_EQ(list[0]["type"].string(), "image");
  EXPECT_EQ(list[1]["type"].string(), "text");
  EXPECT_EQ(list[1]["msg"].string(), "image:image_0001");
}

// A short-lived shell starts the service in the background with the option and
// then waits (or leaves at once); the test, as the orphans' new parent, sees the
// service end once the shell is gone.
TEST(DevServerLife, TheServiceEndsWithTheProcessThatStartedIt) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct Case {
    const char* name;
    const char* script;  // $1 pid file, the service's command line after it
    bool listens;        // the service comes up before the shell goes
  };
  const std::vector<Case> cases = {
      // Killed while the service runs: the kernel's signal ends it, cleanly.
      {"killed", "pidfile=$1; shift; \"$@\" --exit-with-parent & echo $! >\"$pidfile\"; wait", true},
      // Gone before the service started: it does not serve at all. (The background
      // shell starts it only once the first shell has ended and been reaped.)
      {"gone first",
       "pidfile=$1; shift; parent=$$; (while kill -0 $parent 2>/dev/null; do :; done;"
       " exec \"$@\" --exit-with-parent=$parent) & echo $! >\"$pidfile\"; exit 0",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LifeDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string pidFile = dir.path + "/pid", portFile = dir.path + "/ports";
    std::vector<std::string> argv = {"/bin/sh",     "-c",
                                     c.script,      "sh",
                                     pidFile,       testsupport::devServerProgramPath(),
                                     "--data",      dir.path + "/data",
                                     "--port",      "0",
                                     "--port-file", portFile,
                                     "--people",    "3",
                                     "--posts",     "1",
                                     "--seed",      "5",
                                     "--quiet"};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t shell = 0;
    ASSERT_EQ(posix_spawn(&shell, "/bin/sh", nullptr, nullptr, args.data(), environ), 0);
    // The service's id, and (when it is to listen) its port.
    pid_t service = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string text = readAll(pidFile);
      if (!text.empty() && text.back() == '\n') service = static_cast<pid_t>(std::stol(text));
      if (service > 0 && (!c.listens || !readAll(portFile).empty())) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(service, 0);
    if (c.listens) {
      ASSERT_FALSE(readAll(portFile).empty()) << "the service did not come up";
      ::kill(shell, SIGKILL);
    }
    ASSERT_TRUE(reapWithin(shell, std::chrono::seconds(60)));
    std::optional<int> status = reapWithin(service, std::chrono::seconds(60));
    if (!status) ::kill(service, SIGKILL), reapWithin(service, std::chrono::seconds(10));
    ASSERT_TRUE(status) << "the service outlived the process that started it";
    // It ended by itself (its signal handler, or the check at start), not by a kill.
    EXPECT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The static-file host's background loops: music the engine's reader and
// ffprobe both read as 8 s of 16-bit mono PCM at 16 kHz, fetched by the
// client's resource loader over TLS (the service's own certificate as an added
// root) into the download folder; a name the host does not serve fails and
// leaves no file.
TEST_F(DevServerExtras, TheStaticHostServesTheBackgroundLoopsTheLoaderFetches) {
  httplib::Client plain("127.0.0.1", service().httpPort());
  auto happy = plain.Get("/lib/audio/happy.caf");
  ASSERT_TRUE(happy);
  ASSERT_EQ(happy->status, 200);
  EXPECT_EQ(happy->get_header_value("Content-Type"), "audio/x-caf");
  auto missing = plain.Get("/lib/audio/nosuch.caf");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);

  testsupport::TempDir dir;
  const std::vector<std::string> names = {"fm", "happy", "relax", "hiphop"};
  std::set<std::string> bodies;
  for (const auto& name : names) {
    auto reply = plain.Get(("/lib/audio/" + name + ".caf").c_str());
    ASSERT_TRUE(reply && reply->status == 200) << name;
    bodies.insert(reply->body);
    const std::string path = dir.file(name + ".caf");
    {
      std::ofstream out(path, std::ios::binary);
      out << reply->body;
    }
    std::string probe;
    FILE* pipe = ::popen(("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels "
                          "-show_entries format=duration -of default=nw=1:nk=1 '" +
                          path + "'")
                             .c_str(),
                         "r");
    ASSERT_NE(pipe, nullptr);
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) probe += buf;
    ::pclose(pipe);
    char codec[32] = {};
    int rate = 0, channels = 0;
    double seconds = 0;
    ASSERT_EQ(std::sscanf(probe.c_str(), "%31s %d %d %lf", codec, &rate, &channels, &seconds), 4) << name << probe;
    EXPECT_STREQ(codec, "pcm_s16le") << name;
    EXPECT_EQ(rate, 16000) << name;
    EXPECT_EQ(channels, 1) << name;
    EXPECT_DOUBLE_EQ(seconds, 8.0) << name;
    std::unique_ptr<media::AudioFile> file;
    ASSERT_EQ(media::AudioFile::open(path, &file), media::kNoErr) << name;
    EXPECT_TRUE(file->dataFormat().isPCM16());
    EXPECT_EQ(file->packetCount(), 128000u) << name;
    // Music, not silence: samples reach about half of full scale.
    std::vector<int16_t> samples(128000);
    uint32_t bytes = 256000, packets = 128000;
    ASSERT_EQ(file->readPackets(&bytes, nullptr, 0, &packets, samples.data()), media::kNoErr);
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_NEAR(peak, 16384, 200) << name;
  }
  EXPECT_EQ(bodies.size(), names.size()) << "four different loops";

  // The client's loader over TLS, trusting the service's certificate.
  const auto ca = fnd::FileManager::readFile(service().dataDir() + "/tls/ca.der");
  ASSERT_TRUE(ca);
  net::setAdditionalSystemRootsForTesting({*ca});
  setWSStaticHost(host(true));
  EXPECT_EQ(kWS_StaticOrigin(), "https://" + host(true));
  const std::string dest =
      QVAudioFilterProvider::localPathForDownloadableBuildinFilterWithFilterName("HipHop").value_or("");
  int ok = 0, failed = 0;
  QVResourceLoader::loadAudioFilterWithNameDestFilePathSuccessFailure(
      "HipHop", dest, [&](const fnd::Bytes&) { ++ok; }, [&] { ++failed; });
  ASSERT_TRUE(waitFor([&] { return ok + failed > 0; }));
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(readAll(dest), plain.Get("/lib/audio/hiphop.caf")->body);
  EXPECT_NE(service().log().find("https GET /lib/audio/hiphop.caf"), std::string::npos);

  // A loop the host does not have: a failure, and no file passes for a loop.
  const std::string none =
      QVAudioFilterProvider::localPathForDownloadableBuildinFilterWithFilterName("Rain").value_or("");
  QVResourceLoader::loadAudioFilterWithNameDestFilePathSuccessFailure(
      "Rain", none, [&](const fnd::Bytes&) { ++ok; }, [&] { ++failed; });
  ASSERT_TRUE(waitFor([&] { return ok + failed > 1; }));
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(fnd::FileManager::fileExists(none));
  setWSStaticHost("");
  net::setAdditionalSystemRootsForTesting({});
}

// The queries a poll, a conversation, the session list and every person and
// post block run look rows up by index: none reads a whole table of messages,
// gifts, likes or anything else, so their cost follows what is asked, not
// everything stored. Each is explained on the service's own seeded database.
TEST_F(DevServerExtras, TheMessageGiftAndLikeQueriesSearchByIndex) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((service().dataDir() + "/devserver.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_busy_timeout(db, 10000);
  const struct {
    const char* name;
    const char* sql;
  } queries[] = {
      {"conversation", devserver::sql::kConversationPage},
      {"conversation's place", devserver::sql::kConversationPlace},
      {"sessions", devserver::sql::kSessionsPage},
      {"session's place", devserver::sql::kSessionPlace},
      {"last unread", devserver::sql::kLastUnread},
      {"session's unread", devserver::sql::kSessionUnread},
      {"marking read", devserver::sql::kMarkRead},
      {"unread private messages", devserver::sql::kUnreadPrivate},
      {"gifts received", devserver::sql::kReceivedGifts},
      {"person", devserver::sql::kPersonFull},
      {"post", devserver::sql::kPost},
  };
  for (const auto& query : queries) {
    SCOPED_TRACE(query.name);
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, (std::string("EXPLAIN QUERY PLAN ") + query.sql).c_str(), -1, &plan, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    for (int i = 1; i <= sqlite3_bind_parameter_count(plan); ++i) sqlite3_bind_int64(plan, i, 1000 + i);
    std::string steps;
    int searches = 0;
    while (sqlite3_step(plan) == SQLITE_ROW) {
      const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
      steps += detail + "\n";
      if (detail.rfind("SEARCH ", 0) == 0) ++searches;
      // A scan of a subquery's few rows is fine; a scan of a table is not,
      // unless it walks an index.
      const bool tableScan = detail.rfind("SCAN ", 0) == 0 && detail.rfind("SCAN (", 0) != 0 &&
                             detail.find("USING INDEX") == std::string::npos &&
                             detail.find("USING COVERING INDEX") == std::string::npos;
      EXPECT_FALSE(tableScan) << detail;
    }
    sqlite3_finalize(plan);
    EXPECT_GT(searches, 0) << steps;
  }
  sqlite3_close(db);
}

}  // namespace

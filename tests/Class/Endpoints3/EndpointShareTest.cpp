// Sharing, invitations and friend import: the share factory and the paths the
// network codes choose (none for an unknown code: 802, nothing sent), the
// update announcement's "connectType" pairs, the invitation forms, the friend
// lists, and the address-book uploads, whose multipart bodies are compared
// byte for byte and read by python's email parser.
#include <gtest/gtest.h>

#include <random>

#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Services/AddressBook.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace endpointtest;

namespace {

// Checks what the share, invitation, friend-list and address-book models send, which paths the
// network codes lead to, and how replies and failures are reported. Models made with blocks are
// run through loadWithBlocks(), which waits on the counters raised by succeeded() and failed();
// the others use loadAndWait() and caller_. Several tests write to the process-wide user settings
// or the address book before a load, so the fixture puts these back after each test. The failure
// counter starts at zero for each test and is not reset within it, so later checks build on
// earlier loads.
class Share : public EndpointFixture {
 protected:
  void TearDown() override {
    // The settings are a singleton and outlive the fixture; a flag left on would change the
    // network list of a later announcement. The templates are not cleared here: the announcement
    // test does that itself.
    auto settings = WSQVUserSettings::getInstance();
    settings->setConnectedToSina(false);
    settings->setConnectedToTencent(false);
    settings->setConnectedToWechat(false);
    // Undoes the bandwidth set by the timeout test, which would otherwise lengthen the timeouts of
    // later uploads.
    settings->setConstantItem(nullptr);
    svc::AddressBook::resetForTesting();
    // The base fixture is taken down last, after the state set by these tests is gone.
    EndpointFixture::TearDown();
  }
  // Runs a model made with blocks until one of them ran.
  template <class M>
  bool loadWithBlocks(const std::shared_ptr<M>& m) {
    // Compares with the count at the start, so the function can be called many times in one test
    // without resetting anything.
    int before = blockReports_;
    m->load();
    // Returns as soon as either block ran. True therefore means "reported", not "succeeded", and
    // callers check blockFailures_ themselves.
    bool done = fnd::RunLoop::main().runUntil([&] { return blockReports_ > before; }, 60);
    // Runs what is still queued, so that work following the block is done before the caller looks
    // at the counters.
    fnd::RunLoop::main().drain();
    return done;
  }
  // The block captures the fixture, so a model must not report after its test has ended. Both
  // blocks also raise blockReports_, which is what loadWithBlocks() waits for.
  WSQVRequestModelHandler::Block succeeded() {
    return [this] { ++blockReports_, ++blockSuccesses_; };
  }
  WSQVRequestModelHandler::Block failed() {
    return [this] { ++blockReports_, ++blockFailures_; };
  }
  int blockReports_ = 0;
  int blockSuccesses_ = 0;
  int blockFailures_ = 0;
};

TEST_F(Share, TheShareFactoryMapsClassAndCodeToAPath) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  struct Case {
    const char* itemClass;
    int64_t code;
    const char* path;  // nullptr: no model
    const char* itemKey;
  };
  // The item class picks the model and the form key, the code picks the network: 2 for sina, 8 for
  // qqweibo, 16 for qqspace. The last two rows pair known codes with classes that have no share
  // model.
  const std::vector<Case> cases = {
      {"QVPostItem", 16, "v1/proxy/qqspace/share", "post"},
      {"QVPostItem", 8, "v1/proxy/qqweibo/share", "post"},
      {"QVPostItem", 2, "v1/proxy/sina/share", "post"},
      {"QVAlbumItem", 16, "v1/proxy/album/qqspace/share", "album"},
      {"QVAlbumItem", 8, "v1/proxy/album/qqweibo/share", "album"},
      {"QVAlbumItem", 2, "v1/proxy/album/sina/share", "album"},
      {"QVTagItem", 2, nullptr, nullptr},
      {"QVPostFeedItem", 16, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.itemClass) + " " + std::to_string(c.code));
    // The space in the id and the ampersand in the message would break the form if they were not
    // encoded; both are compared after decoding below.
    auto m = WSQVShareBaseRequestModel::shareRequestModelWithPlatform(c.code, c.itemClass, "i 9", "看 & 听",
                                                                      succeeded(), failed());
    // An unknown class gives no model at all, whereas an unknown code, in the next test, gives a
    // model that fails when loaded.
    if (!c.path) {
      EXPECT_FALSE(m);
      continue;
    }
    ASSERT_TRUE(m);
    EXPECT_EQ(m->className(),
              std::string(c.itemKey) == "post" ? "WSQVSharePostRequestModel" : "WSQVShareAlbumRequestModel");
    ASSERT_TRUE(loadWithBlocks(m));
    EXPECT_EQ(blockFailures_, 0);
    Sent sent = lastSent();
    EXPECT_EQ(sent.method, "POST");
    // The model's path is relative: "v1/proxy/sina/share" goes out as "/api/v1/proxy/sina/share".
    EXPECT_EQ(sent.path, std::string("/api/") + c.path);
    // Compares order as well as names: the message comes first, then the item.
    EXPECT_EQ(ownKeys(sent.form), (std::vector<std::string>{"message", c.itemKey}));
    EXPECT_EQ(valueOf(sent.form, "message"), "看 & 听");
    EXPECT_EQ(valueOf(sent.form, c.itemKey), "i 9");
    EXPECT_TRUE(sent.query.empty());
  }
}

TEST_F(Share, ModelsWithoutAPathOrRequiredInputFailWith802AndSendNothing) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  // The models are only collected here and loaded together at the end, each under a name that
  // tells which one failed.
  std::vector<std::pair<std::string, std::shared_ptr<WSQVBaseRequestModel>>> models;
  // Unknown network codes.
  auto post = std::make_shared<WSQVSharePostRequestModel>();
  // The codes are not shared by the model families. 4 has no path for a post share, yet it is
  // qqweibo for an invitation.
  post->initWithPlatformItemIdMessage(4, "p1", "m", succeeded(), failed());
  models.emplace_back("a post share for code 4", post);
  auto common = std::make_shared<WSQVShareCommonRequestModel>();
  common->initWithPlatformImageUrlContentString(64, "http://img.example/1.jpg", "t", succeeded(), failed());
  models.emplace_back("a common share for code 64", common);
  auto invite = std::make_shared<WSQVInviteRequestModel>();
  // The reverse case: 8 is qqweibo for shares but has no path for an invitation.
  invite->initWithPlatformContentUserIds(8, "来", std::vector<std::string>{"w1"}, succeeded(), failed());
  models.emplace_back("an invitation for code 8", invite);
  // Made with the plain initialiser: no path, no POST.
  auto plain = std::make_shared<WSQVShareAlbumRequestModel>();
  plain->setMessage("m");
  plain->setItemId("a1");
  // The method is set along with the path by the platform initialiser, so without it the model
  // stays a GET.
  EXPECT_EQ(plain->methodName(), "GET");
  models.emplace_back("a plain album share", plain);
  // Missing inputs.
  models.emplace_back("no message", WSQVShareBaseRequestModel::shareRequestModelWithPlatform(
                                        2, "QVPostItem", "p1", std::nullopt, succeeded(), failed()));
  // Here the factory does return a model, because class and code are known; the missing id only
  // shows when it is loaded.
  models.emplace_back("no item", WSQVShareBaseRequestModel::shareRequestModelWithPlatform(
                                     2, "QVAlbumItem", std::nullopt, "m", succeeded(), failed()));
  auto noImage = std::make_shared<WSQVShareCommonRequestModel>();
  noImage->initWithPlatformImageUrlContentString(2, std::nullopt, "t", succeeded(), failed());
  models.emplace_back("no image URL", noImage);
  auto noIds = std::make_shared<WSQVInviteRequestModel>();
  // An empty list counts as missing here. The address-book invitation treats it differently and
  // sends without any invitee.
  noIds->initWithPlatformContentUserIds(2, "来", std::vector<std::string>{}, succeeded(), failed());
  models.emplace_back("no invited ids", noIds);
  auto noContent = std::make_shared<WSQVInviteRequestModel>();
  noContent->initWithPlatformContentUserIds(4, std::nullopt, std::vector<std::string>{"w1"}, succeeded(), failed());
  models.emplace_back("no invitation text", noContent);
  for (const auto& [name, m] : models) {
    SCOPED_TRACE(name);
    int before = blockFailures_;
    // The plain album share has no blocks, so its failure has to be heard through caller_.
    if (m->blockedDelegate()) {
      ASSERT_TRUE(loadWithBlocks(m));
      // Counted from the value before each load, since the failures add up over the loop.
      EXPECT_EQ(blockFailures_, before + 1);
    } else {
      ASSERT_TRUE(loadAndWait(m));
      EXPECT_EQ(caller_->lastCode(), 802);
    }
  }
  // The prepared reply would have answered a request with success, so the 802 came from the check
  // made before sending. Nothing else in this test sends, so the list must be empty as a whole.
  EXPECT_TRUE(requests().empty());
}

TEST_F(Share, CommonSharesAndInvitationsGoToTheirNetworksPaths) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  // The same codes as for post and album shares, but the path ends in "common" and carries no
  // item.
  for (auto [code, word] : std::vector<std::pair<int64_t, std::string>>{{2, "sina"}, {8, "qqweibo"}, {16, "qqspace"}}) {
    auto m = std::make_shared<WSQVShareCommonRequestModel>();
    m->initWithPlatformImageUrlContentString(code, "http://img.example/1.jpg", "新版本", succeeded(), failed());
    ASSERT_TRUE(loadWithBlocks(m));
    Sent sent = lastSent();
    EXPECT_EQ(sent.path, "/api/v1/proxy/" + word + "/common");
    EXPECT_EQ(ownKeys(sent.form), (std::vector<std::string>{"text", "imageUrl"}));
  }
  // Invitations number their networks differently: qqweibo is 4 here and 8 above.
  for (auto [code, word] : std::vector<std::pair<int64_t, std::string>>{{2, "sina"}, {4, "qqweibo"}}) {
    auto m = std::make_shared<WSQVInviteRequestModel>();
    m->initWithPlatformContentUserIds(code, "一起来", std::vector<std::string>{"w3", "w1", "w2"}, succeeded(),
                                      failed());
    ASSERT_TRUE(loadWithBlocks(m));
    Sent sent = lastSent();
    EXPECT_EQ(sent.path, "/api/v1/proxy/" + word + "/invite");
    // A list goes out as one repeated key per entry, not as a joined string.
    EXPECT_EQ(ownKeys(sent.form), (std::vector<std::string>{"message", "userId", "userId", "userId"}));
    std::vector<std::string> ids;
    // Gathers the values by hand because the key occurs three times and a single lookup gives one
    // value.
    for (const auto& [k, v] : sent.form) {
      if (k == "userId") ids.push_back(v);
    }
    // The ids were given out of order on purpose, so sorting them on the way would be noticed.
    EXPECT_EQ(ids, (std::vector<std::string>{"w3", "w1", "w2"}));
  }
  EXPECT_EQ(blockFailures_, 0);
}

TEST_F(Share, TheUpdateAnnouncementNamesEachConnectedNetworkInListOrder) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  auto settings = WSQVUserSettings::getInstance();
  auto templates = std::make_shared<WSQVTemplates>();
  templates->setUpdateTemplateStr("新版本来了");
  templates->setUpdateTemplateImageUrl("http://img.example/update.jpg");
  settings->setTemplates(templates);
  // The flags set in the user settings, and the "connectType" values expected for them, in order.
  struct Case {
    bool tencent, sina, wechat;
    std::vector<std::string> types;
  };
  // One Tencent flag stands for two entries, QZone and QQWeibo. The order is fixed as Tencent,
  // Sina, WeChat, and with no network connected the announcement is still sent, only without the
  // key.
  const std::vector<Case> cases = {
      {false, true, true, {"Sina", "weixin"}},
      {true, true, true, {"QZone", "QQWeibo", "Sina", "weixin"}},
      {true, false, false, {"QZone", "QQWeibo"}},
      {false, false, false, {}},
  };
  for (const auto& c : cases) {
    settings->setConnectedToTencent(c.tencent);
    settings->setConnectedToSina(c.sina);
    settings->setConnectedToWechat(c.wechat);
    // A new model for each row, made after the flags are set, so nothing of the previous row can
    // remain in it.
    auto m = std::make_shared<WSQVUpdateSendWeiboRequestModel>();
    EXPECT_FALSE(m->displayErrorInfo());
    ASSERT_TRUE(loadAndWait(m));
    Sent sent = lastSent();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/v1/proxy/common");
    std::vector<std::string> types;
    // The key repeats for each network, so the pairs are walked in the order they were sent.
    for (const auto& [k, v] : sent.query) {
      if (k == "connectType") types.push_back(v);
    }
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(valueOf(sent.query, "text"), "新版本来了");
    EXPECT_EQ(valueOf(sent.query, "imageUrl"), "http://img.example/update.jpg");
    // Although this is a POST, the model's own values travel in the query string.
    EXPECT_EQ(ownKeys(sent.form), std::vector<std::string>{}) << "the form carries only the base's fields";
  }
  // Without server texts the built-in ones go out; without a token nothing at all.
  settings->setTemplates(nullptr);
  ASSERT_TRUE(loadAndWait(std::make_shared<WSQVUpdateSendWeiboRequestModel>()));
  // The getter still gives a usable object after the templates were set to null, and its texts are
  // what the model sends.
  EXPECT_EQ(valueOf(lastSent().query, "text"), settings->templates()->updateTemplateStr().value_or("-"));
  EXPECT_EQ(valueOf(lastSent().query, "imageUrl"), settings->templates()->updateTemplateImageUrl().value_or("-"));
  home_.signOut();
  size_t before = requests().size();
  auto m = std::make_shared<WSQVUpdateSendWeiboRequestModel>();
  // Loaded by hand and not with loadAndWait(), because no report is expected and there would be
  // nothing to wait for.
  m->setDelegate(caller_);
  size_t reports = caller_->reports();
  m->load();
  // Gives a wrong request or report time to appear before the counts are compared.
  idle();
  EXPECT_EQ(requests().size(), before);
  // Without a token the load ends silently, unlike a missing input, which is reported with 802.
  EXPECT_EQ(caller_->reports(), reports);
}

const char* kRelations = "{\"users\":{\"list\":[{\"id\":\"f1\"},{\"id\":\"f2\"}],\"hasMore\":false}}";
// Casts to the common base of the relation lists, so one check serves the inviters, tamsel and
// internal rows alike.
void expectTwoPeople(WSQVBaseRequestModel& m) {
  const auto& people = as<WSQVRelationsRequestModel>(m).relationItems();
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[1]->qvId(), "f2");
}
// Two of the four entries name a known network. "facebook" and the entry without a type are there
// to be dropped.
const char* kExternal =
    "{\"eusers\":{\"list\":[{\"name\":\"a\",\"type\":\"weibo\"},{\"name\":\"b\",\"type\":\"facebook\"},"
    "{\"name\":\"c\",\"type\":\"QQConnect\"},{\"name\":\"d\"}],\"hasMore\":true,\"nextCursorId\":\"e2\"}}";
void expectExternal(WSQVBaseRequestModel& m) {
  const auto& people = as<WSQVExternalPersonsRequestModel>(m).externalPersonItems();
  // "weibo" is read as 2 and "QQConnect" as 8. Person "c" is third in the reply but second here,
  // since "b" was dropped before it.
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[0]->type(), 2);
  EXPECT_EQ(people[1]->type(), 8);
  EXPECT_EQ(people[1]->personName(), "c");
}

TEST_F(Share, EveryInvitationAndFriendListModelSendsAndReadsWhatItsRowSays) {
  // The "included" key is expected in the internal lists' queries even where a row sets no input,
  // so the model sends it with a default. In the same way the "type" field of the address-book
  // invitation comes from the model and not from the inputs, while its two invitees each get a
  // key.
  std::vector<Row> rows = {
      {.model = "WSQVRecommendInviteSinaFriendsRequestModel",
       .path = "v1/proxy/sina/reg-invite",
       .method = "POST",
       .inputs = {{"isInviteFriends", fnd::Value("true")}},
       .query = {"isInviteFriends"}},
      {.model = "WSQVInviteABFriendRequestModel",
       .path = "v1/invite/create",
       .method = "POST",
       .inputs = {{"invitee", fnd::Value(fnd::Array{fnd::Value("13800000001"), fnd::Value("+86 139")})}},
       .form = {"invitee", "invitee", "type"},
       .required = {"invitee"},
       .shows = false},
      {.model = "WSQVBaseInviteMobileRequestModel",
       .path = "v2/invite/mobile",
       .response = "{\"mobiles\":{\"list\":[\"13800000001\",\"13800000002\"]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The entries are plain strings and not objects, and are kept as generic JSON values.
             const auto& numbers = as<WSQVBaseInviteMobileRequestModel>(m).mobileNumbers();
             ASSERT_EQ(numbers.size(), 2u);
             EXPECT_EQ(numbers[1], fnd::Value("13800000002"));
           }},
      {.model = "WSQVRecommendInvitersRequestModel",
       .path = "v2/invite/inviters",
       .inputs = {{"user", fnd::Value("u2")}},
       .query = {"count", "user"},
       .response = kRelations,
       .check = expectTwoPeople},
      {.model = "WSQVRecommendTamselRequestModel",
       .path = "v2/recommend/tamsel",
       .query = {"count"},
       .login = Login::Free,
       .response = kRelations,
       .check = expectTwoPeople},
      {.model = "WSQVRecommendSinaInternalRequestModel",
       .path = "v2/recommend/sina/internal",
       .query = {"count", "included"},
       .response = kRelations,
       .check = expectTwoPeople},
      {.model = "WSQVRecommendQQWeiboInternalRequestModel",
       .path = "v2/recommend/qqweibo/internal",
       .inputs = {{"included", fnd::Value("true")}},
       .query = {"count", "included"},
       .response = kRelations,
       .check = expectTwoPeople},
      {.model = "WSQVRecommendMobileInternalRequestModel",
       .path = "v2/recommend/mobile/internal",
       .query = {"count", "included"},
       .response = kRelations,
       .check = expectTwoPeople},
      {.model = "WSQVExternalPersonsRequestModel",
       .path = "",
       .query = {"count"},
       .response = kExternal,
       .check = expectExternal},
      {.model = "WSQVRecommendSinaExternalRequestModel",
       .path = "v2/recommend/sina/external",
       .query = {"count"},
       .response = kExternal,
       .check = expectExternal},
      {.model = "WSQVRecommendSinaExternalFriendRequestModel",
       .path = "v2/recommend/sina/friend",
       .query = {"count"},
       .response = kExternal,
       .check = expectExternal},
      {.model = "WSQVRecommendQQWeiboExternalRequestModel",
       .path = "v2/recommend/qqweibo/external",
       .query = {"count"},
       .response = kExternal,
       .check = expectExternal},
      {.model = "WSQVUploadAddressBookRequestModel",
       .path = "v1/mobile/contact",
       .method = "POST",
       .inputs = {{"contact", fnd::Value(fnd::Array{fnd::Value("13800000001")})}},
       .required = {"contact"},
       .shows = false},
  };
  // The rows are data only; each request is sent and compared in here.
  runRows(rows);
}

TEST_F(Share, FlagsGoOutAsTrueOrFalseAndAnEmptyInviteeListIsStillSent) {
  home_.signIn("u1");
  reply(apitest::envelope(kRelations));
  // False has to go out as the word "false". Leaving the key out would not pass, as the value is
  // compared in both rounds.
  for (bool on : {false, true}) {
    auto internal = std::make_shared<WSQVRecommendMobileInternalRequestModel>();
    internal->setIncludeAlreadyFollowed(on);
    ASSERT_TRUE(loadAndWait(internal));
    EXPECT_EQ(valueOf(lastSent().query, "included"), on ? "true" : "false");
    // The internal lists ask for up to 5000 entries in one page.
    EXPECT_EQ(valueOf(lastSent().query, "count"), "5000");
    auto invite = std::make_shared<WSQVRecommendInviteSinaFriendsRequestModel>();
    invite->setInviteWeiboFriends(on);
    ASSERT_TRUE(loadAndWait(invite));
    EXPECT_EQ(valueOf(lastSent().query, "isInviteFriends"), on ? "true" : "false");
  }
  auto ab = std::make_shared<WSQVInviteABFriendRequestModel>();
  // The list is set but empty, which is not the same as not set: the required check passes, no
  // "invitee" key is written and only the type remains.
  ab->setInvitee(std::vector<std::string>{});
  ASSERT_TRUE(loadAndWait(ab));
  EXPECT_EQ(ownKeys(lastSent().form), (std::vector<std::string>{"type"}));
  EXPECT_EQ(valueOf(lastSent().form, "type"), "mobile");
  // The invited numbers' list is silent only when made with blocks.
  EXPECT_TRUE(std::make_shared<WSQVBaseInviteMobileRequestModel>()->displayErrorInfo());
  // The extra parentheses are needed because the comma in the call would otherwise split the
  // macro's argument.
  EXPECT_FALSE((WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVBaseInviteMobileRequestModel>([] {}, [] {})
                    ->displayErrorInfo()));
}

TEST_F(Share, AFriendListOfUnknownNetworksIsEmptyWithItsPagingIntact) {
  home_.signIn("u1");
  reply(
      apitest::envelope("{\"eusers\":{\"list\":[{\"type\":\"facebook\"},{\"type\":1}],\"hasMore\":true,"
                        "\"nextCursorId\":\"e5\"}}"));
  auto m = std::make_shared<WSQVRecommendSinaExternalRequestModel>();
  ASSERT_TRUE(loadAndWait(m));
  // Neither entry is usable: one names an unknown network, the other gives a number where a word
  // is expected. Dropping both must not touch the paging fields checked next.
  EXPECT_TRUE(m->externalPersonItems().empty());
  EXPECT_TRUE(m->hasMoreData());
  EXPECT_EQ(m->nextCursorId(), "e5");
}

// Random phone numbers as people store them: digits with "+", spaces, "-" and brackets.
std::vector<std::string> randomNumbers(std::mt19937& random, size_t n) {
  // None of these characters needs escaping in JSON. compactJSON() relies on that, so a quote or a
  // backslash must not be added here.
  const std::string marks = " -()+";
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) {
    std::string number;
    // Between 5 and 16 characters.
    size_t length = 5 + random() % 12;
    for (size_t j = 0; j < length; ++j) {
      // About one character in five is a mark, the others are digits. The remainder is taken
      // directly from mt19937, whose sequence the standard fixes, so a seed gives the same numbers
      // with any library.
      number.push_back(random() % 5 == 0 ? marks[random() % marks.size()] : static_cast<char>('0' + random() % 10));
    }
    out.push_back(number);
  }
  return out;
}

// Builds the expected text by hand instead of with the JSON writer under test: the numbers 12 and
// 34 give ["12","34"] without spaces, and no numbers give []. Nothing is escaped.
std::string compactJSON(const std::vector<std::string>& numbers) {
  std::string out = "[";
  for (size_t i = 0; i < numbers.size(); ++i) out += (i ? ",\"" : "\"") + numbers[i] + "\"";
  return out + "]";
}

// One part with its leading line break and boundary, but without the closing boundary. Parts can
// so be joined one after another, and the caller adds the end once.
std::string expectedPart(const std::string& boundary, const std::string& name,
                         const std::vector<std::string>& numbers) {
  return "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
         "\"; filename=\"file\"\r\nContent-Type: application/octet-stream\r\n\r\n" + compactJSON(numbers);
}

TEST_F(Share, TheAddressBookUploadIsByteExactAndReadableByPythonsEmailParser) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  // A fixed seed keeps the contacts, and thus the expected bytes, the same from run to run.
  std::mt19937 random(20261214);
  // The model uses this fixed boundary, so the whole body can be predicted. It has to match the
  // model's character for character.
  const std::string boundary = "---------------------------14737809831466499882746641449";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The numbers come from the address book, each contact's in its order.
    std::vector<svc::AddressBookPerson> people;
    std::vector<std::string> numbers;
    // The rounds have 1, 4 and 7 contacts with one to three numbers each.
    for (int32_t id = 1; id <= 1 + round * 3; ++id) {
      auto own = randomNumbers(random, 1 + random() % 3);
      people.push_back({id, "联系人" + std::to_string(id), own});
      // Adds the numbers contact by contact, which is the order expected in the upload.
      numbers.insert(numbers.end(), own.begin(), own.end());
    }
    svc::AddressBook::setPeople(people);
    auto book = svc::AddressBook::allPeople();
    ASSERT_TRUE(book);
    std::vector<std::string> fromBook;
    for (const auto& person : *book)
      fromBook.insert(fromBook.end(), person.phoneNumbers.begin(), person.phoneNumbers.end());
    // Settles that the address book gave back what was put in, so a difference further down
    // belongs to the upload.
    ASSERT_EQ(fromBook, numbers);

    // This family takes its blocks in the constructor and not through the factory used by the
    // other models.
    auto m = std::make_shared<WSQVHTTPSUploadAddressBookRequestModel>(succeeded(), failed());
    m->setPhoneNumbers(fromBook);
    ASSERT_TRUE(loadWithBlocks(m));
    EXPECT_EQ(blockFailures_, 0);
    // Kept in a variable because raw refers to an element inside it.
    auto seen = requests();
    ASSERT_FALSE(seen.empty());
    const auto& raw = seen.back();
    // The list is a single part. The closing boundary starts with the line break that ends the
    // part's content.
    EXPECT_EQ(raw.body, expectedPart(boundary, "contact", numbers) + "\r\n--" + boundary + "--\r\n");
    EXPECT_EQ(raw.header("Content-Type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(raw.header("Accept-Encoding"), "gzip,deflate");
    EXPECT_EQ(raw.header("User-Agent"), NQHTTPRequest::defaultUserAgentString().value_or(""));
    Sent sent = readSent(raw);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/v1/mobile/contact");
    // The base's values go into the query here, in exactly this order, and not into the body as
    // form fields.
    EXPECT_EQ(keysOf(sent.query), (std::vector<std::string>{"Device-Id", "Accept-Language", "access_token"}));
    EXPECT_EQ(valueOf(sent.query, "Device-Id"), UIDeviceFWAdditions::advertisingIdentifier());
    EXPECT_EQ(valueOf(sent.query, "Accept-Language"), NSStringRUXI::stringWithRUXILocaleIdentifier());
    // The token belongs to the signed-in session, so only its presence is checked.
    EXPECT_FALSE(valueOf(sent.query, "access_token").empty());
    ASSERT_EQ(sent.parts.size(), 1u);
    EXPECT_EQ(sent.parts[0].name, "contact");
    EXPECT_EQ(sent.parts[0].fileName, "file");
    EXPECT_EQ(sent.parts[0].contentType, "application/octet-stream");
    // Reads the body back with a parser as well, so the numbers are confirmed independently of the
    // hand-made text above.
    fnd::Value list = fnd::parseJson(sent.parts[0].body);
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.arrayPtr()->size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ((*list.arrayPtr())[i], fnd::Value(numbers[i]));
  }
  // No numbers: 802, nothing sent.
  size_t before = requests().size();
  // Both kinds of nothing are tried: a list that was never given and one that is empty.
  for (auto numbers : {std::optional<std::vector<std::string>>{},
                       std::optional<std::vector<std::string>>{std::vector<std::string>{}}}) {
    auto m = std::make_shared<WSQVHTTPSUploadAddressBookRequestModel>(succeeded(), failed());
    m->setPhoneNumbers(numbers);
    int failures = blockFailures_;
    ASSERT_TRUE(loadWithBlocks(m));
    EXPECT_EQ(blockFailures_, failures + 1);
  }
  EXPECT_EQ(requests().size(), before);
}

TEST_F(Share, TheDeltaUploadHoldsOnlyItsNonEmptyParts) {
  testsupport::ToastWindow screen;  // where an alert would be drawn
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  // Differs from the boundary of the full upload by the word "boundary" after the dashes, so the
  // two constants cannot be shared.
  const std::string boundary = "---------------------------boundary14737809831466499882746641449";
  const std::vector<std::string> added = {"13800000001", "+86 (10) 6552-9988"};
  const std::vector<std::string> removed = {"139 0000 0002"};
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> add, remove;
    std::vector<std::string> parts;
  };
  // An empty list and an absent one must both leave their part out, so the second row uses one and
  // the third the other. When both parts are there, the added numbers come first.
  const std::vector<Case> cases = {
      {"both", added, removed, {"addContact", "removeContact"}},
      {"only removed", std::vector<std::string>{}, removed, {"removeContact"}},
      {"only added", added, std::nullopt, {"addContact"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_shared<WSQVHTTPSUploadAddressBookDiffRequestModel>(succeeded(), failed());
    m->setAddPhoneNumbers(c.add);
    m->setDeletePhoneNumbers(c.remove);
    ASSERT_TRUE(loadWithBlocks(m));
    // Copies the request, so it stays valid when requests() gives back a temporary.
    const auto raw = requests().back();
    std::string expected;
    // Joins only the parts this row expects; a part sent with an empty list would make the body
    // longer and fail the comparison.
    for (const auto& part : c.parts) expected += expectedPart(boundary, part, part == "addContact" ? added : removed);
    expected += "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(raw.body, expected);
    Sent sent = readSent(raw);
    EXPECT_EQ(sent.path, "/api/v1/mobile/contact/delta");
    std::vector<std::string> names;
    for (const auto& part : sent.parts) names.push_back(part.name);
    EXPECT_EQ(names, c.parts);
  }
  EXPECT_EQ(blockFailures_, 0);
  size_t before = requests().size();
  auto empty = std::make_shared<WSQVHTTPSUploadAddressBookDiffRequestModel>(succeeded(), failed());
  // The added list is empty and the removed one never set, so no part is left. The load fails
  // without sending anything.
  empty->setAddPhoneNumbers(std::vector<std::string>{});
  ASSERT_TRUE(loadWithBlocks(empty));
  // The first failure of this test: the three uploads above left the count at 0.
  EXPECT_EQ(blockFailures_, 1);
  EXPECT_EQ(requests().size(), before);
  EXPECT_TRUE(testsupport::noToastWithin(0.5));
  // A server error reaches the failure block, never an alert.
  reply(apitest::envelope("{}", 503, "忙"));
  auto busy = std::make_shared<WSQVHTTPSUploadAddressBookDiffRequestModel>(succeeded(), failed());
  // Only removed numbers are set, which is enough to get past the input check and reach the
  // server's 503.
  busy->setDeletePhoneNumbers(removed);
  ASSERT_TRUE(loadWithBlocks(busy));
  EXPECT_EQ(blockFailures_, 2);
  // Watches longer than the check above, because this failure came back from the server and an
  // alert could follow it.
  EXPECT_TRUE(testsupport::noToastWithin(3));
}

TEST_F(Share, TheFirstFamilyUploadSendsPrettyJSONWithTheTimeOutOfItsSize) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  std::mt19937 random(7);
  auto constants = std::make_shared<QVConstantItem>();
  // The divisor of the timeout: at 100 a body of 35000 bytes is given 350 seconds.
  constants->setTimeoutBandwidth(100);
  WSQVUserSettings::getInstance()->setConstantItem(constants);
  // The small list stays at the floor of 60 seconds. The large one must exceed it: 5000 numbers of
  // at least 5 characters plus two quotes are over 35000 bytes.
  for (size_t count : {3u, 5000u}) {
    SCOPED_TRACE(count);
    auto numbers = randomNumbers(random, count);
    auto m = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVUploadAddressBookRequestModel>(succeeded(),
                                                                                                         failed());
    m->setPhoneNumbers(numbers);
    ASSERT_TRUE(loadWithBlocks(m));
    Sent sent = lastSent();
    ASSERT_TRUE(sent.multipart);
    // This family sends the base's fields as parts of the body, so the contact list is one part
    // more and comes last. The other upload family puts them in the query.
    ASSERT_EQ(sent.parts.size(), sent.form.size() + 1);
    const Part& part = sent.parts.back();
    EXPECT_EQ(part.name, "contact");
    EXPECT_EQ(part.fileName, "file");
    EXPECT_EQ(part.contentType, "application/octet-stream");
    EXPECT_NE(part.body.find('\n'), std::string::npos) << "pretty-printed";
    fnd::Value json = fnd::parseJson(part.body);
    // The body is an object with the list under "contact", where the other family sends the bare
    // array.
    ASSERT_TRUE(json.isDict());
    const fnd::Value& list = json["contact"];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.arrayPtr()->size(), numbers.size());
    EXPECT_EQ((*list.arrayPtr())[count - 1], fnd::Value(numbers.back()));
    // The model asks for "gzip,deflate"; the HTTP client then names the one encoding it decodes.
    EXPECT_TRUE(fnd::hasPrefix(requests().back().header("Accept-Encoding"), "gzip"));
    // The division is done in float and widened afterwards, because the result is compared
    // exactly. Dividing in double would give slightly different last digits for most sizes.
    double expected = std::max(60.0, static_cast<double>(static_cast<float>(part.body.size()) / 100.0f));
    EXPECT_EQ(m->httpRequest()->timeOutSeconds(), expected);
    // Makes sure the large list really leaves the floor; otherwise both rounds would only compare
    // 60 with 60.
    if (count > 1000) {
      EXPECT_GT(expected, 60.0);
    }
  }
  EXPECT_EQ(blockFailures_, 0);
}

}  // namespace

// Person and relation items: parsing a profile reply, the merge rules, the
// serialised form and the bucket name.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Parses without going through QVPersonItemFactory, so a test can hold a separate person with the
// same id next to the live one that the factory returns.
std::shared_ptr<QVPersonItem> parsePerson(const fnd::Value& v) { return QVRawItem::createWithDict<QVPersonItem>(v); }

TEST(PersonItem, ProfileReplyFillsEveryField) {
  itemstest::ItemsEnvironment env(2);
  auto person = parsePerson(itemstest::fixtureResponse("user_info.json")["user"]);
  EXPECT_EQ(person->qvId(), "1003");
  EXPECT_EQ(person->name(), "夜听");
  EXPECT_EQ(person->signature(), "用声音记录生活 #3");
  ASSERT_TRUE(person->avatarImageItem());
  EXPECT_EQ(person->avatarUrlH(), "http://img.example.com/avatar/u1003/640x640.jpg?q=80%");
  EXPECT_EQ(person->avatarUrlD(), "http://img.example.com/avatar/u1003/260x260.jpg?q=80%");
  EXPECT_EQ(person->avatarUrlL(), "http://img.example.com/avatar/u1003/140x140.jpg?q=80%");
  EXPECT_EQ(person->avatarUrlM(), "http://img.example.com/avatar/u1003/90x90.jpg?q=80%");
  EXPECT_EQ(person->avatarUrlI(), "http://img.example.com/avatar/u1003/70x70.jpg?q=80%");
  EXPECT_EQ(person->avatarUrlS(), "http://img.example.com/avatar/u1003/60x60.jpg?q=80%");
  EXPECT_EQ(person->bgUrl(), "http://img.example.com/bg/bg1003/640x640.jpg?q=80%");
  EXPECT_EQ(person->pmState(), 2u);
  EXPECT_TRUE(person->verified());
  EXPECT_EQ(person->verifyInfo(), "认证音乐人");
  EXPECT_FALSE(person->followed());
  EXPECT_FALSE(person->followedMe());
  EXPECT_FALSE(person->isFollowedBoth());
  EXPECT_EQ(person->followerCount(), 1203);
  EXPECT_EQ(person->followingCount(), 83);
  EXPECT_EQ(person->receivedGiftCount(), 3);
  EXPECT_EQ(person->albumCount(), 0);
  EXPECT_FALSE(person->resourceUser());
  EXPECT_FALSE(person->blocked());
  EXPECT_FALSE(person->blocking());
  EXPECT_TRUE(person->verifiedByWeibo());
  EXPECT_EQ(person->verifiedReasonByWeibo(), "微博认证");
  EXPECT_EQ(person->sinaName(), "wb_1003");
  EXPECT_FALSE(person->verifiedByQQWeibo());
  // The getter returns an optional, so this expects nil; an empty text would count as present and
  // fail.
  EXPECT_FALSE(person->verifiedReasonByQQWeibo());
  EXPECT_EQ(person->tencentName(), "qq_1003");
  EXPECT_EQ(person->tencentNickName(), "QQ昵称3");
  EXPECT_FALSE(person->wechatName());
  EXPECT_EQ(person->mobile(), "13800000003");
  // The reply gives milliseconds and the item keeps seconds: 1400000000 plus three days of 86400
  // is 1400259200.
  EXPECT_EQ(person->registerTime(), 1400000000.0 + 3 * 86400);
  EXPECT_EQ(person->registerSource(), 256u);  // "mobile"
  EXPECT_EQ(person->totalPlayedCount(), 30003);
  EXPECT_EQ(person->postCount(), 67);
}

// The word is matched without regard to case, and a word that is not known gives 0. The number 2
// also gives 0, although 2 is the code for "weibo": the field is read as text only, so a number is
// never taken as a code.
TEST(PersonItem, RegisterSourceWordsIgnoreCase) {
  itemstest::ItemsEnvironment env;
  struct Case {
    const char* json;
    uint64_t code;
  } cases[] = {{R"({"registerSource": "WEIXIN"})", 8},
               {R"({"registerSource": "weibo"})", 2},
               {R"({"registerSource": "QQConnect"})", 4},
               {R"({"registerSource": "Mobile"})", 256},
               {R"({"registerSource": "sina"})", 0},
               {R"({"registerSource": 2})", 0},
               {R"({})", 0}};
  for (const Case& c : cases) EXPECT_EQ(parsePerson(json(c.json))->registerSource(), c.code) << c.json;
  // A null count reads as 0, the same as a missing one.
  EXPECT_EQ(parsePerson(json(R"({"postCount": null})"))->postCount(), 0);
}

// Writes a person out, parses the result and compares both. totalPlayedCount is 9000000000, above
// the 32-bit range, so a narrowing on either way would change it.
TEST(PersonItem, RawDictionaryRoundTripsItsKeys) {
  itemstest::ItemsEnvironment env(2);
  auto person = parsePerson(json(R"({"id": "7", "name": "abc", "avatar": {"urlPattern": "http://h/{w}"},
      "followedMe": true, "followed": true, "blocked": true, "albumCount": 4, "followerCount": 10,
      "followingCount": 11, "receivedGiftCount": 12, "totalPlayedCount": 9000000000, "resourceUser": true})"));
  fnd::Dictionary raw = person->rawDictionary();
  EXPECT_FALSE(raw.contains("signature"));  // nil is left out
  // "blocking" is not in the reply above but must be in the raw dictionary: a false flag is
  // written out, while a nil text is dropped.
  for (const char* key : {"id", "name", "avatar", "blocked", "blocking", "followed", "resourceUser", "albumCount",
                          "followedMe", "followerCount", "followingCount", "receivedGiftCount", "totalPlayedCount"}) {
    EXPECT_TRUE(raw.contains(key)) << key;
  }
  auto again = parsePerson(fnd::Value(raw));
  EXPECT_EQ(again->qvId(), "7");
  EXPECT_EQ(again->name(), "abc");
  EXPECT_TRUE(again->followedMe());
  EXPECT_TRUE(again->followed());
  EXPECT_TRUE(again->blocked());
  EXPECT_TRUE(again->resourceUser());
  EXPECT_EQ(again->albumCount(), 4);
  EXPECT_EQ(again->followerCount(), 10);
  EXPECT_EQ(again->followingCount(), 11);
  EXPECT_EQ(again->receivedGiftCount(), 12);
  EXPECT_EQ(again->totalPlayedCount(), 9000000000);
  EXPECT_EQ(again->avatarUrlL(), person->avatarUrlL());
  // Comparing the whole dictionaries also catches a key that the list above does not name.
  EXPECT_EQ(fnd::Value(again->rawDictionary()), fnd::Value(raw));
}

// The argument is merged into the receiver, and what an empty, zero or nil value does depends on
// the field. Scale 1 makes the L avatar 70 pixels for its 70 points.
TEST(PersonItem, MergeFollowsTheFieldRules) {
  itemstest::ItemsEnvironment env(1);
  auto live =
      parsePerson(json(R"({"id": "9", "name": "live", "signature": "sig", "avatar": {"urlPattern": "http://h/{w}"},
      "followed": true, "followerCount": 50, "receivedGiftCount": 0, "postCount": 5, "config":
      {"private_message_setting": 3}, "registerSource": "weibo", "verifyInfo": "v",
      "extra": {"mobile": {"mobile": "139"}}})"));
  // Two zeros are carried here and end differently: followerCount goes from 50 to 0, while
  // postCount stays at 5. The avatar, signature, config and source are missing, which tests what
  // their absence does to the live values.
  auto other = parsePerson(json(R"({"id": "9", "name": "", "followed": false, "receivedGiftCount": 5,
      "followerCount": 0, "postCount": 0})"));
  live->copyValuesFromItem(*other);
  EXPECT_EQ(live->name(), "live");      // an empty name keeps the live one
  EXPECT_EQ(live->signature(), "sig");  // nil keeps
  EXPECT_EQ(live->avatarUrlL(), "http://h/70");
  EXPECT_EQ(live->mobile(), "139");
  EXPECT_FALSE(live->followed());           // always taken
  EXPECT_EQ(live->followerCount(), 0);      // always taken
  EXPECT_FALSE(live->verifyInfo());         // always taken, nil included
  EXPECT_EQ(live->receivedGiftCount(), 5);  // taken when above 0
  EXPECT_EQ(live->postCount(), 5);          // 0 keeps
  EXPECT_EQ(live->pmState(), 3u);           // 0 keeps
  // The other person has no source, which reads as 0, so the code for "weibo" stays.
  EXPECT_EQ(live->registerSource(), 2u);

  // The live gift count is now 5. A carried 0 must not bring it back down, since this count is
  // taken only when it is above 0.
  auto third = parsePerson(json(R"({"id": "9", "receivedGiftCount": 0})"));
  live->copyValuesFromItem(*third);
  EXPECT_EQ(live->receivedGiftCount(), 5);
}

// Every field of a person as text, for comparing two persons whole.
std::string dumpPerson(const QVPersonItem& p) {
  std::ostringstream out;
  // Text is quoted and nil is not, so an empty text prints as '' and the text "nil" as 'nil'.
  // Without the quotes a nil field and a text with that word would compare as equal.
  auto text = [&out](const char* name, const std::optional<std::string>& v) {
    out << name << '=' << (v ? "'" + *v + "'" : std::string("nil")) << ' ';
  };
  text("id", p.qvId());
  text("name", p.name());
  text("signature", p.signature());
  text("urlH", p.avatarUrlH());
  text("urlD", p.avatarUrlD());
  text("urlL", p.avatarUrlL());
  text("urlM", p.avatarUrlM());
  text("urlI", p.avatarUrlI());
  text("urlS", p.avatarUrlS());
  text("bg", p.bgUrl());
  text("verifyInfo", p.verifyInfo());
  text("reasonWeibo", p.verifiedReasonByWeibo());
  text("sina", p.sinaName());
  text("reasonQQ", p.verifiedReasonByQQWeibo());
  text("tencent", p.tencentName());
  text("tencentNick", p.tencentNickName());
  text("wechat", p.wechatName());
  text("mobile", p.mobile());
  text("pinyin", p.nameInPinyin());
  // A nil register time prints as nil and a time of 0 as 0.000000, so the two stay apart in the
  // comparison.
  out << "pm=" << p.pmState() << " verified=" << p.verified() << " followed=" << p.followed()
      << " followedMe=" << p.followedMe() << " followers=" << p.followerCount() << " following=" << p.followingCount()
      << " gifts=" << p.receivedGiftCount() << " albums=" << p.albumCount() << " resource=" << p.resourceUser()
      << " blocked=" << p.blocked() << " blocking=" << p.blocking() << " byWeibo=" << p.verifiedByWeibo()
      << " byQQ=" << p.verifiedByQQWeibo()
      << " registered=" << (p.registerTime() ? std::to_string(*p.registerTime()) : std::string("nil"))
      << " source=" << p.registerSource() << " played=" << p.totalPlayedCount() << " posts=" << p.postCount();
  return out.str();
}

// A person reply with "id" 9 and, for each field, one of a few values (present,
// null, empty or of a wrong kind) or no key at all.
std::string randomPersonReply(std::mt19937& random) {
  // The values are pieces of JSON source, so a text carries its own quotes: R"("17")" is the text
  // 17, while "42" is a number. One random draw is spent on each field in table order, so adding,
  // removing or moving a field changes the replies that a fixed seed produces.
  static const std::vector<std::pair<const char*, std::vector<const char*>>> kFields = {
      {"name", {R"("")", R"("n2")", "null", "5"}},
      {"signature", {R"("")", R"("s2")", "null"}},
      {"avatar",
       {R"({"urlPattern": "http://a/{key}/{w}.png", "key": "k2"})", R"({"urlPattern": "  "})", R"("x")", "{}"}},
      {"background", {R"({"urlPattern": "http://c/{w}x{h}"})", R"({"urlPattern": ""})", "[]"}},
      {"verified", {"true", "false", "null", R"("1")"}},
      {"followed", {"true", "false", "0"}},
      {"followedMe", {"false", "null"}},
      {"blocked", {"false", R"("yes")"}},
      {"blocking", {"true", "null"}},
      {"resourceUser", {"false", "1"}},
      {"verifyInfo", {R"("vi")", "null", "3"}},
      {"config", {R"({"private_message_setting": 0})", R"({"private_message_setting": "7"})", "[]"}},
      {"extra",
       {R"({"weibo": {"verified": false, "verifiedReason": null, "name": ""}})",
        R"({"weibo": {"name": "w2"}, "qqweibo": {"verified": "1", "verifiedReason": "q2", "nickname": ""}})",
        R"({"qqweibo": {"name": "q3"}, "mobile": {"mobile": 13900000000}})", R"({"mobile": {"mobile": ""}})",
        R"("none")"}},
      {"followerCount", {"0", "-3", "42", R"("17")", "null"}},
      {"followingCount", {"0", "9"}},
      {"albumCount", {"0", "1.5"}},
      {"receivedGiftCount", {"0", "-1", "8"}},
      {"totalPlayedCount", {"0", "900"}},
      {"postCount", {"0", "-2", "12", R"("4")"}},
      {"registerTime", {"1500000000000", R"("x")", "null"}},
      {"registerSource", {R"("WeiXin")", R"("other")", "3"}},
  };
  // The id comes first and is always present, so each later field can simply add a leading comma.
  // It is also what makes the factory find the same live person for each reply.
  std::string reply = R"({"id": "9")";
  for (const auto& [key, values] : kFields) {
    // Two draws beyond the values mean "leave the key out". With four values, 0 to 3 choose one
    // and 4 or 5 skip it, a third of the time; with two values it is skipped half the time. The
    // plain remainder keeps the sequence the same across standard libraries, which a standard
    // distribution would not promise.
    const size_t pick = random() % (values.size() + 2);  // mostly one of the values, else missing
    if (pick < values.size()) reply += std::string(", \"") + key + "\": " + values[pick];
  }
  return reply + "}";
}

// A newer reply of a live person merges into it through the identity map
// exactly as a person parsed from that reply would be merged: checked on
// random replies mixing present, missing, null, empty and wrong-kind values.
TEST(PersonItem, MergeOfAReplyIntoTheLivePersonMatchesTheMergeOfItsItem) {
  // The generated fields all start with values here, and apart from blocking they differ from 0,
  // false and nil. A field wrongly kept and a field wrongly cleared therefore both show up in the
  // dump.
  const char* kLive = R"({"id": "9", "name": "live", "signature": "sig", "verifyInfo": "v",
      "avatar": {"urlPattern": "http://a/{key}/{w}x{h}.jpg?q=80%", "key": "k1"}, "background": {"urlPattern": "http://b/{w}"},
      "followed": true, "followedMe": true, "verified": true, "blocked": true, "blocking": false, "resourceUser": true,
      "followerCount": 50, "followingCount": 4, "albumCount": 2, "receivedGiftCount": 6, "totalPlayedCount": 70,
      "postCount": 5, "registerTime": 1400000000000, "registerSource": "mobile", "config": {"private_message_setting": 3},
      "extra": {"weibo": {"verified": true, "verifiedReason": "r", "name": "wb"},
                "qqweibo": {"verified": true, "verifiedReason": "q", "name": "qq", "nickname": "nick"},
                "mobile": {"mobile": "139"}}})";
  // The seed is fixed so that a failing reply comes up again on the next run; the trace below
  // prints it.
  std::mt19937 random(20141214);
  for (int round = 0; round < 300; ++round) {
    const std::string reply = randomPersonReply(random);
    SCOPED_TRACE(reply);
    itemstest::ItemsEnvironment env;
    auto expected = parsePerson(json(kLive));
    // Replies have no key for this name, so it is set by hand on both sides to bring its merge
    // rule into the comparison.
    expected->setWechatName("wx");
    // The reference way: parse the reply into an item of its own, then merge that item.
    expected->copyValuesFromItem(*parsePerson(json(reply)));

    // This pointer has to stay held until the second factory call, which is expected to find the
    // person by its id and return it.
    auto live = QVPersonItemFactory::getInstance()->personItemWithInfo(json(kLive));
    live->setWechatName("wx");
    auto merged = QVPersonItemFactory::getInstance()->personItemWithInfo(json(reply));
    // Compares pointers: the second call must fill the live object in place. With a new object for
    // id 9, others holding the old one would not see the update.
    ASSERT_EQ(merged, live);
    EXPECT_EQ(dumpPerson(*merged), dumpPerson(*expected));
  }
}

// A live person refreshed again and again (the same avatar mostly, at times
// another, its URLs written in between by a setter, a merge of another item or
// a new screen scale) keeps exactly what merging each reply's item gives.
TEST(PersonItem, RepeatedMergesMatchTheMergesOfTheirItems) {
  // One environment and one pair of persons last for all rounds, so each merge starts from what
  // the earlier ones left. The test above starts each round from a fixed live reply instead.
  itemstest::ItemsEnvironment env;
  std::mt19937 random(20261215);
  const std::string first = randomPersonReply(random);
  // Both persons start from the same reply, one through the factory and one parsed directly; from
  // here on, each change has to reach both.
  auto live = QVPersonItemFactory::getInstance()->personItemWithInfo(json(first));
  auto expected = parsePerson(json(first));
  for (int round = 0; round < 400; ++round) {
    const std::string reply = randomPersonReply(random);
    SCOPED_TRACE(reply);
    // Three of the eight outcomes disturb the state before the merge; the other five merge the
    // reply straight away, so runs of plain refreshes occur too.
    switch (random() % 8) {
      case 0:
        // A hand-written address must be replaced when the next reply brings an avatar, even the
        // same avatar as before. A refresh that skipped the addresses because the avatar had not
        // changed would leave this one standing and fail here.
        live->setAvatarUrlM(std::string("http://set/by/hand"));
        expected->setAvatarUrlM(std::string("http://set/by/hand"));
        break;
      case 1: {
        // A pattern and key that the generated replies do not use, so after this merge the
        // addresses on the live person no longer belong to its last reply.
        auto other = parsePerson(json(R"({"id": "9", "avatar": {"urlPattern": "http://o/{w}", "key": "k"}})"));
        live->copyValuesFromItem(*other);
        expected->copyValuesFromItem(*other);
        break;
      }
      // The scale belongs to the device and not to a person, so setting it once affects both
      // sides. The same avatar then has to give other addresses, for instance L at 70 pixels
      // instead of 140.
      case 2: itemstest::setScreenScale(random() % 2 ? 1 : 2); break;
      default: break;
    }
    // The factory call does the refresh as well as the identity check, so it must run before the
    // dumps are compared. The reference parses its reply after it, under the same scale.
    ASSERT_EQ(QVPersonItemFactory::getInstance()->personItemWithInfo(json(reply)), live);
    expected->copyValuesFromItem(*parsePerson(json(reply)));
    // Stops at the first difference, because later rounds build on this state and would only
    // repeat it.
    ASSERT_EQ(dumpPerson(*live), dumpPerson(*expected));
  }
}

// A person filled from a reply key by key through the typed reads, the way
// the fill reads each field: the reference the one-pass fill is held to.
std::shared_ptr<QVPersonItem> personReadKeyByKey(const fnd::Value& reply) {
  auto p = std::make_shared<QVPersonItem>();
  // The reply must be a dictionary; the pointer is not checked before it is dereferenced.
  const fnd::Dictionary& d = *reply.dictPtr();
  // An id may be text or a whole number, so "9" and 9 both give the text 9. Names use the stricter
  // text read below, where the number 5 gives nil.
  p->setQvId(items::idForKey(d, "id"));
  p->setQvStatId(items::idForKey(d, "statistics"));
  p->setName(items::stringForKey(d, "name"));
  p->setSignature(items::stringForKey(d, "signature"));
  // An avatar that yields no image item leaves all six addresses nil.
  if (auto avatar = QVImageItem::imageItemWithDict(d.get("avatar"))) {
    p->setAvatarUrlH(avatar->imageUrlWithWidthHeightScale(320, 320, QVImageItem::screenScale()));
    p->setAvatarUrlD(avatar->imageUrlWithWidthHeightScale(130, 130, QVImageItem::screenScale()));
    p->setAvatarUrlL(avatar->imageUrlWithWidthHeightScale(70, 70, QVImageItem::screenScale()));
    p->setAvatarUrlM(avatar->imageUrlWithWidthHeightScale(45, 45, QVImageItem::screenScale()));
    p->setAvatarUrlI(avatar->imageUrlWithWidthHeightScale(35, 35, QVImageItem::screenScale()));
    p->setAvatarUrlS(avatar->imageUrlWithWidthHeightScale(30, 30, QVImageItem::screenScale()));
  }
  p->setVerified(NSDictionaryTypes::boolValueForKey(d, "verified"));
  p->setVerifyInfo(items::stringForKey(d, "verifyInfo"));
  p->setFollowed(NSDictionaryTypes::boolValueForKey(d, "followed"));
  p->setFollowedMe(NSDictionaryTypes::boolValueForKey(d, "followedMe"));
  p->setBlocked(NSDictionaryTypes::boolValueForKey(d, "blocked"));
  p->setBlocking(NSDictionaryTypes::boolValueForKey(d, "blocking"));
  p->setResourceUser(NSDictionaryTypes::boolValueForKey(d, "resourceUser"));
  // A config of another kind, such as the list [] in the random replies, is passed over and the
  // state keeps its default.
  if (const fnd::Dictionary* config = items::dictForKey(d, "config")) {
    // The 32-bit read is widened with its sign and only then made unsigned, so a -1 would be
    // stored as 18446744073709551615. The text "7" reads as 7.
    p->setPmState(static_cast<uint64_t>(
        static_cast<int64_t>(NSDictionaryTypes::intValueForKey(*config, "private_message_setting"))));
  }
  // Each level is checked to be a dictionary before its members are read. The text "none" skips
  // the whole block, and a missing "qqweibo" leaves only its own four fields at their defaults.
  if (const fnd::Dictionary* extra = items::dictForKey(d, "extra")) {
    if (const fnd::Dictionary* weibo = items::dictForKey(*extra, "weibo")) {
      p->setVerifiedByWeibo(NSDictionaryTypes::boolValueForKey(*weibo, "verified"));
      p->setVerifiedReasonByWeibo(items::stringForKey(*weibo, "verifiedReason"));
      p->setSinaName(items::stringForKey(*weibo, "name"));
    }
    if (const fnd::Dictionary* qq = items::dictForKey(*extra, "qqweibo")) {
      p->setVerifiedByQQWeibo(NSDictionaryTypes::boolValueForKey(*qq, "verified"));
      p->setVerifiedReasonByQQWeibo(items::stringForKey(*qq, "verifiedReason"));
      p->setTencentName(items::stringForKey(*qq, "name"));
      p->setTencentNickName(items::stringForKey(*qq, "nickname"));
    }
    if (const fnd::Dictionary* mobile = items::dictForKey(*extra, "mobile")) {
      // Read like an id because the number can arrive as a JSON number: 13900000000 becomes the
      // text "13900000000", where the text-only read would give nil.
      p->setMobile(items::idForKey(*mobile, "mobile"));
    }
  }
  if (auto background = QVImageItem::imageItemWithDict(d.get("background"))) {
    // No scale is passed here, unlike the avatar calls; the side is still in points, and the
    // profile fixture shows 640x640 for it at scale 2.
    p->setBgUrl(background->imageUrlWithSide(320));
  }
  // The counts use the lenient whole-number read: the text "17" gives 17, 1.5 gives 1, and null or
  // a missing key gives 0.
  p->setFollowerCount(NSDictionaryTypes::integerValueForKey(d, "followerCount"));
  p->setFollowingCount(NSDictionaryTypes::integerValueForKey(d, "followingCount"));
  p->setReceivedGiftCount(NSDictionaryTypes::integerValueForKey(d, "receivedGiftCount"));
  p->setAlbumCount(NSDictionaryTypes::integerValueForKey(d, "albumCount"));
  const double ms = NSDictionaryTypes::doubleValueForKey(d, "registerTime");
  // The comparison is false only for NaN, which is stored as 0. Otherwise 1500000000000
  // milliseconds become 1500000000 seconds, and a missing key gives 0 and not nil.
  p->setRegisterTime(ms == ms ? ms / 1000.0 : 0.0);
  // Only text is looked up as a word; the number 3 or null leaves the source at its default.
  if (auto source = items::stringForKey(d, "registerSource")) {
    p->setRegisterSource(QVPersonItem::registerSourceFromWord(*source));
  }
  p->setTotalPlayedCount(NSDictionaryTypes::integerValueForKey(d, "totalPlayedCount"));
  p->setPostCount(NSDictionaryTypes::integerValueForKey(d, "postCount"));
  return p;
}

// The fill finds a reply's members in one pass: it reads every field as the
// key-by-key reads do, on random replies of present, missing, null, empty and
// wrong-kind values.
TEST(PersonItem, FillMatchesTheKeyByKeyReadsOnRandomReplies) {
  itemstest::ItemsEnvironment env;
  std::mt19937 random(20261214);
  for (int round = 0; round < 300; ++round) {
    const std::string reply = randomPersonReply(random);
    SCOPED_TRACE(reply);
    // The two sides parse the reply separately, so they share no value and agree only if both ways
    // of reading do.
    auto parsed = parsePerson(json(reply));
    auto expected = personReadKeyByKey(json(reply));
    EXPECT_EQ(dumpPerson(*parsed), dumpPerson(*expected));
    EXPECT_EQ(parsed->qvId(), expected->qvId());
  }
}

// The bucket is the code of the id's first character modulo 5, and 0 without an id. For "3x" only
// the '3' counts: 51 % 5 is 1. The last id shows that a whole character is meant and not a byte:
// 24352 % 5 is 2, while its first UTF-8 byte, 229, would give 4.
TEST(PersonItem, BucketNameAndIsMyself) {
  itemstest::ItemsEnvironment env;
  EXPECT_EQ(parsePerson(json(R"({"id": "3x"})"))->decoratorId(), "Person1");  // '3' is 51
  EXPECT_EQ(parsePerson(json(R"({"id": "1"})"))->decoratorId(), "Person4");   // 49 % 5
  EXPECT_EQ(parsePerson(json(R"({})"))->decoratorId(), "Person0");
  EXPECT_EQ(parsePerson(json(R"({"id": "张"})"))->decoratorId(), "Person2");  // U+5F20 = 24352
  auto person = parsePerson(json(R"({"id": "1003"})"));
  // The environment starts signed out. The same object answers differently after the sign-in
  // below, so the signed-in id has to be looked up at the time of the call and not kept from
  // parsing.
  EXPECT_FALSE(person->isMyself());
  itemstest::setSignedInUser("1003");
  EXPECT_TRUE(person->isMyself());
  EXPECT_FALSE(parsePerson(json(R"({"id": "1004"})"))->isMyself());
}

// The nested user goes through the same identity map as the factory: the relation must hold the
// live object itself, and the entry's "followed" must be merged into it. The flag "unread" arrives
// as the text "1" and still reads as true.
TEST(RelationItem, EntryTakesTheLivePerson) {
  itemstest::ItemsEnvironment env;
  auto live = QVPersonItemFactory::getInstance()->personItemWithInfo(json(R"({"id": "5", "name": "five"})"));
  auto relation = QVRawItem::createWithDict<QVRelationItem>(
      json(R"({"user": {"id": "5", "followed": true}, "watched": true, "unread": "1", "distance": 320,
              "connectType": "weibo"})"));
  EXPECT_EQ(relation->personItem(), live);
  EXPECT_TRUE(live->followed());
  EXPECT_TRUE(relation->watched());
  EXPECT_TRUE(relation->unread());
  EXPECT_EQ(relation->distance(), 320);
  EXPECT_EQ(relation->connectType(), "weibo");

  // A fake relation brings a fake person along, so code that shows placeholders can reach the
  // person without a nil check. That person has no id.
  auto fake = QVRawItem::createFakeItem<QVRelationItem>();
  EXPECT_TRUE(fake->isFake());
  ASSERT_TRUE(fake->personItem());
  EXPECT_TRUE(fake->personItem()->isFake());
  EXPECT_FALSE(fake->personItem()->qvId());
}

TEST(PersonsGroupItem, CopiesTheGivenLists) {
  auto a = std::make_shared<QVPersonItem>();
  std::vector<fnd::ObjectRef> people = {a};
  auto group = QVPersonsGroupItem::itemWithSectionHeaderPersonItems(std::string("A"), people);
  // Emptying the caller's list after the group is built shows that the group has a list of its
  // own; a kept reference would now report 0 people.
  people.clear();
  EXPECT_EQ(group->groupSectionHeader(), "A");
  EXPECT_EQ(group->personItems().size(), 1u);
  EXPECT_FALSE(group->isSelected());
  auto groups = QVPersonsGroupItem::itemWithGroupItems({group});
  EXPECT_EQ(groups->groupItems().size(), 1u);
}

// A merge takes a count or flag only when the newer reply carried its key: a
// sparse sighting (a liker inside a post) leaves the live values alone.
TEST(PersonItem, MergeTakesOnlyTheCountsAndFlagsTheReplyCarried) {
  struct Case {
    const char* reply;
    int64_t followerCount, followingCount, albumCount;
    bool verified, followed, followedMe, blocked, blocking, resourceUser, byWeibo, byQQ;
  };
  // The counts are above 0 and the flags are all true, so a missing key wrongly taken as 0 or
  // false changes the result.
  const char* kLive = R"({"id": "9", "name": "live", "followerCount": 1200, "followingCount": 80, "albumCount": 3,
      "verified": true, "followed": true, "followedMe": true, "blocked": true, "blocking": true, "resourceUser": true,
      "extra": {"weibo": {"verified": true}, "qqweibo": {"verified": true}}})";
  // Each row lists the reply and then the live values expected after the merge. In the second row
  // only followerCount and followed are carried, so 1200 becomes 0 and followed turns false while
  // the rest stay. In the last row "weibo" has a name but no "verified", so that flag stays true,
  // while the carried false for "qqweibo" is taken.
  const Case cases[] = {
      {R"({"id": "9", "name": "liker"})", 1200, 80, 3, true, true, true, true, true, true, true, true},
      {R"({"id": "9", "followerCount": 0, "followed": false})", 0, 80, 3, true, false, true, true, true, true, true,
       true},
      {R"({"id": "9", "followingCount": 7, "albumCount": 0, "verified": false, "followedMe": false})", 1200, 7, 0,
       false, true, false, true, true, true, true, true},
      {R"({"id": "9", "blocked": false, "blocking": false, "resourceUser": false})", 1200, 80, 3, true, true, true,
       false, false, false, true, true},
      {R"({"id": "9", "extra": {"weibo": {"name": "w"}, "qqweibo": {"verified": false}}})", 1200, 80, 3, true, true,
       true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    itemstest::ItemsEnvironment env;
    auto live = parsePerson(json(kLive));
    // The merge sees the parsed item and not the reply. A missing count and a carried 0 both read
    // as 0, so the item itself has to know which keys its reply had.
    live->copyValuesFromItem(*parsePerson(json(c.reply)));
    EXPECT_EQ(live->followerCount(), c.followerCount);
    EXPECT_EQ(live->followingCount(), c.followingCount);
    EXPECT_EQ(live->albumCount(), c.albumCount);
    EXPECT_EQ(live->verified(), c.verified);
    EXPECT_EQ(live->followed(), c.followed);
    EXPECT_EQ(live->followedMe(), c.followedMe);
    EXPECT_EQ(live->blocked(), c.blocked);
    EXPECT_EQ(live->blocking(), c.blocking);
    EXPECT_EQ(live->resourceUser(), c.resourceUser);
    EXPECT_EQ(live->verifiedByWeibo(), c.byWeibo);
    EXPECT_EQ(live->verifiedByQQWeibo(), c.byQQ);
  }
}

// Parses a whole page through the factory and then looks at the first author. The checks wait
// until the last post is parsed, because a later sighting of the same id merges into the same
// person and could overwrite the counts.
TEST(PersonItem, LikersOfATimelineKeepTheAuthorsCounts) {
  itemstest::ItemsEnvironment env;
  fnd::Value reply = itemstest::fixtureResponse("timeline.json");
  // Holding the posts keeps them alive until the checks are done.
  std::vector<std::shared_ptr<QVPostItem>> page;
  // The fixture must have a list at this place; the pointer is dereferenced unchecked.
  for (const fnd::Value& entry : *reply["feeds"]["list"].arrayPtr()) {
    page.push_back(QVPostItemFactory::getInstance()->postItemWithInfo(entry["post"]));
  }
  auto author = page[0]->author();
  ASSERT_TRUE(author);
  ASSERT_EQ(author->qvId(), "1000");
  EXPECT_EQ(author->followerCount(), 1200);
  EXPECT_EQ(author->followingCount(), 80);
  EXPECT_EQ(author->postCount(), 64);
  EXPECT_TRUE(author->followed());
}

}  // namespace

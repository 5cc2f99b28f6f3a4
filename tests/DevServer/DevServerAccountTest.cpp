// The local service's people, tags and channels, account, search, nearby and
// place routes, driven through the client's own endpoint models: every model
// of these families answered in the shape it reads, then whole flows (follow
// and the followers page, a registration that signs in, bindings, a password
// reset, channel subscriptions and moderation, search, positions and places)
// and bad requests answered with the error envelope.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <memory>
#include <random>

#include "Class/Controllers/Channels/QVTagOnlineItem.h"
#include "Class/Controllers/Discovery/QVPOIItem.h"
#include "Class/RUXI-Common/Items/QVPOIConstantsItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

// The password the seeded demo accounts share. signInMobile sends its MD5 digest, not this text.
const char* kDemoPassword = "ruxi2026";

// The fixture drives the client's models against the running service in two ways. The inherited
// loaded reports to the shared caller_, whose failures pile up over a test, while grant and
// withBlocks install blocks of their own and answer with a bool. one and codeFor look behind the
// client, into the service's database and its log, to check what a reply does not show.
class DevServerAccount : public devservertest::ServiceSuite<8, 30, 5> {
 protected:
  static std::string one(const std::string& sql) {
    // Only the first column text of the first row is used. No row also gives an empty string, so
    // tests assert that an id is not empty before they build on it.
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }

  // A token grant through the client; answers whether it succeeded.
  bool grant(const std::string& type, const std::function<void(WSQVLoginOAuthToken&)>& fill,
             std::shared_ptr<WSQVLoginOAuthToken>* kept = nullptr) {
    // Counts an answer of either kind, while ok is set by the success block alone; the wait below
    // can then end on a failure too.
    int done = 0;
    bool ok = false;
    auto t = std::make_shared<WSQVLoginOAuthToken>(
        type, [&] { ok = true, ++done; }, [&] { ++done; });
    // The credentials have to be in the model before load sends them.
    fill(*t);
    t->load();
    EXPECT_TRUE(waitFor([&] { return done > 0; })) << "the token request never answered";
    // The model is handed back after a failure as well, because success alone does not say whether
    // somebody was signed in; needRegister on the model does.
    if (kept) *kept = t;
    return ok;
  }
  // Whether the number and password sign in (a wrong password's 401 is reported
  // as a success that signs nobody in).
  bool signInMobile(const std::string& mobile, const std::string& password) {
    std::shared_ptr<WSQVLoginOAuthToken> kept;
    const bool ok = grant(
        "mobile",
        [&](WSQVLoginOAuthToken& t) {
          t.setMobileNumber(mobile);
          t.setMobilePassword(testsupport::md5HexForTest(password));
          // The request stores the session cookies only when it carries a token field.
          t.setAccessToken(std::string("placeholder"));
        },
        &kept);
    // A grant that succeeded but asks for a registration does not count as signed in, which is how
    // a wrong password comes out as false here.
    return ok && kept && !kept->needRegister();
  }
  // The default number is that of user 1001, whose id the tests' queries use. An ASSERT in a
  // helper leaves only the helper, so a test goes on after a failed sign-in and is still marked as
  // failed.
  void signIn(const std::string& mobile = "13800000001") { ASSERT_TRUE(signInMobile(mobile, kDemoPassword)); }

  // Loads a model made with blocks; answers whether it succeeded. *code: the
  // envelope's status of a failure.
  template <class T>
  bool withBlocks(const std::shared_ptr<T>& model, int64_t* code = nullptr,
                  const std::function<void(T&)>& fill = nullptr) {
    // Works like grant: both blocks end the wait, and only the success block sets ok.
    int done = 0;
    bool ok = false;
    model->initWithSuccessBlockFailureBlock([&] { ok = true, ++done; }, [&] { ++done; });
    if (fill) fill(*model);
    model->load();
    EXPECT_TRUE(waitFor([&] { return done > 0; })) << model->className() << " never answered";
    // The status is read from the raw reply the model keeps, whichever block ran, so it is the
    // service's own code and not one made by the client.
    if (code) *code = model->rawDataDictionary()["meta"]["status"].int64Value();
    return ok;
  }
  bool succeeded(size_t failuresBefore) const { return caller_->failures.size() == failuresBefore; }

  // The last code the service wrote to its log for the number.
  static std::string codeFor(const std::string& mobile) {
    // The code is never sent out to a phone here; the service writes it to its log. The search
    // runs from the end, so after a second request for the same number the newer code is found,
    // and the six characters after the marker are the code.
    std::string log = service().log();
    std::string marker = "verification code for " + mobile + ": ";
    size_t at = log.rfind(marker);
    return at == std::string::npos ? std::string() : log.substr(at + marker.size(), 6);
  }

  static std::vector<std::string> idsOf(const std::vector<std::shared_ptr<QVRelationItem>>& items) {
    std::vector<std::string> out;
    // A relation without a person, or a person without an id, yields an empty string, so the ids
    // keep the length and order of the list.
    for (const auto& r : items) out.push_back(r->personItem() ? r->personItem()->qvId().value_or("") : "");
    return out;
  }
};

// Builds the list of names that the subscribing and pinning models take as "tag"; the models about
// a single channel take a plain string under the same key.
fnd::Value names(std::initializer_list<const char*> list) {
  fnd::Array out;
  for (const char* n : list) out.emplace_back(std::string(n));
  return fnd::Value(std::move(out));
}

// Every delegate-made model of these families, with plausible inputs, is answered in the shape it reads.
TEST_F(DevServerAccount, EveryModelOfTheseFamiliesIsAnswered) {
  signIn();
  // Ids are looked up instead of written down, so the rows do not depend on how the demo data
  // numbers its posts and comments.
  const std::string ownPost = one("SELECT MAX(id) FROM posts WHERE user_id=1001 AND deleted=0");
  const std::string anyPost = one("SELECT MIN(id) FROM posts WHERE deleted=0");
  const std::string tagPost = one("SELECT MIN(post_id) FROM post_tags WHERE tag_id=1");
  const std::string comment = one("SELECT MIN(id) FROM comments WHERE deleted=0");
  // The follow rows below need somebody whom 1001 does not follow yet, and not 1001 themselves.
  const std::string stranger =
      one("SELECT id FROM users WHERE id NOT IN (SELECT followee FROM follows WHERE"
          " follower=1001) AND id<>1001 ORDER BY id LIMIT 1");
  ASSERT_FALSE(ownPost.empty());
  ASSERT_FALSE(tagPost.empty());
  ASSERT_FALSE(stranger.empty());
  const fnd::Value user("1002"), other(stranger), music("音乐");
  // The order of the rows matters. Writes come before the ones that undo them: follow, watch,
  // unwatch, unfollow; block and unblock; pin and unpin a post; subscribe, pin, unpin,
  // unsubscribe. The checks after the table read the state that is left once all rows have run.
  const std::vector<std::pair<const char*, ModelInputs>> rows = {
      {"WSQVProfileFollowersRequestModel", {{"user", user}}},
      {"WSQVProfileFollowingsRequestModel", {{"user", user}}},
      {"WSQVWatchedFollowingsRequestModel", {}},
      {"WSQVFriendsRequestModel", {}},
      {"WSQVBlacklistRequestModel", {}},
      {"WSQVHotPlayersRequestModel", {}},
      {"WSQVRecommendInternalRequestModel", {}},
      {"WSQVPersonInfoRequestModel", {{"user", user}}},
      {"WSQVPersonInfoRequestModel", {{"user", fnd::Value("1001")}}},
      {"WSQVUpdateProfileRequestModel", {{"signature", fnd::Value("新的签名")}}},
      {"WSQVFollowPersonRequestModel", {{"user", other}}},
      {"WSQVFriendPostPushWatchedRequestModel", {{"user", other}}},
      {"WSQVFriendPostPushUnWatchedRequestModel", {{"user", other}}},
      {"WSQVUnFollowPersonRequestModel", {{"user", other}}},
      {"WSQVAddBlacklistRequestModel", {{"user", fnd::Value("1008")}}},
      {"WSQVDeleteBlacklistRequestModel", {{"user", fnd::Value("1008")}}},
      {"WSQVReportPostRequestModel", {{"id", fnd::Value(anyPost)}, {"type", fnd::Value("2")}}},
      {"WSQVReportCommentRequestModel", {{"id", fnd::Value(comment)}, {"type", fnd::Value("1")}}},
      {"WSQVReportUserRequestModel", {{"id", user}, {"type", fnd::Value("3")}}},
      {"WSQVRecommendUserRegRequestModel", {}},
      {"WSQVRecommendUserReg51RequestModel", {}},
      {"WSQVRecommendIgnoreRequestModel", {{"user", fnd::Value("1004")}}},
      {"WSQVRecommendInternalUnreadRequestModel", {}},
      {"WSQVTopPostReqeustModel", {{"post", fnd::Value(ownPost)}}},
      {"WSQVUnTopPostRequestModel", {{"post", fnd::Value(ownPost)}}},
      {"WSQVUserRSSReadRequestModel", {{"user", user}}},
      {"WSQVUserRSSUnReadRequestModel", {{"user", user}}},
      {"WSQVTagsRecommendRequestModel", {}},
      {"WSQVSearchTagsRequestModel", {{"keyword", fnd::Value("音")}}},
      {"WSQVSuggestTagsRequestModel", {{"keyword", fnd::Value("音")}}},
      {"WSQVRecommendGeneralTagListRequestModel", {}},
      {"WSQVSubscribedTagListRequestModel", {}},
      {"WSQVHotTagsRequestModel", {}},
      {"WSQVTagHotRecommendTagRequestModel", {}},
      {"WSQVTagInfoRequestModel", {{"tag", music}}},
      {"WSQVTagSubscribeCountRequestModel", {{"tag", music}}},
      {"WSQVTagSubscribeRequestModel", {{"tag", names({"美食"})}}},
      {"WSQVTagSubscribeEnhanceRequestModel", {{"tag", names({"宠物"})}}},
      {"WSQVTagSubscribeTopRequestModel", {{"tag", names({"美食"})}}},
      {"WSQVTagSubscribeUntopRequestModel", {{"tag", names({"美食"})}}},
      {"WSQVTagUnsubscribeRequestModel", {{"tag", names({"宠物"})}}},
      {"WSQVTagHotListRequestModel", {{"tag", music}}},
      {"QVTagOnlineListRequestModel", {{"tag", music}}},
      {"WSQVChannelBeatRequestModel", {{"channelname", music}}},
      {"WSQVEditorApplyRequestModel", {{"tag", fnd::Value("旅行")}}},
      {"WSQVEditorInfoRequestModel", {}},
      {"WSQVRecommendTagRegisterRequestModel", {}},
      {"WSQVRecommendGeneralBannersRequestModel", {}},
      {"WSQVMenuDiscoveryRequestModel", {}},
      {"WSQVSubchannelRequestModel", {{"channel", fnd::Value("1")}}},
      {"WSQVTagUserPostTopRequestModel", {{"tag", music}, {"post", fnd::Value(tagPost)}}},
      {"WSQVTagUserPostUnTopRequestModel", {{"tag", music}, {"post", fnd::Value(tagPost)}}},
      {"WSQVPostHotRequestModel", {{"tag", music}, {"post", fnd::Value(tagPost)}, {"summary", fnd::Value("好听")}}},
      {"WSQVPostUnHotRequestModel", {{"tag", music}, {"post", fnd::Value(tagPost)}}},
      {"WSQVAdTimelineRequestModel", {}},
      {"WSQVAdTimelineCloseRequestModel", {{"id", fnd::Value("ad1")}}},
      {"WSQVSearchRequestModel", {{"keyword", fnd::Value("小")}}},
      {"WSQVSearchSuggestRequestModel", {{"keyword", fnd::Value("小")}}},
      {"WSQVSearchTamselRequestModel", {{"key", fnd::Value("小")}}},
      {"WSQVSearchSinaExternalRequestModel", {{"key", fnd::Value("")}}},
      {"WSQVSearchAtRequestModel", {{"key", fnd::Value("小")}}},
      {"WSQVNearbyPersonsRequestModel", {{"latitude", fnd::Value(30.25)}, {"longitude", fnd::Value(120.15)}}},
      {"WSQVRecordMyLocationRequestModel", {{"latitude", fnd::Value(30.25)}, {"longitude", fnd::Value(120.15)}}},
      {"WSQVGuideRequestModel", {}},
      {"WSQVPOIConstantsRequestModel", {{"lat", fnd::Value(30.25)}, {"lng", fnd::Value(120.15)}}},
      {"WSQVMyProfileRequsetModel", {}},
      {"WSQVMoblieStatusRequestModel", {{"mobile", fnd::Value("13800000001")}}},
      {"WSQVMobileVerifyRequestModel", {{"mobile", fnd::Value("13911112222")}}},
  };
  // A fatal failure inside the helper would end only the helper; the wrapper ends this test too,
  // before the database checks run on half-done writes.
  ASSERT_NO_FATAL_FAILURE(loadEachWithoutFailure(rows));
  // What the writes above left in the database.
  EXPECT_EQ(one("SELECT signature FROM users WHERE id=1001"), "新的签名");
  // The stranger was followed and unfollowed again, so no row may be left.
  EXPECT_EQ(one("SELECT COUNT(*) FROM follows WHERE follower=1001 AND followee=" + stranger), "0");
  // One report for each of the three kinds, in the order of the rows above, each with the reason
  // its row sent.
  EXPECT_EQ(service().query("SELECT kind || ':' || reason FROM reports WHERE user_id=1001 ORDER BY id"),
            (std::vector<std::string>{"post:2", "comment:1", "user:3"}));
  // The "0" shows two things: the channel is no longer pinned, and it is still subscribed, because
  // a missing row would have given an empty string.
  EXPECT_EQ(one("SELECT top FROM tag_subscriptions WHERE user_id=1001 AND tag_id=(SELECT id FROM tags WHERE"
                " name='美食')"),
            "0");
  EXPECT_EQ(one("SELECT COUNT(*) FROM tag_subscriptions WHERE user_id=1001 AND tag_id=(SELECT id FROM tags WHERE"
                " name='宠物')"),
            "0");
  EXPECT_EQ(one("SELECT COUNT(*) FROM editor_applications WHERE user_id=1001"), "1");
  EXPECT_EQ(one("SELECT latitude || ',' || longitude FROM positions WHERE user_id=1001"), "30.25,120.15");
  // The pinned and the hot marks on channel posts were both set and taken back, so none may
  // remain.
  EXPECT_EQ(one("SELECT COUNT(*) FROM tag_post_marks"), "0");
  EXPECT_EQ(service().query("SELECT ad_id FROM ad_closes WHERE user_id=1001"), (std::vector<std::string>{"ad1"}));
  EXPECT_NE(codeFor("13911112222"), "");
}

TEST_F(DevServerAccount, AFollowShowsOnTheFollowersPageAndABlockUndoesIt) {
  signIn();
  // The target must be neither followed nor blocked by 1001 yet, since the test makes both changes
  // itself and compares against the state before.
  const std::string target =
      one("SELECT id FROM users WHERE id NOT IN (SELECT followee FROM follows WHERE"
          " follower=1001) AND id NOT IN (SELECT blocked FROM blacklist WHERE user_id=1001) AND id<>1001"
          " ORDER BY id DESC LIMIT 1");
  ASSERT_FALSE(target.empty());
  auto followers = [&] {
    // A new model is made on each call, so the walk starts at the first page. The ids are gathered
    // after each load until the service says that no page is left, because a follower may sit on a
    // later page.
    auto m = WSQVRelationsRequestModel::createWithPersonId<WSQVProfileFollowersRequestModel>(target);
    loaded(m);
    std::vector<std::string> all = idsOf(m->relationItems());
    while (m->hasMoreData()) {
      loaded(m, true);
      for (const auto& id : idsOf(m->relationItems())) all.push_back(id);
    }
    return all;
  };
  std::vector<std::string> before = followers();
  // Makes sure of the starting point; without it, finding 1001 in the list later would prove
  // nothing about the follow.
  EXPECT_EQ(std::count(before.begin(), before.end(), "1001"), 0);

  auto follow = std::make_shared<WSQVFollowPersonRequestModel>();
  follow->setPersonId(target);
  loaded(follow);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  // The reply names the person who was followed, not the one who follows.
  EXPECT_EQ(follow->responseId(), target);
  std::vector<std::string> after = followers();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), "1001") << "the newest follower first";
  EXPECT_EQ(after.size(), before.size() + 1);

  auto profile = std::make_shared<WSQVPersonInfoRequestModel>();
  profile->setUserId(target);
  loaded(profile);
  ASSERT_TRUE(profile->personItem());
  EXPECT_TRUE(profile->personItem()->followed());
  // The profile's number must agree with the posts in the database, leaving deleted ones out.
  EXPECT_EQ(profile->personItem()->postCount(),
            std::stoll(one("SELECT COUNT(*) FROM posts WHERE deleted=0 AND user_id=" + target)));

  // A block ends the follow both ways and lists the person; following them again is refused the other way round.
  const std::vector<std::string> blockedBefore =
      service().query("SELECT blocked FROM blacklist WHERE user_id=1001 ORDER BY create_time DESC, blocked");
  auto block = std::make_shared<WSQVAddBlacklistRequestModel>();
  block->setPersonId(target);
  loaded(block);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  // The list is fetched anew: blocking must also have ended the follow made above.
  after = followers();
  EXPECT_EQ(std::count(after.begin(), after.end(), "1001"), 0);
  // The newest block first, then those made before (the demo's own).
  auto blacklist = loaded(std::make_shared<WSQVBlacklistRequestModel>());
  // The expected list is the target followed by the blocks read before this one. That query sorts
  // newest first and, for equal times, by id, which is the order the service is expected to give.
  std::vector<std::string> blocked = {target};
  blocked.insert(blocked.end(), blockedBefore.begin(), blockedBefore.end());
  EXPECT_EQ(idsOf(blacklist->relationItems()), blocked);
  // The same profile model is loaded again, so what it says now comes from the service's state
  // after the block.
  loaded(profile);
  EXPECT_TRUE(profile->personItem()->blocking());

  // Errors: an unknown person, a reason out of the four, a name somebody has.
  struct Bad {
    std::shared_ptr<WSQVBaseRequestModel> model;
    int64_t code;
  };
  auto unknown = std::make_shared<WSQVPersonInfoRequestModel>();
  unknown->setUserId(std::string("999999"));
  auto badReason = std::make_shared<WSQVReportUserRequestModel>();
  badReason->setPersonId(target);
  badReason->setType(std::string("9"));
  auto takenName = std::make_shared<WSQVUpdateProfileRequestModel>();
  // The name is read from user 1002, so it is certain to be taken.
  takenName->setName(one("SELECT name FROM users WHERE id=1002"));
  auto self = std::make_shared<WSQVFollowPersonRequestModel>();
  self->setPersonId(std::string("1001"));
  // Each refusal has its own code: 404 for an id nobody has, 400 for the reason "9", 409 for the
  // taken name and 400 for following oneself.
  for (const Bad& bad : std::vector<Bad>{{unknown, 404}, {badReason, 400}, {takenName, 409}, {self, 400}}) {
    SCOPED_TRACE(bad.model->className());
    size_t failures = caller_->failures.size();
    loaded(bad.model);
    // Must hold before the code is read: without a new failure, lastCode would still tell of the
    // row before.
    ASSERT_EQ(caller_->failures.size(), failures + 1);
    EXPECT_EQ(caller_->lastCode(), bad.code);
  }
}

TEST_F(DevServerAccount, APhoneRegistrationSignsInAndItsSourcesBindAndUnbind) {
  const std::string mobile = "13700000077";
  // The response of this route is a bare string instead of a dictionary; anything else is turned
  // into an empty string so that the comparisons fail plainly.
  auto status = [&](const std::string& number) {
    auto m = std::make_shared<WSQVMoblieStatusRequestModel>();
    m->setMobileNumber(number);
    loaded(m);
    return m->rawDataDictionary()["response"].isString() ? m->rawDataDictionary()["response"].string() : "";
  };
  EXPECT_EQ(status(mobile), "NotBinded");
  EXPECT_EQ(status("13800000001"), "Registered");

  auto verify = std::make_shared<WSQVMobileVerifyRequestModel>();
  verify->setMobileNumber(mobile);
  loaded(verify);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  // Taken from the log before anything else asks for this number, since codeFor returns the newest
  // code and registration needs the valid one.
  const std::string code = codeFor(mobile);
  ASSERT_EQ(code.size(), 6u);

  // A wrong code is not an error for the client: the request succeeds and only success() tells the
  // difference. That is why the load is expected to work for either code.
  auto check = [&](const std::string& typed) {
    auto m = std::make_shared<WSQVMobileVerifyCodeRequestModel>();
    EXPECT_TRUE(withBlocks<WSQVMobileVerifyCodeRequestModel>(m, nullptr, [&](WSQVMobileVerifyCodeRequestModel& x) {
      x.setVerifyCode(typed);
      x.setMobileNumber(mobile);
    }));
    return m->success();
  };
  // The wrong code is picked so that it can never be the real one: should that happen to be
  // 000000, then 000001 is typed.
  EXPECT_FALSE(check(code == "000000" ? "000001" : "000000"));
  // A right check does not use the code up, because the registration below sends the same one
  // again and is accepted.
  EXPECT_TRUE(check(code));

  auto reg = std::make_shared<WSQVRegisterWithMobileRequestModel>();
  reg->setMobileNumber(mobile);
  reg->setMobilePassword(testsupport::md5HexForTest("新密码"));
  reg->setMobileVerifyCode(code);
  reg->setName(std::string("新来的"));
  loaded(reg);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  // Tested first because the next line reads through the optional; the reply to a registration
  // brings an access token of 40 characters.
  ASSERT_TRUE(reg->responseAccessToken());
  EXPECT_EQ(reg->responseAccessToken()->size(), 40u);
  const std::string id = one("SELECT id FROM users WHERE mobile='" + mobile + "'");
  ASSERT_FALSE(id.empty());
  // Only a salted digest of the password is kept.
  EXPECT_EQ(service().query("SELECT COUNT(*) FROM users WHERE password LIKE '%" + testsupport::md5HexForTest("新密码") +
                            "%'"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(status(mobile), "Registered");
  // The code is used up: the same registration again is refused.
  loaded(reg);
  // The number is taken by now as well, yet the answer is 400 and not 409.
  EXPECT_EQ(caller_->lastCode(), 400);

  // Registering alone does not sign in through the account item; a grant with the new password
  // does, and its uid must be the id found in the database.
  ASSERT_TRUE(signInMobile(mobile, "新密码"));
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid().value_or(""), id);
  auto me = loaded(std::make_shared<WSQVMyProfileRequsetModel>());
  // A state of 2 goes with a bound source and 1 with one that is not: the phone is bound by the
  // registration, and Weibo goes from 1 here to 2 after the binding below.
  EXPECT_EQ(me->mobileBindState(), 2u);
  EXPECT_EQ(me->mobileName(), mobile);
  EXPECT_EQ(me->sinaBindState(), 1u);

  // Binding a Weibo account: first time ever, then read back; somebody else's is refused.
  auto bind = std::make_shared<WSQVBindSinaRequestModel>();
  ASSERT_TRUE(withBlocks<WSQVBindSinaRequestModel>(bind, nullptr, [](WSQVBindSinaRequestModel& b) {
    b.setSinaAccessToken(std::string("outside-weibo-new"));
    b.setUserID(std::string("weibo-new-uid"));
  }));
  // True because this outside account had not been bound to anybody before; the read that follows
  // asks the service again instead of trusting this model.
  EXPECT_TRUE(bind->firstTimeBind());
  auto read = std::make_shared<WSQVBindReadRequestModel>();
  ASSERT_TRUE(withBlocks(read));
  EXPECT_EQ(read->sinaBindState(), 2u);
  EXPECT_EQ(read->sinaName(), std::nullopt) << "an account the service cannot name has no name, never its open id";
  auto taken = std::make_shared<WSQVBindSinaRequestModel>();
  int64_t code409 = 0;
  EXPECT_FALSE(withBlocks<WSQVBindSinaRequestModel>(taken, &code409, [](WSQVBindSinaRequestModel& b) {
    b.setSinaAccessToken(std::string("demo-weibo-token"));
    b.setUserID(std::string("demo-weibo-uid"));
  }));
  EXPECT_EQ(code409, 409);

  // A new password replaces the old one.
  auto change = std::make_shared<WSQVChangePasswordRequestModel>();
  ASSERT_TRUE(withBlocks<WSQVChangePasswordRequestModel>(change, nullptr, [](WSQVChangePasswordRequestModel& c) {
    c.setPassword(testsupport::md5HexForTest("更新的密码"));
  }));
  // The old password has to stop working, not just the new one start.
  EXPECT_FALSE(signInMobile(mobile, "新密码"));
  ASSERT_TRUE(signInMobile(mobile, "更新的密码"));

  // The phone number can go while Weibo stays; the last way in cannot.
  int64_t failed = 0;
  EXPECT_TRUE(withBlocks(std::make_shared<WSQVUnBindMobileRequestModel>()));
  EXPECT_FALSE(withBlocks(std::make_shared<WSQVUnBindSinaRequestModel>(), &failed));
  EXPECT_EQ(failed, 400);
  // With the binding gone the number counts as unknown again, just as it did before the
  // registration.
  EXPECT_EQ(status(mobile), "NotBinded");
  std::shared_ptr<WSQVLoginOAuthToken> weibo;
  // The phone number and password no longer lead in, so this grant shows that the Weibo account
  // does, and the uid below that it leads to the same person.
  ASSERT_TRUE(grant(
      "weibo",
      [](WSQVLoginOAuthToken& t) {
        t.setAccessToken(std::string("outside-weibo-new"));
        t.setOpenId(std::string("weibo-new-uid"));
      },
      &weibo));
  EXPECT_FALSE(weibo->needRegister());
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid().value_or(""), id);

  // Deleting the account: nothing signs in as it again.
  auto erase = std::make_shared<WSQVDeleteAccountRequestModel>();
  // The request carries the access token of the session signed in just above, so it is this
  // account that gets deleted.
  ASSERT_TRUE(withBlocks<WSQVDeleteAccountRequestModel>(erase, nullptr, [](WSQVDeleteAccountRequestModel& d) {
    d.setAccessToken(WSQVAccountItem::getInstance()->accessToken());
  }));
  // The grant itself still succeeds after the deletion. The outside account is simply unknown
  // again, so the client is told to register and nobody is signed in.
  EXPECT_TRUE(grant(
      "weibo",
      [](WSQVLoginOAuthToken& t) {
        t.setAccessToken(std::string("outside-weibo-new"));
        t.setOpenId(std::string("weibo-new-uid"));
      },
      &weibo));
  EXPECT_TRUE(weibo->needRegister());
  // The tokens go with the account, so no older session of this user can go on.
  EXPECT_EQ(one("SELECT COUNT(*) FROM tokens WHERE user_id=" + id), "0");
}

TEST_F(DevServerAccount, AnOutsideRegistrationSignsInThroughItsGrantAndAPasswordResets) {
  // This registration needs no phone number: the outside token and the open id name the account,
  // and the grant below has to send the same pair to find it.
  auto qq = std::make_shared<WSQVRegisterWithQQWeiboRequestModel>();
  qq->setAccessTokenFrom3thParty(std::string("qq-new-token"));
  qq->setOpenId(std::string("qq-open-1"));
  qq->setName(std::string("QQ新人"));
  loaded(qq);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  std::shared_ptr<WSQVLoginOAuthToken> token;
  ASSERT_TRUE(grant(
      "qqconnect",
      [](WSQVLoginOAuthToken& t) {
        t.setAccessToken(std::string("qq-new-token"));
        t.setOpenId(std::string("qq-open-1"));
      },
      &token));
  EXPECT_FALSE(token->needRegister());
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid().value_or(""), one("SELECT id FROM users WHERE name='QQ新人'"));
  // The very same model is sent once more. Its open id now belongs to somebody, so the answer is
  // 409 instead of a second account.
  loaded(qq);
  EXPECT_EQ(caller_->lastCode(), 409);

  // The reset paths: a code to a registered number, then the new password with it.
  const std::string mobile = "13700000088";
  auto verify = std::make_shared<WSQVMobileVerifyRequestModel>();
  verify->setMobileNumber(mobile);
  loaded(verify);
  auto reg = std::make_shared<WSQVRegisterWithMobileRequestModel>();
  reg->setMobileNumber(mobile);
  reg->setMobilePassword(testsupport::md5HexForTest("第一个"));
  reg->setMobileVerifyCode(codeFor(mobile));
  // The refused registration just above is still among the failures, so from here on the count is
  // compared with this number instead of expecting none.
  size_t failures = caller_->failures.size();
  loaded(reg);
  ASSERT_EQ(caller_->failures.size(), failures) << caller_->lastText();
  EXPECT_TRUE(signInMobile(mobile, "第一个"));
  EXPECT_EQ(one("SELECT name FROM users WHERE mobile='" + mobile + "'"), "用户0088") << "a name made from the number";
  auto ask = std::make_shared<WSQVMobileVerifyRequestModel>();
  // The same model serves the reset when its path is changed: it now asks for a code for a number
  // that is already registered.
  ask->setModelName("v1/password/mobile/code");
  ask->setMobileNumber(mobile);
  loaded(ask);
  ASSERT_EQ(caller_->failures.size(), failures) << caller_->lastText();
  // Read again, because the reset has a code of its own and the one from the registration is
  // spent.
  const std::string code = codeFor(mobile);
  ASSERT_EQ(code.size(), 6u);
  auto reset = std::make_shared<WSQVMobileVerifyCodeRequestModel>();
  ASSERT_TRUE(withBlocks<WSQVMobileVerifyCodeRequestModel>(reset, nullptr, [&](WSQVMobileVerifyCodeRequestModel& r) {
    // The checking model is pointed at the reset path, where it takes the new password's digest
    // along with the code and the number.
    r.setModelName("v1/password/mobile/reset");
    r.setVerifyCode(code);
    r.setMobileNumber(mobile);
    r.setMobileNumberPassword(testsupport::md5HexForTest("重置后"));
  }));
  EXPECT_TRUE(reset->success());
  EXPECT_FALSE(signInMobile(mobile, "第一个"));
  EXPECT_TRUE(signInMobile(mobile, "重置后"));
  // A second try with the used code does nothing.
  auto again = std::make_shared<WSQVMobileVerifyCodeRequestModel>();
  ASSERT_TRUE(withBlocks<WSQVMobileVerifyCodeRequestModel>(again, nullptr, [&](WSQVMobileVerifyCodeRequestModel& r) {
    r.setModelName("v1/password/mobile/reset");
    r.setVerifyCode(code);
    r.setMobileNumber(mobile);
    r.setMobileNumberPassword(testsupport::md5HexForTest("别的"));
  }));
  // As with a wrong code, the request goes through and only the flag says no.
  EXPECT_FALSE(again->success());
  // The password of the first reset still works, so the refused try changed nothing.
  EXPECT_TRUE(signInMobile(mobile, "重置后"));
}

TEST_F(DevServerAccount, ChannelsSubscribeListenAndTheirEditorsModerate) {
  signIn();
  // The same model is loaded before and after subscribing, so the two counts come from the same
  // question.
  auto info = std::make_shared<WSQVTagInfoRequestModel>();
  info->setTag(std::string("夜听"));
  loaded(info);
  ASSERT_TRUE(info->tagItem());
  EXPECT_FALSE(info->tagItem()->subscribed());
  // The demo data brings subscribers of its own; the number is kept so that the check can ask for
  // exactly one more.
  const int64_t subscribers = info->tagItem()->subscribeCount();

  auto subscribe = std::make_shared<WSQVTagSubscribeRequestModel>();
  subscribe->setTags(std::vector<std::string>{"夜听"});
  loaded(subscribe);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  loaded(info);
  EXPECT_TRUE(info->tagItem()->subscribed());
  EXPECT_EQ(info->tagItem()->subscribeCount(), subscribers + 1);
  auto mine = loaded(std::make_shared<WSQVSubscribedTagListRequestModel>());
  ASSERT_TRUE(mine->tagItems());
  std::vector<std::string> tags;
  // A channel without a name becomes an empty string, which keeps front() meaning the first entry
  // of the list.
  for (const auto& t : *mine->tagItems()) tags.push_back(t->tag().value_or(""));
  EXPECT_NE(std::find(tags.begin(), tags.end(), "夜听"), tags.end());
  EXPECT_EQ(tags.front(), "音乐") << "the pinned channel first";

  // Listening: a beat puts the user on the channel's online list.
  auto beat = std::make_shared<WSQVChannelBeatRequestModel>();
  beat->setChannelname(std::string("夜听"));
  loaded(beat);
  auto online = std::make_shared<QVTagOnlineListRequestModel>();
  online->setTag(std::string("夜听"));
  loaded(online);
  // Exactly one listener: the beat must have added the user once, and the next lines read the
  // first entry.
  ASSERT_EQ(online->tagOnlineItems().size(), 1u);
  ASSERT_TRUE(online->tagOnlineItems()[0]->userItem());
  EXPECT_EQ(online->tagOnlineItems()[0]->userItem()->qvId(), "1001");
  EXPECT_EQ(online->onlineCount(), 1u);

  // The demo user edits "音乐": a blocked post leaves its hot list; another channel is not theirs.
  const std::string victim = one("SELECT MIN(post_id) FROM post_tags WHERE tag_id=1");
  // The post is taken from the links of tag 1 and blocked under "音乐". It must carry the tag for
  // its absence from the hot list to mean anything.
  auto block = std::make_shared<WSQVPostBlockRequestModel>();
  block->setTag(std::string("音乐"));
  block->setPostId(victim);
  loaded(block);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  auto hot = std::make_shared<WSQVTagHotListRequestModel>();
  hot->setTag(std::string("音乐"));
  loaded(hot);
  for (const auto& p : hot->postItems()) EXPECT_NE(p->qvId(), victim);
  // The post is the same one, but "旅行" is a channel the demo user does not edit. The 403 therefore
  // comes from the missing right in that channel.
  auto foreign = std::make_shared<WSQVPostHotRequestModel>();
  foreign->setTag(std::string("旅行"));
  foreign->setPostId(victim);
  loaded(foreign);
  EXPECT_EQ(caller_->lastCode(), 403);

  // Tags of the user's own post change; unknown channels are refused.
  const std::string own = one("SELECT MAX(id) FROM posts WHERE user_id=1001 AND deleted=0");
  auto update = std::make_shared<WSQVUpdateTagRequestModel>();
  ASSERT_TRUE(withBlocks<WSQVUpdateTagRequestModel>(update, nullptr, [&](WSQVUpdateTagRequestModel& u) {
    u.setPost(own);
    u.setAddedTag(std::vector<std::string>{"方言"});
  }));
  // The reply only says that the change was accepted, so the link between the post and the tag is
  // looked up in the database, where it must exist exactly once.
  EXPECT_EQ(one("SELECT COUNT(*) FROM post_tags WHERE post_id=" + own +
                " AND tag_id=(SELECT id FROM tags WHERE"
                " name='方言')"),
            "1");
  auto unknown = std::make_shared<WSQVTagSubscribeRequestModel>();
  unknown->setTags(std::vector<std::string>{"没有这个频道"});
  loaded(unknown);
  EXPECT_EQ(caller_->lastCode(), 404);
}

TEST_F(DevServerAccount, SearchFindsPeopleByAPartOfTheirName) {
  signIn();
  // The id and the name are joined into one text because the helper returns a single string.
  // length counts characters and not bytes, so 3 selects names of three characters.
  const std::string row =
      one("SELECT id || '|' || name FROM users WHERE length(name)=3 AND id>1001 ORDER BY id LIMIT 1");
  ASSERT_FALSE(row.empty());
  const std::string person = row.substr(0, row.find('|'));
  // In UTF-8 such a surname takes three bytes. In a row that begins with "1005|" the bar is at 4,
  // the name starts at 5 and the given name at 8, which is 4 + 1 + 3.
  const std::string part = row.substr(row.find('|') + 1 + 3);  // the given name, after the one-character surname
  auto search = std::make_shared<WSQVSearchRequestModel>();
  // The spaces around the keyword must not count, or no name would contain it.
  search->setKeyword(" " + part + " ");
  loaded(search);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  std::vector<std::string> found;
  for (const auto& p : search->personItems()) found.push_back(p->qvId().value_or(""));
  EXPECT_NE(std::find(found.begin(), found.end(), person), found.end()) << part;
  // The other direction: not only is the person found, but nobody is listed whose name lacks the
  // part.
  for (const auto& p : search->personItems()) EXPECT_NE(p->name().value_or("").find(part), std::string::npos);

  auto tamsel = std::make_shared<WSQVSearchTamselRequestModel>();
  tamsel->setKeyword(part);
  loaded(tamsel);
  // This second search route has to count the same people that the first one listed for the same
  // keyword.
  EXPECT_EQ(static_cast<size_t>(tamsel->totalCount()), found.size());

  auto tags = std::make_shared<WSQVSearchTagsRequestModel>();
  tags->setKeyword(std::string("旅"));
  loaded(tags);
  ASSERT_TRUE(tags->tagItems());
  ASSERT_EQ(tags->tagItems()->size(), 1u);
  EXPECT_EQ((*tags->tagItems())[0]->tag(), "旅行");

  auto nothing = std::make_shared<WSQVSearchRequestModel>();
  // The percent sign and the underscore are wildcards in SQL's LIKE. Typed by a user they are
  // ordinary characters and must not make the search match people or channels.
  nothing->setKeyword(std::string("%_没有"));
  loaded(nothing);
  EXPECT_TRUE(nothing->personItems().empty());
  EXPECT_TRUE(nothing->tagItems().empty());
}

TEST_F(DevServerAccount, NearbyPeopleAndPlacesAnswerFromThePositionAsked) {
  // 1002 records where they are; 1001 asks from the same spot.
  signIn("13800000002");
  auto record = std::make_shared<WSQVRecordMyLocationRequestModel>();
  record->setLatitude(30.2596);
  record->setLongitude(120.1532);
  loaded(record);
  ASSERT_TRUE(caller_->failures.empty()) << caller_->lastText();
  // Signing in again changes the asking user to 1001, while the position stored for 1002 stays
  // with the service.
  signIn();
  auto nearby = std::make_shared<WSQVNearbyPersonsRequestModel>();
  nearby->setLatitude(30.2596);
  nearby->setLongitude(120.1532);
  loaded(nearby);
  ASSERT_FALSE(nearby->relationItems().empty());
  EXPECT_EQ(idsOf(nearby->relationItems()).front(), "1002");
  // Both positions are the same, so the distance is 0 and nobody can come before 1002.
  EXPECT_EQ(nearby->relationItems().front()->distance(), 0);
  // The list must run from near to far; equal distances are allowed next to each other.
  for (size_t i = 1; i < nearby->relationItems().size(); ++i) {
    EXPECT_GE(nearby->relationItems()[i]->distance(), nearby->relationItems()[i - 1]->distance());
  }

  // Switches never set read as the client's defaults: shown nearby, friends'
  // post pushes wanted, the other pushes on.
  signIn("13800000002");
  auto config = std::make_shared<WSQVUserConfigReadRequestModel>();
  loaded(config);
  EXPECT_FALSE(config->nearbyInvisible());
  EXPECT_FALSE(config->denyFriendPostPush());
  EXPECT_TRUE(config->pushComment());

  // Turning invisible in the settings takes a person off the list.
  auto invisible =
      std::dynamic_pointer_cast<WSQVBaseRequestModel>(fnd::classes::make("WSQVUserConfigWriteRequestModel"));
  // The model is made by its class name, and an unknown name or another type would give null here.
  ASSERT_TRUE(invisible);
  // Inputs are set by name, and the result says whether the model knows that name. The setting
  // itself goes by number, and 12 is the one that hides a person, as the list below shows.
  EXPECT_TRUE(invisible->setInputValue("key", fnd::Value(12)));
  EXPECT_TRUE(invisible->setInputValue("value", fnd::Value(true)));
  size_t failures = caller_->failures.size();
  loaded(invisible);
  ASSERT_EQ(caller_->failures.size(), failures) << caller_->lastText();
  signIn();
  // The same model asks again from the same position, so only the changed setting can explain that
  // 1002 is missing.
  loaded(nearby);
  std::vector<std::string> listed = idsOf(nearby->relationItems());
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "1002"), 0);

  auto constants = std::make_shared<WSQVPOIConstantsRequestModel>();
  constants->setLatitude(30.2596);
  constants->setLongitude(120.1532);
  loaded(constants);
  auto addresses = constants->poiConstantsItem();
  // The place routes are not fixed in the client: the constants hand out their addresses. All
  // three are checked here because the lines below read them without asking again.
  ASSERT_TRUE(addresses && addresses->searchAPIs().isArray() && addresses->createAPI() && addresses->convertAPI());
  const std::string searchAddress = addresses->searchAPIs()[0].string();

  // Searches places around a point through the address the service gave. Without a keyword it
  // lists what is near, with one it lists the matching places, in the order the service sends
  // them.
  auto places = [&](double lat, double lng, std::optional<std::string> q) {
    auto m = std::make_shared<WSQVPOISearchRequestModel>();
    m->setApi(searchAddress);
    m->setLatitude(lat);
    m->setLongitude(lng);
    m->setQurry(std::move(q));
    loaded(m);
    std::vector<std::string> out;
    for (const auto& p : m->poiItems()) out.push_back(p->name().value_or(""));
    return out;
  };
  std::vector<std::string> near = places(30.2596, 120.1532, std::nullopt);
  ASSERT_FALSE(near.empty());
  EXPECT_EQ(near.front(), "断桥残雪");
  EXPECT_EQ(places(30.2596, 120.1532, std::string("雷峰")), std::vector<std::string>{"雷峰塔"});
  // No place is listed for a point far from the demo data, so the search is limited to the
  // surroundings and does not simply sort all places by distance.
  EXPECT_TRUE(places(0, 0, std::nullopt).empty());

  auto create = std::make_shared<WSQVPOICreateRequestModel>();
  create->setApi(*addresses->createAPI());
  create->setLatitude(30.2600);
  create->setLongitude(120.1540);
  create->setName(std::string("湖边的长椅"));
  loaded(create);
  ASSERT_TRUE(create->poiItem());
  EXPECT_EQ(create->poiItem()->name(), "湖边的长椅");
  // The new place is asked for at its own position, so it has to come first, before the places
  // that were there already.
  near = places(30.2600, 120.1540, std::nullopt);
  ASSERT_FALSE(near.empty());
  EXPECT_EQ(near.front(), "湖边的长椅");

  // The map grid shift against a reference written apart, on random positions inside and outside China.
  std::mt19937 random(27);
  // The random positions all lie inside the box of the reference below (latitude 0.8293 to
  // 55.8271, longitude 72.004 to 137.8347), so each of them is shifted. The fixed seed makes a
  // failure repeatable.
  std::uniform_real_distribution<double> lat(18.0, 53.0), lng(74.0, 134.0);
  // The first point is inside the box. The second leaves it by its latitude and the third by its
  // longitude, and such points must come back as they were sent.
  std::vector<std::pair<double, double>> points = {{39.9087, 116.3975}, {-33.86, 151.21}, {51.5, -0.12}};
  for (int i = 0; i < 6; ++i) points.emplace_back(lat(random), lng(random));
  std::string args;
  std::vector<std::pair<double, double>> served;
  for (const auto& [a, b] : points) {
    auto convert = std::make_shared<WSQVPOIConvertRequestModel>();
    convert->setApi(*addresses->convertAPI());
    convert->setLatitude(a);
    convert->setLongitude(b);
    loaded(convert);
    // Checked before the result is read, so an answer without a position is not taken for the
    // point 0, 0.
    ASSERT_TRUE(convert->converted());
    served.emplace_back(convert->resLatitude(), convert->resLongitude());
    char text[80];
    std::snprintf(text, sizeof text, " %f %f", a, b);
    // The positions are appended in the order of points, and the script answers in that order too,
    // which lets the lines be compared by index.
    args += text;
  }
  // The script takes pairs of latitude and longitude. A pair outside the box is printed unchanged.
  // Otherwise two sums of polynomial and sine terms, taken from the distance to 105 east and 35
  // north, give the shift in metres. It is turned into degrees with the ellipsoid's radii at that
  // latitude and added.
  const char* reference = R"PY(
import math, sys
A, EE = 6378245.0, 0.00669342162296594323
def out(lat, lng): return not (72.004 <= lng <= 137.8347 and 0.8293 <= lat <= 55.8271)
def tlat(x, y):
    r = -100.0 + 2.0*x + 3.0*y + 0.2*y*y + 0.1*x*y + 0.2*math.sqrt(abs(x))
    r += (20.0*math.sin(6.0*x*math.pi) + 20.0*math.sin(2.0*x*math.pi)) * 2.0/3.0
    r += (20.0*math.sin(y*math.pi) + 40.0*math.sin(y/3.0*math.pi)) * 2.0/3.0
    r += (160.0*math.sin(y/12.0*math.pi) + 320*math.sin(y*math.pi/30.0)) * 2.0/3.0
    return r
def tlng(x, y):
    r = 300.0 + x + 2.0*y + 0.1*x*x + 0.1*x*y + 0.1*math.sqrt(abs(x))
    r += (20.0*math.sin(6.0*x*math.pi) + 20.0*math.sin(2.0*x*math.pi)) * 2.0/3.0
    r += (20.0*math.sin(x*math.pi) + 40.0*math.sin(x/3.0*math.pi)) * 2.0/3.0
    r += (150.0*math.sin(x/12.0*math.pi) + 300.0*math.sin(x/30.0*math.pi)) * 2.0/3.0
    return r
v = [float(a) for a in sys.argv[1:]]
for lat, lng in zip(v[0::2], v[1::2]):
    if out(lat, lng):
        print("%.9f %.9f" % (lat, lng)); continue
    dlat, dlng = tlat(lng - 105.0, lat - 35.0), tlng(lng - 105.0, lat - 35.0)
    rad = lat / 180.0 * math.pi
    magic = 1 - EE * math.sin(rad) ** 2
    sm = math.sqrt(magic)
    dlat = dlat * 180.0 / ((A * (1 - EE)) / (magic * sm) * math.pi)
    dlng = dlng * 180.0 / (A / sm * math.cos(rad) * math.pi)
    print("%.9f %.9f" % (lat + dlat, lng + dlng))
)PY";
  testsupport::TempDir dir;
  {
    // The file must be closed before Python runs, because until then part of the text may still
    // wait in the stream's buffer.
    std::FILE* f = std::fopen(dir.file("grid.py").c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(reference, f);
    std::fclose(f);
  }
  std::string expected;
  ASSERT_EQ(testsupport::runCommand("python3 " + dir.file("grid.py") + args, &expected), 0);
  // The newline at the end is trimmed first, or the split could add an empty last line and the
  // count below would not match.
  std::vector<std::string> lines = fnd::split(fnd::trimWhitespaceAndNewlines(expected), "\n");
  ASSERT_EQ(lines.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    double a = 0, b = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf %lf", &a, &b), 2);
    // A tolerance of 1e-7 degrees is about one centimetre on the ground, so the two computations
    // have to agree in the formula and its constants, not just roughly.
    EXPECT_NEAR(served[i].first, a, 1e-7) << i;
    EXPECT_NEAR(served[i].second, b, 1e-7) << i;
  }
  // Beijing's shift is the well-known few hundred metres to the north-east.
  EXPECT_NEAR(served[0].first, 39.9101, 0.001);
  // The point asked was 39.9087, 116.3975, so the shift is about 0.0014 degrees north and 0.0062
  // east. Both are larger than the tolerance of 0.001, so an unshifted answer would fail.
  EXPECT_NEAR(served[0].second, 116.4037, 0.001);
}

TEST_F(DevServerAccount, BadRequestsGetTheErrorEnvelope) {
  // Raw requests, without a session.
  struct Raw {
    const char* method;
    const char* target;
    const char* body;
    // The HTTP status and the code in the envelope are two things. A refused request mostly
    // travels as HTTP 200 with the real code in "meta"; in this table only the requests that lack
    // a session carry 401 in both places.
    int status;
    int code;
  };
  // Besides missing and unknown values the rows try numbers at the edge: a latitude of 91 is past
  // the pole, and 1e999 is too large for a double. Either must give a 400 and not a computed
  // answer.
  const std::vector<Raw> raws = {
      {"GET", "/api/v2/profile?user=abc", "", 200, 400},
      {"GET", "/api/v2/profile?user=999999", "", 200, 404},
      {"GET", "/api/v2/profile", "", 401, 401},
      {"GET", "/api/v2/relation/follower", "", 200, 400},
      {"GET", "/api/v2/user/nearby?latitude=91&longitude=0", "", 200, 400},
      {"GET", "/api/v2/user/nearby?latitude=1e999&longitude=0", "", 200, 400},
      {"POST", "/api/v1/relation", "user=1002", 401, 401},
      {"GET", "/api/v2/tag/info?tag=%E6%B2%A1%E6%9C%89", "", 200, 404},
      {"POST", "/api/v1/mobile/verify", "mobile=123", 200, 400},
      {"GET", "/api/v1/mobile/status?mobile=1380000000x", "", 200, 400},
      {"POST", "/api/v1/register/mobile",
       "mobile=13600000001&password=0c9669ec677a29edba9daea8a68227df"
       "&mobileVerifyCode=123456",
       200, 400},
      {"POST", "/api/v1/register/mobile", "mobile=13600000001&password=plain&mobileVerifyCode=123456", 200, 400},
      {"POST", "/api/v1/register/sina", "accesstoken=x", 200, 400},
      {"POST", "/api/poi/v1/search", "lat=abc&lng=1", 200, 400},
      {"GET", "/api/poi/v1/coord/convert?lat=1", "", 200, 400},
      {"GET", "/api/v2/search/tamsel", "", 200, 400},
      {"GET", "/api/v2/channel?channel=99", "", 200, 404},
      {"POST", "/api/v2/channelol/beat", "channelname=%E6%B2%A1", 200, 404},
  };
  httplib::Client client("127.0.0.1", service().httpPort());
  for (const auto& raw : raws) {
    SCOPED_TRACE(std::string(raw.method) + " " + raw.target);
    httplib::Result res = std::string(raw.method) == "GET"
                              ? client.Get(raw.target)
                              : client.Post(raw.target, raw.body, "application/x-www-form-urlencoded");
    // The result is empty when no reply came at all, so it is tested before anything is read
    // through it.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, raw.status);
    fnd::Value body = fnd::parseJson(res->body);
    // Even a refusal has to be a JSON object, since the client looks for its code inside "meta".
    ASSERT_TRUE(body.isDict()) << res->body;
    EXPECT_EQ(body["meta"]["status"].int64Value(), raw.code) << res->body;
    EXPECT_TRUE(body["meta"]["msg"].isString());
  }
  // Five wrong codes spend a code: the right one no longer helps.
  httplib::Params ask{{"mobile", "13600000002"}};
  ASSERT_TRUE(client.Post("/api/v1/mobile/verify", ask));
  std::string code = codeFor("13600000002");
  ASSERT_EQ(code.size(), 6u);
  for (int i = 0; i < 5; ++i) {
    // The wrong code again steers clear of the real one: 999999 unless that is the code, in which
    // case 999998.
    httplib::Params wrong{{"mobile", "13600000002"}, {"code", code == "999999" ? "999998" : "999999"}};
    auto res = client.Post("/api/v1/mobile/verify/code", wrong);
    ASSERT_TRUE(res);
    // A wrong code is answered with a plain false and no error, the same shape as the answer to a
    // right one, so the caller cannot see how many tries are left.
    EXPECT_EQ(fnd::parseJson(res->body)["response"], fnd::Value(false));
  }
  httplib::Params right{{"mobile", "13600000002"}, {"code", code}};
  auto res = client.Post("/api/v1/mobile/verify/code", right);
  ASSERT_TRUE(res);
  EXPECT_EQ(fnd::parseJson(res->body)["response"], fnd::Value(false));
  // Two numbers ending alike, registered without a name, get names apart.
  for (const char* number : {"13600000188", "13600010188"}) {
    // Each number asks for a code of its own first; codeFor then finds it in the log by the
    // number.
    ASSERT_TRUE(client.Post("/api/v1/mobile/verify", httplib::Params{{"mobile", number}}));
    httplib::Params reg{
        {"mobile", number}, {"password", "0c9669ec677a29edba9daea8a68227df"}, {"mobileVerifyCode", codeFor(number)}};
    auto made = client.Post("/api/v1/register/mobile", reg);
    ASSERT_TRUE(made);
    EXPECT_EQ(fnd::parseJson(made->body)["meta"]["status"].int64Value(), 200) << made->body;
  }
  // Both numbers end in 0188. The first gets the name 用户0188, and for the second, where that is
  // taken, a 2 is added at the end, giving 用户01882.
  EXPECT_EQ(service().query("SELECT name FROM users WHERE mobile IN ('13600000188', '13600010188') ORDER BY id"),
            (std::vector<std::string>{"用户0188", "用户01882"}));
  // A second code within the minute is refused.
  res = client.Post("/api/v1/mobile/verify", ask);
  ASSERT_TRUE(res);
  // The number is the one whose code was spent above. Spending a code does not shorten the wait
  // for the next one.
  EXPECT_EQ(fnd::parseJson(res->body)["meta"]["status"].int64Value(), 429);
  // After all the refusals an ordinary request must still be answered, which shows that none of
  // them stopped the service.
  auto alive = client.Get("/api/v1/extra/constants");
  ASSERT_TRUE(alive);
  EXPECT_EQ(alive->status, 200);
  // No request of this suite broke a handler.
  EXPECT_EQ(service().log().find("failed:"), std::string::npos);
  // The spaces around 500 belong to the pattern, so it matches the status in a log line and not a
  // longer number that contains these digits.
  EXPECT_EQ(service().log().find(" -> 500 "), std::string::npos);
}

}  // namespace

// How an endpoint model is declared: the description applied after every
// initialiser form, declared inputs (802 for a missing required one, query and
// form keys written when set), the reply's shape checked once.
#include <gtest/gtest.h>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

// Models of the suite itself: one with every kind of input, and one per reply shape.
class ProbeInputsModel : public WSQVBaseRequestModel {
 public:
  // One member for each kind of value an input can have: string, list of strings, Boolean and
  // double. The member names differ from most of the request keys, which are given in the endpoint
  // description below.
  WSQV_MODEL(ProbeInputsModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
  WSQV_STRING(userId, setUserId)
  WSQV_STRINGS(tags, setTags)
  WSQV_BOOL(ascending, setAscending)
  WSQV_DOUBLE(latitude, setLatitude)
};
// Ties members to keys, so postId travels as "post". Only that input is required, and the inputs
// are split between query and form to show that one POST can fill both. Login is not needed, so
// the test can run signed out.
WSQV_ENDPOINT(ProbeInputsModel,
              {.path = "v1/probe",
               .method = "POST",
               .flags = wsqv::kNoLogin | wsqv::kSilent,
               .inputs = {WSQV_IN(postId, "post", wsqv::kForm | wsqv::kRequired), WSQV_IN(userId, "user", wsqv::kQuery),
                          WSQV_IN(tags, "tag", wsqv::kForm), WSQV_IN(ascending, "asc", wsqv::kQuery),
                          WSQV_IN(latitude, "latitude", wsqv::kQuery)}})

class ProbeDictModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(ProbeDictModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override {
    // Counts the calls, which lets a test tell a reply stopped by the shape check from one that
    // reached the model. Returning null reports no error.
    ++reads;
    return nullptr;
  }
  int reads = 0;
};
WSQV_ENDPOINT(ProbeDictModel, {.path = "v1/probe/dict",
                               .count = 3,
                               .listKeyword = "items",
                               .flags = wsqv::kSilent | wsqv::kMain | wsqv::kCustomHandle,
                               .response = wsqv::Shape::Dictionary,
                               .timeout = 12})

class ProbeNumberModel : public ProbeDictModel {
 public:
  // Inherits readResponse and the counter, so a ProbeDictModel pointer can hold either probe. Its
  // own description asks for a number and names no list keyword.
  WSQV_MODEL(ProbeNumberModel, ProbeDictModel)
};
WSQV_ENDPOINT(ProbeNumberModel,
              {.path = "v1/probe/number", .flags = wsqv::kForbidIfNotLogin, .response = wsqv::Shape::Number})

namespace {

// Reads a model's settings back and compares them with its description. The caller must have made
// sure that endpoint() is not null.
void expectDescribed(const WSQVBaseRequestModel& m, const std::string& where, bool withBlocks = false) {
  const wsqv::Endpoint& e = *m.endpoint();
  SCOPED_TRACE(m.className() + " " + where);
  // blockPath replaces the path in the block form alone, and only where the description gives one.
  const char* path = withBlocks && e.blockPath ? e.blockPath : e.path;
  EXPECT_EQ(m.modelName(), path ? path : "");
  EXPECT_EQ(m.methodName(), e.method);
  EXPECT_EQ(m.count(), e.count);
  EXPECT_EQ(m.listKeyword(), e.listKeyword ? std::optional<std::string>(e.listKeyword) : std::nullopt);
  EXPECT_EQ(m.listKeywords(), e.listKeywords);
  EXPECT_EQ(m.needLogin(), !(e.flags & wsqv::kNoLogin));
  EXPECT_EQ(m.displayErrorInfo(), !(e.flags & wsqv::kSilent));
  // kForbidIfNotLogin holds after both initialisers. kForbidIfNotLoginUnlessBlocks is lifted once
  // the model was initialised with blocks.
  EXPECT_EQ(m.forbidLoadIfNotLogin(), (e.flags & wsqv::kForbidIfNotLogin) != 0 ||
                                          ((e.flags & wsqv::kForbidIfNotLoginUnlessBlocks) && !withBlocks));
  EXPECT_EQ(m.mainRequestForCurrentVC(), (e.flags & wsqv::kMain) != 0);
  EXPECT_EQ(m.customHandle(), (e.flags & wsqv::kCustomHandle) != 0);
  EXPECT_EQ(m.timeout(), e.timeout);
}

class Conventions : public EndpointFixture {};

// Every declared model, in both initialiser forms: the block form used to
// reset the error display of its base and leave a silent model noisy.
TEST_F(Conventions, EveryDescribedModelKeepsItsSettingsAfterEitherInitialiser) {
  int described = 0;
  // Walks the class registry, so a newly declared model is covered without being listed here.
  // Names that give no model, or a model without a description, are skipped.
  for (const auto& name : fnd::classes::declaredNames()) {
    auto model = makeModel(name);
    if (!model || !model->endpoint()) continue;
    ++described;
    expectDescribed(*model, "init");
    // Runs on the same object as the first check, so settings already in place must survive the
    // second initialiser.
    model->initWithSuccessBlockFailureBlock([] {}, [] {});
    expectDescribed(*model, "initWithSuccessBlockFailureBlock", true);
  }
  // Keeps the test from passing with an empty or nearly empty registry, where the loop would check
  // next to nothing.
  EXPECT_GE(described, 4);
  auto silent = std::make_shared<ProbeDictModel>();
  silent->initWithSuccessBlockFailureBlock([] {}, [] {});
  // Compared with literal values, because expectDescribed takes its expectations from the
  // description itself.
  EXPECT_FALSE(silent->displayErrorInfo());
  EXPECT_EQ(silent->timeout(), 12);
  EXPECT_EQ(silent->count(), 3);
}

TEST_F(Conventions, DeclaredInputsAreCheckedAndWrittenWhereTheySay) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, fnd::Value>> inputs;
    int64_t code;  // 0: sent
    Pairs query;   // the model's own keys
    Pairs form;
  };
  // An unset double is still written, as 0.000000, while an unset string and a false Boolean are
  // left out. A list repeats its key for each element and keeps order and duplicates: b, a, b
  // gives three "tag" pairs.
  const std::vector<Case> cases = {
      {"nothing set", {}, 802, {}, {}},
      {"only optional ones", {{"user", fnd::Value("u 1")}, {"tag", fnd::Value::array({"a"})}}, 802, {}, {}},
      {"required only", {{"post", fnd::Value("p1")}}, 0, {{"latitude", "0.000000"}}, {{"post", "p1"}}},
      {"all set",
       {{"post", fnd::Value("p&1")},
        {"user", fnd::Value("u 1")},
        {"tag", fnd::Value::array({"b", "a", "b"})},
        {"asc", fnd::Value(true)},
        {"latitude", fnd::Value(30.25)}},
       0,
       {{"asc", "true"}, {"latitude", "30.250000"}, {"user", "u 1"}},
       {{"post", "p&1"}, {"tag", "b"}, {"tag", "a"}, {"tag", "b"}}},
      {"a Boolean that is NO is left out",
       {{"post", fnd::Value("p")}, {"asc", fnd::Value(false)}},
       0,
       {{"latitude", "0.000000"}},
       {{"post", "p"}}},
  };
  reply(apitest::envelope("\"ok\""));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_shared<ProbeInputsModel>();
    for (const auto& [key, value] : c.inputs) EXPECT_TRUE(m->setInputValue(key, value));
    size_t sentBefore = requests().size();
    ASSERT_TRUE(loadAndWait(m));
    if (c.code) {
      EXPECT_EQ(caller_->lastCode(), c.code);
      EXPECT_EQ(requests().size(), sentBefore) << "nothing is sent";
      continue;
    }
    ASSERT_EQ(requests().size(), sentBefore + 1);
    Sent sent = lastSent();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/v1/probe");
    // Whole pairs are collected, not single values looked up by key, so that the order and the
    // repeated tags are compared as well.
    Pairs ownQuery, ownForm;
    for (const auto& p : sent.query) {
      if (!isBasicKey(p.first)) ownQuery.push_back(p);
    }
    for (const auto& p : sent.form) {
      if (!isBasicKey(p.first)) ownForm.push_back(p);
    }
    EXPECT_EQ(ownQuery, c.query);
    EXPECT_EQ(ownForm, c.form);
    EXPECT_EQ(keysOf(sent.form).size() - ownForm.size(), 3u) << "the base's device, language and agent fields";
  }
  // An unknown key is refused through the return value; the loop above relies on true for the
  // known ones.
  EXPECT_FALSE(std::make_shared<ProbeInputsModel>()->setInputValue("nope", fnd::Value("x")));
  auto m = std::make_shared<ProbeInputsModel>();
  m->setPostId("p9");
  // The typed setter and the lookup by request key share one value: what setPostId stores is found
  // under "post". A string that was not set reads as nil.
  EXPECT_EQ(m->valueForInput("post"), fnd::Value("p9"));
  EXPECT_TRUE(m->valueForInput("user").isNil());
}

TEST_F(Conventions, TheReplyShapeIsCheckedOnceBeforeTheModelReadsIt) {
  // The number probe refuses to load when signed out, so the signed-in user is needed for its
  // cases.
  home_.signIn("u1");
  struct Case {
    const char* response;
    bool number;
    int64_t code;
    int reads;
  };
  const std::vector<Case> cases = {
      {"{\"items\":{\"list\":[]}}", false, 0, 1},
      {"\"text\"", false, 805, 0},
      {"[1]", false, 805, 0},
      {"{\"other\":{}}", false, 805, 0},  // its list keyword is missing
      {"7", true, 0, 1},
      {"{\"n\":7}", true, 805, 0},
      {"\"7\"", true, 805, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.response);
    std::shared_ptr<ProbeDictModel> m =
        c.number ? std::make_shared<ProbeNumberModel>() : std::make_shared<ProbeDictModel>();
    reply(apitest::envelope(c.response));
    ASSERT_TRUE(loadAndWait(m));
    // Where no error is expected this compares 0 with 0, so the success cases are really proved by
    // the read counter on the next line.
    EXPECT_EQ(c.code ? caller_->lastCode() : 0, c.code);
    EXPECT_EQ(m->reads, c.reads);
  }
}

}  // namespace

// Posts and comments: one row per model, then new comments (text wins, voice
// as multipart with the upload time-out, mentions), the footprint report while
// signed out, and the shapes that fail.
#include <gtest/gtest.h>

#include <fstream>

#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace endpointtest;

namespace {

class Posts : public EndpointFixture {};

TEST_F(Posts, EveryPostAndCommentModelSendsAndReadsWhatItsRowSays) {
  const fnd::Value post("p 1");
  // Makes a check for one expected id. The favor/delete row replies with the bare number 12 and
  // expects the text "12", so numeric ids are turned into strings. The pointer is captured as it
  // is, which holds because the rows pass string literals.
  auto responseId = [](const char* expected) {
    return [expected](WSQVBaseRequestModel& m) {
      EXPECT_EQ(as<WSQVPostResponseIdRequestModel>(m).responseId(), expected);
    };
  };
  auto unread = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVPostCountRequestModel>(m).unreadCount(), 3); };
  // Shared by the footprint and favor lists, whose models both read "users" as relation items. The
  // size is asserted first so that people[1] is never read past the end.
  auto twoPeople = [](WSQVBaseRequestModel& m) {
    const auto& people = as<WSQVRelationsRequestModel>(m).relationItems();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[1]->qvId(), "f2");
  };
  const char* users = "{\"users\":{\"list\":[{\"id\":\"f1\"},{\"id\":\"f2\"}]}}";
  // A POST of the post (or posts) alone: the one input, sent in the form and required.
  auto postOne = [&](const char* model, const char* path, const char* key, const char* response,
                     std::function<void(WSQVBaseRequestModel&)> check) {
    // The key is used three times, as input, as form field and as required input, so the rows that
    // use this builder cannot list them differently. It is "post" for a single post and "posts"
    // for the read and unread calls.
    return Row{.model = model,
               .path = path,
               .method = "POST",
               .inputs = {{key, post}},
               .form = {key},
               .required = {key},
               .response = response,
               .check = std::move(check)};
  };
  // Rows with an empty path are models that name no endpoint themselves; their inputs are still
  // checked. In the play count row refer and from are sent but not required. The v1 footprint row
  // is the one with Login::Forbidden: that report is made while nobody is signed in.
  std::vector<Row> rows = {
      {.model = "WSQVPostBaseRequestModel",
       .path = "",
       .method = "POST",
       .inputs = {{"tag", fnd::Value("雨")}, {"post", post}},
       .form = {"tag", "post"},
       .required = {"tag", "post"}},
      {.model = "WSQVPostInfoRequestModel",
       .path = "v2/post",
       .inputs = {{"post", post}},
       .query = {"post"},
       .required = {"post"},
       .login = Login::Free,
       .shows = false,
       .response = "{\"post\":{\"id\":\"p1\",\"caption\":\"c\"},\"giftCount\":7}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // giftCount stands beside "post" in the reply, not inside it, and the model has to
             // carry it over to the item. A check on the post alone would miss that.
             auto item = as<WSQVPostInfoRequestModel>(m).postItem();
             ASSERT_TRUE(item);
             EXPECT_EQ(item->qvId(), "p1");
             EXPECT_EQ(item->giftCount(), 7u);
           }},
      postOne("WSQVFavorPostRequestModel", "v1/favor", "post", "\"r1\"", responseId("r1")),
      postOne("WSQVUnFavorPostRequestModel", "v1/favor/delete", "post", "12", responseId("12")),
      postOne("WSQVPostDeleteRequestModel", "v1/post/delete", "post", "\"d\"", responseId("d")),
      {.model = "WSQVPostCountRequestModel",
       .path = "",
       .inputs = {{"posts", post}},
       .required = {"posts"},
       .response = "3",
       .check = unread},
      postOne("WSQVPostReadRequestModel", "v1/post/read", "posts", "3", unread),
      postOne("WSQVPostUnreadRequestModel", "v1/post/unread", "posts", "3", unread),
      {.model = "WSQVIncreseCountRequestModel",
       .path = "v1/post/count",
       .method = "POST",
       .inputs = {{"post", post}, {"refer", fnd::Value("tag x")}, {"from", fnd::Value("Timeline")}},
       .form = {"post", "refer", "from"},
       .required = {"post"},
       .login = Login::Free,
       .shows = false,
       .response = "41",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVIncreseCountRequestModel>(m).playCount(), 41); }},
      {.model = "WSQVPostFootprintRequestModel",
       .path = "v1/post/footprint",
       .method = "POST",
       .inputs = {{"posts", fnd::Value("p1,p2")}},
       .form = {"posts"},
       .required = {"posts"},
       .login = Login::Forbidden},
      {.model = "WSQVFootprintReqeustModel",
       .path = "v2/post/footprint",
       .inputs = {{"post", post}, {"user", fnd::Value("u2")}},
       .query = {"count", "post", "user"},
       .login = Login::Free,
       .response = users,
       .check = twoPeople},
      {.model = "WSQVPostFavorsRequestModel",
       .path = "v2/favor/list",
       .inputs = {{"post", post}, {"user", fnd::Value("u2")}},
       .query = {"count", "post", "user"},
       .login = Login::Free,
       .response = users,
       .check = twoPeople},
      {.model = "WSQVCommentsRequestModel",
       .path = "v2/comments",
       .inputs = {{"post", post}},
       .query = {"count", "post"},
       .required = {"post"},
       .login = Login::Free,
       .response =
           "{\"cmts\":{\"list\":[{\"id\":\"c1\",\"type\":\"text\"},{\"id\":\"c2\",\"type\":\"gift\"},{\"id\":\"c3\","
           "\"type\":\"AUDIO\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The gift entry is dropped, so c3 moves up to index 1. "AUDIO" is accepted in
             // capitals: comment types are matched without regard to case, unlike the entry types
             // of the timelines.
             const auto& comments = as<WSQVCommentsRequestModel>(m).commentItems();
             ASSERT_EQ(comments.size(), 2u) << "one entry of another type fewer than the list holds";
             EXPECT_EQ(comments[1]->qvId(), "c3");
           }},
      {.model = "WSQVPostCommentRequestModel",
       .path = "v1/comments",
       .method = "POST",
       .inputs = {{"post", post}, {"content", fnd::Value("好 &听")}},
       .form = {"post", "type", "content"},
       .required = {"post"},
       .response = "{\"id\":\"nc\",\"type\":\"text\",\"content\":\"好 &听\"}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The reply is the comment itself, with no key around it. The form also holds "type",
             // which no input sets: the model adds it from what the comment contains.
             auto item = as<WSQVPostCommentRequestModel>(m).commentItem();
             ASSERT_TRUE(item);
             EXPECT_EQ(item->qvId(), "nc");
           }},
      {.model = "WSQVDeleteCommentRequestModel",
       .path = "v1/comments/delete",
       .method = "POST",
       .inputs = {{"commentId", fnd::Value("c9")}},
       .form = {"commentId"},
       .required = {"commentId"},
       .response = "\"c9\"",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVDeleteCommentRequestModel>(m).responseId(), "c9"); }},
  };
  runRows(rows);
}

TEST_F(Posts, ANewCommentIsTextWhenThereIsTextElseAVoiceUploadWithItsTimeOut) {
  home_.signIn("u1");
  testsupport::TempDir dir;
  // 300,000 bytes at 1,000 bytes a second: 300 s; a small file: 60 s.
  auto constants = std::make_shared<QVConstantItem>();
  constants->setTimeoutBandwidth(1000);
  WSQVUserSettings::getInstance()->setConstantItem(constants);
  struct Case {
    const char* name;
    std::optional<std::string> text;
    size_t audioBytes;  // 0: no voice file set
    std::vector<std::string> atIds;
    bool voice;
    // Read in the voice branch alone, so the 0 in the text cases expects nothing.
    double timeout;
  };
  const std::vector<Case> cases = {
      {"text", "hello", 0, {}, false, 0},
      {"text wins over a voice file", "hi", 5000, {"u2", "u3"}, false, 0},
      {"a small voice file", std::nullopt, 5000, {"u2"}, true, 60},
      {"a long voice file", std::nullopt, 300000, {}, true, 300},
  };
  // One reply answers all four cases. It says "audio" even for the text ones, which does no harm
  // because the checks look at what was sent.
  reply(apitest::envelope("{\"id\":\"c\",\"type\":\"audio\"}"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_shared<WSQVPostCommentRequestModel>();
    m->setPostId("p1");
    m->setComment(c.text);
    std::string audio;
    if (c.audioBytes) {
      std::string path = dir.file("voice.m4a");
      // Gives the bytes 7, 138, 18 and so on. As 251 is prime, each run of 251 bytes holds every
      // value from 0 to 250 once, including zero, quotes and line breaks, which a careless
      // multipart body would cut or change.
      for (size_t i = 0; i < c.audioBytes; ++i) audio.push_back(static_cast<char>((i * 131 + 7) % 251));
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the model gets its path. Opening it also empties the file of the case before.
      std::ofstream(path, std::ios::binary) << audio;
      m->setAudioPath(path);
    }
    if (!c.atIds.empty()) m->setAtPersonIds(c.atIds);
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_TRUE(caller_->failures.empty()) << caller_->lastCode();
    Sent sent = lastSent();
    EXPECT_EQ(sent.multipart, c.voice);
    EXPECT_EQ(valueOf(sent.form, "type"), c.voice ? "audio" : "text");
    EXPECT_EQ(valueOf(sent.form, "post"), "p1");
    if (c.voice) {
      // Each form field is a part of its own, and the voice file is one more, placed last.
      ASSERT_EQ(sent.parts.size(), sent.form.size() + 1);
      const Part& file = sent.parts.back();
      EXPECT_EQ(file.name, "audio");
      EXPECT_EQ(file.fileName, "voice.m4a");
      EXPECT_EQ(file.contentType, "audio/mp4");
      // Compared inside EXPECT_TRUE, so a mismatch does not print up to 300,000 bytes twice.
      EXPECT_TRUE(file.body == audio) << "the voice file arrives unchanged";
      EXPECT_EQ(countOf(sent.form, "content"), 0u);
      EXPECT_EQ(m->httpRequest()->timeOutSeconds(), c.timeout);
    } else {
      EXPECT_EQ(valueOf(sent.form, "content"), *c.text);
    }
    if (c.atIds.empty()) {
      EXPECT_EQ(countOf(sent.form, "at"), 0u);
    } else {
      // The mentions travel as one form field holding a JSON array, such as ["u2","u3"]. Without
      // mentions the field is left out and not sent as an empty array.
      fnd::Value at = fnd::parseJson(valueOf(sent.form, "at"));
      ASSERT_TRUE(at.isArray());
      EXPECT_EQ(at.arrayPtr()->size(), c.atIds.size());
      EXPECT_EQ((*at.arrayPtr())[0], fnd::Value(c.atIds[0]));
    }
    EXPECT_TRUE(m->httpRequest()->allowCompressedResponse());
  }
  // Neither text nor voice, or no post: 802 and nothing sent.
  size_t sent = requests().size();
  // The first round has a post but nothing to say, the second a text but no post.
  for (bool withPost : {true, false}) {
    auto m = std::make_shared<WSQVPostCommentRequestModel>();
    if (withPost)
      m->setPostId("p1");
    else
      m->setComment("x");
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(caller_->lastCode(), 802);
  }
  EXPECT_EQ(requests().size(), sent);
  WSQVUserSettings::getInstance()->setConstantItem(nullptr);
}

TEST_F(Posts, RepliesOfTheWrongShapeFailWith805AndKeepEarlierResults) {
  home_.signIn("u1");
  auto read = std::make_shared<WSQVPostReadRequestModel>();
  read->setPostId("p1");
  // A good reply first, so that there is an earlier count of 4 to lose.
  reply(apitest::envelope("4"));
  ASSERT_TRUE(loadAndWait(read));
  EXPECT_EQ(read->unreadCount(), 4);
  struct Case {
    std::shared_ptr<WSQVBaseRequestModel> model;
    const char* response;
  };
  auto info = std::make_shared<WSQVPostInfoRequestModel>();
  info->setPostId("p1");
  auto comment = std::make_shared<WSQVPostCommentRequestModel>();
  comment->setPostId("p1");
  comment->setComment("x");
  // Each reply is valid JSON of the wrong kind: a string where a number belongs, an array for an
  // object, a string for the post inside an object, and a string for the comment.
  for (const auto& c :
       std::vector<Case>{{read, "\"4\""}, {info, "[]"}, {info, "{\"post\":\"p1\"}"}, {comment, "\"c\""}}) {
    reply(apitest::envelope(c.response));
    ASSERT_TRUE(loadAndWait(c.model));
    EXPECT_EQ(caller_->lastCode(), 805) << c.model->className() << " " << c.response;
  }
  // The failed read left its count alone. The info model never had a good reply, so its item is
  // still null and not half filled.
  EXPECT_EQ(read->unreadCount(), 4);
  EXPECT_FALSE(info->postItem());
}

// Nobody is signed in and no input is set. Unset inputs are left out of the query, not sent empty,
// so count is the one key of its own the request carries.
TEST_F(Posts, TheLikersOfAPostAreRequestedEvenWithoutAPost) {
  reply(apitest::envelope("{\"users\":{\"list\":[]}}"));
  auto m = std::make_shared<WSQVPostFavorsRequestModel>();
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->successes, 1);
  EXPECT_EQ(ownKeys(lastSent().query), (std::vector<std::string>{"count"}));
}

}  // namespace

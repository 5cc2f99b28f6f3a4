// Messages: one row per model, then the notification pages that drop unknown
// types while paging goes on, the image message as a JPEG part, the inputs a
// send checks, the minimum times of the lists, and the replies that fail.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/Image.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace endpointtest;

namespace {

// Drives the message request models against canned replies and checks both the request that goes
// out and the objects built from the answer. A table of rows covers the ordinary traffic; the
// other tests sign a user in through home_, set an answer with reply(), load a model, then look at
// caller_ for the report and at lastSent() or requests() for the traffic. An answer stays in force
// for later loads until the next reply(), so it has to be set before the load it is meant for. The
// counts in caller_ and requests() grow over a whole test, which is why several checks compare
// with a number taken beforehand.
class Messages : public EndpointFixture {};

// Four entries of which two are expected to survive; m4 has no type at all. The cursor "c2" lets
// the paging test show that dropping entries leaves the page's own paging fields alone.
const char* kNotificationPage =
    "{\"msgs\":{\"list\":[{\"id\":\"m1\",\"type\":\"Like\"},{\"id\":\"m2\",\"type\":\"videoComment\"},"
    "{\"id\":\"m3\",\"type\":\"GIFTRECEIVE\"},{\"id\":\"m4\"}],\"hasMore\":true,\"nextCursorId\":\"c2\"}}";

TEST_F(Messages, EveryMessageModelSendsAndReadsWhatItsRowSays) {
  // The answer to a send is the stored message itself, directly in the envelope and not inside a
  // named block as in the lists. The base row and the text row share it.
  const char* sent = "{\"id\":\"pm1\",\"type\":\"text\",\"msg\":\"你好\",\"createTime\":1400000000000}";
  // Reads through the base send model, so the same check serves the rows of its subclasses. The
  // ASSERT only leaves this lambda, but it does keep the lines after it from dereferencing a null
  // item.
  auto storedMessage = [](WSQVBaseRequestModel& m) {
    auto item = as<WSQVBasePostPrivateMessageRequestModel>(m).privateMessageItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->qvId(), "pm1");
    EXPECT_EQ(item->type(), 1);
    EXPECT_EQ(item->message(), "你好");
    EXPECT_EQ(item->createTime(), 1400000000000.0) << "milliseconds, as the service gives them";
  };
  // Designated initialisers must follow the order in which Row declares its members, so a field
  // added to a row goes where the other rows have it. Fields left out keep Row's defaults.
  std::vector<Row> rows = {
      {.model = "WSQVMessagesRequestModel",
       .path = "v2/message",
       .query = {"count"},
       .response = kNotificationPage,
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& items = as<WSQVMessagesRequestModel>(m).messageItems();
             // Asserted and not just expected, because the next lines index into the list.
             ASSERT_EQ(items.size(), 2u);
             EXPECT_EQ(items[0]->type(), 4);
             EXPECT_EQ(items[1]->type(), 13);
             EXPECT_TRUE(m.mainRequestForCurrentVC());
           }},
      {.model = "WSQVMessageReadRequestModel",
       .path = "v1/message/read",
       .method = "POST",
       .inputs = {{"messageType", fnd::Value("friendJoin")}, {"messageIds", fnd::Value("m1,m2,m3")}},
       .form = {"messageType", "messageIds"},
       .required = {"messageType", "messageIds"}},
      {.model = "WSQVMessageDeleteRequestModel",
       .path = "v1/message/delete",
       .method = "POST",
       .inputs = {{"messageId", fnd::Value("m1")}},
       .form = {"messageId"},
       .required = {"messageId"}},
      {.model = "WSQVInboxSessionsRequestModel",
       .path = "v2/inbox/sessions",
       .query = {"count"},
       .response =
           "{\"sessions\":{\"list\":[{\"user\":{\"id\":\"u7\",\"name\":\"七\"},\"updateTime\":1400000000000,"
           "\"unreadCount\":3,"
           "\"latestMessage\":{\"id\":\"pm9\",\"type\":\"image\",\"image\":\"http://img.example/a.jpg\"}},{}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& sessions = as<WSQVInboxSessionsRequestModel>(m).pmSessionItems();
             // The second session in the reply is an empty object. Unlike notifications of unknown
             // type, it is kept, only without a person.
             ASSERT_EQ(sessions.size(), 2u) << "no conversation is dropped";
             ASSERT_TRUE(sessions[0]->personItem());
             EXPECT_EQ(sessions[0]->personItem()->qvId(), "u7");
             EXPECT_EQ(sessions[0]->unreadCount(), 3);
             // The reply's 1400000000000 milliseconds become 1400000000 seconds here, while a
             // private message keeps its createTime in milliseconds. The two values must not be
             // compared without converting one of them.
             EXPECT_EQ(sessions[0]->updateTime(), 1400000000.0);
             ASSERT_TRUE(sessions[0]->latestMessage());
             EXPECT_EQ(sessions[0]->latestMessage()->type(), 2);
             EXPECT_EQ(sessions[0]->latestMessage()->imageUrl(), "http://img.example/a.jpg");
             EXPECT_FALSE(sessions[1]->personItem());
             EXPECT_TRUE(m.mainRequestForCurrentVC());
           }},
      {.model = "WSQVInboxSessionMessagesRequestModel",
       .path = "v2/inbox/session/messages",
       .inputs = {{"user", fnd::Value("u7")}},
       .query = {"count", "user"},
       .response = "{\"pmsgs\":{\"list\":[{\"id\":\"a\",\"type\":\"text\",\"msg\":\"hi\",\"sender\":{\"id\":\"u7\"}},"
                   "{\"id\":\"b\",\"type\":\"voice\",\"msg\":\"raw\",\"sender\":\"u1\"}]}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             const auto& list = as<WSQVInboxSessionMessagesRequestModel>(m).privateMessageItems();
             ASSERT_EQ(list.size(), 2u);
             // The sender arrives in two shapes, an object with an id for the first message and a
             // bare id string for the second. Both must end up in senderId().
             EXPECT_EQ(list[0]->senderId(), "u7");
             EXPECT_EQ(list[0]->message(), "hi");
             // "voice" is not a known word, so the type falls to 0 ("text" gives 1, "image" gives
             // 2). The message stays in the list, and its own text "raw" gives way to the
             // placeholder.
             EXPECT_EQ(list[1]->type(), 0);
             EXPECT_EQ(list[1]->message(), QVPrivateMessageItem::kUnsupportedText) << "a kind this version cannot show";
             EXPECT_EQ(list[1]->senderId(), "u1");
             // The conversation differs here from the notification and session lists, which both
             // answer true.
             EXPECT_FALSE(m.mainRequestForCurrentVC());
           }},
      {.model = "WSQVBasePostPrivateMessageRequestModel",
       .path = "",
       .method = "POST",
       .inputs = {{"user", fnd::Value("u7")}},
       .form = {"user"},
       .required = {"user"},
       .response = sent,
       .check = storedMessage},
      {.model = "WSQVPostPrivateTextRequestModel",
       .path = "v1/inbox/session/message",
       .method = "POST",
       .inputs = {{"user", fnd::Value("u7")}, {"message", fnd::Value("你好 & 再见")}},
       .form = {"user", "message"},
       .required = {"user"},
       .response = sent,
       .check = storedMessage},
      {.model = "WSQVDeletePrivateMessageRequestModel",
       .path = "v1/inbox/session/message/delete",
       .method = "POST",
       .inputs = {{"message", fnd::Value("pm1")}},
       .form = {"message"},
       .required = {"message"}},
      {.model = "WSQVDeleteInboxSessionRequestModel",
       .path = "v1/inbox/session/delete",
       .method = "POST",
       .inputs = {{"user", fnd::Value("u7")}},
       .form = {"user"},
       .required = {"user"}},
  };
  runRows(rows);
}

TEST_F(Messages, UnknownNotificationTypesAreDroppedWhilePagingGoesOn) {
  // One model is loaded three times, because each further page depends on the cursor the model
  // kept from the reply before.
  home_.signIn("u1");
  auto m = std::make_shared<WSQVMessagesRequestModel>();
  reply(apitest::envelope(kNotificationPage));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(m->messageItems().size(), 2u);
  // A page of unknown words only: empty, and the reply's paging still holds.
  reply(
      apitest::envelope("{\"msgs\":{\"list\":[{\"id\":\"x\",\"type\":\"poke\"},{\"id\":\"y\",\"type\":7}],"
                        "\"hasMore\":true,\"nextCursorId\":\"c3\"}}"));
  // The second argument asks for the next page instead of the first.
  ASSERT_TRUE(loadAndWait(m, true));
  // A page left empty by the filter still counts as a success, not as a failed reply.
  EXPECT_EQ(caller_->successes, 2);
  // The first page had left two items, so an empty list shows that the items are those of the
  // latest page and are not added up.
  EXPECT_TRUE(m->messageItems().empty());
  EXPECT_TRUE(m->hasMoreData());
  EXPECT_EQ(m->nextCursorId(), "c3");
  // The second request carries the first reply's cursor; "c3" came with the answer to it and can
  // only show up in the third request.
  EXPECT_EQ(valueOf(lastSent().query, "cursor"), "c2");
  // And the next page goes out with the new cursor.
  reply(apitest::envelope("{\"msgs\":{\"list\":[{\"id\":\"z\",\"type\":\"AT\"}],\"hasMore\":false}}"));
  ASSERT_TRUE(loadAndWait(m, true));
  EXPECT_EQ(valueOf(lastSent().query, "cursor"), "c3");
  ASSERT_EQ(m->messageItems().size(), 1u);
  EXPECT_EQ(m->messageItems()[0]->type(), 5);
  EXPECT_FALSE(m->hasMoreData());
}

// Random pixels, so the JPEG is no trivial picture.
ui::ImageRef noiseImage(int w, int h, unsigned seed) {
  // The same seed gives the same picture, so a failing run can be repeated.
  std::mt19937 random(seed);
  // The cast comes before the multiplications so that they are done in size_t and not in int.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  // Bytes 3, 7, 11 and so on are the alpha of each RGBA pixel and are set to 255, since JPEG has
  // no alpha channel. The colour bytes take the low eight bits of one random number each.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(random());
  return ui::Image::fromRGBA(w, h, rgba.data());
}

TEST_F(Messages, AnImageMessageIsAMultipartJPEGOfQualityOne) {
  home_.signIn("u1");
  reply(apitest::envelope("{\"id\":\"pm2\",\"type\":\"image\",\"image\":{\"id\":\"i1\"}}"));
  for (unsigned seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    // Seeds 1 and 2 give widths of 38 and 39, so the size check below cannot pass on the picture
    // of the other round.
    auto image = noiseImage(37 + static_cast<int>(seed), 23, seed);
    auto m = std::make_shared<WSQVPostPrivateImageRequestModel>();
    m->setPersonId("u7");
    m->setImage(image);
    ASSERT_TRUE(loadAndWait(m));
    // The code is -1 after a load that succeeded. loadAndWait() alone does not tell, as it also
    // returns true when a failure was reported.
    ASSERT_EQ(caller_->lastCode(), -1);
    Sent sent = lastSent();
    EXPECT_EQ(sent.path, "/api/v1/inbox/session/image");
    ASSERT_TRUE(sent.multipart);
    EXPECT_EQ(ownKeys(sent.form), (std::vector<std::string>{"user"}));
    EXPECT_EQ(valueOf(sent.form, "user"), "u7");
    // The base's fields travel as form fields of the same body, so the parts are those fields plus
    // one, with the image last.
    ASSERT_EQ(sent.parts.size(), sent.form.size() + 1);
    const Part& part = sent.parts.back();
    EXPECT_EQ(part.name, "image");
    EXPECT_EQ(part.fileName, "file");
    EXPECT_EQ(part.contentType, "application/octet-stream");
    // Encoding the same image again must give the same bytes, which holds as long as the encoder
    // is deterministic. The comparison uses EXPECT_TRUE so that a mismatch does not print two
    // binary bodies.
    auto jpeg = image->jpegData(1.0);
    EXPECT_TRUE(part.body == std::string(jpeg.begin(), jpeg.end()));
    // ImageMagick reads it as a JPEG of the image's size at quality 100.
    testsupport::TempDir dir;
    // The stream is a temporary, closed at the end of this statement, so the file is completely
    // written before identify opens it.
    std::ofstream(dir.file("part.jpg"), std::ios::binary) << part.body;
    std::string described;
    ASSERT_EQ(testsupport::runCommand("/usr/bin/identify -format '%m %w %h %Q' " + dir.file("part.jpg"), &described),
              0);
    // For seed 1 this is "JPEG 38 23 100".
    EXPECT_EQ(described, "JPEG " + std::to_string(37 + seed) + " 23 100");
    ASSERT_TRUE(m->privateMessageItem());
    EXPECT_EQ(m->privateMessageItem()->type(), 2);
  }
}

TEST_F(Messages, ASendChecksTheReceiverFirstThenTheImageAndATextMayBeEmpty) {
  home_.signIn("u1");
  reply(apitest::envelope("{\"id\":\"pm3\",\"type\":\"text\"}"));
  // Taken before the refused loads, to show afterwards that none of them reached the network.
  size_t before = requests().size();
  struct Case {
    const char* name;
    bool receiver;
    bool image;
  };
  for (const auto& c : std::vector<Case>{{"no receiver, no image", false, false},
                                         {"an image, no receiver", false, true},
                                         {"a receiver, no image", true, false}}) {
    SCOPED_TRACE(c.name);
    auto m = std::make_shared<WSQVPostPrivateImageRequestModel>();
    if (c.receiver) m->setPersonId("u7");
    if (c.image) m->setImage(noiseImage(4, 4, 9));
    // True only says that a report arrived; the code below says which one.
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(caller_->lastCode(), 802);
  }
  EXPECT_EQ(requests().size(), before);
  auto text = std::make_shared<WSQVPostPrivateTextRequestModel>();
  text->setPersonId("u7");
  // No message was set. The send still succeeds, and the missing text leaves its key out of the
  // form instead of sending an empty one.
  ASSERT_TRUE(loadAndWait(text));
  EXPECT_EQ(caller_->successes, 1);
  Sent sent = lastSent();
  EXPECT_FALSE(sent.multipart);
  EXPECT_EQ(ownKeys(sent.form), (std::vector<std::string>{"user"}));
}

TEST_F(Messages, ListsHoldTheirReportsBackByPage) {
  home_.signIn("u1");
  struct Case {
    std::shared_ptr<WSQVBaseRequestModel> model;
    const char* page;
    double first;
    double more;
  };
  // Made ahead of the table because it needs a person id before it is loaded.
  auto conversation = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
  conversation->setPersonId("u7");
  // Each page uses the block name its model reads; with another name the load would fail with 805
  // and the times would mean nothing. The last two numbers are the least seconds before the report
  // for a first and for a next page.
  const std::vector<Case> cases = {
      {std::make_shared<WSQVMessagesRequestModel>(), "{\"msgs\":{\"list\":[],\"hasMore\":true,\"nextCursorId\":\"n\"}}",
       0.5, 0},
      {std::make_shared<WSQVInboxSessionsRequestModel>(),
       "{\"sessions\":{\"list\":[],\"hasMore\":true,\"nextCursorId\":\"n\"}}", 0.5, 0},
      {conversation, "{\"pmsgs\":{\"list\":[],\"hasMore\":true,\"nextCursorId\":\"n\"}}", 0, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model->className());
    reply(apitest::envelope(c.page));
    for (bool more : {false, true}) {
      // Read before the load starts, so the measured time covers the request as well as the
      // holding back.
      double start = fnd::now();
      ASSERT_TRUE(loadAndWait(c.model, more));
      ASSERT_EQ(caller_->lastCode(), -1);
      double waited = caller_->reportTimes.back() - start;
      double least = more ? c.more : c.first;
      EXPECT_GE(waited, least - 1e-5) << (more ? "next page" : "first page");
      // Where no minimum applies the report must also be quick. The bound of 0.25 lies below both
      // 0.3 and 0.5, so a minimum used for the wrong page would be noticed.
      if (least == 0) {
        EXPECT_LT(waited, 0.25);
      }
    }
  }
}

// At the clock's usual reading (1.7e9 s) a remainder can round to nothing:
// every minimum time still reports exactly once, no earlier than it says.
TEST_F(Messages, AHeldBackReportArrivesOnceWhateverTheMinimumTime) {
  home_.signIn("u1");
  reply(apitest::envelope("{\"pmsgs\":{\"list\":[],\"hasMore\":true,\"nextCursorId\":\"n\"}}"));
  auto m = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
  m->setPersonId("u7");
  // An ordinary first load, so that the loads in the loop are real next pages with a cursor to
  // continue from.
  ASSERT_TRUE(loadAndWait(m));
  for (int step = 1; step <= 12; ++step) {
    SCOPED_TRACE(step);
    // Steps from 1/12 to 1 second; most of these twelfths have no exact binary form, which brings
    // out the rounding.
    double least = step / 12.0;
    m->setMinTimeSpent(least);
    size_t before = caller_->reports();
    double start = fnd::now();
    m->setDelegate(caller_);
    // Naming the base class turns off virtual dispatch, so an override in the model's own class
    // does not run.
    m->WSQVBaseRequestModel::loadWithIsLoadingMore(true);  // keeps the minimum time set here
    ASSERT_TRUE(waitForReports(*caller_, before + 1));
    // Waits longer than the minimum time, so that a second report from a late timer would be
    // counted by the next line.
    settle(least + 1);
    EXPECT_EQ(caller_->reports(), before + 1);
    // Near 1.7e9 neighbouring doubles are about 2.4e-7 apart, so the margin of 1e-5 covers
    // rounding but no real early report.
    EXPECT_GE(caller_->reportTimes.back() - start, least - 1e-5);
  }
}

TEST_F(Messages, ASendReplyThatIsNoMessageFailsWith805AndKeepsTheLastMessage) {
  home_.signIn("u1");
  auto m = std::make_shared<WSQVPostPrivateTextRequestModel>();
  m->setPersonId("u7");
  m->setMessage("a");
  reply(apitest::envelope("{\"id\":\"pm4\",\"type\":\"text\",\"msg\":\"a\"}"));
  ASSERT_TRUE(loadAndWait(m));
  ASSERT_TRUE(m->privateMessageItem());
  // Valid JSON of the wrong kind: a string, an array and null, none of them an object that could
  // be a message.
  for (const char* response : {"\"pm5\"", "[]", "null"}) {
    SCOPED_TRACE(response);
    reply(apitest::envelope(response));
    ASSERT_TRUE(loadAndWait(m));
    EXPECT_EQ(caller_->lastCode(), 805);
    EXPECT_EQ(caller_->lastText(), "服务器出错了\n请将错误反馈给我们");
    // The failed replies must not clear or replace the message read from the first, good one.
    EXPECT_EQ(m->privateMessageItem()->qvId(), "pm4");
  }
  // A list reply without its block fails the same way.
  auto list = std::make_shared<WSQVInboxSessionsRequestModel>();
  // The envelope is sound, but it holds the block of the conversation model where this list looks
  // for its own.
  reply(apitest::envelope("{\"pmsgs\":{\"list\":[]}}"));
  ASSERT_TRUE(loadAndWait(list));
  EXPECT_EQ(caller_->lastCode(), 805);
}

TEST_F(Messages, ADeleteMadeWithBlocksShowsNoAlertAndTheBlockHearsTheFailure) {
  // Has to exist before the load, and stays alive to the end of the test.
  testsupport::ToastWindow screen;  // where an alert would be drawn
  home_.signIn("u1");
  // The plain model does show its errors; only the one made with blocks below is silent.
  EXPECT_TRUE(std::make_shared<WSQVMessageDeleteRequestModel>()->displayErrorInfo());
  int failed = 0;
  auto m = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVMessageDeleteRequestModel>(
      [] {}, [&failed] { ++failed; });
  EXPECT_FALSE(m->displayErrorInfo());
  EXPECT_EQ(m->modelName(), "v1/message/delete");
  EXPECT_EQ(m->methodName(), "POST");
  m->setMessageId("m1");
  reply(apitest::envelope("{}", 500, "忙"));
  m->load();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failed == 1; }, 30));
  // Keeps watching after the block ran, since an alert could still be drawn later.
  EXPECT_TRUE(testsupport::noToastWithin(3));
  auto session =
      WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVDeleteInboxSessionRequestModel>([] {}, [] {});
  EXPECT_EQ(session->modelName(), "v1/inbox/session/delete");
  // Being made with blocks does not silence a model by itself: this one, made the same way, keeps
  // showing errors.
  EXPECT_TRUE(session->displayErrorInfo());
}

}  // namespace

// The chat manager: sends against the loopback API, results for the
// conversation's own delegate only, the failed-message file as Python's
// plistlib reads it (a text lost to "no network", a picture with its two
// file-cache entries, an empty reply that is fatal, records forgotten by time,
// the key gone with its last record, pictures gone from the cache), the count
// of sends in flight and the cache clearing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Messages/QVChatManager.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Image.h"
#include "tests/Class/Controllers/Messages/MessagesTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Keeps successes and failures apart, in order of arrival. A failure without an error is recorded
// as code 0, so codes and failed stay the same length.
class RecordingChatDelegate : public QVChatManagerDelegate {
 public:
  void qvChatManagerDelegateCallerDidGetResults(const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller,
                                                const fnd::Value&) override {
    delivered.push_back(caller);
  }
  void qvChatManagerDelegateCallerDidFailGetResultsWithError(
      const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::ErrorRef& error) override {
    failed.push_back(caller);
    codes.push_back(error ? error->code() : 0);
  }
  std::vector<std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>> delivered;
  std::vector<std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>> failed;
  std::vector<int64_t> codes;
};

// Signs in before each test and out after it, since the account is shared. The tests send through
// the one manager and then look at three places: the delegates, the manager's own list and the
// file on disk.
class QVChatManagerTest : public testsupport::ScreenTest {
 protected:
  QVChatManagerTest() {
    messagestest::signInAs("me", "我");
    // The file cache's folders in this test's home.
    WSDownloadCache::getInstance()->reset();
  }
  ~QVChatManagerTest() override { messagestest::signOut(); }

  std::shared_ptr<QVChatManager> manager() { return QVChatManager::getInstance(); }
  // Runs the main loop until no send is in flight and gives false after 60 seconds, so callers
  // assert it before they look at results.
  bool waitForSends() {
    return fnd::RunLoop::main().runUntil([&] { return !manager()->postInProgress(); }, 60);
  }
  // A conversation's key is the signed-in person's id, a dot and the other person's id. The same
  // string addresses delegates, failed messages and cached pictures.
  static constexpr const char* kKey = "me.u2";
};

TEST_F(QVChatManagerTest, TextLostToNoNetworkIsKeptAndForgotten) {
  setWSURLStringHost("127.0.0.1:1");  // nothing listens there: "no network"
  auto message = messagestest::fakeText("晚上见", 1'700'000'000'123);
  manager()->postPMWithChatItemPersonIdInfo(message, "u2", fnd::Value::array({fnd::Value(), false}), kKey);
  // The send counts as in flight as soon as the call returns, so waiting right after it cannot end
  // too early.
  EXPECT_TRUE(manager()->postInProgress());
  ASSERT_TRUE(waitForSends());

  // No screen of the conversation was there: the manager kept it itself.
  auto lines = messagestest::pythonLines(
      "import plistlib,sys\n"
      "d=plistlib.load(open(sys.argv[1],'rb'))\n"
      "print(sorted(d.keys()))\n"
      "r=d['me.u2'][0]\n"
      "print(sorted(r.keys()))\n"
      "print(r['qvId'], r['type'], r['sessionId'], r['text'], repr(r['createTime']))\n"
      "print(r['fakeImageUrl'], r['originalImageUrl'], r['fake'], r['deleted'], r['id'])\n",
      QVChatManager::savePath());
  // The program prints four lines, and a Python failure gives none, so the count is asserted
  // before the lines are indexed.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "['me.u2']");
  // Python sorts the keys, so the comparison does not depend on their order in the file.
  EXPECT_EQ(lines[1],
            "['createTime', 'deleted', 'fake', 'fakeImageUrl', 'id', 'insertTimestamp', 'originalImageUrl', "
            "'qvId', 'sessionId', 'text', 'type', 'updateTimestamp']");
  // repr shows that the time is stored as a real number: 1700000000123 comes back with ".0".
  EXPECT_EQ(lines[2], "fake-1 1 me.u2 晚上见 1700000000123.0");
  // Both picture names are built from a prefix, the conversation's key and the creation time, and
  // they are written even for a text. The record says fake is False, although the message read
  // back from it below is fake again.
  EXPECT_EQ(lines[3], "fake|me.u2|1700000000123 original|me.u2|1700000000123 False 0 0");

  auto shown = manager()->failpmItemsWithSessionId(kKey);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0]->isFake());
  EXPECT_EQ(shown[0]->message(), "晚上见");
  EXPECT_EQ(shown[0]->createTime(), 1'700'000'000'123.0);
  // The printed keys hold no sender. The message read back still belongs to the signed-in person.
  EXPECT_TRUE(WSQVAccountItem::isMyselfPersonId(shown[0]->senderId()));

  // The removal is written to the file at once, which is why Python can read the result straight
  // away.
  manager()->failpmRemovePMItemSessionId(*shown[0], kKey);
  lines = messagestest::pythonLines("import plistlib,sys\nprint(plistlib.load(open(sys.argv[1],'rb')))\n",
                                    QVChatManager::savePath());
  EXPECT_EQ(lines, std::vector<std::string>{"{}"}) << "the key goes with its last record";
}

// These replies reach the phone but cannot be used. Unlike a lost connection, they leave no failed
// message, even though no delegate is set here to take the result.
TEST_F(QVChatManagerTest, UnusableRepliesAreFatalAndNotKept) {
  struct Row {
    const char* what;
    const char* body;
  };
  const Row rows[] = {
      {"805: the stored message is no dictionary", R"({"meta":{"status":200,"msg":"OK"},"response":[]})"},
      {"807: no envelope", "{}"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each pass replaces the reply of the same route, so the rows run one after the other, with a
    // finished send between them.
    api.route("POST", "/api/v1/inbox/session/message", row.body, 200);
    manager()->postPMWithChatItemPersonIdInfo(messagestest::fakeText("hi", 5000), "u2",
                                              fnd::Value::array({fnd::Value(), false}), kKey);
    ASSERT_TRUE(waitForSends());
    EXPECT_TRUE(manager()->failpmItemsWithSessionId(kKey).empty());
  }
  // Exactly one request for each row: an unusable reply does not make the manager send again.
  EXPECT_EQ(api.requestsTo("/api/v1/inbox/session/message"), 2u);
}

// Two delegates are set for two conversations, and only the one whose key matches the send may
// hear of it, first for a success and then for a failure.
TEST_F(QVChatManagerTest, ResultsGoToTheirConversationsDelegate) {
  api.route("POST", "/api/v1/inbox/session/message",
            R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"41","type":"text","msg":"hi",)"
            R"("sender":{"id":"me"},"createTime":1700000000999}})");
  auto mine = std::make_shared<RecordingChatDelegate>();
  auto other = std::make_shared<RecordingChatDelegate>();
  manager()->setDelegate(mine, kKey);
  manager()->setDelegate(other, "me.u3");
  manager()->postPMWithChatItemPersonIdInfo(messagestest::fakeText("hi", 5000), "u2",
                                            fnd::Value::array({fnd::Value(), true}), kKey);
  // Looked at before the loop runs, while the request is still in the pool and can be asked for
  // its conversation.
  ASSERT_EQ(manager()->requestPool().size(), 1u);
  EXPECT_EQ(manager()->sessionIdOfRequest(*manager()->requestPool()[0]), kKey);
  ASSERT_TRUE(waitForSends());
  ASSERT_EQ(mine->delivered.size(), 1u);
  EXPECT_TRUE(other->delivered.empty());
  // The id comes from the server's reply: "41" takes the place of the "fake-1" the message was
  // sent with.
  EXPECT_EQ(mine->delivered[0]->privateMessageItem()->qvId(), "41");
  // The array given with the send comes back with the request, so the receiver still has both of
  // its entries.
  const fnd::Array* info = mine->delivered[0]->userInfo().arrayPtr();
  ASSERT_TRUE(info && info->size() == 2);
  EXPECT_EQ(api.requests().back().body.find("message=hi") != std::string::npos, true);

  // A failure of the same conversation goes to its delegate, which decides.
  setWSURLStringHost("127.0.0.1:1");
  manager()->postPMWithChatItemPersonIdInfo(messagestest::fakeText("again", 6000), "u2",
                                            fnd::Value::array({fnd::Value(), false}), kKey);
  ASSERT_TRUE(waitForSends());
  // The earlier success added no code, so the list holds just this failure.
  ASSERT_EQ(mine->codes, std::vector<int64_t>{801});
  // With a delegate set, the manager leaves keeping the message to it. This one only records, so
  // nothing is stored, unlike the first test, where no delegate was there.
  EXPECT_TRUE(manager()->failpmItemsWithSessionId(kKey).empty()) << "kept only by the screen";
}

// A failed picture needs both its record in the file and its two images in the cache. The test
// first checks that all of them are there, then takes one image away.
TEST_F(QVChatManagerTest, PictureFailureKeepsItsTwoPictures) {
  setWSURLStringHost("127.0.0.1:1");
  auto message = messagestest::fakePicture(0xCC3322, {640, 427}, 1'700'000'000'500);
  manager()->postPMWithChatItemPersonIdInfo(message, "u2", fnd::Value::array({fnd::Value(), false}), kKey);
  ASSERT_TRUE(waitForSends());
  auto cache = WSDownloadCache::getInstance();
  // Each name is a prefix, the conversation's key and the time, so message 1700000000500 of me.u2
  // has exactly these two entries.
  EXPECT_TRUE(cache->cacheDidExistWithUrlResource("fake|me.u2|1700000000500", true));
  EXPECT_TRUE(cache->cacheDidExistWithUrlResource("original|me.u2|1700000000500", true));
  auto shown = manager()->failpmItemsWithSessionId(kKey);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->type(), 2);
  ASSERT_TRUE(shown[0]->fakeImage());
  ASSERT_TRUE(shown[0]->originImage());
  // The original comes back from the cache at its full 640 by 427 and not at the size of the
  // bubble copy.
  EXPECT_EQ(shown[0]->originImage()->size(), ui::Size(640, 427));
  EXPECT_FALSE(shown[0]->message());
  auto lines = messagestest::pythonLines(
      "import plistlib,sys\nr=plistlib.load(open(sys.argv[1],'rb'))['me.u2'][0]\nprint('text' in r, r['type'])\n",
      QVChatManager::savePath());
  // A picture has no text, so the key is left out of the record altogether; type 2 marks the
  // picture.
  EXPECT_EQ(lines, std::vector<std::string>{"False 2"});

  // The file cache cleared: the record cannot be shown and leaves the file.
  cache->removeCacheForUrlResource("fake|me.u2|1700000000500", true);
  // Losing the small copy is enough, though the original is still cached. Asking for the messages
  // is what drops the record, so this call must come before the file is read again.
  EXPECT_TRUE(manager()->failpmItemsWithSessionId(kKey).empty());
  lines = messagestest::pythonLines("import plistlib,sys\nprint(plistlib.load(open(sys.argv[1],'rb')))\n",
                                    QVChatManager::savePath());
  EXPECT_EQ(lines, std::vector<std::string>{"{}"});
}

TEST_F(QVChatManagerTest, SameTimeForgetsTheFirstAndCacheClearingForgetsAll) {
  // Both messages get the time 7000 and differ only in id, so the removal below shows which of the
  // two is used for matching.
  auto first = messagestest::fakeText("一", 7000);
  first->setQvId("a");
  auto second = messagestest::fakeText("二", 7000);
  second->setQvId("b");
  manager()->failpmAddPMItemSessionId(*first, kKey);
  manager()->failpmAddPMItemSessionId(*second, kKey);
  // The removal goes by time and takes the first match: asked to forget "b", it forgets "a", and
  // "b" is left.
  manager()->failpmRemovePMItemSessionId(*second, kKey);
  auto left = manager()->failpmItemsWithSessionId(kKey);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->qvId(), "b");

  // Read back by a fresh start of the manager.
  manager()->resetForTesting();
  // After the reset the manager has to read its file again, so the one remaining message must have
  // been saved there.
  EXPECT_EQ(manager()->failpmItemsWithSessionId(kKey).size(), 1u);

  // The application clearing its caches clears the failed messages with them.
  QVDataHelper::clearCacheForced(false);
  EXPECT_FALSE(fnd::FileManager::fileExists(QVChatManager::savePath()));
  // Adding to another conversation would bring back an old table still held in memory. That me.u2
  // stays empty shows that clearing the caches emptied the memory as well as the file.
  manager()->failpmAddPMItemSessionId(*first, "me.u9");
  EXPECT_TRUE(manager()->failpmItemsWithSessionId(kKey).empty()) << "the table went with its file";
}

TEST_F(QVChatManagerTest, UnreadableFileGivesAnEmptyTable) {
  // Four bytes are only the beginning of a property list and cannot be parsed. The reset after it
  // makes the manager read the file instead of using what it holds in memory.
  ASSERT_TRUE(fnd::FileManager::writeFile(QVChatManager::savePath(), fnd::Bytes{'<', 'p', 'l', 'i'}, true));
  manager()->resetForTesting();
  // The unreadable file counts as no messages at all, so the call returns an empty list rather
  // than failing.
  EXPECT_TRUE(manager()->failpmItemsWithSessionId(kKey).empty());
}

}  // namespace

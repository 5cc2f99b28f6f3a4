// The logger: what reaches the statistics centre, in which form, and when.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "tests/support/TestSupport.h"

namespace {

class RecordingStrategy : public FWStatStrategy {
 public:
  void addStatObjectForType(const fnd::Value& record, int64_t type) override {
    records.emplace_back(type, record.string());
  }
  // Records are kept in order of arrival as type and text, so a test can compare the whole
  // sequence at once.
  std::vector<std::pair<int64_t, std::string>> records;
};

// An argument that counts how often it is printed.
class Counted : public fnd::Object {
 public:
  std::string description() const override {
    ++printed;
    return "counted";
  }
  // It is mutable because description() is const yet has to count, and atomic so the count holds
  // if another thread does the printing.
  mutable std::atomic<int> printed{0};
};

class LOGTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The statistics centre and the logger are shared by the whole process, so each test installs
    // its own recorder and sets the level anew.
    FWStat::getInstance()->setStrategy(recorder_);
    LOG::sharedLOG()->setLogLevel(LOG::kLevelInfo);
  }
  void TearDown() override {
    LOG::sharedLOG()->setLogLevel(LOG::kLevelInfo);
    // Taking the strategy out again keeps later messages from reaching the recorder of a finished
    // test.
    FWStat::getInstance()->setStrategy(nullptr);
  }
  std::vector<std::pair<int64_t, std::string>>& records() { return recorder_->records; }

  testsupport::VirtualTime time_;
  std::shared_ptr<RecordingStrategy> recorder_ = std::make_shared<RecordingStrategy>();
};

}  // namespace

TEST_F(LOGTest, AtTheDefaultLevelNothingIsFormattedOrForwarded) {
  EXPECT_EQ(LOG::sharedLOG()->logLevel(), 4);
  auto arg = std::make_shared<Counted>();
  LOG::error("Audio", "failed %@", arg);
  LOG::warn("Request", "slow %@", arg);
  LOG::errorMessageError("Audio", "queue", 1718449215);
  // A count of zero shows the messages were dropped before their arguments were formatted, and not
  // merely held back afterwards.
  EXPECT_EQ(arg->printed.load(), 0);
  EXPECT_TRUE(records().empty());
}

TEST_F(LOGTest, AtLevelOneEveryMessageBecomesAnErrorLogRecord) {
  // The level works against what its name suggests: with kLevelError set, warnings, debug and info
  // messages pass too, while at kLevelInfo not even errors do.
  LOG::sharedLOG()->setLogLevel(LOG::kLevelError);
  LOG::warn("Request", "x");
  LOG::error("Audio", "code %ld in %@", 42L, "file.caf");
  LOG::debug("NewPost", "%@", nullptr);
  LOG::info("Login", "done");
  LOG::log(7, "Other", "odd %d", nullptr, 0);
  using R = std::pair<int64_t, std::string>;
  // Every record has type 9 whatever its level. A null object prints as (null), and level 7, which
  // has no name, leaves its brackets empty.
  EXPECT_EQ(records(), (std::vector<R>{{9, "[Warn] [Request] x"},
                                       {9, "[Error] [Audio] code 42 in file.caf"},
                                       {9, "[Debug] [NewPost] (null)"},
                                       {9, "[INFO] [Login] done"},
                                       {9, "[] [Other] odd 0"}}));
}

TEST_F(LOGTest, StatusCodesPrintInDecimalHexAndAsCharacters) {
  LOG::sharedLOG()->setLogLevel(LOG::kLevelError);
  // Bytes f, m, t, ? most significant first.
  LOG::errorMessageError("Audio", "open", 0x666D743F);
  // The bytes 43 42 41 give CBA and the zero on top ends the text, though the hex form still pads
  // to eight digits.
  LOG::errorMessageError("Audio", "short", 0x00414243);  // stops at the zero byte
  ASSERT_EQ(records().size(), 2u);
  EXPECT_EQ(records()[0].second, "[Error] [Audio] open [OSStatus: 1718449215 666D743F ?tmf]");
  EXPECT_EQ(records()[1].second, "[Error] [Audio] short [OSStatus: 4276803 00414243 CBA]");
}

TEST_F(LOGTest, MessagesFromOtherThreadsArriveOnTheMainLoop) {
  LOG::sharedLOG()->setLogLevel(LOG::kLevelError);
  std::thread worker([] { LOG::warn("Request", "from %@", "worker"); });
  worker.join();
  // Joining the worker is not enough: its message is handed to the main loop, which has to run
  // before the record appears.
  EXPECT_TRUE(fnd::RunLoop::main().runUntil([this] { return !records().empty(); }, 5));
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].second, "[Warn] [Request] from worker");
}

TEST_F(LOGTest, SecretsNeverLeaveInTheClear) {
  LOG::sharedLOG()->setLogLevel(LOG::kLevelError);
  // In a query only the value is replaced, up to the next &, so the comma in the last parameter
  // survives.
  LOG::warn("Login", "Request string: %@",
            "http://h/oauth/token?grant_type=mobile&password=0c89fa0f301cccba&client_secret=s3cr3t&scope=read,write");
  // The JSON form is matched with or without a space before the colon, and the spacing is kept.
  LOG::warn("Login", "reply %@", "{\"access_token\":\"tok-123\",\"id\":\"42\",\"refresh_token\" : \"r-9\"}");
  // The key p must match as a whole name: step and app contain the letter but keep their values.
  LOG::warn("Request", "params %@", "{\n    p = abcdef;\n    step = 3;\n    app = 1;\n}");
  ASSERT_EQ(records().size(), 3u);
  EXPECT_EQ(records()[0].second,
            "[Warn] [Login] Request string: http://h/oauth/token?grant_type=mobile&password=<redacted>"
            "&client_secret=<redacted>&scope=read,write");
  EXPECT_EQ(records()[1].second,
            "[Warn] [Login] reply {\"access_token\":\"<redacted>\",\"id\":\"42\",\"refresh_token\" : \"<redacted>\"}");
  EXPECT_EQ(records()[2].second, "[Warn] [Request] params {\n    p = <redacted>;\n    step = 3;\n    app = 1;\n}");
}

TEST_F(LOGTest, ModulesAreKeptAsSet) {
  LOG::sharedLOG()->setLogModules({"Audio", "NewPost"});
  EXPECT_EQ(LOG::sharedLOG()->logModules(), (std::vector<std::string>{"Audio", "NewPost"}));
  EXPECT_EQ(LOG::levelName(3), "Debug");
  EXPECT_EQ(LOG::levelName(0), "");
}

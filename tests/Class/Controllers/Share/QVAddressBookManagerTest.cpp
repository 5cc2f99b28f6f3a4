// The address book: the two normalisations as a table, the uploads against the
// local service (the first change record in full, later ones as changes, the
// three-day check, an unchanged or emptied book sending nothing), the snapshot
// read back with python's plistlib, the upload body read by python's email
// parser, access asked without blocking, the name table, the invite list
// (leave-out numbers, linked cards, ids against md5sum) and the second
// manager's upload decision.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/Controllers/Share/QVHJAddressBookManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Image.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/AlertTaps.h"

namespace {

using svc::AddressBook;
using svc::AddressBookPerson;

// Fixture for the tests that go through the managers. The address book, the first manager and the
// user settings are process-wide, so each test brings them to a known state before it starts and
// clears them again afterwards; otherwise a table, an upload time or a snapshot left by one test
// would decide whether the next one uploads in full, sends changes or sends nothing.
class AddressBookTest : public feedstest::FeedsServiceTest {
 protected:
  void SetUp() override {
    FeedsServiceTest::SetUp();
    AddressBook::resetForTesting();
    QVAddressBookManager::getInstance()->resetForTesting();
    // The change record does nothing for an account that is not bound to a phone, so the binding
    // is switched on here; the last step of the change-record test switches it off to show that.
    WSQVUserSettings::getInstance()->setConnectedToMobile(true);
    me_ = WSQVAccountItem::getInstance()->uid().value_or("");
  }
  // The snapshot file and the stored upload time outlive a test object, so they are removed by
  // hand. A leftover snapshot would turn the next test's first full upload into a delta, and a
  // leftover time would break the check that a failed upload stores none.
  void TearDown() override {
    WSQVUserSettings::getInstance()->setConnectedToMobile(false);
    WSQVUserSettings::getInstance()->setLastUploadAddressTime(std::nullopt);
    QVAddressBookManager::getInstance()->removeLocalAddreessbook();
    AddressBook::resetForTesting();
  }
  // Asks the service's own database which numbers it holds for a user. They come back in the
  // service's normalised form and in ascending order, so expected lists must be written sorted:
  // "+86 138-0013-8000" appears as "13800138000", after "13700001111".
  static std::vector<std::string> kept(const std::string& uid) {
    return service_->query("SELECT mobile FROM contacts WHERE user_id=" + uid + " ORDER BY mobile");
  }
  std::string snapshotPath() const {
    return QVDataHelper::documentsLogFilePathWithFileName(QVAddressBookManager::kSnapshotFileName);
  }
  // The snapshot as python's plistlib reads it, sorted, joined by "|".
  std::string snapshotByPython() const {
    std::string out;
    // The command merges stderr into the output, so a python error ends up in the failure message.
    // print adds a newline, which is why the expected strings end in "\n". While the file cannot
    // be read the result starts with "python failed", which lets a wait loop simply poll again.
    int rc = testsupport::runCommand(
        "python3 -c 'import plistlib,sys; print(\"|\".join(sorted(plistlib.load(open(sys.argv[1],\"rb\")))))' '" +
            snapshotPath() + "' 2>&1",
        &out);
    return rc == 0 ? out : "python failed: " + out;
  }
  // The "?" at the end of the pattern keeps a full upload apart from "/contact/delta?". Both
  // counters run over the service's log, which may already hold requests, so the tests note a
  // starting value and compare against that value plus one.
  size_t fullUploads() { return loggedRequests("/api/v1/mobile/contact?"); }
  size_t deltaUploads() { return loggedRequests("/api/v1/mobile/contact/delta?"); }
  bool uploadFull() {
    // 0 means no block has run yet, 1 success and -1 failure. The result is true after the success
    // block alone; a failure and a wait that runs out both give false, and a failure that comes at
    // once, before the wait begins, is caught as well.
    int outcome = 0;
    QVAddressBookManager::getInstance()->uploadAddressBookWithSuccessBlockFailureBlock([&] { outcome = 1; },
                                                                                       [&] { outcome = -1; });
    return host.waitFor([&] { return outcome != 0; }) && outcome == 1;
  }
  std::string me_;
};

// Compares the two managers' normalisations side by side. Both end by keeping the last eleven
// places, but the first counts whatever characters are left after stripping some separators, while
// the second counts digits. The mobile variant gives no value where the number does not pass as a
// mobile one.
TEST(AddressBookNumbers, NormalisationsAsATable) {
  struct Row {
    const char* raw;
    const char* firstFamily;                // QVAddressBookManager::phoneNumberFilter
    std::optional<std::string> digits;      // QVHJAddressBookManager::phoneNumberFilter
    std::optional<std::string> mobileOnly;  // QVHJAddressBookManager::phoneNumberFilterOnlyMobile
  };
  // "0755 8888 9999" has twelve digits, so its leading 0 falls off; "+86 10 6552 9988" is
  // 861065529988, also twelve, and keeps the 6 of its prefix. The first family does not strip
  // dots: "138.1234.5678" is thirteen characters, of which the last eleven are "8.1234.5678". Text
  // without digits passes through the first family unchanged but gives no value in the second.
  const std::vector<Row> rows = {
      {"+86 138-1234-5678", "13812345678", "13812345678", "13812345678"},
      {"(010) 6552-9988", "01065529988", "01065529988", std::nullopt},
      {"0755 8888 9999", "75588889999", "75588889999", std::nullopt},
      {"+86 10 6552 9988", "61065529988", "61065529988", "1065529988"},
      {"10086", "10086", "10086", std::nullopt},
      {"*123#", "123", "123", std::nullopt},
      {"138.1234.5678", "8.1234.5678", "13812345678", "13812345678"},
      {"无号码", "无号码", std::nullopt, std::nullopt},
      {"", "", std::nullopt, std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.raw);
    EXPECT_EQ(QVAddressBookManager::phoneNumberFilter(r.raw), r.firstFamily);
    EXPECT_EQ(QVHJAddressBookManager::phoneNumberFilter(r.raw), r.digits);
    // The second manager's results are optionals, so an absent number is told apart from an empty
    // string: for "" the first family returns "" while both functions of the second return
    // nullopt.
    EXPECT_EQ(QVHJAddressBookManager::phoneNumberFilterOnlyMobile(r.raw), r.mobileOnly);
  }
}

// Follows one address book through a chain of states, each step relying on the snapshot the step
// before it left. The steps cannot be reordered: the delta needs the snapshot of the full upload,
// and the silent steps need the snapshot of the delta.
TEST_F(AddressBookTest, TheFirstChangeRecordUploadsInFullAndLaterOnesOnlyTheChanges) {
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  AddressBook::setPeople({{1, "张 三", {"+86 138-0013-8000", "010 6552 9988"}},
                          {2, "", {"13900000000"}},  // nameless: takes part in nothing
                          {3, "李四", {"13700001111"}}});
  auto manager = QVAddressBookManager::getInstance();
  const size_t full = fullUploads(), delta = deltaUploads();
  // The absent snapshot is what makes the next change record a first one, so it is checked before
  // the call rather than assumed.
  ASSERT_FALSE(fnd::FileManager::fileExists(snapshotPath()));
  manager->getAddressbookChangeRecord();
  // The wait is for the snapshot and not for the request, because the file is written once the
  // upload has succeeded. When it exists, the request count and the service's rows can be read
  // without another wait.
  ASSERT_TRUE(host.waitFor([&] { return fnd::FileManager::fileExists(snapshotPath()); })) << service_->log();
  EXPECT_EQ(fullUploads(), full + 1);
  // The snapshot keeps the numbers as the book spells them, unlike the rows of the service. "+"
  // sorts before the digits, which puts the prefixed number first, and the nameless card's
  // 13900000000 is in neither list.
  EXPECT_EQ(snapshotByPython(), "+86 138-0013-8000|010 6552 9988|13700001111\n");
  EXPECT_EQ(kept(me_), (std::vector<std::string>{"01065529988", "13700001111", "13800138000"}));
  // The change record leaves the three-day time alone only for deltas: the full
  // upload stored it.
  EXPECT_TRUE(WSQVUserSettings::getInstance()->lastUploadAddressTime());

  // A number added, one re-formatted (removed in its old form, added in the new).
  AddressBook::setPeople(
      {{1, "张 三", {"+86 138-0013-8000", "010-6552-9988"}}, {3, "李四", {"13700001111", "13600002222"}}});
  manager->getAddressbookChangeRecord();
  ASSERT_TRUE(host.waitFor([&] { return deltaUploads() == delta + 1; })) << service_->log();
  // The request is logged by the service before the phone has handled the reply, so the rewritten
  // snapshot needs a wait of its own.
  ASSERT_TRUE(host.waitFor([&] { return snapshotByPython().find("010-6552-9988") != std::string::npos; }));
  EXPECT_EQ(snapshotByPython(), "+86 138-0013-8000|010-6552-9988|13600002222|13700001111\n");
  // The old and the new spelling both normalise to 01065529988, so the delta removes and adds what
  // is one number to the service. It must still be there afterwards; if the removal took effect
  // last, it would be lost.
  EXPECT_EQ(kept(me_), (std::vector<std::string>{"01065529988", "13600002222", "13700001111", "13800138000"}));
  EXPECT_EQ(fullUploads(), full + 1);

  // Unchanged: nothing leaves the phone.
  manager->getAddressbookChangeRecord();
  // Where nothing should be sent there is no event to wait for, so the test lets the pending work
  // finish and then checks that the count has not moved.
  host.settle();
  EXPECT_EQ(deltaUploads(), delta + 1);
  // Every number deleted: nothing is sent and the snapshot stays.
  AddressBook::setPeople({{1, "张 三", {}}, {3, "李四", {}}});
  manager->getAddressbookChangeRecord();
  host.settle();
  EXPECT_EQ(deltaUploads(), delta + 1);
  EXPECT_EQ(fullUploads(), full + 1);
  // The emptied book leaves the four numbers of the last delta in the file, so the snapshot goes
  // on describing what was last sent.
  EXPECT_EQ(snapshotByPython(), "+86 138-0013-8000|010-6552-9988|13600002222|13700001111\n");

  // Not bound to a phone: nothing at all.
  WSQVUserSettings::getInstance()->setConnectedToMobile(false);
  AddressBook::setPeople({{1, "张三", {"13500000000"}}});
  // The book now holds a number that is not in the snapshot, which would be a change for a bound
  // account; that the delta count stays put is therefore due to the binding alone.
  manager->getAddressbookChangeRecord();
  host.settle();
  EXPECT_EQ(deltaUploads(), delta + 1);
}

// Pins both sides of the limit. Three days are 3 * 24 * 60 * 60 = 259200 seconds: an upload
// exactly that old is not repeated, one second more and it is.
TEST_F(AddressBookTest, AFullUploadGoesOutAgainOnlyAfterMoreThanThreeDays) {
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  AddressBook::setPeople({{1, "王五", {"13800000009"}}});
  auto settings = WSQVUserSettings::getInstance();
  auto manager = QVAddressBookManager::getInstance();
  const size_t before = fullUploads();
  settings->setLastUploadAddressTime(time.now() - 259200);
  manager->uploadAddressBookAgain();
  host.settle();
  EXPECT_EQ(fullUploads(), before);
  settings->setLastUploadAddressTime(time.now() - 259201);
  manager->uploadAddressBookAgain();
  // A successful upload stores the current time. The value set just before lies 259201 seconds
  // back and cannot satisfy the condition, so the wait ends only when the new time has been
  // written.
  ASSERT_TRUE(host.waitFor([&] { return *settings->lastUploadAddressTime() == time.now(); }));
  ASSERT_TRUE(host.waitFor([&] { return fullUploads() == before + 1; }));
  EXPECT_EQ(kept(me_), (std::vector<std::string>{"13800000009"}));
  // Never uploaded: counts as long ago.
  settings->setLastUploadAddressTime(std::nullopt);
  manager->uploadAddressBookAgain();
  ASSERT_TRUE(host.waitFor([&] { return fullUploads() == before + 2; }));
}

// Covers the ways an upload can fail, before and after a request is made, and checks that failing
// leaves no trace that would make a later call believe the numbers had been sent.
TEST_F(AddressBookTest, AFailedUploadKeepsTimeAndSnapshotAndNoNumbersFailAtOnce) {
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  AddressBook::setPeople({{1, "无号码的人", {}}, {2, "", {"13800000001"}}});
  const size_t before = fullUploads();
  // One card has a name but no number, the other a number but no name, so nothing is left to send.
  // The failure block runs and the request count stays the same.
  EXPECT_FALSE(uploadFull());
  EXPECT_EQ(fullUploads(), before);
  // The service gone: the failure block, nothing stored.
  AddressBook::setPeople({{1, "赵六", {"13800000002"}}});
  // Points the requests at a local port where the test runs no service, so this time the book has
  // a number to send and it is the connection that fails.
  setWSURLStringHost("127.0.0.1:9");
  EXPECT_FALSE(uploadFull());
  EXPECT_FALSE(WSQVUserSettings::getInstance()->lastUploadAddressTime());
  EXPECT_FALSE(fnd::FileManager::fileExists(snapshotPath()));
  // Access denied: the failure block at once.
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Denied);
  EXPECT_FALSE(uploadFull());
}

// Shows that the upload is carried on from the answer to the access prompt. Holding the requests
// keeps the prompt open for as long as the test wants, so the state in between can be looked at.
TEST_F(AddressBookTest, AskingForAccessNeverBlocksAndTheUploadWaitsForTheAnswer) {
  AddressBook::setPeople({{1, "钱七", {"13800000003"}}});
  AddressBook::holdRequests();
  int outcome = 0;
  const size_t before = fullUploads();
  QVAddressBookManager::getInstance()->uploadAddressBookWithSuccessBlockFailureBlock([&] { outcome = 1; },
                                                                                     [&] { outcome = -1; });
  // Back at once, with the prompt still up and nothing read or sent.
  host.settle();
  EXPECT_EQ(outcome, 0);
  // No request object exists yet: the numbers are read and the request is built after the answer,
  // not prepared beforehand.
  EXPECT_FALSE(QVAddressBookManager::getInstance()->uploadRequest());
  // A lookup without access finds nothing, and it must not leave an empty table behind. The table
  // is built once, so the same lookup at the end of the test would otherwise still find nothing.
  EXPECT_FALSE(QVAddressBookManager::getInstance()->addressPersonNameWithPhoneNumber("13800000003"));
  AddressBook::releaseHeldRequests();
  ASSERT_TRUE(host.waitFor([&] { return outcome != 0; }));
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(fullUploads(), before + 1);
  // After the answer the lookup builds its table.
  EXPECT_EQ(QVAddressBookManager::getInstance()->addressPersonNameWithPhoneNumber("13800000003"), "钱七");
}

TEST_F(AddressBookTest, TheUploadBodyParsesWithPythonsEmailParserAndTakesTwentySeconds) {
  // The stub takes the place of the local service because it keeps each request's raw body and
  // headers, which are checked here byte for byte.
  setWSURLStringHost(api.host());
  api.route("POST", "/api/v1/mobile/contact", R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  const std::vector<std::string> numbers = {"+86 138-0013-8000", "(010) 6552/9988", "1 3 9 ☎"};
  // The numbers are chosen for what JSON writers treat differently: a slash, blanks and a
  // character outside ASCII. numbers[0] stands on two cards and must be sent once, and the "1" of
  // the nameless card must not be sent.
  AddressBook::setPeople({{1, "甲", {numbers[0], numbers[1]}}, {2, "乙", {numbers[2], numbers[0]}}, {3, "", {"1"}}});
  ASSERT_TRUE(uploadFull());
  EXPECT_DOUBLE_EQ(QVAddressBookManager::getInstance()->uploadRequest()->httpsRequest().timeoutInterval(), 20);
  auto seen = api.requests();
  ASSERT_EQ(seen.size(), 1u);
  testsupport::TempDir dir;
  // Binary mode keeps the body's bytes as they arrived, including the line ends of the multipart
  // format. Each stream is a temporary that closes at the end of its statement, so the files are
  // complete before python starts.
  std::ofstream(dir.file("body"), std::ios::binary) << seen[0].body;
  std::ofstream(dir.file("type")) << seen[0].header("Content-Type");
  std::ofstream(dir.file("check.py")) << R"PY(
import email.parser, json, sys
body = open(sys.argv[1], 'rb').read()
ctype = open(sys.argv[2]).read()
msg = email.parser.BytesParser().parsebytes(b'Content-Type: ' + ctype.encode() + b'\r\n\r\n' + body)
for part in msg.get_payload():
    assert part.get_filename() == 'file', part.get_filename()
    assert part.get_content_type() == 'application/octet-stream'
    data = part.get_payload(decode=True).decode('utf-8')
    numbers = json.loads(data)
    assert data == json.dumps(numbers, separators=(',', ':'), ensure_ascii=False), data
    print(part.get_param('name', header='content-disposition'), '|'.join(sorted(numbers)))
)PY";
  std::string out;
  ASSERT_EQ(
      testsupport::runCommand(
          "python3 '" + dir.file("check.py") + "' '" + dir.file("body") + "' '" + dir.file("type") + "' 2>&1", &out),
      0)
      << out;
  // One line means one part, here named "contact". The numbers are sorted by the script because
  // their order in the upload is left open; "(" comes before "+", and "+" before the digits.
  EXPECT_EQ(out, "contact (010) 6552/9988|+86 138-0013-8000|1 3 9 ☎\n");
  // The token is sent, as the service expects, but the log names none.
  EXPECT_NE(seen[0].target.find("access_token="), std::string::npos);
  EXPECT_EQ(service_->log().find(WSQVAccountItem::getInstance()->accessToken().value_or("?")), std::string::npos);
}

// The table maps normalised numbers to names with the blanks taken out. Cards 3 and 4 both
// normalise to 13700001111, and the later card's name wins.
TEST_F(AddressBookTest, NamesComeFromATableBuiltOnce) {
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  AddressBook::setPeople({{1, "张 三", {"+86 138-0013-8000"}},
                          {2, "", {"13900000000"}},
                          {3, "先来", {"13700001111"}},
                          {4, "后到", {"137 0000 1111"}}});
  auto manager = QVAddressBookManager::getInstance();
  EXPECT_EQ(manager->addressPersonNameWithPhoneNumber("13800138000"), "张三");
  EXPECT_EQ(manager->addressPersonNameWithPhoneNumber("13700001111"), "后到");
  EXPECT_EQ(manager->addressPersonNameWithPhoneNumber("13900000000"), std::nullopt);
  // Built once: later changes show from the next process on.
  AddressBook::setPeople({{1, "新名字", {"13800138000"}}});
  EXPECT_EQ(manager->addressPersonNameWithPhoneNumber("13800138000"), "张三");
  // The reset drops the table built above; without it the denied lookup would still be answered
  // with the old name.
  manager->resetForTesting();
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Denied);
  EXPECT_EQ(manager->addressPersonNameWithPhoneNumber("13800138000"), std::nullopt);
  // Asking for permission after a denial returns false at once and puts up an alert that leads to
  // the settings. The alert is drawn after the call, hence the settle before it is checked.
  EXPECT_FALSE(manager->accessAddressBookPermission());
  host.settle();
  EXPECT_TRUE(testsupport::alertSays(host, "允许访问通讯录",
                                     "请到 手机设置 -> 隐私 -> 通讯录 中，允许Ruxi访问你的通讯录", {"设置"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "设置"));
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
}

TEST_F(AddressBookTest, TheInviteListLeavesOutInvitedNumbersAndListsLinkedCardsOnce) {
  setWSURLStringHost(api.host());
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  // The card needs a picture that really decodes, as the test expects an image from it. An
  // unreadable file becomes empty bytes and is caught by the assertion below rather than by a
  // puzzling failure later.
  fnd::Bytes png = fnd::FileManager::readFile(testsupport::sourceDir() + "/resources/login_avatar_default.png")
                       .value_or(fnd::Bytes{});
  ASSERT_FALSE(png.empty());
  AddressBook::setPeople({
      {1, "Zoe 10", {"+86 138-0000-0001", "13800000002"}, png, {}},
      {2, "Zoe 9", {"13800000003"}},
      {3, "", {"13800000004"}},
      {4, "阿明", {"13800000005"}, {}, {4, 5}},  // two cards of one person: once, as the first
      {5, "阿明工作", {"13800000006"}, {}, {4, 5}},
      {6, "三张卡", {"13800000007"}, {}, {6, 7, 8}},  // three cards: not listed
      {7, "三张卡二", {"13800000008"}, {}, {6, 7, 8}},
      {8, "三张卡三", {"13800000009"}, {}, {6, 7, 8}},
  });
  // Sets the stub's reply, asks for the list and returns it twice: as "name:number" strings for
  // comparing and as the items for a closer look. The optional tells a block that has not run from
  // one that delivered an empty list. front() relies on each item carrying at least one normalised
  // number.
  auto listed = [&](const char* reply, int status) {
    api.route("GET", "/api/v2/invite/mobile", reply, status);
    std::optional<QVAddressBookManager::PersonItems> got;
    QVAddressBookManager::getInstance()->addressPersonNeedInviteSuccessBlock(
        [&](QVAddressBookManager::PersonItems items) { got = std::move(items); });
    EXPECT_TRUE(host.waitFor([&] { return got.has_value(); }));
    std::vector<std::string> out;
    for (const auto& item : got.value_or(QVAddressBookManager::PersonItems{}))
      out.push_back(item->name() + ":" + item->fixedPhoneNumbers().front());
    return std::make_pair(out, got.value_or(QVAddressBookManager::PersonItems{}));
  };
  // A failed reply leaves nobody out but still delivers the list. Four rows remain: two for the
  // numbers of "Zoe 10", one for "Zoe 9" and one for the first of the two linked cards; the second
  // linked card and the three cards linked together add none.
  auto [all, items] = listed(R"({"meta":{"status":500,"msg":"忙"}})", 500);
  // Names lose their blanks and sort as the locale orders them (digit runs by value).
  EXPECT_EQ(all, (std::vector<std::string>{"阿明:13800000005", "Zoe9:13800000003", "Zoe10:13800000001",
                                           "Zoe10:13800000002"}));
  // Ids: md5sum of name and stored number; the picture from the card, else none.
  ASSERT_EQ(items.size(), 4u);
  std::string md5;
  // printf '%s' writes no newline, so the sum covers exactly the name without blanks followed by
  // the number as the book spells it. cut still ends its output with a newline, which the
  // comparison below adds to the id.
  ASSERT_EQ(testsupport::runCommand("printf '%s' 'Zoe10+86 138-0000-0001' | md5sum | cut -c1-32", &md5), 0);
  EXPECT_EQ(*items[2]->qvId() + "\n", md5);
  // Both items come from the same card and share its name; the number in the hashed text is what
  // keeps their ids apart.
  EXPECT_NE(items[2]->qvId(), items[3]->qvId());
  EXPECT_TRUE(items[2]->personImage());
  EXPECT_FALSE(items[1]->personImage());
  EXPECT_EQ(items[2]->phoneNumbers(), (std::vector<std::string>{"+86 138-0000-0001"}));
  EXPECT_EQ(items[2]->fixedPhoneNumbers(), (std::vector<std::string>{"13800000001"}));

  auto [some, unused] =
      listed(R"({"meta":{"status":200,"msg":"OK"},"response":{"mobiles":{"list":[{"m":"13800000001"},"13800000006",)"
             R"({"a":"13800000005","b":"x"}],"hasMore":false}}})",
             200);
  // Numbers are left out one by one, not by person: 13800000001 takes away one row of Zoe10 and
  // leaves the other. 13800000005 is found in an object with differently named keys, so the key
  // does not matter. 13800000006 belongs to the second linked card, which was not listed anyway.
  EXPECT_EQ(some, (std::vector<std::string>{"Zoe9:13800000003", "Zoe10:13800000002"}));
}

// The second manager hands its numbers to an upload operation that sends nothing;
// a test subclass sees what it is handed.
class RecordingHJManager : public QVHJAddressBookManager {
 public:
  // Records the sizes and stops there: neither block is called, and the base method that would
  // handle the upload does not run. The tests can therefore repeat a check against the same stored
  // list.
  void uploadContactsWithWholePhoneNumbers(const Numbers& all, const Numbers& diff, Block, Block) override {
    uploads.push_back({all.size(), diff.size()});
  }
  // One entry per upload, the size of the whole list first and that of the new numbers second.
  std::vector<std::pair<size_t, size_t>> uploads;
};

// Checks the limit from both sides: twenty new numbers go out directly, twenty-one ask first. It
// uses an instance of its own instead of a shared one, so the recorded uploads start empty.
TEST_F(AddressBookTest, TheSecondManagerUploadsTwentyNewNumbersDirectlyAndAsksBeforeTwentyOne) {
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  auto manager = std::make_shared<RecordingHJManager>();
  std::vector<AddressBookPerson> people;
  fnd::Array stored;
  for (int i = 0; i < 30; ++i) {
    // Yields "+86 139-0000-1000" to "+86 139-0000-1029". The stored list gets the first ten in
    // normalised form, 13900001000 to 13900001009, so matching them needs the normalisation as
    // well.
    std::string number = "+86 139-0000-" + std::to_string(1000 + i);
    people.push_back({i + 1, "人" + std::to_string(i), {number}});
    if (i < 10) stored.push_back(fnd::Value("1390000" + std::to_string(1000 + i)));
  }
  // No stored list: every read goes to the upload, whatever its size.
  fnd::FileManager::removeItem(manager->lastAddressBookPath());
  AddressBook::setPeople(people);
  manager->checkAddressBookDiffWithSuccessBlock(nullptr, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return manager->uploads.size() == 1; }));
  // With no stored list the whole book counts as new: 30 of 30, and no question although that is
  // more than twenty.
  EXPECT_EQ(manager->uploads[0], (std::pair<size_t, size_t>{30, 30}));
  ASSERT_TRUE(manager->contactDict());
  // The read also fills the name table, keyed by the normalised number: 1000 + 5 belongs to the
  // person with i = 5.
  EXPECT_EQ(manager->contactDict()->at("13900001005"), "人5");

  // 20 new against the stored list: directly.
  ASSERT_TRUE(
      fnd::FileManager::writeFile(manager->lastAddressBookPath(), *fnd::writePropertyList(fnd::Value(stored)), true));
  manager->checkAddressBookDiffWithSuccessBlock(nullptr, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return manager->uploads.size() == 2; }));
  // 30 numbers less the 10 stored ones leaves 20, the largest count that goes out without the
  // alert.
  EXPECT_EQ(manager->uploads[1], (std::pair<size_t, size_t>{30, 20}));
  // 21 new: the alert first; "立即更新" uploads, "取消" does not.
  people.push_back({31, "人30", {"13900001030"}});
  AddressBook::setPeople(people);
  for (const char* answer : {"取消", "立即更新"}) {
    // The stored list does not change between the two rounds, so both find the same 21 new numbers
    // and ask again. Two uploads came before the loop and "立即更新" adds one, hence three afterwards.
    manager->checkAddressBookDiffWithSuccessBlock(nullptr, nullptr);
    ASSERT_TRUE(host.waitFor([&] { return testsupport::alertDrawn(host.window()); }));
    EXPECT_TRUE(testsupport::alertSays(host, "发现通讯录好友",
                                       "发现新的通讯录好友，是否更新你的朋友圈列表？\n如果不是你的通讯录，"
                                       "建议不要更新，否则会影响你朋友圈的内容。",
                                       {"取消", "立即更新"}));
    ASSERT_TRUE(testsupport::tapAlertButton(host, answer));
  }
  ASSERT_EQ(manager->uploads.size(), 3u);
  EXPECT_EQ(manager->uploads[2], (std::pair<size_t, size_t>{31, 21}));
  // Registering hands over everything; nothing new without registering, nothing.
  manager->checkAddressBookDiffWithSuccessBlock(nullptr, nullptr, true);
  ASSERT_TRUE(host.waitFor([&] { return manager->uploads.size() == 4; }));
  // When registering, the stored list is not subtracted, so all 31 numbers count as new, and they
  // go out without the question that 21 new ones raised above.
  EXPECT_EQ(manager->uploads[3], (std::pair<size_t, size_t>{31, 31}));
  // A memory warning drops the table; no permission reads nothing.
  ui::Application::shared().simulateMemoryWarning();
  EXPECT_FALSE(manager->contactDict());
  AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Denied);
  EXPECT_FALSE(manager->checkAddressBookPermission());
  manager->checkAddressBookDiffWithSuccessBlock(nullptr, nullptr, true);
  host.settle();
  EXPECT_EQ(manager->uploads.size(), 4u);
  // This path belongs to the second manager and is not covered by the fixture's clean-up, so the
  // test removes the file itself.
  fnd::FileManager::removeItem(manager->lastAddressBookPath());
}

}  // namespace

namespace {

// Needs neither service nor screen and so does without the fixture; it resets the address book
// itself at both ends.
TEST(AddressBookFile, ContactsAreReadFromAJsonListWithTheirPicturesAndABadFileChangesNothing) {
  svc::AddressBook::resetForTesting();
  testsupport::TempDir dir;
  // Pictures are looked up relative to the folder of the list, so the image is copied next to the
  // contacts file.
  ASSERT_TRUE(fnd::FileManager::writeFile(
      dir.file("avatar.png"),
      fnd::FileManager::readFile(testsupport::sourceDir() + "/resources/login_avatar_default.png")
          .value_or(fnd::Bytes{}),
      true));
  std::ofstream(dir.file("contacts.json"))
      << R"([{"id":7,"name":"张三","phones":["+86 138-0013-8000","010 6552 9988"],"picture":"avatar.png"},)"
         R"({"id":8,"name":"李四","phones":["13700001111"],"linked":[8,9]},{"id":9,"name":"李四工作","phones":[]}])";
  std::string error;
  ASSERT_TRUE(svc::AddressBook::loadPeopleFromFile(dir.file("contacts.json"), &error)) << error;
  svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  auto people = svc::AddressBook::allPeople();
  ASSERT_TRUE(people);
  ASSERT_EQ(people->size(), 3u);
  EXPECT_EQ((*people)[0].recordId, 7);
  EXPECT_EQ((*people)[0].phoneNumbers, (std::vector<std::string>{"+86 138-0013-8000", "010 6552 9988"}));
  EXPECT_TRUE(ui::Image::fromData((*people)[0].imageData));
  // Card 8 names 8 and 9 as linked and yields both. A card without links still yields one, so a
  // caller can count cards without a special case.
  EXPECT_EQ(svc::AddressBook::linkedPeople((*people)[1]).size(), 2u);
  EXPECT_EQ(svc::AddressBook::linkedPeople((*people)[0]).size(), 1u);
  // A picture outside the list's folder, a list that is no list, a missing file: refused, contacts kept.
  for (const std::string& bad : {std::string(R"([{"id":1,"name":"x","picture":"../etc/passwd"}])"),
                                 std::string(R"({"name":"x"})"), std::string("[1,2]")}) {
    std::ofstream(dir.file("bad.json"), std::ios::trunc) << bad;
    // Cleared for each round, so that the refusal being tested has to supply its own message.
    error.clear();
    EXPECT_FALSE(svc::AddressBook::loadPeopleFromFile(dir.file("bad.json"), &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(svc::AddressBook::loadPeopleFromFile(dir.file("missing.json"), &error));
  // The three contacts of the first load are still there after four refusals: a list is taken over
  // as a whole or not at all.
  EXPECT_EQ(svc::AddressBook::allPeople()->size(), 3u);
  svc::AddressBook::resetForTesting();
}

}  // namespace

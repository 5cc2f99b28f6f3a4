/*
 * Exercises two session logs, QVHJStat and ZMStatManager, together with the per-controller marks
 * that feed screen visits into the second. A record is filed under a numeric type into the current
 * session, so a session has to be opened first. Showing a logged controller stamps its appearance
 * time, and hiding it, or ending the log while it is visible, turns that stamp into a visit
 * record. Both logs are process-wide singletons, which the fixture reloads from a fresh home
 * before each test.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>

#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Class/RUXI-Common/Statistics/NSString+Stat.h"
#include "Class/RUXI-Common/Statistics/QVHJSessionItem.h"
#include "Class/RUXI-Common/Statistics/QVHJStat.h"
#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Class/RUXI-Common/Statistics/ZMSessionItem.h"
#include "Class/RUXI-Common/Statistics/ZMStatManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchive.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using fnd::Value;

class JXPlaceholderViewController : public JXBaseViewController {
 public:
  // The class name matters: the screen-name tests expect its JX prefix and ViewController suffix
  // to be cut off, leaving Placeholder.
  std::string className() const override { return "JXPlaceholderViewController"; }
};

class SecondFamilyLogTest : public ::testing::Test {
 protected:
  // The home is new at this point, so loading from it replaces sessions that an earlier test left
  // in the singletons. ZMStatManager's current session is cleared by a call of its own.
  SecondFamilyLogTest() {
    ui::Application::shared().resetForTesting();
    hj()->loadGatherLogFromFile();
    zm()->loadGatherLogFromFile();
    zm()->setCurrentSession(nullptr);
  }
  ~SecondFamilyLogTest() override { ui::Application::shared().resetForTesting(); }
  static std::shared_ptr<QVHJStat> hj() { return QVHJStat::getInstance(); }
  static std::shared_ptr<ZMStatManager> zm() { return ZMStatManager::getInstance(); }

  // The start is given in seconds, while sessions report their start in milliseconds: 1.7e9
  // becomes 1.7e12.
  testsupport::VirtualTime time{1.7e9};
  testsupport::TempAppHome home;
};

TEST_F(SecondFamilyLogTest, RecordsWaitForASession) {
  hj()->addStatObjectForType("Placeholder|首页", 3);
  hj()->gatherLogWillBegin();  // opens no session
  hj()->addStatObjectForType("Placeholder|首页", 3);
  EXPECT_TRUE(hj()->sessions().empty());
  zm()->addStatObjectForType(Value::dict({{"vcName", "x"}}), 3);
  EXPECT_TRUE(zm()->sessions().empty());
}

TEST_F(SecondFamilyLogTest, QVHJStatFilesEachType) {
  hj()->addNewSessionWithLastCrashed("Crashed");
  auto s = hj()->currentSession();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->lastCrashedVCName(), "Crashed");
  EXPECT_DOUBLE_EQ(s->startTimeStamp(), 1.7e12);
  // A snapshot taken before records that must leave no trace: types 1, 2, 8, 0 and -1, and a nil
  // value under the otherwise valid type 6.
  fnd::Dictionary before = s->infoDict();
  for (int64_t type : {1, 2, 8, 0, -1}) hj()->addStatObjectForType("Feeds|首页", type);
  hj()->addStatObjectForType(Value(), 6);
  EXPECT_EQ(Value(s->infoDict()), Value(before));

  // Types 3 to 7 each land in their own place. Type 3 appends a page, 4 sets the crash name, 6
  // appends an event and keeps repeats, and 7 counts by name, so two likeCount records give one
  // entry with the value 2.
  hj()->addStatObjectForType(Value::dict({{"vcName", "A|a"}, {"vcLength", 2.0}}), 3);
  hj()->addStatObjectForType("CAName", 4);
  hj()->addStatObjectForType("onLogin", 6);
  hj()->addStatObjectForType("onLogin", 6);
  hj()->addStatObjectForType("likeCount", 7);
  hj()->addStatObjectForType("likeCount", 7);
  EXPECT_EQ(s->userPathes().count(), 1u);
  EXPECT_EQ(s->lastCrashedVCNameFromCA(), "CAName");
  EXPECT_EQ(s->events(), Value::array({"onLogin", "onLogin"}));
  EXPECT_EQ(s->eventCounter()["likeCount"].int64Value(), 2);
}

TEST_F(SecondFamilyLogTest, FailedRequestsStopAfterElevenDistinct) {
  hj()->addNewSessionWithLastCrashed(std::nullopt);
  // Ten distinct names leave room for one more. Repeating req0 raises its count to 2 without
  // adding an entry.
  for (int i = 0; i < 10; ++i) hj()->addStatObjectForType("req" + std::to_string(i), 5);
  hj()->addStatObjectForType("req0", 5);
  // Fetched once and read again after later records: the value shares the session's live
  // dictionary, so the count moves from 10 to 11 without another fetch.
  Value failures = hj()->currentSession()->serverFailRequestInfo();
  EXPECT_EQ(failures.count(), 10u);
  EXPECT_EQ(failures["req0"].int64Value(), 2);
  hj()->addStatObjectForType("req10", 5);  // the eleventh distinct still counts
  EXPECT_EQ(failures.count(), 11u);
  // Once eleven names are held the table is closed to repeats as well as new names, which is why
  // req0 stays at 2 instead of reaching 3.
  hj()->addStatObjectForType("req11", 5);
  hj()->addStatObjectForType("req0", 5);
  EXPECT_EQ(failures.count(), 11u);
  EXPECT_EQ(failures["req0"].int64Value(), 2);
}

TEST_F(SecondFamilyLogTest, SessionsSurviveInAScrambledFileOfTheirOwn) {
  hj()->addNewSessionWithLastCrashed("Home");
  hj()->addStatObjectForType("onRegister", 6);
  hj()->addStatObjectForType("shareCount", 7);
  time.clock().advanceBy(42);
  hj()->gatherLogWillEnd();
  // Taken after the log has ended, so that it includes the length, and compared below with what
  // comes back from the file. The length is in seconds, unlike the start stamp.
  fnd::Dictionary saved = hj()->currentSession()->infoDict();
  EXPECT_DOUBLE_EQ(hj()->currentSession()->length(), 42);

  EXPECT_NE(hj()->logPath(), NSStringVyPath::filePathOfDocumentFolderWithName("missuk"));
  EXPECT_NE(hj()->logPath(), zm()->logPath());
  ASSERT_TRUE(fnd::FileManager::fileExists(hj()->logPath()));
  // Scrambled: the bytes are no archive as they stand.
  EXPECT_TRUE(fnd::readKeyedArchive(hj()->logPath()).isNil());

  // This session exists in memory alone. Loading replaces the list with the file's content instead
  // of adding to it, so one session remains and it is the saved one.
  hj()->addNewSessionWithLastCrashed("Later");
  hj()->loadGatherLogFromFile();
  ASSERT_EQ(hj()->sessions().size(), 1u);
  EXPECT_EQ(Value(hj()->currentSession()->infoDict()), Value(saved));

  // A file that cannot be unscrambled into an archive leaves an empty list; the sessions loaded
  // just before must not linger.
  ASSERT_TRUE(fnd::FileManager::writeFile(hj()->logPath(), std::string_view("garbage"), true));
  hj()->loadGatherLogFromFile();
  EXPECT_TRUE(hj()->sessions().empty());
}

TEST_F(SecondFamilyLogTest, ZMStatManagerKeepsOnlyTheSessionItBegan) {
  zm()->gatherLogWillBegin();
  zm()->addStatObjectForType(Value::dict({{"vcName", "A|a"}, {"vcLength", 1.0}}), 3);
  time.clock().advanceBy(10);
  zm()->gatherLogWillEnd();
  EXPECT_DOUBLE_EQ(zm()->currentSession()->length(), 10);

  // A second begin discards the finished session instead of appending to it, so the list holds one
  // new session with no pages.
  zm()->gatherLogWillBegin();
  ASSERT_EQ(zm()->sessions().size(), 1u);
  EXPECT_EQ(zm()->sessions()[0], zm()->currentSession());
  EXPECT_EQ(zm()->currentSession()->userPathes().count(), 0u);
  // The clock has moved ten seconds since the fixture started it: (1700000000 + 10) * 1000 =
  // 1700000010000 ms.
  EXPECT_DOUBLE_EQ(zm()->currentSession()->startTimeStamp(), (1.7e9 + 10) * 1000);

  // ZMStatManager ignores these types, including 4 to 7, which QVHJStat files. Page visits, type
  // 3, are what it records here.
  fnd::Dictionary before = zm()->currentSession()->infoDict();
  for (int64_t type : {1, 2, 4, 5, 6, 7}) zm()->addStatObjectForType("Feeds|首页", type);
  EXPECT_EQ(Value(zm()->currentSession()->infoDict()), Value(before));
}

TEST_F(SecondFamilyLogTest, ScreenNames) {
  auto placeholder = std::make_shared<JXPlaceholderViewController>();
  placeholder->setTitle("草稿");
  EXPECT_EQ(UIViewControllerTools::vcName(*placeholder), "Placeholder|草稿");
  EXPECT_EQ(UIViewControllerTools::vcClassName(*placeholder), "Placeholder");
  auto untitled = std::make_shared<JXPlaceholderViewController>();
  // Without a title the separator stays, so the class part can still be split off.
  EXPECT_EQ(UIViewControllerTools::vcName(*untitled), "Placeholder|");
  auto plain = std::make_shared<ui::ViewController>();
  plain->setTitle("x");
  // A controller outside the JX family gets a fixed name, and its title is left out.
  EXPECT_EQ(UIViewControllerTools::vcName(*plain), "UIVC");
  EXPECT_EQ(UIViewControllerTools::vcClassName(*plain), "UIVC");

  EXPECT_EQ(NSStringStat::statFormatForAudioFilterButton("大叔"), "AudioFilterBtn(大叔)");
  // A button title may contain %@. It must come out literally, not be read as a format.
  EXPECT_EQ(NSStringStat::statFormatForImageFilterButton("%@ Lomo"), "ImageFilterBtn(%@ Lomo)");
}

TEST_F(SecondFamilyLogTest, MarksBelongToTheirController) {
  auto plain = std::make_shared<ui::ViewController>();
  EXPECT_FALSE(UIViewControllerTools::gatherLogEnable(*plain));
  EXPECT_FALSE(UIViewControllerTools::viewAppearDate(*plain));
  auto screen = std::make_shared<JXPlaceholderViewController>();
  // Logging starts switched on for a JX controller and off for a plain one, with no call needed
  // for either.
  EXPECT_TRUE(UIViewControllerTools::gatherLogEnable(*screen));
  UIViewControllerTools::setGatherLogEnable(*screen, false);
  EXPECT_FALSE(UIViewControllerTools::gatherLogEnable(*screen));
  UIViewControllerTools::setViewDidAppear(*plain, true);
  EXPECT_TRUE(UIViewControllerTools::viewDidAppear(*plain));

  // Both controllers carry marks here. Freeing the plain one must lower the count by exactly one,
  // since the other is still alive.
  size_t marked = UIViewControllerTools::markedControllerCountForTesting();
  plain.reset();
  EXPECT_EQ(UIViewControllerTools::markedControllerCountForTesting(), marked - 1);
}

// Hands out one fixed block, so two controllers made one after the other share
// an address (as the allocator often arranges on its own).
template <class T>
struct OneBlockAllocator {
  using value_type = T;
  // Borrowed, not owned: the block has to outlive the objects placed in it.
  std::byte* block;
  explicit OneBlockAllocator(std::byte* b) : block(b) {}
  // allocate_shared rebinds the allocator to the type that joins the object and its reference
  // count. This conversion passes the block pointer on, so the rebound copy uses the same memory.
  template <class U>
  OneBlockAllocator(const OneBlockAllocator<U>& other) : block(other.block) {}
  static constexpr size_t kBlockSize = 8192;
  T* allocate(size_t n) {
    if (n * sizeof(T) > kBlockSize) throw std::bad_alloc();
    // Each allocation returns the start of the block, so one object has to be destroyed before the
    // next is made.
    return reinterpret_cast<T*>(block);
  }
  void deallocate(T*, size_t) {}
  template <class U>
  bool operator==(const OneBlockAllocator<U>& other) const {
    return block == other.block;
  }
};

TEST_F(SecondFamilyLogTest, AScreenFreedUnshownTakesItsMarksAlong) {
  // A byte array has no alignment of its own beyond one, so alignas is needed before a controller
  // may be built in it. Being static, the block outlasts the pointers below.
  alignas(std::max_align_t) static std::byte block[OneBlockAllocator<char>::kBlockSize];
  size_t before = UIViewControllerTools::markedControllerCountForTesting();
  const ui::ViewController* first = nullptr;
  {
    auto screen =
        std::allocate_shared<JXPlaceholderViewController>(OneBlockAllocator<JXPlaceholderViewController>(block));
    first = screen.get();
    // Merely constructing the screen adds an entry for it, although it is never shown.
    EXPECT_EQ(UIViewControllerTools::markedControllerCountForTesting(), before + 1);
  }
  EXPECT_EQ(UIViewControllerTools::markedControllerCountForTesting(), before);
  auto plain = std::allocate_shared<ui::ViewController>(OneBlockAllocator<ui::ViewController>(block));
  // Guards the meaning of the next check. At a different address the new controller would look
  // unmarked even if the old marks had been left behind.
  ASSERT_EQ(static_cast<const ui::ViewController*>(plain.get()), first);
  EXPECT_FALSE(UIViewControllerTools::gatherLogEnable(*plain));
  // Frees the block for the next screen; two live objects would overlap.
  plain.reset();

  // A shown screen's marks go with it as well.
  {
    auto screen =
        std::allocate_shared<JXPlaceholderViewController>(OneBlockAllocator<JXPlaceholderViewController>(block));
    EXPECT_TRUE(UIViewControllerTools::gatherLogEnable(*screen));
    UIViewControllerTools::setViewAppearDate(*screen, 5.0);
  }
  auto next = std::allocate_shared<ui::ViewController>(OneBlockAllocator<ui::ViewController>(block));
  EXPECT_FALSE(UIViewControllerTools::gatherLogEnable(*next));
  EXPECT_FALSE(UIViewControllerTools::viewAppearDate(*next));
  EXPECT_EQ(UIViewControllerTools::markedControllerCountForTesting(), before);
}

TEST_F(SecondFamilyLogTest, ALoggedScreenHandsItsVisitToZMStatManager) {
  zm()->gatherLogWillBegin();
  hj()->addNewSessionWithLastCrashed(std::nullopt);
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
  window->makeKeyAndVisible();
  auto screen = std::make_shared<JXPlaceholderViewController>();
  screen->setTitle("草稿");
  window->setRootViewController(screen);
  // Setting the root of a visible window makes the screen appear, which stamps the current virtual
  // time on it.
  EXPECT_EQ(UIViewControllerTools::viewAppearDate(*screen), time.now());
  time.clock().advanceBy(3.5);
  // Removing the root makes the screen disappear. The time since the stamp, 3.5 seconds, becomes
  // the vcLength of one page record.
  window->setRootViewController(nullptr);

  Value pages = zm()->currentSession()->userPathes();
  ASSERT_EQ(pages.count(), 1u);
  EXPECT_EQ(pages[0]["vcName"].string(), "Placeholder|草稿");
  EXPECT_DOUBLE_EQ(pages[0]["vcLength"].doubleValue(), 3.5);

  // An unlogged screen hands over nothing.
  auto quiet = std::make_shared<JXPlaceholderViewController>();
  UIViewControllerTools::setGatherLogEnable(*quiet, false);
  window->setRootViewController(quiet);
  window->setRootViewController(nullptr);
  EXPECT_EQ(zm()->currentSession()->userPathes().count(), 1u);
}

TEST_F(SecondFamilyLogTest, EndingLetsTheVisibleScreenLogItself) {
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
  window->makeKeyAndVisible();
  auto screen = std::make_shared<JXPlaceholderViewController>();
  window->setRootViewController(screen);
  // These hundred seconds pass before the session begins and must not count. The begin call
  // restamps the visible screen, so the visit lasts 2 seconds and not 102.
  time.clock().advanceBy(100);
  zm()->gatherLogWillBegin();  // the visible screen's time starts again
  time.clock().advanceBy(2);
  // The screen is still showing, so its record can come from this call alone. The window is
  // emptied only after the checks, to keep a disappearance from adding one.
  zm()->gatherLogWillEnd();
  Value pages = zm()->currentSession()->userPathes();
  ASSERT_EQ(pages.count(), 1u);
  EXPECT_DOUBLE_EQ(pages[0]["vcLength"].doubleValue(), 2);
  window->setRootViewController(nullptr);
}

}  // namespace

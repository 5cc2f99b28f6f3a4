// The on-screen debug overlay and its keyed entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/UI/Application.h"
#include "Platform/UI/TextView.h"
#include "QVCore/VyCore/Core/QVLogger.h"
#include "QVCore/VyCore/Core/QVLoggerItem.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"

namespace {

// The logger is one shared instance, so whatever a test shows, appends or switches on would reach
// the next one. It is therefore hidden and reset on both sides of each test, after the base
// fixture is set up and before it is taken down.
class LoggerOverlayTest : public themetest::ThemeTest {
 protected:
  void SetUp() override {
    ThemeTest::SetUp();
    logger = QVLogger::getInstance();
    logger->setHidden(true);
    logger->reset();
  }
  void TearDown() override {
    logger->setHidden(true);
    logger->reset();
    ThemeTest::TearDown();
  }
  // Counts entries that are the very panel object, so a panel added twice would give 2 instead of
  // passing as present.
  size_t panelsIn(const ui::View& view) const {
    return static_cast<size_t>(std::count(view.subviews().begin(), view.subviews().end(), logger->logView()));
  }
  std::shared_ptr<QVLogger> logger;
};

// Supplies the text that a plain QVLoggerItem lacks. The inherited constructors let the logger
// build an entry from its key alone.
struct RequestEntry : QVLoggerItem {
  using QVLoggerItem::QVLoggerItem;
  std::optional<std::string> loggerString() const override { return "GET " + key(); }
  std::string className() const override { return "RequestEntry"; }
};

}  // namespace

TEST_F(LoggerOverlayTest, ThePanelShowsOnceOverTheLowerWindow) {
  EXPECT_TRUE(logger->hidden());
  auto panel = logger->logView();
  EXPECT_EQ(panel->frame(), (ui::Rect{0, 300, 320, 667 - 300}));
  EXPECT_FALSE(panel->isUserInteractionEnabled());
  EXPECT_EQ(panel->backgroundColor()->alpha(), 0.8);
  EXPECT_TRUE(ui::colorsEqual(logger->textView()->textColor(), ui::Color::greenColor()));
  // The text view fills the panel and is placed in the panel's coordinates, hence origin 0 and
  // height 667 - 300 = 367.
  EXPECT_EQ(logger->textView()->frame(), (ui::Rect{0, 0, 320, 367}));

  // This line is appended while the panel is hidden, so showing the panel has something to
  // discard. The second setHidden(false) must not add the panel again.
  logger->appendLog(std::string("old"));
  logger->setHidden(false);
  logger->setHidden(false);
  EXPECT_EQ(panelsIn(*window), 1u);
  EXPECT_EQ(logger->textView()->text(), "");  // emptied when shown
  logger->setHidden(true);
  EXPECT_EQ(panelsIn(*window), 0u);
}

TEST_F(LoggerOverlayTest, ThePanelGoesIntoTheDelegatesWindow) {
  struct Delegate : ui::ApplicationDelegate {
    std::shared_ptr<ui::Window> w = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
    std::shared_ptr<ui::Window> window() const override { return w; }
  };
  auto delegate = std::make_shared<Delegate>();
  ui::Application::shared().setDelegate(delegate);
  logger->setHidden(false);
  // While the application has a delegate with a window, that window takes the panel and the
  // fixture's window stays untouched.
  EXPECT_EQ(panelsIn(*delegate->w), 1u);
  EXPECT_EQ(panelsIn(*window), 0u);
  logger->setHidden(true);
  // The application object is shared, so a delegate left in place would draw the panels of later
  // tests into this window. The panel is hidden before the delegate goes.
  ui::Application::shared().setDelegate(nullptr);
}

TEST_F(LoggerOverlayTest, NewestLinesComeFirst) {
  logger->appendLog(std::string("a"));
  logger->appendLog(std::string("b"));
  // A missing text adds nothing, not even an empty line. The other lines are each put in front of
  // the text with their own line break, which gives b before a.
  logger->appendLog(std::nullopt);
  EXPECT_EQ(logger->textView()->text(), "b\na\n");
}

TEST_F(LoggerOverlayTest, KeyedEntriesAndSwitchedOnClasses) {
  // Looking up by key alone does not create an entry. The templated call does, and stores it, so
  // the later lookup returns the same object.
  EXPECT_EQ(logger->loggerItemWithKeyClass("r1"), nullptr);
  auto entry = logger->loggerItemWithKey<RequestEntry>("r1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->key(), "r1");
  EXPECT_EQ(logger->loggerItemWithKeyClass("r1"), entry);
  entry->flushLog();
  EXPECT_EQ(logger->textView()->text(), "GET r1\n");
  QVLoggerItem("plain").flushLog();  // no text: nothing appended
  EXPECT_EQ(logger->textView()->text(), "GET r1\n");

  logger->setSwitchForLoggerItemClass(true, "RequestEntry");
  EXPECT_TRUE(logger->switchForLoggerItemClass("RequestEntry"));
  // Clearing drops the text and the keyed entries but keeps the class switches; only the reset
  // below drops those as well.
  logger->clearLogs();
  EXPECT_EQ(logger->textView()->text(), "");
  EXPECT_TRUE(logger->loggerItemsDict().empty());
  EXPECT_TRUE(logger->switchForLoggerItemClass("RequestEntry"));
  logger->reset();
  EXPECT_FALSE(logger->switchForLoggerItemClass("RequestEntry"));
  logger->setSwitchForLoggerItemClass(true, "RequestEntry");
  logger->setSwitchForLoggerItemClass(false, "RequestEntry");
  EXPECT_FALSE(logger->switchForLoggerItemClass("RequestEntry"));
}

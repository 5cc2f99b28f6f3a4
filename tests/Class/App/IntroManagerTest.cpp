// The rating prompt: due without a reference date (signed in or not), after
// more than 86400 s signed in and 172800 s signed out; every button moves the
// date ten years ahead; the buttons open the store page, run the feedback
// block, or do nothing more. The prompt is read as the window draws it and
// answered by taps on its drawn buttons.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"

namespace {

class IntroManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::AlertView::resetForTesting(); }
  void TearDown() override { ui::AlertView::resetForTesting(); }
  void signIn() {
    WSQVAccountItem::getInstance()->setAccessToken("tok-intro");
    WSQVAccountItem::getInstance()->setUid("7");
  }
  bool offer(std::function<void()> feedBack = nullptr) {
    return QVIntroManager::getInstance()->showAppraiseAlterWithFeedBackBlock(std::move(feedBack));
  }
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::ScreenHost host;
};

const char* const kTitle = "为了Ruxi变得更好，去赏个评价吧，您的支持是Ruxi成长的动力";
const std::vector<std::string> kButtons = {"😟残忍拒绝，下次再说", "👍感觉不错，鼓励鼓励", "👎做的一般，提个意见"};

TEST_F(IntroManagerTest, ThePromptIsDueByTheReferenceDateAndTheSignIn) {
  auto settings = WSQVUserSettings::getInstance();
  struct Row {
    bool signedIn;
    std::optional<double> ago;  // seconds before now; nil: no date stored
    bool due;
  };
  const Row rows[] = {
      {false, std::nullopt, true}, {true, std::nullopt, true}, {true, 86400, false},  {true, 86401, true},
      {false, 86401, false},       {false, 172800, false},     {false, 172801, true}, {true, -5, false},
  };
  for (const Row& r : rows) {
    WSQVAccountItem::getInstance()->reset();
    if (r.signedIn) signIn();
    settings->setFirstLaunchDate(r.ago ? std::optional<double>(fnd::now() - *r.ago) : std::nullopt);
    EXPECT_EQ(offer(), r.due) << r.signedIn << " " << r.ago.value_or(-1);
    host.settle();
    EXPECT_EQ(testsupport::alertDrawn(host.window()), r.due);
    if (r.due) {
      ASSERT_TRUE(testsupport::tapAlertButton(host, kButtons[0]));
    }
  }
}

TEST_F(IntroManagerTest, EveryButtonMovesTheDateTenYearsAhead) {
  auto settings = WSQVUserSettings::getInstance();
  for (int button = 0; button < 3; ++button) {
    settings->setFirstLaunchDate(std::nullopt);
    int feedbacks = 0;
    ASSERT_TRUE(offer([&feedbacks] { ++feedbacks; }));
    ASSERT_TRUE(testsupport::alertSays(host, kTitle, "", kButtons));
    ASSERT_TRUE(testsupport::tapAlertButton(host, kButtons[static_cast<size_t>(button)]));
    EXPECT_FALSE(testsupport::alertDrawn(host.window()));
    ASSERT_TRUE(settings->firstLaunchDate());
    EXPECT_DOUBLE_EQ(*settings->firstLaunchDate(), fnd::now() + QVIntroManager::kAppraiseDateAhead);
    EXPECT_EQ(feedbacks, button == 2 ? 1 : 0);
    EXPECT_FALSE(offer()) << "not due again";
  }
  // The feedback choice without a block only stores the date.
  settings->setFirstLaunchDate(std::nullopt);
  ASSERT_TRUE(offer(nullptr));
  ASSERT_TRUE(testsupport::tapAlertButton(host, kButtons[2]));
  EXPECT_TRUE(settings->firstLaunchDate());
}

// An upgrade resets the guide and the rating date when it comes from below
// 5.0.0, and six intros when it goes to 4.0.0 or below, the versions ordered by
// their numbers (10.0.0 is above 5.0.0 and 4.10.0 above 4.9.0).
TEST_F(IntroManagerTest, AnUpgradeResetsByTheVersionsNumbers) {
  auto settings = WSQVUserSettings::getInstance();
  struct Row {
    const char* from;
    const char* to;
    bool guideReset;
    bool introsReset;
  };
  const Row rows[] = {
      {"10.0.0", "10.1.0", false, false}, {"4.9.0", "10.0.0", true, false}, {"4.10.0", "5.0.0", true, false},
      {"5.0.0", "5.0.1", false, false},   {"3.9", "4.0.0", true, true},     {"3.0.0", "4.0", true, true},
      {"3.0.0", "4.0.1", true, false},    {"2.0.0", "10.0", true, false},   {"4.9.9", "4.10.0", true, false},
  };
  for (const Row& r : rows) {
    settings->setUserGuidlineShown(true);
    settings->setFirstLaunchDate(fnd::now() + 100);
    settings->setDiscoveryMenuGuideShown(true);
    settings->setNearbyIntroShown(true);
    settings->setTimelineStyleIntroShown(true);
    settings->setShouldShowTabUpdateBadge(false);
    QVIntroManager::getInstance()->updateResetIntroStateFormVersionToVersion(r.from, r.to);
    const std::string upgrade = std::string(r.from) + " -> " + r.to;
    EXPECT_EQ(!settings->userGuidlineShown(), r.guideReset) << upgrade;
    EXPECT_EQ(!settings->firstLaunchDate().has_value(), r.guideReset) << upgrade;
    EXPECT_EQ(!settings->discoveryMenuGuideShown(), r.introsReset) << upgrade;
    EXPECT_EQ(!settings->nearbyIntroShown(), r.introsReset) << upgrade;
    EXPECT_EQ(!settings->timelineStyleIntroShown(), r.introsReset) << upgrade;
    EXPECT_EQ(settings->shouldShowTabUpdateBadge(), r.introsReset) << upgrade;
  }
}

}  // namespace

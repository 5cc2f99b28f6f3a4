// The camera and photo-library permission check, and the platform states read
// by the device and network texts.
#include <gtest/gtest.h>

#include "Platform/Net/Reachability.h"
#include "Platform/Services/MediaAuthorization.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/JXAuthorizationManager.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"

using svc::MediaAuthorization;
using svc::MediaAuthorizationStatus;
using svc::MediaKind;

namespace {

// The permission states and the alerts are static and outlive a test, so both are reset before and
// after each one; otherwise an alert left open or a status set here would reach the next test.
class AuthorizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MediaAuthorization::resetForTesting();
    ui::AlertView::resetForTesting();
  }
  void TearDown() override {
    MediaAuthorization::resetForTesting();
    ui::AlertView::resetForTesting();
  }
  // The refusals are read as the window draws them and answered by a tap.
  testsupport::ScreenHost host;
};

}  // namespace

TEST_F(AuthorizationTest, RefusalsShowWhereToAllowAccess) {
  auto manager = JXAuthorizationManager::getInstance();
  EXPECT_EQ(manager, JXAuthorizationManager::getInstance());
  // One case: the type number given to the check, the status of the matching kind, and the answer
  // expected. In the rows, undetermined counts as allowed, and Restricted refuses the camera (type
  // 1) but not the photos (type 2).
  struct Row {
    uint64_t type;
    MediaAuthorizationStatus status;
    bool allowed;
  };
  const Row rows[] = {
      {1, MediaAuthorizationStatus::NotDetermined, true}, {1, MediaAuthorizationStatus::Restricted, false},
      {1, MediaAuthorizationStatus::Denied, false},       {1, MediaAuthorizationStatus::Authorized, true},
      {2, MediaAuthorizationStatus::NotDetermined, true}, {2, MediaAuthorizationStatus::Restricted, true},
      {2, MediaAuthorizationStatus::Denied, false},       {2, MediaAuthorizationStatus::Authorized, true},
      {3, MediaAuthorizationStatus::Denied, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(static_cast<int>(r.status)));
    // The kind not being asked about is always Denied, so a check that reads the wrong kind fails
    // in the rows that expect true. For type 3 both kinds are Denied and the answer is still true:
    // an unknown type is not refused.
    MediaAuthorization::set(MediaKind::Camera, r.type == 1 ? r.status : MediaAuthorizationStatus::Denied);
    MediaAuthorization::set(MediaKind::PhotoLibrary, r.type == 2 ? r.status : MediaAuthorizationStatus::Denied);
    EXPECT_EQ(manager->checkAuthorizationWithType(r.type), r.allowed);
    // The alert is looked for in the drawn window, so the screen has to settle first. Allowed rows
    // must show no alert.
    host.settle();
    ASSERT_EQ(testsupport::alertDrawn(host.window()), !r.allowed);
    if (r.allowed) continue;
    EXPECT_TRUE(testsupport::alertSays(host, "是酱紫的",
                                       r.type == 1 ? "请在iPhone的“设置-隐私-相机”选项中，允许Korvo访问你的相机。"
                                                   : "请在iPhone的“设置-隐私-照片”选项中，允许Korvo访问你的照片。",
                                       {"造啦"}));
    // The alert has to be closed before the next row, which may expect that none is drawn.
    ASSERT_TRUE(testsupport::tapAlertButton(host, "造啦"));  // no action
    EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  }
}

TEST(PlatformStates, PushEnabledFollowsRegistration) {
  // The application object is shared and this test has no fixture, so it resets the registration
  // itself at both ends.
  ui::Application::shared().resetForTesting();
  EXPECT_FALSE(UIDeviceTools::pushEnabled());
  ui::Application::shared().registerForRemoteNotifications();
  EXPECT_TRUE(UIDeviceTools::pushEnabled());
  ui::Application::shared().resetForTesting();
}

TEST(PlatformStates, NetworkStatusTexts) {
  using net::NetworkStatus;
  const std::pair<NetworkStatus, const char*> rows[] = {{NetworkStatus::NotReachable, "网络不通"},
                                                        {NetworkStatus::ReachableViaWWAN, "2G/3G"},
                                                        {NetworkStatus::ReachableViaWiFi, "Wi-Fi"}};
  for (const auto& [status, text] : rows) {
    net::Reachability::forceStatusForTesting(status);
    EXPECT_EQ(NSStringTools::stringForCurrentNetworkStatus(), text);
  }
  // The forced status is taken away again so that it does not stay in force for later tests.
  net::Reachability::forceStatusForTesting(std::nullopt);
}

/*
 * Checks the two families of web-service errors and the message centre that turns them into
 * toasts. The plain tests build errors through each family's factories and read back the codes,
 * user-info keys, fatal flag and OAuth texts. The MessageCenter tests run on a virtual clock: they
 * reset the shared centres, raise errors at chosen moments and count the toasts drawn. Both
 * centres are singletons, so a reset has to come before the first error of a test, and the clock
 * has to run on before the count is read.
 */
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/NSError+Tools.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSAlertItem.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using namespace NSErrorVeynWebService;

TEST(RequestErrors, FirstFamilyErrorsCarryCodeTitleAndText) {
  auto e = errorWithErroTitleDescriptionErrorCode(std::nullopt, std::nullopt, 803);
  EXPECT_EQ(e->domain(), "NSError");
  EXPECT_EQ(e->code(), 803);
  EXPECT_EQ(e->userInfo()["ErrorCode"].int64Value(), 803);
  // A title that was not given is stored as an empty string, while other info that was not given
  // leaves its key out altogether. Readers can therefore take the title without checking for it,
  // but not the other info.
  ASSERT_TRUE(e->userInfo()["ErrorTitle"].isString());
  EXPECT_EQ(e->userInfo()["ErrorTitle"].string(), "");
  EXPECT_EQ(e->userInfo()["ErrorDescription"].string(), "");
  EXPECT_FALSE(e->userInfo().contains("ErrorOtherInfo"));
  auto withInfo = errorWithErroTitleDescriptionErrorCodeOtherInfo("T", "D", 805, fnd::Value("x"));
  EXPECT_EQ(withInfo->userInfo()["ErrorOtherInfo"].string(), "x");

  // The fatal codes do not form one range: 804, 806 and 807 are fatal, while 803 below them and
  // 808 above them are not.
  const std::pair<int64_t, bool> fatal[] = {{803, false}, {804, true}, {806, true}, {807, true}, {808, false}};
  for (const auto& [code, expected] : fatal) {
    EXPECT_EQ(isFatalError(*WSRequestErrors::errorWithCode(code)), expected) << code;
  }
  auto table = WSRequestErrors::errorWithCode(800);
  EXPECT_EQ(table->userInfo()["ErrorTitle"].string(), "Network Error");
  EXPECT_EQ(table->userInfo()["ErrorDescription"].string(), "当前网络不可用\n请检查网络");
  EXPECT_EQ(WSRequestErrors::errorWithCode(808)->userInfo()["ErrorDescription"].string(), "需要登录才能使用");
  EXPECT_EQ(WSRequestErrors::errorWithCode(809)->userInfo()["ErrorTitle"].string(), "Quvane Request Unkown Error");
  EXPECT_EQ(WSRequestErrors::errorWithCode(900)->userInfo()["ErrorDescription"].string(), "Batch Request Error");
}

TEST(RequestErrors, SecondFamilyErrorsAreMarked) {
  auto e = NSErrorTools::errorWithCodeTitleDetail(811, "Title", std::nullopt);
  EXPECT_TRUE(NSErrorTools::isVyError(*e));
  EXPECT_EQ(NSErrorTools::wsCode(*e), 811);
  EXPECT_EQ(NSErrorTools::wsTitle(*e), "Title");
  EXPECT_FALSE(NSErrorTools::wsDetail(*e));
  EXPECT_FALSE(e->userInfo().contains("detail"));
  // An error of the first family must not pass for one of the second, even though it too carries a
  // code, a title and a description.
  EXPECT_FALSE(NSErrorTools::isVyError(*errorWithErroTitleDescriptionErrorCode("a", "b", 1)));
}

TEST(RequestErrors, OAuthErrorTexts) {
  using fnd::Value;
  // The first two error names get the general text even when the reply brings a description of its
  // own, and invalid_grant gets the text about the account or password. Another name falls back on
  // the description. Nulls, an empty dictionary and a reply that is no dictionary give no text at
  // all.
  const std::pair<Value, std::optional<std::string>> cases[] = {
      {Value::dict({{"error", "invalid_client"}}), "出错了，请稍后重试"},
      {Value::dict({{"error", "invalid_request"}, {"error_description", "d"}}), "出错了，请稍后重试"},
      {Value::dict({{"error", "invalid_grant"}}), "帐号或密码错误"},
      {Value::dict({{"error", "x"}, {"error_description", "d"}}), "d"},
      {Value::dict({{"error", Value::null()}, {"error_description", Value::null()}}), std::nullopt},
      {Value::dict({}), std::nullopt},
      {Value("not a dictionary"), std::nullopt},
  };
  for (const auto& [reply, expected] : cases) {
    EXPECT_EQ(WSOAuthRequestModel::errorStringWithRawDictionary(reply), expected) << reply.description();
  }
}

TEST(RequestErrors, AlertItemReadsTitleAndDetail) {
  // A null detail must read as absent, and a key the item does not know must not keep it from
  // being made.
  auto item = QVHJBaseItem::itemWithDict<WSAlertItem>(
      fnd::Value::dict({{"title", "标题"}, {"detail", fnd::Value::null()}, {"other", 1}}));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title(), "标题");
  EXPECT_FALSE(item->detail());
}

class MessageCenter : public ::testing::Test {
 protected:
  void SetUp() override {
    TZAlertCenter::resetForTesting();
    // The throttle measures from this date, so one left by an earlier test could swallow the first
    // error of the next.
    center().setLastErrorMessageDate(std::nullopt);
  }
  void TearDown() override { TZAlertCenter::resetForTesting(); }
  WSErrorMessageCenter& center() { return *WSErrorMessageCenter::getInstance(); }
  // Runs the clock to the moment (counting the toasts drawn) and fails there.
  void failAt(double secondsAfterStart, testsupport::ToastCount& drawn) {
    // Only the time still missing is run: with a start of 100 and a target of 1.0 s, a call at
    // 100.4 runs 0.6 s. The moments passed in must therefore rise.
    drawn.runFor(start_ + secondsAfterStart - time_.now());
    center().showAlertMessageWithErrorWithRequestName(WSRequestErrors::errorWithCode(801), "v2/timeline");
  }

  testsupport::TempAppHome home_;
  testsupport::VirtualTime time_;
  testsupport::ToastWindow screen_;
  // This must stay below time_, because members are initialised in the order of their declaration
  // and this one reads the clock.
  double start_ = time_.now();
};

TEST_F(MessageCenter, AtMostOneToastEvery1Point8Seconds) {
  struct Case {
    std::vector<double> at;
    size_t shownCount;
  };
  const Case cases[] = {
      {{0, 1.0, 2.0}, 2},  // the second is dropped, the third shown
      {{0, 1.8}, 1},       // exactly 1.8 s later: dropped
      {{0, 1.81}, 2},      // just after: shown
      {{0, 1.0, 1.9}, 2},  // a dropped error does not restart the wait
  };
  for (const auto& c : cases) {
    // Each row needs its own reset, or the last toast of the row before would count against its
    // first error. The start is then put 100 s ahead, and the first failAt runs the clock up to
    // it.
    SetUp();
    start_ = time_.now() + 100;
    testsupport::ToastCount drawn;
    for (double t : c.at) failAt(t, drawn);
    drawn.runFor(30);  // every accepted toast gets its turn on screen
    EXPECT_EQ(drawn.count(), c.shownCount) << c.at.size() << " errors, last at " << c.at.back();
  }
}

TEST_F(MessageCenter, BothFamiliesShareTheThrottleAndShowTheirOwnText) {
  testsupport::ToastCount drawn;
  const double start = time_.now();
  center().showAlertMessageWithError(NSErrorTools::errorWithCodeTitleDetail(812, "t", "第二类错误"));
  EXPECT_TRUE(testsupport::toastReads(screen_.window(), "第二类错误"));
  // The time toastReads may have used is subtracted, so the next error comes 1.0 s after the first
  // and is dropped although it belongs to the other family. The one 2.0 s later is shown, which
  // makes two.
  drawn.runFor(start + 1.0 - time_.now());
  center().showAlertMessageWithErrorWithRequestName(WSRequestErrors::errorWithCode(801), "m");
  drawn.runFor(2.0);
  center().showAlertMessageWithErrorWithRequestName(WSRequestErrors::errorWithCode(801), "m");
  EXPECT_TRUE(testsupport::toastReads(screen_.window(), "网络连接超时\n请稍后重试"));
  drawn.runFor(30);
  EXPECT_EQ(drawn.count(), 2u);
}

}  // namespace

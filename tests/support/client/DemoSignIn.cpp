/*
 * Signs a demo account in for a test, or clears what an earlier test left signed in. The functions
 * meet in the one WSQVAccountItem instance, which the sign-ins read back and forgetSignedInAccount
 * empties. signInDemo sends the token request itself and turns the main run loop until it answers,
 * while signInDemoThroughLogin goes through QVLoginManager and leaves the waiting to the host.
 */
#include "tests/support/client/DemoSignIn.h"

#include <gtest/gtest.h>

#include <memory>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/client/ScreenHost.h"

namespace testsupport {

void forgetSignedInAccount() {
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::nullopt);
  account->setUid(std::nullopt);
  account->setMyselfPersonItem(nullptr);
  account->setEditorTags(fnd::Value());
  account->setEditorInfoArray(fnd::Value());
}

std::string signInDemo(const std::string& mobile, double timeout, const std::function<std::string()>& explain) {
  // 0 means no answer yet, 1 granted, -1 refused. Both callbacks share ownership of the number, so
  // one that fires after the timeout still writes to live memory.
  auto outcome = std::make_shared<int>(0);
  auto token = std::make_shared<WSQVLoginOAuthToken>(
      "mobile", [outcome] { *outcome = 1; }, [outcome] { *outcome = -1; });
  token->setMobileNumber(mobile);
  token->setMobilePassword(md5HexForTest(kDemoPassword));
  // The grant stores the session cookies only when it carries a token field
  // (the sign-in screens set one; the phone-number grant ignores its value).
  token->setAccessToken(std::string("placeholder"));
  token->load();
  const bool answered = fnd::RunLoop::main().runUntil([outcome] { return *outcome != 0; }, timeout);
  fnd::RunLoop::main().drain();
  if (*outcome != 1) {
    ADD_FAILURE() << "the demo account " << mobile << (answered ? " was refused" : " had no answer to its sign-in")
                  << "\n"
                  << (explain ? explain() : std::string());
    return "";
  }
  return WSQVAccountItem::getInstance()->uid().value_or("");
}

bool signInDemoThroughLogin(ScreenHost& host, const std::shared_ptr<ui::ViewController>& presenter,
                            const std::string& mobile, const std::function<bool()>& also, double timeout) {
  auto manager = QVLoginManager::getInstance();
  manager->loginToPlatform(256, presenter, nullptr, nullptr);
  manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(mobile, kDemoPassword, false, nullptr);
  auto account = WSQVAccountItem::getInstance();
  // `also` is asked only once the manager is signed in and the person is set, so it may rely on
  // both. No test failure is added here on a timeout, so callers must check the answer.
  return host.waitFor([&] { return manager->isLoggedIn() && account->myselfPersonItem() && (!also || also()); },
                      timeout);
}

}  // namespace testsupport

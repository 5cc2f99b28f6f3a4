// The console: redirected into a new file of the Documents folder, and what
// the remote-debug dump writes there keeps no secret (access and refresh
// tokens, the client secret, the session cookie "p", passwords) while the
// dump itself is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "Class/App/AppDelegate.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

class ConsoleLogTest : public EndpointFixture {
 protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ASSERT_GE(saved_, 0);
  }
  void TearDown() override {
    // Standard error back where the test program had it.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    WSQVUserSettings::getInstance()->setRemoteDebug(false);
    EndpointFixture::TearDown();
  }
  int saved_ = -1;
};

TEST_F(ConsoleLogTest, TheRedirectedConsoleGetsTheDebugDumpWithoutSecrets) {
  const std::string path = AppDelegate::redirectConsoleLogToDocumentFolder();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(fnd::deletingLastPathComponent(path), fnd::AppHome::documentsPath());
  const std::string name = fnd::lastPathComponent(path);
  // "console" + the date's description ("2023-11-14 22:13:20 +0000") + ".log".
  EXPECT_EQ(name, "console" + fnd::Value::date(fnd::now()).description() + ".log");

  const std::vector<std::string> secrets = {"AT-0a1b2c3d", "RT-4e5f6a7b", "CS-8c9d0e1f", "P-2a3b4c5d", "PW-6e7f8a9b"};
  home_.signIn("u1");
  WSQVUserSettings::getInstance()->setRemoteDebug(true);
  reply(apitest::envelope("{\"access_token\":\"AT-0a1b2c3d\",\"refresh_token\":\"RT-4e5f6a7b\","
                          "\"client_secret\":\"CS-8c9d0e1f\",\"p\":\"P-2a3b4c5d\",\"password\":\"PW-6e7f8a9b\","
                          "\"name\":\"visible-name\"}"),
        200, {{"Set-Cookie", "p=P-2a3b4c5d; path=/"}, {"Authorization", "Bearer AT-0a1b2c3d"}});
  auto model = makeModel("WSQVBindReadRequestModel");
  ASSERT_TRUE(model);
  ASSERT_TRUE(loadAndWait(model));
  std::fflush(stderr);

  auto bytes = fnd::FileManager::readFile(path);
  ASSERT_TRUE(bytes);
  const std::string console(bytes->begin(), bytes->end());
  EXPECT_NE(console.find("ResponseString"), std::string::npos) << console;
  EXPECT_NE(console.find("visible-name"), std::string::npos) << "the dump shows the reply";
  for (const auto& secret : secrets) EXPECT_EQ(console.find(secret), std::string::npos) << secret << "\n" << console;

  // A second redirection in the same second starts the file over.
  std::fprintf(stderr, "first\n");
  const std::string again = AppDelegate::redirectConsoleLogToDocumentFolder();
  std::fprintf(stderr, "second\n");
  std::fflush(stderr);
  if (again == path) {
    bytes = fnd::FileManager::readFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "second\n");
  }
}

// A Documents folder that cannot take the file leaves the console where it was.
TEST_F(ConsoleLogTest, AnUnwritableFolderLeavesTheConsoleAlone) {
  const std::string documents = fnd::AppHome::documentsPath();
  fnd::FileManager::removeItem(documents);
  ASSERT_TRUE(fnd::FileManager::writeFile(documents, std::string_view("not a folder"), true));
  EXPECT_EQ(AppDelegate::redirectConsoleLogToDocumentFolder(), "");
  EXPECT_NE(std::fprintf(stderr, "still here\n"), -1);
  fnd::FileManager::removeItem(documents);
}

}  // namespace

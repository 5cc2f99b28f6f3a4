// The in-app web page screens against a loopback web server: the page loaded
// and titled from its title element (drawn under the navigation bar), a
// reload on every return, the link policy (outside for "itms", "https" and the
// store's host, a delayed close for "closesmartview"), the terms page keeping
// its own title and the recommended-applications page asking with the
// escaped running version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/App/QVAppShowsViewController.h"
#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"
#include "Class/App/QVTermsViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// A bare screen to put above or below the web page, so that a push or a pop can cause a return or
// a close.
class PlainScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(PlainScreen, QVRXBaseViewController)
};

class EmbedURLViewControllerTest : public testsupport::ScreenTest {
 protected:
  // The web host is set through a static function, so the loopback port one test stores would
  // outlive the fixture and its server; replacing it here keeps later tests from asking a port
  // that is gone.
  ~EmbedURLViewControllerTest() override { NSStringRUXI::setWebHost(""); }
  // Compares the whole target, query included, so "/page?a=1" would not count for "/page". The
  // server is a fixture member, so the count starts afresh for each test.
  int requestsTo(const std::string& target) {
    int n = 0;
    for (const auto& r : server.requests()) n += r.target == target;
    return n;
  }

  testsupport::ScriptedServer server{[](testsupport::ScriptedServer::Connection& c,
                                        const testsupport::ScriptedServer::Request& r) {
    // Without a '?' find returns npos and substr keeps the whole target; "/apps?appVersion=..." is
    // cut to "/apps" and so lands in the last branch.
    const std::string path = r.target.substr(0, r.target.find('?'));
    if (path == "/page") {
      c.respond(200,
                "<html><head><title>活动说明</title></head><body style=\"margin:0\">"
                "<div style=\"height:120px;background-color:#3366ff\">规则</div></body></html>",
                {{"Content-Type", "text/html; charset=utf-8"}});
    } else if (path == "/terms") {
      c.respond(200, "<html><head><title>Terms</title></head><body>条款</body></html>",
                {{"Content-Type", "text/html"}});
    } else {
      c.respond(200, "<html><head><title>应用</title></head><body>app</body></html>", {{"Content-Type", "text/html"}});
    }
  }};
};

}  // namespace

TEST_F(EmbedURLViewControllerTest, ThePageLoadsTitledByItselfAndReloadsOnEveryReturn) {
  auto screen = std::make_shared<QVEmbedURLViewController>(server.url("/page"));
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return screen->title() == "活动说明"; }));
  EXPECT_EQ(requestsTo("/page"), 1);
  // The page's blue block under the navigation bar, drawn.
  auto picture = host.render();
  picture.write("embedded-page");
  // The page starts at y 64 and its zero margin puts the 120 px block at the top, so 64 + 60
  // samples the middle of the block.
  EXPECT_TRUE(picture.isNear({180, 64 + 60}, 0x3366FF, 12));

  host.navigationController()->pushViewController(std::make_shared<PlainScreen>(), false);
  host.settle();
  EXPECT_TRUE(screen->viewWillDisappearFlag());
  host.navigationController()->popViewController(false);
  // The first load made one request, checked above, so a total of 2 means the return itself caused
  // a reload.
  ASSERT_TRUE(host.waitFor([&] { return requestsTo("/page") == 2; }));
  EXPECT_FALSE(screen->viewWillDisappearFlag());
}

TEST_F(EmbedURLViewControllerTest, LinksToTheStoreAndSecurePagesOpenOutsideAndCloseSmartViewCloses) {
  host.open<PlainScreen>();
  auto screen = std::make_shared<QVEmbedURLViewController>(server.url("/page"));
  host.navigationController()->pushViewController(screen, false);
  ASSERT_TRUE(host.waitFor([&] { return screen->title() == "活动说明"; }));
  auto& app = ui::Application::shared();
  // The list of opened URLs belongs to the shared application and may hold earlier entries, so the
  // checks count from its present size.
  const size_t opened = app.openedURLs().size();
  struct Case {
    std::string url;
    bool loads;
    bool outside;
  };
  const std::vector<Case> cases = {
      {"itms://itunes.example/app/1", false, true},
      {"https://secure.example/a", false, true},
      {"http://" + QVEmbedURLViewController::appStoreHost() + "/app/2", false, true},
      {server.url("/other"), true, false},
  };
  size_t outside = opened;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The policy method is called directly, so a true answer starts no load here and the cases do
    // not replace the page.
    EXPECT_EQ(screen->webViewShouldStartLoadWithRequestNavigationType(*screen->webView(), net::URLRequest(c.url),
                                                                      web::WebViewNavigationType::LinkClicked),
              c.loads);
    if (c.outside) {
      // The expected total grows before the comparison. The three outside cases end at opened + 3,
      // and the check after the loop shows that the last case added nothing.
      ASSERT_EQ(app.openedURLs().size(), ++outside);
      EXPECT_EQ(app.openedURLs().back(), c.url);
    }
  }
  EXPECT_EQ(app.openedURLs().size(), outside);
  // "closesmartview": not loaded, the screen closes half a second later.
  EXPECT_FALSE(screen->webViewShouldStartLoadWithRequestNavigationType(
      *screen->webView(), net::URLRequest(server.url("/x?closesmartview=1")), web::WebViewNavigationType::LinkClicked));
  // The condition is never true, which turns waitFor into a plain 0.4 s wait, short of the half
  // second, so the page must still be on top.
  host.waitFor([] { return false; }, 0.4);
  EXPECT_EQ(host.navigationController()->topViewController(), screen);
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->topViewController() != screen; }, 2));
}

TEST_F(EmbedURLViewControllerTest, TheFixedPagesKeepTheirTitleAndAskWithTheRunningVersion) {
  NSStringRUXI::setWebHost("127.0.0.1:" + std::to_string(server.port()));
  auto terms = std::make_shared<QVTermsViewController>();
  host.open(terms);
  // The end of the load is awaited as well as the request: the served page is titled "Terms", and
  // the title check below would prove little while that title could still arrive.
  ASSERT_TRUE(host.waitFor([&] { return requestsTo("/terms") == 1 && !terms->webView()->isLoading(); }));
  EXPECT_EQ(terms->title(), "使用条款");

  WSQVUserSettings::getInstance()->setAppVersion(std::string("5.2.1"));
  auto apps = std::make_shared<QVAppShowsViewController>();
  host.navigationController()->pushViewController(apps, false);
  ASSERT_TRUE(host.waitFor([&] { return requestsTo("/apps?appVersion=iPhone%3A5.2.1.0") == 1; }));
  EXPECT_EQ(apps->embedURL(),
            "http://127.0.0.1:" + std::to_string(server.port()) + "/apps?appVersion=iPhone%3A5.2.1.0");
}

// A page whose server refuses the connection stays as it is with the progress
// indicator up, but the indicator no longer takes the navigation bar's
// touches: a tap on the back button leaves the page.
TEST_F(EmbedURLViewControllerTest, APageThatFailsToLoadLetsThePersonGoBack) {
  // The server lives just long enough to hand out a URL with a real port; leaving the block
  // destroys it, so nothing listens there when the page loads.
  std::string refused;
  {
    testsupport::ScriptedServer gone{
        [](testsupport::ScriptedServer::Connection&, const testsupport::ScriptedServer::Request&) {}};
    refused = gone.url("/page");
  }
  auto below = host.open<PlainScreen>();
  auto screen = std::make_shared<QVEmbedURLViewController>(refused);
  host.navigationController()->pushViewController(screen, false);
  host.settle();
  ASSERT_TRUE(host.waitFor([&] { return !screen->webView()->isLoading(); }));
  EXPECT_TRUE(ui::ProgressHUD::isVisible()) << "a failed load leaves the indicator";
  auto back = screen->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(back && back->customView());
  // A tap through the driver, not a direct call to pop, so an indicator that still took touches
  // would keep the page open.
  host.driver().tapView(*back->customView());
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->topViewController() == below; }, 5));
  EXPECT_FALSE(ui::ProgressHUD::isVisible()) << "leaving the page takes the indicator down";
  // The indicator takes touches again for the next load.
  ui::ProgressHUD::show();
  EXPECT_TRUE(ui::ProgressHUD::shared()->isUserInteractionEnabled());
  ui::ProgressHUD::dismiss();
}

// The second family's in-app web page against a loopback web server: titled by
// the page (the "GGGuide" text when the page has no title), loaded fresh
// within 5 s, drawn under the bar; "更多" offers "刷新" and "取消" and 刷新
// loads the page again; a page that cannot be loaded shows "加载失败，轻触屏幕
// 重新加载" and a tap on it loads it again; the link policy keeps the share
// hints and swallows share links, closes on "closesmartview" half a second
// later; "取消" closes a presented page; becoming active reloads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "Class/Controllers/Account/JXEmbedURLViewController.h"
#include "Class/Controllers/Account/JXEmbedUrlEmptyView.h"
#include "Class/Controllers/RUXI-Common/HJActionSheet.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// An empty screen that gives the tests something to present the page over. A close is then visible
// as this screen's presented controller becoming null.
class JXPlainScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(JXPlainScreen, QVRXBaseViewController)
};

// GoogleTest builds a new fixture for each test, so the server's request log and the failure
// countdown start afresh. That is why the tests can compare absolute request counts.
class JXEmbedURLViewControllerTest : public testsupport::ScreenTest {
 protected:
  int requestsTo(const std::string& path) {
    int n = 0;
    // Cuts the target at its query before comparing; without a '?', find gives npos and substr
    // keeps the whole target. The comparison adds 1 or 0, so "/guide?x=1" counts for "/guide" but
    // "/guide2" does not.
    for (const auto& r : server.requests()) n += r.target.substr(0, r.target.find('?')) == path;
    return n;
  }
  // Opens the page as the root of a presented navigation controller over a plain screen.
  std::shared_ptr<JXEmbedURLViewController> present(const std::string& path) {
    base = host.open<JXPlainScreen>();
    auto page = std::make_shared<JXEmbedURLViewController>(server.url(path));
    base->presentViewController(std::make_shared<QVRXNavigationController>(page), false);
    host.settle();
    return page;
  }

  // How many "/flaky" requests still get a dropped connection. It is declared before the server,
  // whose handler uses it: members are destroyed in reverse order, so the server goes first.
  std::atomic<int> flakyFailures{1};
  std::shared_ptr<JXPlainScreen> base;
  testsupport::ScriptedServer server{
      [this](testsupport::ScriptedServer::Connection& c, const testsupport::ScriptedServer::Request& r) {
        const std::string path = r.target.substr(0, r.target.find('?'));
        // The post-decrement compares the old value: the first request sees 1 and is reset, the
        // second sees 0 and falls through to the normal page. The path is tested first, so
        // requests for other paths leave the countdown alone.
        if (path == "/flaky" && flakyFailures-- > 0) {
          c.reset();
          return;
        }
        if (path == "/untitled") {
          c.respond(200, "<html><body>无标题</body></html>", {{"Content-Type", "text/html; charset=utf-8"}});
          return;
        }
        // Any other path gets the titled page. With no body margin the 120 px block starts at the
        // top of the content, which the pixel check in the first test relies on.
        c.respond(200,
                  "<html><head><title>帮助中心</title></head><body style=\"margin:0\">"
                  "<div style=\"height:120px;background-color:#33aa55\">帮助</div></body></html>",
                  {{"Content-Type", "text/html; charset=utf-8"}});
      }};
};

}  // namespace

TEST_F(JXEmbedURLViewControllerTest, ThePageTitlesItselfAndItsMoreSheetRefreshesIt) {
  auto page = present("/guide");
  ASSERT_TRUE(host.waitFor([&] { return page->webPageTitle() == "帮助中心"; }));
  host.settle();
  EXPECT_EQ(page->navigationItem()->title(), "帮助中心");
  EXPECT_EQ(requestsTo("/guide"), 1);
  // Asked fresh, giving up after 5 s.
  ASSERT_TRUE(page->webView()->request());
  EXPECT_EQ(page->webView()->request()->cachePolicy(), net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
  EXPECT_EQ(page->webView()->request()->timeoutInterval(), 5);
  auto left = page->navigationItem()->leftBarButtonItem();
  auto right = page->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->title(), "取消");
  EXPECT_EQ(right->title(), "更多");

  // The sampled point is 60 below the bar's lower edge at 64, the middle of the 120 px block, so a
  // small layout shift does not move it off the colour.
  auto picture = host.render();
  picture.write("jx-embedded-page");
  // The page's green block under the navigation bar.
  EXPECT_TRUE(picture.isNear({180, 64 + 60}, 0x33AA55, 12));

  // 更多 -> 刷新: the page is asked again.
  page->moreButtonClick();
  host.settle();
  auto sheet = page->moreSheet();
  ASSERT_TRUE(sheet && sheet->isVisible());
  ASSERT_EQ(sheet->numberOfButtons(), 2);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "刷新");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "取消");
  auto sheetPicture = host.render();
  sheetPicture.write("jx-embedded-page-more");
  host.driver().tapView(*sheet->buttonViews()[0]);
  // The count alone could be met while the answer is still loading, so the wait also needs the web
  // view idle before the sheet is opened again.
  ASSERT_TRUE(host.waitFor([&] { return requestsTo("/guide") == 2 && !page->webView()->isLoading(); }));
  // 取消 asks nothing.
  page->moreButtonClick();
  host.settle();
  host.driver().tapView(*page->moreSheet()->buttonViews()[1]);
  // The condition is never true, so this just lets half a second pass, time for an unwanted reload
  // to reach the server. Its false result is expected and ignored.
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(requestsTo("/guide"), 2);

  // Becoming active reloads.
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationDidBecomeActiveNotification);
  // The third request: one from opening, one from the refresh button, one from this notification.
  ASSERT_TRUE(host.waitFor([&] { return requestsTo("/guide") == 3; }));

  // 取消 closes the presented page.
  page->cancelButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] { return base->presentedViewController() == nullptr; }));
}

TEST_F(JXEmbedURLViewControllerTest, APageWithoutTitleIsTitledByTheGuideText) {
  auto page = present("/untitled");
  // The title stays empty here and cannot signal the end of loading. The request count comes first
  // because a page that has not started loading is also not loading.
  ASSERT_TRUE(host.waitFor([&] { return requestsTo("/untitled") == 1 && !page->webView()->isLoading(); }));
  host.settle();
  EXPECT_EQ(page->webPageTitle(), "");
  EXPECT_EQ(fnd::localizedString("GGGuide"), "网页");
  EXPECT_EQ(page->navigationItem()->title(), "网页");
}

TEST_F(JXEmbedURLViewControllerTest, AFailedLoadShowsTheEmptyViewAndATapLoadsAgain) {
  auto page = present("/flaky");
  ASSERT_TRUE(host.waitFor([&] { return page->emptyView()->superview() != nullptr; }));
  host.settle();
  EXPECT_EQ(page->emptyView()->tipLabel()->text(), "加载失败，轻触屏幕重新加载");
  const ui::Rect tip = page->emptyView()->tipLabel()->frame();
  const ui::Rect bounds = page->emptyView()->bounds();
  EXPECT_EQ(tip.height(), 50);
  EXPECT_EQ(tip.width(), bounds.width());
  // Centred vertically: in a view 600 high, for example, the 50 high label would start at 275.
  EXPECT_DOUBLE_EQ(tip.minY(), (bounds.height() - 50) / 2);
  auto picture = host.render();
  picture.write("jx-embedded-page-failed");
  // The tip's dark text across the middle of the screen.
  const ui::Rect onScreen =
      page->emptyView()->tipLabel()->convertRectToView(page->emptyView()->tipLabel()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(
                onScreen,
                [](uint32_t p) { return testsupport::pixels::red(p) < 120 && testsupport::pixels::green(p) < 120; }),
            40u);

  // A person's tap anywhere on it: the page is asked again and shows.
  host.driver().tap({187, 500});
  ASSERT_TRUE(host.waitFor([&] { return page->webPageTitle() == "帮助中心"; }));
  // The dropped request is counted too: one reset, one answered.
  EXPECT_EQ(requestsTo("/flaky"), 2);
  EXPECT_EQ(page->emptyView()->superview(), nullptr);
}

TEST_F(JXEmbedURLViewControllerTest, TheLinkPolicyKeepsShareHintsSwallowsShareLinksAndClosesSmartViews) {
  auto page = present("/guide");
  ASSERT_TRUE(host.waitFor([&] { return page->webPageTitle() == "帮助中心"; }));
  // Asks the policy directly, as if a link had been clicked, so each answer can be checked without
  // navigating. True lets the load go on, false stops it.
  auto decide = [&](const std::string& url) {
    return page->webViewShouldStartLoadWithRequestNavigationType(*page->webView(), net::URLRequest(url),
                                                                 web::WebViewNavigationType::LinkClicked);
  };
  // The values arrive percent-decoded, and the trailing "x" without '=' must not disturb the
  // parsing.
  EXPECT_TRUE(decide(server.url("/next?shareTitle=%E5%A5%BD%E6%AD%8C&shareDesc=a%20b&x")));
  EXPECT_EQ(page->shareTitle(), "好歌");
  EXPECT_EQ(page->shareDesc(), "a b");
  EXPECT_FALSE(decide(server.url("/event/share?shareTitle=%E6%B4%BB%E5%8A%A8")));
  EXPECT_EQ(page->shareTitle(), "活动") << "kept before the link is swallowed";
  EXPECT_TRUE(decide("http://elsewhere.example/page"));
  EXPECT_FALSE(decide(server.url("/done?closesmartview=1")));
  // Refusing the link is immediate but closing is delayed: at 0.4 s the page must still be there,
  // and the next wait allows up to 2 s more for it to go.
  host.waitFor([] { return false; }, 0.4);
  EXPECT_NE(base->presentedViewController(), nullptr);
  ASSERT_TRUE(host.waitFor([&] { return base->presentedViewController() == nullptr; }, 2));
}

TEST_F(JXEmbedURLViewControllerTest, TheRequestLogKeepsNoTokens) {
  auto page = present("/guide");
  ASSERT_TRUE(host.waitFor([&] { return page->webPageTitle() == "帮助中心"; }));
  testsupport::TempDir dir;
  const std::string path = dir.file("console.log");
  // Flushed before the switch so that earlier output does not land in the captured file. The
  // duplicated descriptor keeps the original stderr for restoring afterwards.
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_TRUE(std::freopen(path.c_str(), "w", stderr));
  // Called just for what it logs; the answer is not used.
  page->webViewShouldStartLoadWithRequestNavigationType(
      *page->webView(),
      net::URLRequest(server.url("/cb?access_token=AT-91ab&refresh_token=RT-22cd&code=C-33ef&p=P-44aa&page=2")),
      web::WebViewNavigationType::LinkClicked);
  // Pushes the captured text into the file before the descriptor is pointed back at the original
  // stderr.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::string logged;
  testsupport::runCommand("cat '" + path + "'", &logged);
  EXPECT_NE(logged.find("http,\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("/cb,\n"), std::string::npos) << logged;
  // An ordinary parameter stays readable, so redaction works per parameter and does not drop the
  // whole query.
  EXPECT_NE(logged.find("page=2"), std::string::npos) << logged;
  EXPECT_NE(logged.find("access_token=<redacted>"), std::string::npos) << logged;
  for (const char* secret : {"AT-91ab", "RT-22cd", "C-33ef", "P-44aa"})
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

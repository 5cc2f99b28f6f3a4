// The in-app web page against a loopback server: a page with a linked style
// sheet laid out and drawn (its colours found in the window's pixels), its
// title, a tapped link offered to the delegate then loaded with the cookie
// the first page set, a refused navigation loading nothing, addresses of
// other schemes never loaded, a Latin-1 page decoded, plain text shown as
// text, an error page still shown, and a reload asking again.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/URLErrors.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Image.h"
#include "Platform/Web/WebView.h"
#include "tests/Platform/UI/UITestSupport.h"
#include "tests/support/ScriptedServer.h"

namespace {

// The title holds a line break and runs of spaces on purpose: the first test expects it back as
// "Hello Web". With the body margin at 0 and the link first, the link starts at the very top of
// the view, which the tap point and the pixel areas rely on.
constexpr const char* kFirstPage = R"(<!DOCTYPE html>
<html><head><title>
  Hello   Web </title>
<link rel="stylesheet" href="/style.css"></head>
<body style="margin:0">
<a href="/second" class="go">下一页</a>
<h1 class="red">标题</h1>
<p>Some words of the page.</p>
</body></html>)";

// The link becomes a block 60 points high, so it takes the rows 0 to 59 over the full width, and
// the heading without margin follows right below. Changing the height or the colours here means
// changing the areas and the tap point in the tests too.
constexpr const char* kStyleSheet =
    ".go { display: block; height: 60px; background-color: #00ff00; }\n"
    ".red { color: #ff0000; font-size: 40px; margin: 0; }\n";

// 120 x 80 points of blue, as PNG bytes.
std::string bluePicture() {
  // The buffer starts as zeros, so only blue and alpha have to be set for each pixel; red and
  // green stay 0. The size is 120 x 80 pixels of four bytes, 38400 in all.
  std::vector<uint8_t> rgba(120 * 80 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i + 2] = 255;
    rgba[i + 3] = 255;
  }
  auto png = ui::Image::fromRGBA(120, 80, rgba.data())->pngData();
  return std::string(png.begin(), png.end());
}

// Writes each delegate call into one log in the order it comes. A load that succeeds leaves three
// entries, "decide ...", "start" and "finish", and the tests find later entries by counting in
// threes.
class Recorder : public web::WebViewDelegate {
 public:
  // The entry is logged before the answer is given, so a refused navigation still leaves its
  // "decide" line. Types other than a tapped link or a reload are all logged as "other".
  bool webViewShouldStartLoadWithRequestNavigationType(web::WebView&, const net::URLRequest& request,
                                                       web::WebViewNavigationType type) override {
    const char* kind = type == web::WebViewNavigationType::LinkClicked ? "link"
                       : type == web::WebViewNavigationType::Reload    ? "reload"
                                                                       : "other";
    log.push_back(std::string("decide ") + kind + " " + request.url());
    return allow;
  }
  void webViewDidStartLoad(web::WebView&) override { log.push_back("start"); }
  void webViewDidFinishLoad(web::WebView&) override {
    log.push_back("finish");
    ++finishes;
  }
  // A missing error object is logged as code 0, so "fail 0" stands for a failure that came without
  // a usable error. The test of the cut page checks that this does not happen.
  void webViewDidFailLoadWithError(web::WebView&, const fnd::ErrorRef& error) override {
    log.push_back("fail " + std::to_string(error ? error->code() : 0));
  }
  std::vector<std::string> log;
  int finishes = 0;
  bool allow = true;
};

class WebViewTest : public uitest::UITest {
 protected:
  void SetUp() override {
    uitest::UITest::SetUp();
    // The cookie storage is shared by the whole process, so the policy is set here rather than
    // relied on; the cookie test needs the cookie of the first page to be kept.
    net::HTTPCookieStorage::shared().setCookieAcceptPolicy(net::HTTPCookieAcceptPolicy::Always);
    webView = std::make_shared<web::WebView>(ui::Rect{0, 0, 320, 480});
    window->addSubview(webView);
    webView->setDelegate(recorder);
  }
  // Loading is stopped and the view taken out of the window before the base class tears down. The
  // server is a member and goes away only after this method, so it is still there while the view
  // lets go.
  void TearDown() override {
    webView->stopLoading();
    webView->removeFromSuperview();
    webView.reset();
    uitest::UITest::TearDown();
  }
  // The count is the total since the test began and is never set back, so the second load of a
  // test waits for 2 and the third for 3. False means that the limit of 30 passed first, and
  // callers wrap the call in ASSERT_TRUE to stop there.
  bool waitForFinishes(int n) {
    return fnd::RunLoop::main().runUntil([&] { return recorder->finishes >= n; }, 30);
  }
  // Counts the pixels of the drawn window that are close to a 0xRRGGBB colour. The window is drawn
  // at scale 1, so points and pixels are the same here. Each channel may be off by up to 39: for
  // 0x00FF00 a pixel 0x20E010 counts (off by 32, 31 and 16), while the half-blended 0x80FF80 does
  // not, its red being off by 128. The area has to lie within the window, as the coordinates are
  // not clipped.
  size_t pixelsWhere(const ui::Rect& area, uint32_t rgb) {
    auto image = ui::FrameBuffer::renderFull(*window, 1);
    size_t n = 0;
    for (int y = static_cast<int>(area.origin.y); y < static_cast<int>(area.origin.y + area.size.height); ++y) {
      for (int x = static_cast<int>(area.origin.x); x < static_cast<int>(area.origin.x + area.size.width); ++x) {
        // The lowest byte of the pixel is dropped by the shift, which leaves 0xRRGGBB, the same
        // layout as the colour asked for.
        const uint32_t px = image->rgbaAt(x, y) >> 8;
        const int dr = static_cast<int>(px >> 16 & 0xFF) - static_cast<int>(rgb >> 16 & 0xFF);
        const int dg = static_cast<int>(px >> 8 & 0xFF) - static_cast<int>(rgb >> 8 & 0xFF);
        const int db = static_cast<int>(px & 0xFF) - static_cast<int>(rgb & 0xFF);
        if (std::abs(dr) < 40 && std::abs(dg) < 40 && std::abs(db) < 40) ++n;
      }
    }
    return n;
  }

  // One handler answers for all tests, choosing by the request target alone. The server is
  // declared before the recorder and the web view, so it is destroyed after them.
  testsupport::ScriptedServer server{[](testsupport::ScriptedServer::Connection& c,
                                        const testsupport::ScriptedServer::Request& r) {
    if (r.target == "/page") {
      // The cookie is set with Path=/ so that it also goes with the request for /second, where the
      // cookie test looks for it.
      c.respond(200, kFirstPage, {{"Content-Type", "text/html; charset=utf-8"}, {"Set-Cookie", "visit=42; Path=/"}});
    } else if (r.target == "/style.css") {
      c.respond(200, kStyleSheet, {{"Content-Type", "text/css"}});
    } else if (r.target == "/second") {
      c.respond(200, "<html><head><title>Second</title></head><body>二</body></html>", {{"Content-Type", "text/html"}});
    } else if (r.target == "/latin1") {
      // The title and the body carry the single byte E9, which is é in ISO-8859-1 and not valid
      // UTF-8 at this place, so the page reads correctly only if the charset of the header is
      // followed. The hex escape ends at the "<", which is no hex digit.
      c.respond(200, "<html><head><title>caf\xe9</title></head><body>caf\xe9</body></html>",
                {{"Content-Type", "text/html; charset=ISO-8859-1"}});
    } else if (r.target == "/pictures") {
      // The img element states no size, so the page can only learn the height from the picture
      // itself and has to be laid out again when it arrives.
      c.respond(200, R"(<html><body style="margin:0"><img src="pic.png"><p id="after">下面</p></body></html>)",
                {{"Content-Type", "text/html"}});
    } else if (r.target == "/pic.png") {
      c.respond(200, bluePicture(), {{"Content-Type", "image/png"}});
    } else if (r.target == "/cut") {
      // The header and half the promised page, then the connection is reset.
      c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 500\r\n\r\n<html><head><title>Cut");
      // Far fewer than the 500 bytes promised have been sent at this point, so the client can tell
      // that the page is not complete.
      c.reset();
    } else if (r.target == "/imports") {
      // Sheets imported in both forms of the rule: a quoted string and url().
      c.respond(200,
                "<html><head><style>@import \"/quoted.css\";\n@import url(/bare.css);</style></head>"
                "<body style=\"margin:0\"><div class=\"a\"></div><div class=\"b\"></div><div class=\"c\"></div>"
                "</body></html>",
                {{"Content-Type", "text/html"}});
    } else if (r.target == "/quoted.css") {
      // The nested sheet is named relative to this one, so /nested.css is asked for only when an
      // import inside an imported sheet is followed too.
      c.respond(200, "@import 'nested.css';\n.a { height: 40px; background-color: #ff0000; }\n",
                {{"Content-Type", "text/css"}});
    } else if (r.target == "/nested.css") {
      c.respond(200, ".b { height: 40px; background-color: #0000ff; }\n", {{"Content-Type", "text/css"}});
    } else if (r.target == "/bare.css") {
      c.respond(200, ".c { height: 40px; background-color: #00ff00; }\n", {{"Content-Type", "text/css"}});
    } else if (r.target == "/plain") {
      c.respond(200, "<b>not bold</b>", {{"Content-Type", "text/plain"}});
    } else {
      // Any target not listed above gets this page, a 404 with a body and a title of its own; the
      // decoding test reaches it with /missing.
      c.respond(404, "<html><head><title>没有这一页</title></head><body>404</body></html>",
                {{"Content-Type", "text/html"}});
    }
  }};
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<web::WebView> webView;
};

}  // namespace

TEST_F(WebViewTest, APageIsLaidOutWithItsStyleSheetTitledAndDrawn) {
  webView->loadRequest(net::URLRequest(server.url("/page")));
  // This holds before the run loop has turned: the view counts as loading from the moment the
  // request is accepted.
  EXPECT_TRUE(webView->isLoading());
  ASSERT_TRUE(waitForFinishes(1));
  EXPECT_FALSE(webView->isLoading());
  // The whole log is compared, so this also shows that the style sheet is not offered to the
  // delegate as a navigation of its own.
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"decide other " + server.url("/page"), "start", "finish"}));
  EXPECT_EQ(webView->documentTitle(), "Hello Web");
  EXPECT_EQ(webView->pageURL(), server.url("/page"));
  bool sheetAsked = false;
  // All requests are searched, so nothing is assumed about the place of the sheet among them.
  for (const auto& r : server.requests()) sheetAsked = sheetAsked || r.target == "/style.css";
  EXPECT_TRUE(sheetAsked);
  EXPECT_GT(webView->contentHeight(), 100);
  // The link's green block fills the top 60 points; the heading below is red.
  EXPECT_GT(pixelsWhere({0, 0, 320, 60}, 0x00FF00), 320u * 50);
  // The area begins two points below the link's edge at 60, so a softened edge row could not upset
  // the count of zero.
  EXPECT_EQ(pixelsWhere({0, 62, 320, 40}, 0x00FF00), 0u);
  // Only the strokes of the heading are red, not its background, so a small number of pixels is
  // asked for out of the 19200 in the area.
  EXPECT_GT(pixelsWhere({0, 60, 320, 60}, 0xFF0000), 100u);
}

TEST_F(WebViewTest, ATappedLinkIsOfferedThenLoadedWithTheCookieThePageSet) {
  webView->loadRequest(net::URLRequest(server.url("/page")));
  ASSERT_TRUE(waitForFinishes(1));
  // The point is half way down the link's 60 points. The link is a block, so the tap counts
  // anywhere along its width and need not hit the text.
  driver->tap({100, 30});
  ASSERT_TRUE(waitForFinishes(2));
  // Entries 0 to 2 belong to the first page ("decide", "start", "finish"), so the offer of the
  // tapped link is entry 3. By the same count the reload below is entry 6.
  EXPECT_EQ(recorder->log.at(3), "decide link " + server.url("/second"));
  EXPECT_EQ(webView->documentTitle(), "Second");
  auto requests = server.requests();
  // The second page names no sheet or picture, so its own request is expected to be the last one.
  // The ASSERT also guards the header read on the next line.
  ASSERT_EQ(requests.back().target, "/second");
  EXPECT_NE(requests.back().header("Cookie").find("visit=42"), std::string::npos);

  // A reload is offered as one and asks the server again.
  webView->reload();
  ASSERT_TRUE(waitForFinishes(3));
  EXPECT_EQ(recorder->log.at(6), "decide reload " + server.url("/second"));
  EXPECT_EQ(server.requests().back().target, "/second");
}

TEST_F(WebViewTest, RefusedNavigationsAndOtherSchemesLoadNothing) {
  recorder->allow = false;
  webView->loadRequest(net::URLRequest(server.url("/page")));
  // There is no event to wait for when nothing should happen, so the loop runs for a fixed time in
  // which a wrongly sent request would show up.
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(server.requestsReceived(), 0);
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"decide other " + server.url("/page")}));
  recorder->allow = true;
  // The log is emptied so that the comparison below covers only the four addresses that follow.
  recorder->log.clear();
  // The delegate allows these loads, so the refusal has to come from the view. Each address gives
  // a "decide" and then a "fail" with no "start" between them, and the loads are made back to
  // back, so the order of the log also shows that each one is settled before the next.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>x</b>", "itms://app"}) {
    webView->loadRequest(net::URLRequest(url));
  }
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(server.requestsReceived(), 0);
  const std::string fail = "fail " + std::to_string(net::kURLErrorUnsupportedURL);
  EXPECT_EQ(recorder->log,
            (std::vector<std::string>{"decide other file:///etc/passwd", fail, "decide other javascript:alert(1)", fail,
                                      "decide other data:text/html,<b>x</b>", fail, "decide other itms://app", fail}));
  EXPECT_FALSE(webView->isLoading());
}

TEST_F(WebViewTest, PagesAreDecodedByTheirCharsetAndPlainTextStaysText) {
  webView->loadRequest(net::URLRequest(server.url("/latin1")));
  ASSERT_TRUE(waitForFinishes(1));
  // The expected text is UTF-8, where é takes two bytes, so a title with the raw byte E9 left in
  // it would not be equal.
  EXPECT_EQ(webView->documentTitle(), "café");
  EXPECT_NE(webView->pageSource().find("café"), std::string::npos);
  webView->loadRequest(net::URLRequest(server.url("/plain")));
  ASSERT_TRUE(waitForFinishes(2));
  // The tags must come back untouched: the text is neither escaped nor taken as markup. The title
  // is empty, so the one from the page before does not linger.
  EXPECT_EQ(webView->pageSource(), "<b>not bold</b>");
  EXPECT_EQ(webView->documentTitle(), "");
  // An error page is still a page.
  webView->loadRequest(net::URLRequest(server.url("/missing")));
  ASSERT_TRUE(waitForFinishes(3));
  EXPECT_EQ(webView->documentTitle(), "没有这一页");
}

// A picture comes after its page: the page is laid out again around it and
// drawn with it.
TEST_F(WebViewTest, APictureArrivesAfterThePageAndIsDrawnInItsPlace) {
  webView->loadRequest(net::URLRequest(server.url("/pictures")));
  ASSERT_TRUE(waitForFinishes(1));
  // The finish does not wait for the picture, so this height is usually taken before it has
  // arrived.
  const double before = webView->contentHeight();
  // The growth asked for is 60 and not the picture's full 80, which leaves room for a line height
  // that the first layout may already have counted.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return webView->contentHeight() >= before + 60; }, 30));
  window->layoutIfNeeded();
  // The picture covers 120 x 80 = 9600 pixels and 9000 of them have to be blue, so it must be
  // drawn at full size in the top left corner.
  EXPECT_GT(pixelsWhere({0, 0, 120, 80}, 0x0000FF), 120u * 75);
  // The area starts five points to the right of the picture, so a picture stretched or repeated
  // across the page would be noticed.
  EXPECT_EQ(pixelsWhere({125, 0, 100, 80}, 0x0000FF), 0u);
}

// A page cut off in the middle is a failure the delegate hears, never a
// finished load; the page shown before stays.
TEST_F(WebViewTest, APageCutOffInTheMiddleFailsAndTheShownPageStays) {
  webView->loadRequest(net::URLRequest(server.url("/second")));
  ASSERT_TRUE(waitForFinishes(1));
  webView->loadRequest(net::URLRequest(server.url("/cut")));
  // Searching backwards from position 0 can match only at the start, so this asks whether the last
  // entry begins with "fail ". The log is not empty here, because the first load has already
  // written to it.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return recorder->log.back().rfind("fail ", 0) == 0; }, 30));
  EXPECT_EQ(recorder->finishes, 1) << "no finish for the cut page";
  EXPECT_NE(recorder->log.back(), "fail 0");
  EXPECT_FALSE(webView->isLoading());
  // Title and address are both checked, since the start of the cut page brings a title of its own
  // that must not replace the old one.
  EXPECT_EQ(webView->documentTitle(), "Second");
  EXPECT_EQ(webView->pageURL(), server.url("/second"));
}

// A sheet imported by a quoted string (@import "x.css", also inside an
// imported sheet) is fetched and applied as one imported by url() is.
TEST_F(WebViewTest, SheetsImportedByAQuotedStringAreFetchedAndApplied) {
  webView->loadRequest(net::URLRequest(server.url("/imports")));
  ASSERT_TRUE(waitForFinishes(1));
  std::vector<std::string> asked;
  for (const auto& r : server.requests()) asked.push_back(r.target);
  // Exactly one request is expected for each sheet, so an import fetched twice fails just as one
  // never fetched does.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/quoted.css"), 1) << ::testing::PrintToString(asked);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/nested.css"), 1) << ::testing::PrintToString(asked);
  window->layoutIfNeeded();
  // The three empty blocks are 40 points high and stacked, and each gets its height and colour
  // from a different sheet: red from the quoted one, blue from the nested one, green from the one
  // named by url(). A missing sheet would leave its block without height and move the others up.
  // The limit of 320 x 35 out of 320 x 40 pixels allows for a few rows at the edges.
  EXPECT_GT(pixelsWhere({0, 0, 320, 40}, 0xFF0000), 320u * 35);
  EXPECT_GT(pixelsWhere({0, 40, 320, 40}, 0x0000FF), 320u * 35);
  EXPECT_GT(pixelsWhere({0, 80, 320, 40}, 0x00FF00), 320u * 35);
}

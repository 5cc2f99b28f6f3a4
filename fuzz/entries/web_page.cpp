// The in-app web page (web::WebView) over a page, its style sheets and its
// pictures answered from memory: the page is parsed, its linked and imported
// sheets fetched and applied, its pictures decoded, then it is laid out, drawn
// and tapped where the input says.
//
// Input: the page at http://page.test/ (text/html), then any number of
// resources, each after a line "@@ PATH [CONTENT-TYPE]" (PATH on the page's
// host, "/style.css"; the type else by the name's extension). A resource
// named "/" replaces the page (with its own type and charset). Any other
// address of the host answers 404; other hosts fail to load.
//
// Invariants: only http and https addresses are ever asked for; the load ends
// in one finish and no failure once the answers are in; the title is
// collapsed text (no outer or doubled blanks, no line breaks or tabs); the
// page's source is its bytes when it names no charset; the content height is
// finite and not negative, and the same after laying the page out at another
// width and back; the page draws the same twice.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/URLErrors.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"
#include "Platform/Web/WebView.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kPageHost = "page.test";

struct Resource {
  std::string type;
  fnd::Bytes body;
};

std::string typeByExtension(const std::string& path) {
  auto ends = [&](const char* suffix) {
    const std::string s(suffix);
    return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".css")) return "text/css";
  if (ends(".png")) return "image/png";
  if (ends(".gif")) return "image/gif";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".webp")) return "image/webp";
  if (ends(".txt")) return "text/plain";
  return "text/html";
}

// The page and the resources after it, by path.
std::map<std::string, Resource> resourcesOf(std::string_view input) {
  std::map<std::string, Resource> out;
  std::string path = "/", type = "text/html";
  size_t at = 0;
  for (;;) {
    const size_t marker = input.find("\n@@ ", at);
    const std::string_view body = input.substr(at, marker == std::string_view::npos ? input.npos : marker - at);
    out[path] = Resource{type, fnd::Bytes(body.begin(), body.end())};
    if (marker == std::string_view::npos) break;
    const size_t lineEnd = input.find('\n', marker + 4);
    const std::string_view line =
        input.substr(marker + 4, lineEnd == std::string_view::npos ? input.npos : lineEnd - marker - 4);
    const size_t space = line.find(' ');
    path = std::string(line.substr(0, space));
    type = space == std::string_view::npos ? typeByExtension(path) : std::string(line.substr(space + 1));
    if (path.empty() || path[0] != '/') path = "/" + path;
    if (lineEnd == std::string_view::npos) {
      out[path] = Resource{type, {}};
      break;
    }
    at = lineEnd + 1;
  }
  return out;
}

class Delegate : public web::WebViewDelegate {
 public:
  bool webViewShouldStartLoadWithRequestNavigationType(web::WebView&, const net::URLRequest& request,
                                                       web::WebViewNavigationType type) override {
    // The first load goes; a tapped link is offered and refused (it would
    // replace the page the checks look at).
    if (type == web::WebViewNavigationType::LinkClicked) {
      ++links;
      return false;
    }
    return true;
  }
  void webViewDidFinishLoad(web::WebView&) override { ++finishes; }
  void webViewDidFailLoadWithError(web::WebView&, const fnd::ErrorRef& error) override {
    ++failures;
    failure = error ? error->description() : "nil";
  }
  int finishes = 0, failures = 0, links = 0;
  std::string failure;
};

bool collapsed(const std::string& text) {
  if (text.empty()) return true;
  if (text.front() == ' ' || text.back() == ' ') return false;
  if (text.find("  ") != std::string::npos) return false;
  return text.find_first_of("\t\n\r\f") == std::string::npos;
}

const std::shared_ptr<ui::Window>& window() {
  static const std::shared_ptr<ui::Window> w = [] {
    // The fixed text metrics the screen tests use: the page's reading and
    // layout are under test, not the text shaper, which costs several times
    // the rest of an input.
    ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
    auto made = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
    made->makeKeyAndVisible();
    return made;
  }();
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  (void)fuzzsupport::home();
  const std::string_view input = fuzzsupport::text(data, size);
  const auto resources = resourcesOf(input);
  const std::string pageURL = std::string("http://") + kPageHost + "/";

  std::vector<std::string> asked;
  web::setWebResourceSourceForTesting([&](const net::URLRequest& request) {
    asked.push_back(request.url());
    web::WebResourceAnswer answer;
    auto url = fnd::URL::parse(request.url());
    if (!url || url->host() != kPageHost) {
      answer.error = fnd::Error::make(fnd::kURLErrorDomain, net::kURLErrorCannotFindHost);
      return answer;
    }
    const std::string path = url->path().empty() ? "/" : url->path();
    auto it = resources.find(path);
    if (it == resources.end()) {
      answer.response = net::HTTPURLResponse::make(request.url(), 404, {{"Content-Type", "text/html"}});
      const std::string body = "<html><body>404</body></html>";
      answer.body.assign(body.begin(), body.end());
      return answer;
    }
    answer.response = net::HTTPURLResponse::make(request.url(), 200, {{"Content-Type", it->second.type}});
    answer.body = it->second.body;
    return answer;
  });

  ui::Window& win = *window();
  auto delegate = std::make_shared<Delegate>();
  auto view = std::make_shared<web::WebView>(ui::Rect{0, 0, 320, 480});
  view->setDelegate(delegate);
  win.addSubview(view);
  view->loadRequest(net::URLRequest(pageURL));
  fnd::RunLoop::main().drain();

  for (const auto& address : asked) {
    auto url = fnd::URL::parse(address);
    FUZZ_CHECK(url && (url->scheme() == "http" || url->scheme() == "https"),
               "only web addresses are asked for: " + address);
  }
  FUZZ_CHECK(delegate->failures == 0, "a page answered from memory does not fail: " + delegate->failure);
  FUZZ_CHECK(delegate->finishes == 1, "the load ends in one finish, got " + std::to_string(delegate->finishes));
  FUZZ_CHECK(!view->isLoading(), "nothing is loading once the answers are in");
  FUZZ_CHECK(collapsed(view->documentTitle()), "a collapsed title: \"" + view->documentTitle() + "\"");
  const Resource& page = resources.at("/");
  if (fnd::toLower(page.type).find("charset") == std::string::npos) {
    FUZZ_CHECK(view->pageSource() == std::string(page.body.begin(), page.body.end()),
               "a page naming no charset is its bytes");
  }

  view->layoutIfNeeded();
  const double height = view->contentHeight();
  FUZZ_CHECK(std::isfinite(height) && height >= 0, "a finite height: " + std::to_string(height));
  view->setFrame(ui::Rect{0, 0, 200, 480});
  view->layoutIfNeeded();
  view->setFrame(ui::Rect{0, 0, 320, 480});
  view->layoutIfNeeded();
  FUZZ_CHECK(view->contentHeight() == height, "the same height at the same width: " + std::to_string(height) +
                                                  " then " + std::to_string(view->contentHeight()));

  auto first = ui::FrameBuffer::renderFull(*view, 1);
  auto second = ui::FrameBuffer::renderFull(*view, 1);
  FUZZ_CHECK(first && second && first->pixels() == second->pixels(), "the page draws the same twice");

  // A tap where the input's last bytes say, as a person taps a link.
  const double x = size > 0 ? data[size - 1] % 320 : 10, y = size > 1 ? data[size - 2] % 240 : 10;
  ui::TestDriver(window()).tap({x, y});
  fnd::RunLoop::main().drain();
  FUZZ_CHECK(delegate->finishes == 1 && delegate->failures == 0, "a refused link loads nothing");

  view->stopLoading();
  view->removeFromSuperview();
  web::setWebResourceSourceForTesting(nullptr);
  return 0;
}

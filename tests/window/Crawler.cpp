#include "tests/window/Crawler.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace windowtest {

namespace {

// Points of the window (375 x 667) that may differ from the program's own frame: one in twenty.
constexpr long kUnlikeLimit = 375 * 667 / 20;

double realNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Taps the crawler leaves alone: they end the session or destroy what the
// walk stands on, which is no screen of its own.
bool destructive(const ShownView& v) {
  for (const char* word : {"退出", "删除", "清除", "清空", "注销", "举报", "拉黑", "解除", "解绑"})
    if (v.text.find(word) != std::string::npos) return true;
  return false;
}

// The way back from a screen: a button that closes what covers it (an alert,
// a sheet, a once-only hint), else the bar's button at the top left.
const ShownView* wayBack(const ScreenState& state) {
  for (const char* word : {"取消", "关闭", "知道了", "返回", "完成", "确定"})
    for (const auto& v : state.views)
      if (v.text == word) return &v;
  for (const auto& v : state.views)
    if (v.frame.y() < 64 && v.frame.y() + v.frame.height() <= 70 && v.frame.x() < 60 && v.kind != "cell") return &v;
  // A panel's closing cross: a small control without text.
  for (const auto& v : state.views)
    if (v.kind == "control" && v.text.empty() && v.frame.width() <= 44 && v.frame.height() <= 44) return &v;
  return nullptr;
}

}  // namespace

Crawler::Crawler(WindowDriver& window, CrawlLimits limits, std::function<bool()> backToStart)
    : window_(window), limits_(limits), backToStart_(std::move(backToStart)) {}

std::string signatureOf(const ScreenState& state) {
  std::vector<std::string> shown = state.shown;
  std::sort(shown.begin(), shown.end());
  std::string s = state.controller;
  for (const auto& name : shown) s += " " + name;
  return s;
}

std::string tapKey(const std::string& signature, const ShownView& view) {
  // Cells are told apart by what they show: the rows of a menu or the items
  // of a grid (the own tab's functions, the settings) each open a screen of
  // their own. Rows of one class that open the same kind of screen (a
  // list's posts) are tried after every other class (Crawler::crawl).
  if (view.kind == "cell") return signature + " | cell " + view.className + " " + view.text;
  std::string key = signature + " | " + view.kind + " " + view.className + " " + view.text;
  // Views without text are told apart by where they stand.
  if (view.text.empty())
    key += " @" + std::to_string(static_cast<int>(view.centre().x) / 20) + "," +
           std::to_string(static_cast<int>(view.centre().y) / 20);
  return key;
}

bool Crawler::outOfTime() const { return stopped_ || realNow() - started_ > limits_.seconds; }

void Crawler::record(const ScreenState& state, CrawlReport& report) {
  for (const auto& name : state.shown) report.reached.insert(name);
  if (!state.controller.empty() && state.undrawn.empty()) report.reached.insert(state.controller);
}

bool Crawler::settleAndCheck(CrawlReport& report, const std::string& after) {
  auto fail = [&](const std::string& what) {
    report.failures.push_back(after + ": " + what + " " + window_.saveScreenshot("failure"));
    stopped_ = true;
    return false;
  };
  // Work it started ends: requests, downloads, decoding.
  int busy = 0;
  bool quiet = window_.waitFor([&] {
    double answered = window_.probe(&busy);
    return answered >= 0 && busy == 0;
  });
  if (!window_.running()) return fail("the program ended (" + window_.ended() + ")");
  if (std::string problem = window_.problemInLog(); !problem.empty()) return fail("the log reports " + problem);
  if (!quiet) return fail(std::to_string(busy) + " background activities never ended (a request that never ends)");
  double answered = window_.probe();
  if (answered < 0 || answered > 2) return fail("the main loop took " + std::to_string(answered) + " s to answer");
  // What is drawn lies in the window, once the screen's animations are over.
  window_.waitForStill(10);
  auto state = window_.screen();
  for (const auto& v : state.outside)
    return fail("text drawn outside the window: \"" + v.text + "\" (" + v.className + ")");
  // The screen asked for is on the window. Its view stays off it for a while
  // only during a transition: the wait covers one.
  if (!state.undrawn.empty() && !window_.waitFor([&] { return window_.screen().undrawn.empty(); }, 10))
    return fail("the screen asked for (" + state.undrawn + ") is not on the window\n" + describe(window_.screen()));
  return true;
}

void Crawler::crawlFromHere(CrawlReport& report) {
  started_ = realNow();
  start_ = signatureOf(window_.screen());
  crawl(0, report);
  report.seconds += realNow() - started_;
}

void Crawler::crawl(int depth, CrawlReport& report) {
  ScreenState state = window_.screen();
  record(state, report);
  if (depth >= limits_.depth || outOfTime()) return;
  const std::string here = signatureOf(state);
  const ShownView* back = depth == 0 ? nullptr : wayBack(state);
  std::vector<ShownView> views;
  for (const auto& v : state.views)
    // Tab bar buttons belong to the start (each tab is a start of its own);
    // a tap the pass made already on this screen is not made again.
    if (!destructive(v) && &v != back && v.className != "QVTabBarButton" && !report.tried.count(tapKey(here, v)))
      views.push_back(v);
  // Each next tap goes to a class tapped least on this screen so far (in the
  // hook's order among those): a list's second row waits until every other
  // kind of control had its tap.
  std::map<std::string, int> tappedOfClass;
  int tried = 0;
  while (!views.empty()) {
    auto next = std::min_element(views.begin(), views.end(), [&](const ShownView& a, const ShownView& b) {
      return tappedOfClass[a.className] < tappedOfClass[b.className];
    });
    const ShownView v = *next;
    views.erase(next);
    if (tried >= limits_.tapsPerScreen || outOfTime()) break;
    if (signatureOf(window_.screen()) != here && !returnTo(here, report)) return;
    if (!report.tried.insert(tapKey(here, v)).second) continue;
    ++tappedOfClass[v.className];
    ++tried;
    ++report.taps;
    window_.tap(v);
    const std::string step = state.controller + " > " + v.className + " \"" + v.text + "\"";
    if (!settleAndCheck(report, step)) return;
    ScreenState after = window_.screen();
    record(after, report);
    if (signatureOf(after) != here) {
      // A new screen: what the window shows is the frame the program drew. A
      // few points may differ where a view moves on its own (a turning disc
      // between two frames); a screen not drawn differs in a good part.
      if (report.framesCompared.insert(signatureOf(after)).second) {
        const long unlike = window_.pointsUnlikeOwnFrame(20);
        if (unlike > kUnlikeLimit)
          report.unlikeFrames.push_back(step + ": " + std::to_string(unlike) + " points differ " +
                                        window_.saveScreenshot("unlike-" + std::to_string(report.unlikeFrames.size())));
      }
      crawl(depth + 1, report);
      if (stopped_) return;
      if (!returnTo(here, report)) return;
    }
  }
}

bool Crawler::returnTo(const std::string& signature, CrawlReport& report) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ScreenState state = window_.screen();
    if (signatureOf(state) == signature) return true;
    const ShownView* back = wayBack(state);
    if (!back) break;
    ++report.taps;
    window_.tap(*back);
    if (!settleAndCheck(report, state.controller + " > back \"" + back->text + "\"")) return false;
  }
  if (signatureOf(window_.screen()) == signature) return true;
  // No way back to the crawl's start on the screen: the program starts again.
  if (signature != start_ || !backToStart_) return false;
  ++report.relaunches;
  if (!backToStart_()) {
    report.failures.push_back("the program did not come back to " + signature + " " + window_.saveScreenshot("lost"));
    stopped_ = true;
    return false;
  }
  return settleAndCheck(report, "relaunch") && signatureOf(window_.screen()) == signature;
}

}  // namespace windowtest

#include "tests/window/Crawler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace windowtest {

namespace {

// Points of the window (375 x 667) that may differ from the program's own frame: one in twenty.
constexpr long kUnlikeLimit = 375 * 667 / 20;

double realNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// With RUXI_CRAWL_TRACE set, a line of what the crawl did on standard error.
__attribute__((format(printf, 2, 3))) void trace(WindowDriver& window, const char* format, ...) {
  if (!std::getenv("RUXI_CRAWL_TRACE")) return;
  std::fprintf(stderr, "crawl %s: ", window.name().c_str());
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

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

// The screen after a tap is another page of the same container: every
// controller shown before but the top one is still shown.
bool siblingPage(const ScreenState& before, const ScreenState& after) {
  if (before.controller == after.controller) return false;
  for (const auto& name : before.shown)
    if (name != before.controller && std::find(after.shown.begin(), after.shown.end(), name) == after.shown.end())
      return false;
  return true;
}

}  // namespace

Crawler::Crawler(WindowDriver& window, CrawlLimits limits, std::function<bool()> backToStart)
    : window_(window), limits_(limits), backToStart_(std::move(backToStart)) {}

std::string signatureOf(const ScreenState& state) { return state.controller; }

void addTo(CrawlReport& report, const CrawlReport& more) {
  report.reached.insert(more.reached.begin(), more.reached.end());
  report.taps += more.taps;
  report.typed += more.typed;
  report.relaunches += more.relaunches;
  report.seconds += more.seconds;
  report.failures.insert(report.failures.end(), more.failures.begin(), more.failures.end());
  report.unlikeFrames.insert(report.unlikeFrames.end(), more.unlikeFrames.begin(), more.unlikeFrames.end());
  report.slowestStart = std::max(report.slowestStart, more.slowestStart);
}

namespace {

// A view's text without its figures: a row's counts change as the crawl
// plays and likes, and it stays the same row.
std::string withoutFigures(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c < '0' || c > '9')
      out += c;
    else if (out.empty() || out.back() != '#')
      out += '#';
  return out;
}

// A text input shows what was typed into it, not what it is.
bool isTextInput(const ShownView& view) {
  return view.kind == "text" || view.className.find("TextField") != std::string::npos;
}

std::string placeOf(const ShownView& view) {
  return " @" + std::to_string(static_cast<int>(view.centre().x) / 20) + "," +
         std::to_string(static_cast<int>(view.centre().y) / 20);
}

}  // namespace

std::string tapKey(const std::string& screenClass, const ShownView& view) {
  // A text input is told by where it stands.
  if (isTextInput(view)) return screenClass + " | " + view.kind + " " + view.className + placeOf(view);
  std::string key = screenClass + " | " + view.kind + " " + view.className + " " + withoutFigures(view.text);
  if (view.text.empty() && view.kind != "cell") key += placeOf(view);
  return key;
}

std::string viewKey(const std::string& screenClass, const ShownView& view) {
  // A view without text says nothing of what it does: only the same place
  // of the same kind of screen counts as the same view.
  if (view.text.empty() || isTextInput(view)) return tapKey(screenClass, view);
  return view.kind + " " + view.className + " " + withoutFigures(view.text);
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
  // A loop that does not answer within 2 s, asked twice in a row: one slow
  // answer on a loaded machine (the crawls side by side, other tests beside
  // them) is the machine's, a loop that hangs is slow both times.
  double answered = window_.probe();
  if (answered < 0 || answered > 2) answered = window_.probe();
  if (answered < 0 || answered > 2) return fail("the main loop took " + std::to_string(answered) + " s to answer");
  // What is drawn lies in the window, once the screen's animations are over
  // (a screen that moves for ever, a turning disc, is looked at as it stands).
  window_.waitForStill(3, 0.15);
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
  path_.clear();
  crawl(0, report);
  // Time left: the kinds of screen left half way are taken up again (twice
  // at most), each by a relaunch and the taps that first led to it.
  std::map<std::string, int> takenUp;
  while (!outOfTime()) {
    std::string kind;
    for (const auto& [seen, path] : pathsTo_)
      if (!report.explored.count(seen) && takenUp[seen] < 2) {
        kind = seen;
        path_ = path;
        break;
      }
    if (kind.empty()) break;
    ++takenUp[kind];
    trace(window_, "taking up %s again\n", kind.c_str());
    if (replayPath(kind, report)) crawl(static_cast<int>(path_.size()), report);
  }
  path_.clear();
  report.seconds += realNow() - started_;
}

void Crawler::crawl(int depth, CrawlReport& report) {
  ScreenState state = window_.screen();
  record(state, report);
  // The kind of screen: its identity for the crawl (signatureOf).
  const std::string kind = signatureOf(state);
  if (depth >= limits_.depth || outOfTime()) return;
  // A kind of screen is explored once: it counts as explored when its taps
  // ran out; one left half way (the way back lost, the time up) is taken up
  // again where another tap opens it, its taps made so far not made again.
  if (!exploring_.insert(kind).second) return;
  struct Leave {
    std::set<std::string>& exploring;
    std::string kind;
    ~Leave() { exploring.erase(kind); }
  } leave{exploring_, kind};
  trace(window_, "into %s at depth %d, %zu views\n", kind.c_str(), depth, state.views.size());
  pathsTo_.emplace(kind, path_);
  // The next tap: one whose outcome is unknown, or opens a kind of screen not
  // explored yet, before one that left its screen as it was; a view that
  // opened an explored kind elsewhere is left. Among those, a class tapped
  // least on this screen so far (in the hook's order): a list's second row
  // waits until every other kind of control had its tap.
  std::map<std::string, int> tappedOfClass;
  auto tier = [&](const ShownView& v) {
    auto known = report.outcomes.find(viewKey(kind, v));
    if (known == report.outcomes.end()) return 0;
    if (known->second.empty()) return 1;
    return report.explored.count(known->second) ? 2 : 0;
  };
  int tried = 0, barren = 0;
  for (;;) {
    if (outOfTime()) return;
    if (signatureOf(window_.screen()) != kind && !returnTo(kind, report)) return;
    // What a tap reaches now (a hint that covered the screen gone, rows
    // loaded), less the taps made. Tab bar buttons belong to the start (each
    // tab is a start of its own).
    const ScreenState now = window_.screen();
    const ShownView* back = depth == 0 ? nullptr : wayBack(now);
    std::vector<ShownView> views;
    for (const auto& v : now.views)
      if (!destructive(v) && &v != back && v.className != "QVTabBarButton" && !report.tried.count(tapKey(kind, v)) &&
          tier(v) != 2)
        views.push_back(v);
    // The start gets every tap; a screen below it is left after a run of taps
    // that found nothing new.
    if (views.empty() || tried >= limits_.tapsPerScreen || (depth > 0 && barren >= limits_.barrenTaps)) {
      trace(window_, "%s explored: %d taps, %d in a row found nothing new\n", kind.c_str(), tried, barren);
      report.explored.insert(kind);
      return;
    }
    const ShownView v = *std::min_element(views.begin(), views.end(), [&](const ShownView& a, const ShownView& b) {
      return std::pair(tier(a), tappedOfClass[a.className]) < std::pair(tier(b), tappedOfClass[b.className]);
    });
    report.tried.insert(tapKey(kind, v));
    ++tappedOfClass[v.className];
    ++tried;
    ++report.taps;
    const size_t reachedBefore = report.reached.size(), exploredBefore = report.explored.size();
    const double tapped = realNow();
    window_.tap(v);
    const std::string step = kind + " > " + v.className + " \"" + v.text + "\"";
    if (!settleAndCheck(report, step)) return;
    typeIfAsked(state, report, step);
    if (stopped_) return;
    ScreenState after = window_.screen();
    record(after, report);
    const bool moved = signatureOf(after) != kind;
    report.outcomes[viewKey(kind, v)] = moved ? after.controller : "";
    trace(window_, "%.2f s %s -> %s\n", realNow() - tapped, step.c_str(), after.controller.c_str());
    if (moved) {
      // A new screen: what the window shows is the frame the program drew. A
      // few points may differ where a view moves on its own (a turning disc
      // between two frames); a screen not drawn differs in a good part.
      if (report.framesCompared.insert(signatureOf(after)).second) {
        const double comparing = realNow();
        const long unlike = window_.pointsUnlikeOwnFrame(20);
        trace(window_, "%.2f s comparing the frame\n", realNow() - comparing);
        if (unlike > kUnlikeLimit)
          report.unlikeFrames.push_back(step + ": " + std::to_string(unlike) + " points differ " +
                                        window_.saveScreenshot("unlike-" + std::to_string(report.unlikeFrames.size())));
      }
      if (!report.explored.count(after.controller) && !exploring_.count(after.controller)) {
        path_.push_back(v);
        crawl(depth + 1, report);
        path_.pop_back();
        if (stopped_) return;
      }
      if (!returnTo(kind, report, siblingPage(state, after) ? &v : nullptr)) return;
    }
    barren = report.reached.size() > reachedBefore || report.explored.size() > exploredBefore ? 0 : barren + 1;
  }
}

void Crawler::typeIfAsked(const ScreenState& before, CrawlReport& report, const std::string& step) {
  // A text input that took the keyboard with the tap gets a word, as a
  // person's search or message would, and Return.
  const ScreenState now = window_.screen();
  record(now, report);
  if (now.responder.empty() || now.responder == before.responder) return;
  // A search looks for one of the people; elsewhere the word names them (a
  // comment or a caption asks whom to mention).
  window_.typeText(now.responder.find("Search") != std::string::npos ? "小鹿" : "@小鹿");
  // What the text shows before Return (a search's suggestions).
  if (!settleAndCheck(report, step + " typed into " + now.responder)) return;
  record(window_.screen(), report);
  window_.key("Return");
  ++report.typed;
  settleAndCheck(report, step + " typed into " + now.responder);
}

bool Crawler::returnTo(const std::string& signature, CrawlReport& report, const ShownView* pageTab) {
  // From a sibling page, back by the pager's other tabs: the views of the
  // class of the one that turned the page.
  std::set<std::string> turnedTo;
  for (int attempt = 0; pageTab && attempt < 4; ++attempt) {
    const ScreenState state = window_.screen();
    if (signatureOf(state) == signature) return true;
    const ShownView* other = nullptr;
    for (const auto& v : state.views)
      if (v.className == pageTab->className && v.kind == pageTab->kind && v.text != pageTab->text &&
          !turnedTo.count(v.text))
        other = &v;
    if (!other) break;
    turnedTo.insert(other->text);
    ++report.taps;
    window_.tap(*other);
    if (!settleAndCheck(report, state.controller + " > page \"" + other->text + "\"")) return false;
  }
  for (int attempt = 0; attempt < 4; ++attempt) {
    ScreenState state = window_.screen();
    if (signatureOf(state) == signature) return true;
    // Back at the start, the screen sought is not behind this one (the tap
    // went across the stacks): only the taps that led to it bring it back.
    if (signatureOf(state) == start_) break;
    const ShownView* back = wayBack(state);
    if (!back) break;
    ++report.taps;
    const double tapped = realNow();
    window_.tap(*back);
    if (!settleAndCheck(report, state.controller + " > back \"" + back->text + "\"")) return false;
    trace(window_, "%.2f s back from %s\n", realNow() - tapped, state.controller.c_str());
  }
  if (signatureOf(window_.screen()) == signature) return true;
  return replayPath(signature, report);
}

bool Crawler::replayPath(const std::string& signature, CrawlReport& report) {
  // No way back on the screen: the program starts again at the crawl's start
  // and the taps that led to the screen are made again.
  if (!backToStart_) return false;
  ++report.relaunches;
  if (!backToStart_()) {
    report.failures.push_back("the program did not come back to " + start_ + " " + window_.saveScreenshot("lost"));
    stopped_ = true;
    return false;
  }
  if (!settleAndCheck(report, "relaunch")) return false;
  trace(window_, "relaunched, %zu taps again\n", path_.size());
  for (const auto& step : path_) {
    const ScreenState state = window_.screen();
    const ShownView* same = nullptr;
    for (const auto& v : state.views)
      if (v.kind == step.kind && v.className == step.className && v.text == step.text &&
          (!same || std::hypot(v.centre().x - step.centre().x, v.centre().y - step.centre().y) <
                        std::hypot(same->centre().x - step.centre().x, same->centre().y - step.centre().y)))
        same = &v;
    if (!same) return false;
    ++report.taps;
    window_.tap(*same);
    if (!settleAndCheck(report, "again " + state.controller + " > " + step.className + " \"" + step.text + "\""))
      return false;
  }
  return signatureOf(window_.screen()) == signature;
}

}  // namespace windowtest

#include "tests/window/Crawler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

namespace windowtest {

namespace {

// Points of the window (375 x 667) that may differ from the program's own frame: one in twenty.
constexpr long kUnlikeLimit = 375 * 667 / 20;

// Seconds the main loop may hold a question (its input) before it answers.
constexpr double kAnswerLimit = 2;

// Drags a screen is scrolled by, at most, to bring up what lies below the fold.
constexpr int kScrolls = 3;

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

// The bar's button at the top left.
bool barBack(const ShownView& v) {
  return v.frame.y() < 64 && v.frame.y() + v.frame.height() <= 70 && v.frame.x() < 60 && v.kind != "cell";
}

// The way back from a screen: a button that closes what covers it (an alert,
// a sheet, a once-only hint), else the bar's button at the top left.
const ShownView* wayBack(const ScreenState& state) {
  for (const char* word : {"取消", "关闭", "知道了", "返回", "Cancel"})
    for (const auto& v : state.views)
      if (v.text == word) return &v;
  for (const auto& v : state.views)
    if (barBack(v)) return &v;
  // A panel's closing cross: a small control without text.
  for (const auto& v : state.views)
    if (v.kind == "control" && v.text.empty() && v.frame.width() <= 44 && v.frame.height() <= 44) return &v;
  // An alert's only answer. Where the screen has a way back of its own, a
  // button saying so confirms something (a bar offering people to follow).
  for (const char* word : {"完成", "确定"})
    for (const auto& v : state.views)
      if (v.text == word) return &v;
  return nullptr;
}

// The screen after a tap is another page of the same container: every
// controller shown before but the top one is still shown, and so is the view
// tapped (a pager's tab strip stays; a screen pushed covers the button that
// pushed it).
bool siblingPage(const ScreenState& before, const ScreenState& after, const ShownView& tapped) {
  if (before.controller == after.controller) return false;
  if (std::none_of(after.views.begin(), after.views.end(), [&](const ShownView& v) {
        return v.className == tapped.className && v.kind == tapped.kind && v.text == tapped.text;
      }))
    return false;
  for (const auto& name : before.shown)
    if (name != before.controller && std::find(after.shown.begin(), after.shown.end(), name) == after.shown.end())
      return false;
  return true;
}

}  // namespace

Crawler::Crawler(WindowDriver& window, CrawlKnowledge& knowledge, CrawlLimits limits, std::function<bool()> backToStart)
    : window_(window), knowledge_(knowledge), limits_(limits), backToStart_(std::move(backToStart)) {}

bool CrawlKnowledge::claimTap(const std::string& key) { return put(tried_, key); }

bool CrawlKnowledge::tried(const std::string& key) const { return has(tried_, key); }

void CrawlKnowledge::markExplored(const std::string& kind) { put(explored_, kind); }

bool CrawlKnowledge::explored(const std::string& kind) const { return has(explored_, kind); }

void CrawlKnowledge::setOutcome(const std::string& view, const std::string& opened) {
  std::lock_guard hold(lock_);
  outcomes_[view] = opened;
}

int CrawlKnowledge::tier(const std::string& view) const {
  std::lock_guard hold(lock_);
  auto known = outcomes_.find(view);
  if (known == outcomes_.end()) return 0;
  if (known->second.empty()) return 1;
  // A screen that hands back what it made does so anew for each screen.
  return explored_.count(known->second) && !handsBack_.count(known->second) ? 2 : 0;
}

void CrawlKnowledge::markHandsBack(const std::string& kind) { put(handsBack_, kind); }

bool CrawlKnowledge::handsBack(const std::string& kind) const { return has(handsBack_, kind); }

bool CrawlKnowledge::put(std::set<std::string>& set, const std::string& key) {
  std::lock_guard hold(lock_);
  return set.insert(key).second;
}

bool CrawlKnowledge::has(const std::set<std::string>& set, const std::string& key) const {
  std::lock_guard hold(lock_);
  return set.count(key) > 0;
}

bool CrawlKnowledge::claimComparison(const std::string& kind) { return put(compared_, kind); }

void CrawlKnowledge::markStart(const std::string& kind) { put(starts_, kind); }

bool CrawlKnowledge::isStart(const std::string& kind) const { return has(starts_, kind); }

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
  for (const auto& [screen, seconds] : more.slowestAnswers)
    report.slowestAnswers[screen] = std::max(report.slowestAnswers[screen], seconds);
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
  // An icon without a text by its picture (each row's play button is one
  // tap; a profile's settings is not another's menu in the same place);
  // another view without text by where it stands.
  if (view.text.empty() && !view.icon.empty()) return key + " icon " + view.icon;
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
  // Work it started ends (requests, downloads, decoding), the main loop
  // probed all along: a loop that holds its input while it handles a reply
  // is as stuck for a person as one that hangs once the work is done. What
  // counts is the time the loop held the question, not the time the machine
  // gave it no processor (the crawls side by side, other tests beside them).
  // A toast asked for meanwhile is looked at while it shows.
  int busy = 0;
  double slowest = 0;
  std::string toastUndrawn;
  bool held = false;
  bool quiet = window_.waitFor([&] {
    const WindowDriver::Probe probe = window_.probeLoop();
    if (probe.seconds < 0) return false;
    busy = probe.busy;
    slowest = std::max(slowest, probe.held);
    if (probe.held > kAnswerLimit) return held = true;
    if (toastUndrawn.empty()) toastUndrawn = window_.toastShownNowIsDrawn();
    return busy == 0;
  });
  if (!window_.running()) return fail("the program ended (" + window_.ended() + ")");
  if (std::string problem = window_.problemInLog(); !problem.empty()) return fail("the log reports " + problem);
  if (held) return fail("the main loop held a probe " + std::to_string(slowest) + " s while work was in flight");
  if (!quiet) return fail(std::to_string(busy) + " background activities never ended (a request that never ends)");
  // And once the work is done.
  const WindowDriver::Probe probe = window_.probeLoop();
  slowest = std::max(slowest, probe.held);
  if (probe.seconds < 0 || probe.held > kAnswerLimit)
    return fail("the main loop took " + std::to_string(probe.held) + " s to answer");
  if (toastUndrawn.empty()) toastUndrawn = window_.toastShownNowIsDrawn();
  if (!toastUndrawn.empty()) return fail(toastUndrawn);
  // What is drawn lies in the window, once the screen has come to rest (a
  // screen that moves for ever, a turning disc, is looked at as it stands).
  window_.waitForRest(10);
  auto state = window_.screen();
  auto& slowestHere = report.slowestAnswers[state.controller];
  slowestHere = std::max(slowestHere, slowest);
  for (const auto& v : state.outside)
    return fail("text drawn outside the window: \"" + v.text + "\" (" + v.className + ")");
  // The screen asked for is on the window. Its view stays off it for a while
  // only during a transition: the wait covers one.
  if (!state.undrawn.empty() && !window_.waitFor([&] { return window_.screen().undrawn.empty(); }, 10))
    return fail("the screen asked for (" + state.undrawn + ") is not on the window\n" + describe(window_.screen()));
  // So is an alert that shows (past its own transition).
  if (std::any_of(state.alerts.begin(), state.alerts.end(), [](const ShownAlert& a) { return !a.drawn; }) &&
      !window_.waitFor(
          [&] {
            const auto now = window_.toastAndAlerts();
            return std::all_of(now.alerts.begin(), now.alerts.end(), [](const ShownAlert& a) { return a.drawn; });
          },
          10))
    for (const auto& alert : window_.toastAndAlerts().alerts)
      if (!alert.drawn) return fail("an alert asked for is not on the window: \"" + alert.text + "\"");
  return true;
}

void Crawler::crawlFromHere(CrawlReport& report) {
  started_ = realNow();
  start_ = signatureOf(window_.screen());
  knowledge_.markStart(start_);
  path_.clear();
  crawl(0, report);
  handedBackTo_.clear();
  // Time left: the kinds of screen left half way are taken up again (twice
  // at most), each by a relaunch and the taps that first led to it.
  std::map<std::string, int> takenUp;
  while (!outOfTime()) {
    std::string kind;
    for (const auto& [seen, paths] : pathsTo_)
      if (const auto* way = wayTo(seen); way && !knowledge_.explored(seen) && takenUp[seen] < 2) {
        kind = seen;
        path_ = *way;
        break;
      }
    if (kind.empty()) break;
    ++takenUp[kind];
    trace(window_, "taking up %s again\n", kind.c_str());
    if (replayPath(kind, report)) crawl(static_cast<int>(path_.size()), report);
    handedBackTo_.clear();
  }
  // Time left still: the kinds this crawl entered, nearest the start first,
  // are explored again for the taps a run of barren ones cut short, in rounds
  // of a longer run each, while a round finds taps not made before.
  for (int round = 2; round <= 7 && !outOfTime(); ++round) {
    const int tapsBefore = newTaps_;
    std::vector<std::pair<std::string, std::vector<Step>>> entered;
    for (const auto& [kind, paths] : pathsTo_)
      if (const auto* way = wayTo(kind)) entered.emplace_back(kind, *way);
    std::stable_sort(entered.begin(), entered.end(),
                     [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
    for (const auto& [kind, path] : entered) {
      if (outOfTime()) break;
      path_ = path;
      trace(window_, "exploring %s further (round %d)\n", kind.c_str(), round - 1);
      if (returnTo(kind, report)) crawl(static_cast<int>(path_.size()), report, round);
      handedBackTo_.clear();
    }
    if (newTaps_ == tapsBefore) break;
  }
  path_.clear();
  report.seconds += realNow() - started_;
}

namespace {

// A text a view shows of its own (a button's title, a tab's name), not figures alone.
bool ownText(const ShownView& view) {
  for (char c : withoutFigures(view.text))
    if (c != '#' && c != ' ' && c != '|' && c != '.') return true;
  return false;
}

bool within(const ui::Rect& inner, const ui::Rect& outer) {
  return inner.x() >= outer.x() - 0.5 && inner.y() >= outer.y() - 0.5 &&
         inner.x() + inner.width() <= outer.x() + outer.width() + 0.5 &&
         inner.y() + inner.height() <= outer.y() + outer.height() + 0.5;
}

// A tab of a pager: it turns to another page of the same container.
bool pagerTab(const ShownView& view) { return view.className == "TabView"; }

// Buttons and pager tabs with a text of their own do things of their own
// (0); a row, an icon or a picture of one class mostly does what the first
// did (1); a row's pictures, titles and icons mostly open what the row
// opens (2).
int groupOf(const ShownView& view, const ScreenState& screen) {
  if ((view.kind == "control" && ownText(view)) || pagerTab(view)) return 0;
  if (view.kind == "cell") return 1;
  for (const auto& row : screen.views)
    if (row.kind == "cell" && within(view.frame, row.frame)) return 2;
  return 1;
}

// The screen shows a view whose tap has the key (tapKey on the kind `known`).
bool showsTap(const ScreenState& screen, const std::string& known, const std::string& key) {
  return std::any_of(screen.views.begin(), screen.views.end(),
                     [&](const ShownView& v) { return tapKey(known, v) == key; });
}

// The only view of its class on the screen (a header, a summary row): where
// it says something new (one's own profile's header, a post's gifts), it
// does something new.
bool aloneOfItsClass(const ShownView& view, const ScreenState& screen) {
  return std::count_if(screen.views.begin(), screen.views.end(), [&](const ShownView& other) {
           return other.className == view.className && other.kind == view.kind;
         }) == 1;
}

// In the screen's bar, at the top.
bool inBar(const ShownView& view) { return view.frame.y() + view.frame.height() <= 70; }

// A button that closes what covers a screen (a sheet, an alert, a hint).
const ShownView* closingButton(const ScreenState& state) {
  for (const char* word : {"取消", "关闭", "知道了", "完成", "确定"})
    for (const auto& v : state.views)
      if (v.text == word) return &v;
  return nullptr;
}

// Two looks at a screen list the same views where they stood.
bool sameViews(const ScreenState& a, const ScreenState& b) {
  return a.views.size() == b.views.size() &&
         std::equal(a.views.begin(), a.views.end(), b.views.begin(), [](const ShownView& x, const ShownView& y) {
           return x.className == y.className && x.text == y.text && std::abs(x.frame.y() - y.frame.y()) < 1;
         });
}

}  // namespace

void Crawler::scrollDown() { window_.drag({187, 480}, {187, 200}); }

void Crawler::rememberPath(const std::string& kind) {
  auto& paths = pathsTo_[kind];
  auto same = [&](const std::vector<Step>& path) {
    return path.size() == path_.size() &&
           std::equal(path.begin(), path.end(), path_.begin(), [](const Step& a, const Step& b) {
             return a.on == b.on && tapKey(a.on, a.view) == tapKey(b.on, b.view);
           });
  };
  if (paths.size() < 4 && std::none_of(paths.begin(), paths.end(), same)) paths.push_back(path_);
}

const std::vector<Crawler::Step>* Crawler::wayTo(const std::string& kind) const {
  auto known = pathsTo_.find(kind);
  if (known == pathsTo_.end()) return nullptr;
  const std::vector<Step>* best = nullptr;
  for (const auto& path : known->second)
    if ((!best || path.size() < best->size()) && std::none_of(path.begin(), path.end(), [&](const Step& step) {
          return lostSteps_.count(step.on + " " + tapKey(step.on, step.view));
        }))
      best = &path;
  return best;
}

void Crawler::crawl(int depth, CrawlReport& report, int patience) {
  ScreenState state = window_.screen();
  record(state, report);
  // The kind of screen: its identity for the crawl (signatureOf).
  const std::string kind = signatureOf(state);
  if (depth >= limits_.depth || outOfTime()) return;
  // Another crawl's start is that crawl's to explore.
  if (depth > 0 && kind != start_ && knowledge_.isStart(kind)) return;
  // A kind of screen is explored once: it counts as explored when its taps
  // ran out; one left half way (the way back lost, the time up) is taken up
  // again where another tap opens it, its taps made so far not made again.
  if (!exploring_.insert(kind).second) return;
  // A screen that hands back what it made (a camera, a photo picker) does
  // for the screen that opened it: what it tried and whether it was explored
  // are known for each screen it serves.
  std::string known = kind;
  if (knowledge_.handsBack(kind))
    for (size_t i = path_.size(); i-- > 0;)
      if (!knowledge_.handsBack(path_[i].on)) {
        known = kind + " for " + path_[i].on;
        break;
      }
  struct Leave {
    std::set<std::string>& exploring;
    std::string kind;
    ~Leave() { exploring.erase(kind); }
  } leave{exploring_, kind};
  // An explored kind met again gets only the taps of its bar, of its
  // buttons and pager tabs with a text of their own and of views alone of
  // their class not made yet (a channel with posts has buttons an empty one
  // has not; one's own profile's header opens what another's does not).
  const bool revisit = patience == 1 && knowledge_.explored(known);
  const int barrenTaps = patience * limits_.barrenTaps;
  if (!revisit) trace(window_, "into %s at depth %d, %zu views\n", kind.c_str(), depth, state.views.size());
  rememberPath(kind);
  // What a view opens: for a screen serving another, on this one alone (its
  // 使用 hands the photo to whoever asked for it).
  auto outcomeKey = [&](const ShownView& v) { return known != kind ? tapKey(known, v) : viewKey(known, v); };
  std::map<std::string, int> tappedOfClass;
  // A tap that opened choices over the screen (a sheet, a menu), by its key:
  // the choices it showed, and how often it was made again for those left.
  struct Opener {
    ShownView view;
    std::vector<std::string> choices;
    int again = 0;
  };
  std::map<std::string, Opener> openers;
  // The opener whose sheet showed the view as a choice; nullptr when none did.
  auto openerOf = [&](const ShownView& v) -> const Opener* {
    const std::string key = tapKey(known, v);
    for (const auto& [tap, opener] : openers)
      if (std::find(opener.choices.begin(), opener.choices.end(), key) != opener.choices.end()) return &opener;
    return nullptr;
  };
  // What a row (or a view within one) of each class opened on this screen.
  std::map<std::string, std::string> rowOutcomes;
  // The taps the screen showed before its last tap: a view not among them
  // came with a tap (a confirm once a song is chosen, a done button once a
  // cover is taken) and goes first.
  std::set<std::string> seenHere;
  for (const auto& v : state.views) seenHere.insert(tapKey(known, v));
  // The views tapped on this screen: one of the same class and picture where
  // one of them stood is that view under a new title (添加封面 says 更换封面
  // once a cover is taken).
  std::vector<ShownView> tappedHere;
  auto sameButRetitled = [](const ShownView& a, const ShownView& b) {
    return a.className == b.className && a.kind == b.kind && !a.icon.empty() && a.icon == b.icon &&
           std::hypot(a.centre().x - b.centre().x, a.centre().y - b.centre().y) < 8;
  };
  auto retitled = [&](const ShownView& v) {
    return std::any_of(tappedHere.begin(), tappedHere.end(),
                       [&](const ShownView& t) { return t.text != v.text && sameButRetitled(t, v); });
  };
  int tried = 0, barren = 0, closings = 0, scrolls = 0;
  // The pager's tabs seen on this screen, and whether it was opened afresh
  // for those a sheet left over it covers.
  std::set<std::string> tabsSeen;
  bool afresh = false;
  for (;;) {
    if (outOfTime()) return;
    if (signatureOf(window_.screen()) != kind && !returnTo(kind, report)) return;
    // What a tap reaches now (a hint that covered the screen gone, rows
    // loaded), less the taps made. Tab bar buttons belong to the start (each
    // tab is a start of its own).
    const ScreenState now = window_.screen();
    const ShownView* back = depth == 0 ? nullptr : wayBack(now);
    // Below the start, the bar's button at the top left goes back.
    auto candidates = [&](const ScreenState& screen, const ShownView* notThis) {
      std::vector<ShownView> views;
      for (const auto& v : screen.views)
        if (!destructive(v) && &v != notThis && !(depth > 0 && barBack(v)) && v.className != "QVTabBarButton" &&
            (!revisit || inBar(v) || groupOf(v, screen) == 0 || aloneOfItsClass(v, screen)) &&
            !knowledge_.tried(tapKey(known, v)) && knowledge_.tier(outcomeKey(v)) != 2 && !retitled(v))
          views.push_back(v);
      return views;
    };
    const std::vector<ShownView> views = candidates(now, back);
    auto fresh = [&](const ShownView& v) { return !seenHere.count(tapKey(known, v)); };
    // What the last tap brought is tried before a sheet is opened again.
    const bool freshLeft = std::any_of(views.begin(), views.end(), [&](const ShownView& v) {
      return fresh(v) && knowledge_.tier(outcomeKey(v)) == 0;
    });
    auto sawNow = [&] {
      for (const auto& v : now.views) seenHere.insert(tapKey(known, v));
    };
    // A choice a tap showed over the screen goes before the screen's own taps.
    auto isChoice = [&](const ShownView& v) { return openerOf(v) != nullptr; };
    const bool choiceLeft = std::any_of(views.begin(), views.end(), isChoice);
    // A sheet's other choices went with the first one taken: its opener is
    // tapped again while choices it showed are left and none is on the screen.
    // Choices on the screen (another opener's: a share's page over its sheet)
    // are taken first, or two openers would take turns covering each other.
    const ShownView* reopen = nullptr;
    Opener* reopener = nullptr;
    for (auto& [key, opener] : openers) {
      if (freshLeft || choiceLeft) break;
      auto shownNow = [&](const std::string& choice) { return showsTap(now, known, choice); };
      if (opener.again >= 6 || std::any_of(opener.choices.begin(), opener.choices.end(), shownNow) ||
          std::none_of(opener.choices.begin(), opener.choices.end(),
                       [&](const std::string& choice) { return !knowledge_.tried(choice); }))
        continue;
      // The same view, or one of its class where it stood (a share button
      // shows the count of shares once there is one), or it under a new title.
      for (const auto& v : now.views)
        if (tapKey(known, v) == key || (!destructive(v) && sameButRetitled(v, opener.view)) ||
            (v.className == opener.view.className && v.kind == opener.view.kind && !destructive(v) &&
             (v.text == opener.view.text || !ownText(v)) &&
             std::hypot(v.centre().x - opener.view.centre().x, v.centre().y - opener.view.centre().y) < 8))
          reopen = &v;
      if (reopen) {
        ++opener.again;
        reopener = &opener;
        break;
      }
    }
    if (reopen) {
      trace(window_, "%s > again %s \"%s\"\n", kind.c_str(), reopen->className.c_str(), reopen->text.c_str());
      ++report.taps;
      sawNow();
      window_.tap(*reopen);
      if (!settleAndCheck(report, kind + " > again " + reopen->className + " \"" + reopen->text + "\"")) return;
      // A tap that shows none of its choices again opens them no more.
      const ScreenState reopened = window_.screen();
      if (std::none_of(reopener->choices.begin(), reopener->choices.end(),
                       [&](const std::string& choice) { return showsTap(reopened, known, choice); }))
        reopener->again = 6;
      continue;
    }
    // What lies below the fold (a profile's lower rows) comes up by a drag,
    // as a person scrolls; a drag that moves nothing ends the scrolling.
    if (views.empty() && !revisit && scrolls < kScrolls) {
      ++scrolls;
      trace(window_, "%s scrolled\n", kind.c_str());
      scrollDown();
      if (!settleAndCheck(report, kind + " > scrolled")) return;
      const ScreenState scrolled = window_.screen();
      if (signatureOf(scrolled) == kind && sameViews(now, scrolled)) scrolls = kScrolls;
      continue;
    }
    // What covers the screen (a sheet, an alert) hides the screen's own taps
    // once its own are made: it is closed first.
    if (views.empty() && !revisit && closings < 2)
      if (const ShownView* close = closingButton(now)) {
        ++closings;
        ++report.taps;
        sawNow();
        window_.tap(*close);
        if (!settleAndCheck(report, kind + " > closing \"" + close->text + "\"")) return;
        continue;
      }
    // The start gets every tap; a screen below it is left after a run of taps
    // that found nothing new, once its pager's tabs had theirs.
    const bool tabsLeft = std::any_of(views.begin(), views.end(), [](const ShownView& v) { return pagerTab(v); });
    for (const auto& v : now.views)
      if (pagerTab(v)) tabsSeen.insert(tapKey(known, v));
    const bool leaving =
        views.empty() || tried >= limits_.tapsPerScreen || (depth > 0 && barren >= barrenTaps && !tabsLeft);
    // What a tap left over the screen (a gift's sheet, opened again for its
    // choices) covers tabs not tapped yet: the screen is opened afresh by
    // the taps that led here, once.
    if (leaving && depth > 0 && !afresh && !tabsLeft && tried < limits_.tapsPerScreen &&
        std::any_of(tabsSeen.begin(), tabsSeen.end(), [&](const std::string& key) { return !knowledge_.tried(key); })) {
      afresh = true;
      // Its sheets are opened no more, or they would cover the tabs again.
      for (auto& opener : openers) opener.second.again = 6;
      trace(window_, "%s opened afresh for its tabs\n", kind.c_str());
      if (!replayPath(kind, report)) return;
      continue;
    }
    if (leaving) {
      if (!revisit) {
        trace(window_, "%s explored: %d taps, %d in a row found nothing new\n", kind.c_str(), tried, barren);
        knowledge_.markExplored(known);
        ++exploredHere_;
      }
      return;
    }
    // The next tap: one whose outcome is unknown, or opens a kind of screen
    // not explored yet, before one that left its screen as it was; a view
    // that opened an explored kind elsewhere is left. Among those, what the
    // last tap brought (or a choice a tap showed) first, then buttons and
    // tabs with a text of their own, then a class tapped least on this screen
    // so far (in the hook's order): a list's second row waits until every
    // other kind of control had its tap. Below the start, a pager's tabs wait
    // for the page's own views: the tab a tap turns to is another page, and
    // what this one shows (a post's gifts) is seldom met again.
    auto order = [&](const ShownView& v) {
      // A row whose like on this screen left it as it was or opened an
      // explored kind waits as a tap that changed nothing does.
      int tier = knowledge_.tier(outcomeKey(v));
      int group = groupOf(v, now);
      if (tier == 0 && (v.kind == "cell" || group == 2))
        if (auto like = rowOutcomes.find(v.className);
            like != rowOutcomes.end() && (like->second.empty() || knowledge_.explored(like->second)))
          tier = 1;
      // Opened afresh for its tabs, the screen has them tapped first.
      if (depth > 0 && pagerTab(v)) group = afresh ? -1 : 3;
      return std::tuple(tier, fresh(v) || isChoice(v) ? 0 : 1, group, tappedOfClass[v.className]);
    };
    const ShownView v = *std::min_element(views.begin(), views.end(),
                                          [&](const ShownView& a, const ShownView& b) { return order(a) < order(b); });
    // Crawls side by side share their taps: one another made just now is left.
    if (!knowledge_.claimTap(tapKey(known, v))) continue;
    // A sheet's choices are the tap that opened it, seen through: they do not
    // count in a run of barren taps (a gift's sheet has seven, and the page's
    // tabs wait under it).
    const int barrenStep = isChoice(v) ? 0 : 1;
    if (revisit && tried == 0) trace(window_, "again in %s at depth %d\n", kind.c_str(), depth);
    ++tappedOfClass[v.className];
    ++newTaps_;
    tappedHere.push_back(v);
    sawNow();
    ++tried;
    ++report.taps;
    const size_t reachedBefore = report.reached.size();
    const int exploredBefore = exploredHere_;
    const double tapped = realNow();
    window_.tap(v);
    const std::string step =
        kind + " > " + v.className + " \"" + v.text + "\"" + (v.text.empty() ? placeOf(v) : std::string());
    if (!settleAndCheck(report, step)) return;
    const std::string typed = typeIfAsked(state, report, step);
    if (stopped_) return;
    const ScreenState after = window_.screen();
    record(after, report);
    const bool moved = signatureOf(after) != kind;
    // Back where a screen on the way here stood, as deep as it stood (a
    // player's link to a post's page pushes a page of that kind elsewhere).
    auto standsOnTheWay = [&] {
      for (size_t i = path_.size(); i-- > 0;)
        if (path_[i].on == after.controller) return path_[i].stack == after.stack;
      return false;
    };
    const bool handedBack = moved && exploring_.count(after.controller) && after.stack < now.stack && standsOnTheWay();
    // A tap that closed its screen (a 完成, a 取消) did so for this screen
    // alone: the same title elsewhere opens nothing known.
    knowledge_.setOutcome(handedBack ? tapKey(known, v) : outcomeKey(v), moved ? after.controller : "");
    if (v.kind == "cell" || groupOf(v, now) == 2) rowOutcomes[v.className] = moved ? after.controller : "";
    if (!moved) {
      // Choices the tap brought over the screen: views neither on it before
      // the tap nor when it was first shown (a choice that closes a sheet
      // brings back the screen's own views, and opens nothing).
      Opener opened{v};
      for (const auto& choice : candidates(after, nullptr))
        if (const std::string key = tapKey(known, choice); !showsTap(now, known, key) && !showsTap(state, known, key))
          opened.choices.push_back(key);
      if (opened.choices.size() > 1) {
        trace(window_, "%zu choices opened\n", opened.choices.size());
        openers[tapKey(known, v)] = std::move(opened);
      }
    }
    trace(window_, "%.2f s %s -> %s\n", realNow() - tapped, step.c_str(), after.controller.c_str());
    if (handedBack) {
      // The screen closed itself and handed back to a screen on the way here
      // (a camera after its shutter, with the photo taken; a list's cancel).
      // With nothing else left on it, it is explored; where the screen it
      // handed back to shows something new (the photo, a button now
      // enabled), that screen goes on; else the tap that opened this one is
      // made again.
      trace(window_, "%s handed back to %s\n", kind.c_str(), after.controller.c_str());
      knowledge_.markHandsBack(kind);
      const bool spent = std::none_of(views.begin(), views.end(),
                                      [&](const ShownView& other) { return !knowledge_.tried(tapKey(known, other)); });
      if (spent && !revisit) {
        knowledge_.markExplored(known);
        ++exploredHere_;
      }
      if (spent || std::any_of(after.views.begin(), after.views.end(), [&](const ShownView& there) {
            return !destructive(there) && !knowledge_.tried(tapKey(after.controller, there));
          })) {
        handedBackTo_ = after.controller;
        return;
      }
      barren = report.reached.size() > reachedBefore ? 0 : barren + barrenStep;
      continue;
    }
    if (moved) {
      const bool sibling = siblingPage(state, after, v);
      // A new screen: what the window shows is the frame the program drew. A
      // few points may differ where a view moves on its own (a turning disc
      // between two frames); a screen not drawn differs in a good part.
      if (knowledge_.claimComparison(signatureOf(after))) {
        const double comparing = realNow();
        const long unlike = window_.pointsUnlikeOwnFrame(20);
        trace(window_, "%.2f s comparing the frame\n", realNow() - comparing);
        if (unlike > kUnlikeLimit) {
          report.unlikeFrames.push_back(step + ": " + std::to_string(unlike) + " points differ " +
                                        window_.saveScreenshot("unlike-" + std::to_string(report.unlikeFrames.size())));
          report.failures.push_back("the window differs from the program's own frame after " +
                                    report.unlikeFrames.back());
          stopped_ = true;
          return;
        }
      }
      if (!exploring_.count(after.controller)) {
        // A pager's other page stands at the depth of the page it turned from.
        // A choice a sheet showed is made again by way of the sheet's opener.
        const Opener* openedBy = openerOf(v);
        path_.push_back({v, kind, now.stack, typed, openedBy ? std::optional(openedBy->view) : std::nullopt});
        crawl(sibling ? depth : depth + 1, report);
        path_.pop_back();
        if (stopped_) return;
        // A screen further on handed back to one before this: that one goes on.
        if (!handedBackTo_.empty()) {
          if (handedBackTo_ != kind) return;
          handedBackTo_.clear();
        }
      }
      if (!returnTo(kind, report, sibling ? &v : nullptr)) return;
    }
    barren = report.reached.size() > reachedBefore || exploredHere_ > exploredBefore ? 0 : barren + barrenStep;
  }
}

std::string Crawler::typeIfAsked(const ScreenState& before, CrawlReport& report, const std::string& step) {
  // A text input that took the keyboard with the tap gets a word, as a
  // person's search or message would, and Return.
  const ScreenState now = window_.screen();
  record(now, report);
  if (now.responder.empty() || now.responder == before.responder) return "";
  // A search looks for one of the people; elsewhere the word names them (a
  // comment or a caption asks whom to mention).
  const std::string word = now.responder.find("Search") != std::string::npos ? "小鹿" : "@小鹿";
  typeWord(word, report, step + " typed into " + now.responder);
  return word;
}

void Crawler::typeWord(const std::string& word, CrawlReport& report, const std::string& step) {
  window_.typeText(word);
  // What the text shows before Return (a search's suggestions).
  if (!settleAndCheck(report, step)) return;
  record(window_.screen(), report);
  window_.key("Return");
  ++report.typed;
  settleAndCheck(report, step);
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
    // On a screen the taps that led to the one sought passed (the screen
    // closed itself, a tap went back): the taps from there, no relaunch.
    size_t from = path_.size();
    while (from > 0 && (path_[from - 1].on != signatureOf(state) || path_[from - 1].stack != state.stack)) --from;
    if (from > 0) {
      trace(window_, "%zu taps again from %s\n", path_.size() - from + 1, state.controller.c_str());
      if (replayFrom(from - 1, signature, report)) return true;
      if (stopped_) return false;
      break;
    }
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
  return replayFrom(0, signature, report);
}

bool Crawler::replayFrom(size_t first, const std::string& signature, CrawlReport& report) {
  // The view of a step on a screen: its counts may have changed since (a
  // like, a follow); of those alike, the nearest to where it stood.
  auto stepOn = [](const ScreenState& state, const ShownView& step) -> std::optional<ShownView> {
    const ShownView* same = nullptr;
    for (const auto& v : state.views)
      if (v.kind == step.kind && v.className == step.className && withoutFigures(v.text) == withoutFigures(step.text) &&
          (step.icon.empty() || v.icon == step.icon) &&
          (!same || std::hypot(v.centre().x - step.centre().x, v.centre().y - step.centre().y) <
                        std::hypot(same->centre().x - step.centre().x, same->centre().y - step.centre().y)))
        same = &v;
    return same ? std::optional<ShownView>(*same) : std::nullopt;
  };
  for (size_t i = first; i < path_.size(); ++i) {
    const ShownView& step = path_[i].view;
    ScreenState state = window_.screen();
    if (signatureOf(state) != path_[i].on) {
      trace(window_, "the way back lost: on %s, not %s\n", state.controller.c_str(), path_[i].on.c_str());
      return false;
    }
    // A sheet's choice shows once its opener is tapped again.
    if (const auto& opener = path_[i].opener) {
      if (std::optional<ShownView> shown = stepOn(state, *opener)) {
        ++report.taps;
        window_.tap(*shown);
        if (!settleAndCheck(report,
                            "again " + state.controller + " > " + opener->className + " \"" + opener->text + "\""))
          return false;
        state = window_.screen();
      }
    }
    // A view below the fold comes up by a drag or two, as it did.
    std::optional<ShownView> same = stepOn(state, step);
    for (int drag = 0; !same && drag < kScrolls; ++drag) {
      scrollDown();
      if (!settleAndCheck(report, "again " + state.controller + " > scrolled")) return false;
      state = window_.screen();
      if (signatureOf(state) != path_[i].on) break;
      same = stepOn(state, step);
    }
    if (!same) {
      lostSteps_.insert(path_[i].on + " " + tapKey(path_[i].on, step));
      trace(window_, "the way back lost: %s \"%s\" not on %s\n", step.className.c_str(), step.text.c_str(),
            state.controller.c_str());
      return false;
    }
    ++report.taps;
    window_.tap(*same);
    const std::string again = "again " + state.controller + " > " + step.className + " \"" + step.text + "\"";
    if (!settleAndCheck(report, again)) return false;
    // The word typed after the tap (a search's) is typed again.
    if (!path_[i].typed.empty()) {
      typeWord(path_[i].typed, report, again + " typed");
      if (stopped_) return false;
    }
  }
  return signatureOf(window_.screen()) == signature;
}

}  // namespace windowtest

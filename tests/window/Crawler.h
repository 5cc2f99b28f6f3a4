// The crawler: from a screen of the program's window, taps every view a tap
// reaches (as the inspection hook lists them), goes on into the screen a tap
// opens, and comes back (the bar's back button or a button that closes, else
// a relaunch of the program and the taps that led there), to a bounded depth
// and time. After every tap the program must still run, with no sanitizer
// report in its log, its main loop answering a posted probe within 2 s
// (probed while its background work is in flight and after), its background
// work (requests, decoding) ending within the wait budget, a toast asked for
// drawn in the window as the toast centre draws its text, no label drawn
// beyond the window, a screen asked for (presented, pushed) and an alert
// shown on the window, and each new screen's window showing the frame the
// program drew once the program is at rest. It records every screen class
// it saw shown and the slowest answer of the main loop on each.
//
// Each kind of screen (its controller's class) is explored once in a pass:
// a tap that opens a kind explored already makes only the taps of that
// screen's bar, its titled buttons and its views alone of their class no
// crawl made yet (another person's profile and one's own differ there, a
// channel with posts and an empty one), and comes back. What a tap of a view
// (its class and text) opened is remembered across screens, so that taps
// whose outcome is unknown go first, what the last tap brought (a confirm
// once a song is chosen, a sheet's choices) before the rest, buttons with a
// text of their own before rows and pictures, and below the start a pager's
// tabs after the page's own views; taps that open an explored kind go last.
// A tap that closed its screen (a 完成) says nothing of the same title
// elsewhere. A screen is left after a run of taps that brought nothing new
// (a sheet's choices count as the tap that opened it), once its pager's tabs
// were tapped (tabs a sheet left over it covers: the screen is opened afresh
// by the taps that led there, tabs first) and what covers it (a sheet, an
// alert) is closed. A tap that gives a text input the keyboard types a word
// and Return, as a person searching does; the way back to a screen types it
// again, and taps a sheet's choice by way of the sheet's opener.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/window/WindowDriver.h"

namespace windowtest {

struct CrawlLimits {
  int depth = 6;           // screens below the start
  int tapsPerScreen = 30;  // views tried on each kind of screen at most
  int barrenTaps = 8;      // a screen below the start is left after this many taps in a row that found nothing new
  double seconds = 480;    // for each crawl from a start (a main tab, signed out or in)
};

struct CrawlReport {
  std::set<std::string> reached;
  int taps = 0;
  int typed = 0;  // words typed into a text input a tap gave the keyboard
  int relaunches = 0;
  double seconds = 0;
  std::vector<std::string> failures;
  // New screens whose window differs from the program's own rendering of the
  // frame in a good part once the program is at rest (a view changed that
  // the window never repainted): each a failure too, with a screenshot.
  std::vector<std::string> unlikeFrames;
  // The slowest answer of the main loop to a probe (the seconds it held it,
  // work in flight or not) on each screen, by the top controller's class.
  std::map<std::string, double> slowestAnswers;
  // The slowest start of the program (real seconds until its window answered).
  double slowestStart = 0;
};

// What crawls of one sign-in learn, shared by those side by side (each in a
// window of its own, from a main tab of its own), so that the time of each
// goes to taps none of them made yet: the taps by their key (tapKey), the
// kinds of screen explored, what each view (by viewKey) opened ("" when the
// screen stayed), and the kinds whose window was compared with the program's
// frame.
class CrawlKnowledge {
 public:
  // Claims a tap: false when a crawl made it already.
  bool claimTap(const std::string& key);
  bool tried(const std::string& key) const;
  void markExplored(const std::string& kind);
  bool explored(const std::string& kind) const;
  void setOutcome(const std::string& view, const std::string& opened);
  // Unknown (0), left the screen as it was (1), opened a kind explored (2);
  // a view that opened a kind not explored yet counts as unknown.
  int tier(const std::string& view) const;
  // A kind of screen that closes itself handing back what it made (a
  // camera, a photo picker): explored for each screen it serves (the
  // nearest on the way to it that hands back nothing).
  void markHandsBack(const std::string& kind);
  bool handsBack(const std::string& kind) const;
  // True for the first crawl to compare a kind's window with its frame.
  bool claimComparison(const std::string& kind);
  // The kinds crawls start from: each is explored by the crawl starting
  // there, not by another whose tap reaches it (the publish screen's close
  // shows the home tab).
  void markStart(const std::string& kind);
  bool isStart(const std::string& kind) const;

 private:
  // Adds a key to one of the sets (false when it held it) and asks one.
  bool put(std::set<std::string>& set, const std::string& key);
  bool has(const std::set<std::string>& set, const std::string& key) const;

  mutable std::mutex lock_;
  std::set<std::string> tried_;
  std::set<std::string> explored_;
  std::map<std::string, std::string> outcomes_;
  std::set<std::string> compared_;
  std::set<std::string> handsBack_;
  std::set<std::string> starts_;
};

// Adds what another crawl of the same sign-in reached and did to a report.
void addTo(CrawlReport& report, const CrawlReport& more);

class Crawler {
 public:
  // `backToStart` brings the program back to the screen a crawl started on
  // (a relaunch and the start's tab); false when it cannot.
  Crawler(WindowDriver& window, CrawlKnowledge& knowledge, CrawlLimits limits, std::function<bool()> backToStart);
  // Crawls from the screen shown now, within the time limit from now (time
  // left after the start's taps goes to kinds of screen left half way); adds
  // to the report.
  void crawlFromHere(CrawlReport& report);
  // Waits for the program to settle after an input and checks its health;
  // false (with a failure in the report) when it is not well.
  bool settleAndCheck(CrawlReport& report, const std::string& after);
  // A failure stopped the crawl.
  bool stopped() const { return stopped_; }

 private:
  // `patience` above 1: a kind explored already is explored again (the taps
  // not made on it yet), with that many times the run of barren taps.
  void crawl(int depth, CrawlReport& report, int patience = 1);
  // Back to the screen of the signature: from a page the tap `pageTab` turned
  // to, by the pager's other tabs; else by a way back on the screen; else by a
  // relaunch and the taps that led there.
  bool returnTo(const std::string& signature, CrawlReport& report, const ShownView* pageTab = nullptr);
  bool replayPath(const std::string& signature, CrawlReport& report);
  // Makes the taps of the path from its step `first` on, each on the kind of
  // screen it was first made on; true when they lead to the signature.
  bool replayFrom(size_t first, const std::string& signature, CrawlReport& report);
  // Drags the screen's content up by most of a screen, as a person scrolls down.
  void scrollDown();
  // Types a word when the tap gave a text input the keyboard; answers the word ("" when none).
  std::string typeIfAsked(const ScreenState& before, CrawlReport& report, const std::string& step);
  // Types the word and Return.
  void typeWord(const std::string& word, CrawlReport& report, const std::string& step);
  void record(const ScreenState& state, CrawlReport& report);
  bool outOfTime() const;

  WindowDriver& window_;
  CrawlKnowledge& knowledge_;
  CrawlLimits limits_;
  std::function<bool()> backToStart_;
  std::string start_;
  // A tap on the way to a screen, and the kind of screen it was made on.
  struct Step {
    ShownView view;
    std::string on;
    int stack = 0;      // how deep the screen it was made on stood
    std::string typed;  // the word typed after it ("" when none)
    // The tap that showed it (a sheet's opener) when it was a choice over the screen.
    std::optional<ShownView> opener;
  };
  // The taps from the start to the screen being explored, and the kinds of
  // screen on the way.
  std::vector<Step> path_;
  std::set<std::string> exploring_;
  // The taps that led to each kind of screen entered (the first few ways),
  // and the taps a relaunch did not find again (a floating player's, which
  // shows only while something plays): a way with one is no way back.
  std::map<std::string, std::vector<std::vector<Step>>> pathsTo_;
  std::set<std::string> lostSteps_;
  void rememberPath(const std::string& kind);
  // The shortest way to the kind with no lost tap; nullptr when none.
  const std::vector<Step>* wayTo(const std::string& kind) const;
  double started_ = 0;
  // The kind a screen that closed itself handed back to, while the crawls of
  // the screens between return to it.
  std::string handedBackTo_;
  // Kinds of screen this crawl explored: a tap that led to one found something new.
  int exploredHere_ = 0;
  // Taps this crawl made that no crawl had made before.
  int newTaps_ = 0;
  bool stopped_ = false;
};

// The screen's identity for the crawler: its top controller's class. The
// controllers shown around it come and go with no tap (a carousel's pages,
// the cells of a grid holding pages of their own); a screen of one class
// opened from another of that class (a profile from a profile) is explored
// as the same.
std::string signatureOf(const ScreenState& state);

// A tap's identity within a pass: the kind of screen and the view. Cells are
// told apart by what they show (a menu's rows open screens of their own);
// views without text by where they stand.
std::string tapKey(const std::string& screenClass, const ShownView& view);

// A view's identity across screens, for what its tap opens: its class and
// text (a view without text: as tapKey).
std::string viewKey(const std::string& screenClass, const ShownView& view);

}  // namespace windowtest

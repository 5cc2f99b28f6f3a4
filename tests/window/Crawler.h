// The crawler: from a screen of the program's window, taps every view a tap
// reaches (as the inspection hook lists them), goes on into the screen a tap
// opens, and comes back (the bar's back button or a button that closes, else
// a relaunch of the program), to a bounded depth and time. After every tap the
// program must still run, with no sanitizer report in its log, its main loop
// answering a posted probe within 2 s, its background work (requests,
// decoding) ending within the wait budget, no label drawn beyond the window,
// and a screen asked for (presented, pushed) on the window. It records every
// screen class it saw shown, and each new screen whose window does not show
// the frame the program drew.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/window/WindowDriver.h"

namespace windowtest {

struct CrawlLimits {
  int depth = 2;          // screens below the start
  int tapsPerScreen = 5;  // views tried on each screen
  double seconds = 30;    // for each crawl from a start (a main tab, signed out or in)
};

struct CrawlReport {
  std::set<std::string> reached;
  int taps = 0;
  int relaunches = 0;
  double seconds = 0;
  std::vector<std::string> failures;
  // New screens whose window differs from the program's own rendering of the
  // frame in a good part (a view changed that the window never repainted):
  // reported with a screenshot each, kept off the failures until they are
  // understood.
  std::vector<std::string> unlikeFrames;
  // What the pass tried already, so that its time goes to taps not made yet:
  // the taps by their key (tapKey), and the screens whose window was compared
  // with the program's frame.
  std::set<std::string> tried;
  std::set<std::string> framesCompared;
  // The slowest start of the program (real seconds until its window answered).
  double slowestStart = 0;
};

class Crawler {
 public:
  // `backToStart` brings the program back to the screen a crawl started on
  // when no way back is on the screen (a relaunch and the start's tab); false
  // when it cannot.
  Crawler(WindowDriver& window, CrawlLimits limits, std::function<bool()> backToStart);
  // Crawls from the screen shown now, within the time limit from now; adds to the report.
  void crawlFromHere(CrawlReport& report);
  // Waits for the program to settle after an input and checks its health;
  // false (with a failure in the report) when it is not well.
  bool settleAndCheck(CrawlReport& report, const std::string& after);
  // A failure stopped the crawl.
  bool stopped() const { return stopped_; }

 private:
  void crawl(int depth, CrawlReport& report);
  bool returnTo(const std::string& signature, CrawlReport& report);
  void record(const ScreenState& state, CrawlReport& report);
  bool outOfTime() const;

  WindowDriver& window_;
  CrawlLimits limits_;
  std::function<bool()> backToStart_;
  std::string start_;
  double started_ = 0;
  bool stopped_ = false;
};

// The screen's identity for the crawler: the top controller and the controllers shown.
std::string signatureOf(const ScreenState& state);

// A tap's identity within a pass: the screen and the view; the cells of one
// class on a screen count as one (a list's rows open the same kind of screen).
std::string tapKey(const std::string& signature, const ShownView& view);

}  // namespace windowtest

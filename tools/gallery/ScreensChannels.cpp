// Subsystems 17 and 18: channels and check-ins; discovery and search.
#include "Class/Controllers/Channels/QVChannelAddRootViewController.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVNewTagHotFeedsViewController.h"
#include "Class/Controllers/Channels/QVNewTagNewFeedsViewController.h"
#include "Class/Controllers/Channels/QVTagOnlineListViewController.h"
#include "Class/Controllers/Channels/QVTagRootViewController.h"
#include "Class/Controllers/Channels/QVTagTrackRankViewController.h"
#include "Class/Controllers/Channels/QVTagsMyFollowViewController.h"
#include "Class/Controllers/Channels/QVTrackMineViewController.h"
#include "Class/Controllers/Discovery/QVNearByRootViewController.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryListViewController.h"
#include "Class/Controllers/Discovery/QVRecommendPersonViewController.h"
#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenHost.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

// Adds the channel entries (17) and the discovery and search entries (18), and defines the two
// search bar helpers declared in ScreenKinds.h. An entry pairs a maker, which builds a screen or
// its container, with an optional show step that opens it, picks a page or types, and lets the
// host settle between steps. The small makers in the unnamed namespace are shared by entries that
// show different pages of one container. searchBarOf finds the first shown search bar in the
// host's window; it serves both as the title of the search entries and as the view to tap before
// typing.
std::shared_ptr<ui::View> searchBarOf(testsupport::ScreenHost& host, const ScreenRef&, const Context&) {
  return firstViewOf<ui::SearchBar>(host.windowRef());
}

// The returned function keeps its own copies of `show`, `word` and `search`, as it runs long after
// this call has ended.
std::function<void(testsupport::ScreenHost&, const ScreenRef&, const Context&)> typedIntoSearchBar(
    std::function<void(testsupport::ScreenHost&, const ScreenRef&, const Context&)> show, std::string word,
    bool search) {
  return [show, word, search](testsupport::ScreenHost& host, const ScreenRef& screen, const Context& context) {
    if (context.state != State::Filled) {
      // A nil `show` means the same as in a Screen: the host simply opens the screen.
      if (show)
        show(host, screen, context);
      else
        host.open(screen);
      return;
    }
    // In the filled state `show` is not called, so a page it would have chosen is not chosen here.
    // The typing itself has to bring that page up.
    host.open(screen);
    // The bar is looked for among the views shown in the window, so the screen has to be up and
    // settled first.
    host.settle();
    // Without a shown bar only the tap is skipped; the keys below are still sent.
    if (auto bar = searchBarOf(host, screen, context)) host.driver().tapView(*bar);
    host.driver().typeText(word);
    if (search) host.driver().pressReturn();
    host.settle();
  };
}

namespace {
// Gives a new root on each call, with init() already run as a separate step after construction.
// Code that makes this class in another way has to call init() itself, as the first entry of
// addDiscoveryScreens does.
std::shared_ptr<QVSearchRootViewController> searchRoot(const Context&) {
  auto root = std::make_shared<QVSearchRootViewController>();
  root->init();
  return root;
}

// Search results for a word a person types (the other demo account's name, a channel's subject), on the
// results' page `page`.
Screen searchResults(std::string pageClass, std::string caption, long page, std::string word = "吴天佑") {
  Screen s = madeScreen(std::move(pageClass), 18, std::move(caption), searchRoot);
  // Unlike typedIntoSearchBar, this does not look at the state: the search is run in each state
  // drawn, so the pictures show how the results page looks while loading, empty or refused.
  s.show = [page, word](testsupport::ScreenHost& host, const ScreenRef& screen, const Context&) {
    host.open(screen);
    // The unchecked cast holds because this entry's maker is searchRoot, which returns exactly
    // this class. Change both together.
    auto root = std::static_pointer_cast<QVSearchRootViewController>(screen);
    // The word is handed straight to the root and no key is typed into the bar.
    root->searchResultViewControllerSearchWithKeyword(word);
    // Index 2 is the results page; the entries below use 0 for the recent searches and 1 for the
    // suggestions.
    root->setCurrentViewControllerIndex(2);
    host.settle();
    // The results page is itself a container, so a second index picks the page inside it. For
    // channels, `page` is 1: the root goes to 2, then the results go to 1. If page 2 is not such a
    // container, this step is skipped.
    if (auto results = std::dynamic_pointer_cast<QVRXRootViewController>(root->viewControllerForIndex(2)))
      results->setCurrentViewControllerIndex(page);
    host.settle();
  };
  s.title = searchBarOf;
  return s;
}

std::shared_ptr<QVNearByRootViewController> nearbyRoot(const Context&) {
  return std::make_shared<QVNearByRootViewController>();
}
// The tag is null when the Context has no demo channel.
std::shared_ptr<QVTagRootViewController> twoPageChannel(const Context& c) {
  return QVTagRootViewController::initWithTagItem(c.tag());
}

// The hot channel opens on its hot posts (another channel turns to its newest once its information comes).
std::shared_ptr<QVTagRootViewController> hotChannel(const Context& c) {
  return QVTagRootViewController::initWithTagItem(c.hotTag());
}

// Shared by three entries: the picker as it opens, its recent channels at index 0 and its
// suggestions at index 1. The init call is a separate step after construction, as in searchRoot.
std::shared_ptr<QVChannelAddRootViewController> channelPicker(const Context&) {
  auto picker = std::make_shared<QVChannelAddRootViewController>();
  picker->initWithHistoryMaxChannelCount(true, 3);
  return picker;
}

}  // namespace

void addChannelScreens(std::vector<Screen>& out) {
  out.push_back(madeScreen("QVNewTagFeatureViewController", 17, "A channel's page: its featured posts.",
                           [](const Context& c) { return QVNewTagFeatureViewController::initWithTagItem(c.tag()); }));
  out.push_back(
      madeScreen("QVTagRootViewController", 17, "A channel's two-page screen (hot and newest).", twoPageChannel));
  auto hot = pageOf("QVTagHotFeedsViewController", 17,
                    "The two-page channel screen of the hot channel (the one with the most posts): hot posts. Not"
                    " drawn empty: a service without posts has no hot channel, and a channel that is not hot shows"
                    " its newest posts alone.",
                    0, hotChannel);
  // This lists the states that are drawn, not the ones left out, so a State added later is not
  // drawn for this entry until it is named here.
  hot.onlyStates = {State::Loading, State::Filled, State::Error, State::SignedOut};
  out.push_back(hot);
  out.push_back(
      pageOf("QVTagNewFeedsViewController", 17, "The two-page channel screen: newest posts.", 1, twoPageChannel));
  // The set-up function runs inside the maker, so the screen already has its channel when the host
  // opens it. The entries below that call setTagItem rely on the same order.
  out.push_back(screenOf<QVTagOnlineListViewController>(
      17, "Who listens to a channel now.",
      [](QVTagOnlineListViewController& s, const Context& c) { s.setTagItem(c.tag()); }));
  out.push_back(screenOf<QVTagTrackRankViewController>(
      17, "A channel's check-in ranking.",
      [](QVTagTrackRankViewController& s, const Context& c) { s.setTagItem(c.tag()); }));
  out.push_back(screenOf<QVTrackMineViewController>(
      17, "The own check-ins in a channel.",
      [](QVTrackMineViewController& s, const Context& c) { s.setTagItem(c.tag()); }));
  out.push_back(screenOf<QVNewTagHotFeedsViewController>(
      17, "A channel's hot posts.",
      [](QVNewTagHotFeedsViewController& s, const Context& c) { s.setTagItem(c.tag()); }));
  out.push_back(screenOf<QVNewTagNewFeedsViewController>(
      17, "A channel's newest posts.",
      [](QVNewTagNewFeedsViewController& s, const Context& c) { s.setTagItem(c.tag()); }));
  out.push_back(screenOf<QVTagsMyFollowViewController>(17, "The channels the signed-in person follows."));
  out.push_back(madeScreen("QVChannelAddRootViewController", 17, "Publishing: the channel picker.", channelPicker));
  out.push_back(
      pageOf("QVChannelAddHistoryViewController", 17, "The channel picker: recent channels.", 0, channelPicker));
  // Filled: a channel's first character typed into the picker's field, key by key, as a person starts a name.
  auto suggestions = pageOf("QVChannelAddSuggestViewController", 17,
                            "The channel picker: suggestions (filled: \"音\" typed).", 1, channelPicker);
  // The capture copies the show step that pageOf made before the assignment replaces it. Calling
  // suggestions.show from inside the new function instead would not reach the old step.
  suggestions.show = [show = suggestions.show](testsupport::ScreenHost& host, const ScreenRef& screen,
                                               const Context& context) {
    // The page is chosen in each state and typing only follows in the filled one.
    // typedIntoSearchBar differs: it skips the old step when filled. Nothing is tapped here
    // either, so this counts on the picker's field already taking keys.
    show(host, screen, context);
    if (context.state != State::Filled) return;
    host.driver().typeText("音");
    host.settle();
  };
  out.push_back(suggestions);
}

void addDiscoveryScreens(std::vector<Screen>& out) {
  auto search = screenOf<QVSearchRootViewController>(18, "Search: recent and hot searches.",
                                                     [](QVSearchRootViewController& s, const Context&) { s.init(); });
  search.title = searchBarOf;
  out.push_back(search);
  // The page's class is given as a string and its place as an index, and nothing here checks that
  // they agree. If the root's pages are reordered, the indexes in these entries have to follow.
  auto history = pageOf("QVSearchHistoryViewController", 18, "Search: the recent searches.", 0, searchRoot);
  history.title = searchBarOf;
  out.push_back(history);
  auto suggest = pageOf("QVSearchSuggestViewController", 18,
                        "Search: suggestions while typing (filled: \"天\" typed into the bar, the service's texts"
                        " for it).",
                        1, searchRoot);
  // The old step is copied into the new function before it is replaced. In the empty state, say,
  // that step opens the root and turns to page 1; when filled, the root is opened, the bar tapped
  // and the character typed, without Return, as `search` stays false.
  suggest.show = typedIntoSearchBar(suggest.show, "天");
  suggest.title = searchBarOf;
  out.push_back(suggest);
  // This entry and the next run the same steps with the same word and page 0. They differ in the
  // class they stand for: the results' container here, the people page inside it there.
  out.push_back(searchResults("QVSearchResultRootViewController", "Search: the results (people and channels).", 0));
  out.push_back(searchResults("QVSearchPersonsResultViewController", "Search results: people.", 0));
  out.push_back(searchResults("QVSearchTagsResultViewController",
                              "Search results: channels (filled: \"音乐\" searched).", 1, "音乐"));
  out.push_back(madeScreen("QVNearByRootViewController", 18, "Nearby posts and people.", nearbyRoot));
  // Both pages come from nearbyRoot, posts at 0 and people at 1. pageOf turns the page only if the
  // root is a QVRXRootViewController; otherwise the root stays as it opened.
  out.push_back(pageOf("QVNearbyFeedsViewController", 18, "Nearby: posts.", 0, nearbyRoot));
  out.push_back(pageOf("QVNearbyPersonsViewController", 18, "Nearby: people.", 1, nearbyRoot));
  out.push_back(screenOf<QVRecommendCategoryListViewController>(18, "The interest onboarding: channel categories."));
  auto people = screenOf<QVRecommendPersonViewController>(
      18,
      "The onboarding's people: who invited the newcomer (the other demo account invited the demo account's"
      " number) and members the newcomer knows, each chosen. Drawn loading and filled only: with nobody to show"
      " (no invitation at the empty service, a failed request, nobody signed in) it goes on to the main tabs.");
  // Has to be set before push_back copies the entry. In the states left out the screen would give
  // way to the main tabs, and the picture would show those instead.
  people.onlyStates = {State::Loading, State::Filled};
  out.push_back(people);
}

}  // namespace gallery

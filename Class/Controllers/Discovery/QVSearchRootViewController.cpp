/*
 * Switches the search screen between three child pages, history (0), suggestions (1) and results
 * (2), as the text in the search bar changes. An edit leads to
 * searchSuggestViewControllerSearchWithKeyword, which picks page 1 for a keyword and page 0 for
 * none. The search button, a chosen suggestion and a chosen history entry each pass their keyword
 * to the results page and then show page 2. currentSearchKeyword_ links the two sides: the search
 * button sets it to ignore a repeated press, and an edit clears it. The search bar lives in the
 * navigation item, which viewDidLoad fills.
 */
#include "Class/Controllers/Discovery/QVSearchRootViewController.h"

#include "Class/Controllers/Discovery/QVSearchResultRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+QVSearchBar.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVSearchRootViewController::QVSearchRootViewController() = default;

QVSearchRootViewController::~QVSearchRootViewController() = default;

// The order of the class names fixes the page numbers that setCurrentViewControllerIndex uses in
// the rest of the code. The three typed pointers can be filled only after the children have been
// set up, and a cast that fails leaves its pointer null, which the callers test for.
void QVSearchRootViewController::init() {
  initWithViewControllerClasses({std::string(QVSearchHistoryViewController::staticClassName()),
                                 std::string(QVSearchSuggestViewController::staticClassName()),
                                 std::string(QVSearchResultRootViewController::staticClassName())});
  setHideNavigationBarHairLine(true);
  setDefaultTableContentInset({64, 0, 0, 0});
  searchHistoryViewController_ = std::dynamic_pointer_cast<QVSearchHistoryViewController>(viewControllerForIndex(0));
  searchSuggestViewController_ = std::dynamic_pointer_cast<QVSearchSuggestViewController>(viewControllerForIndex(1));
  searchResultRootViewController_ =
      std::dynamic_pointer_cast<QVSearchResultRootViewController>(viewControllerForIndex(2));
}

// The constructor sets up no pages, so a screen made without this function needs its own call to
// init. The keyboard choice is read later, when the screen first appears.
std::shared_ptr<QVSearchRootViewController> QVSearchRootViewController::initWithKeyboard(bool showKeyboard) {
  auto screen = std::make_shared<QVSearchRootViewController>();
  screen->init();
  screen->setShowKeyboardAtStartup(showKeyboard);
  return screen;
}

std::shared_ptr<ui::BarButtonItem> QVSearchRootViewController::searchItem() {
  return navigationItem()->leftBarButtonItem();
}

// Looked up from the navigation item on each call and not stored, so it is null until viewDidLoad
// has put the item there. Callers must test the result.
std::shared_ptr<QVSearchBar> QVSearchRootViewController::searchBar() {
  auto item = searchItem();
  return item ? UIBarButtonItemQVSearchBar::searchBar(*item) : nullptr;
}

// ---- The screen --------------------------------------------------------------------------------

void QVSearchRootViewController::viewDidLoad() {
  QVRXRootViewController::viewDidLoad();
  // Stays empty when there are no constants or they hold no hint.
  std::string placeholder;
  if (auto constants = WSQVUserSettings::getInstance()->constantItem())
    placeholder = constants->searchDefaultHint().value_or("");
  auto back = UIBarButtonItemQVSearchBar::Action{
      nullptr,
      "searchBarBackButtonPressed:", fnd::guard(this, &QVSearchRootViewController::searchBarBackButtonPressed)};
  // Both buttons carry the same action, so "取消" leaves the screen just as the back button does.
  auto item = UIBarButtonItemQVSearchBar::initWithSearchPlaceholderDelegateBackButton(
      placeholder, std::dynamic_pointer_cast<ui::SearchBarDelegate>(shared_from_this()), "    ", back, "取消", back);
  navigationItem()->setLeftBarButtonItem(item, false);
  // Coming from the main tab, the bar starts hidden; viewDidAppear shows it and slides it into
  // place when the keyboard is wanted at startup.
  if (fromMainTab_ && item->customView()) item->customView()->setHidden(true);
}

void QVSearchRootViewController::viewWillAppear(bool animated) {
  // Read before the base call, so the test below sees the flag as it was on entry. Only the first
  // appearance goes to the history page; a later return keeps the page the person left.
  const bool first = isFirstDisplay();
  QVRXRootViewController::viewWillAppear(animated);
  if (first) setCurrentViewControllerIndex(0);
}

void QVSearchRootViewController::viewDidAppear(bool animated) {
  const bool first = isFirstDisplay();
  QVRXRootViewController::viewDidAppear(animated);
  // The keyboard and the slide belong to the first appearance only; coming back to this screen
  // does not bring them up again.
  if (!first || !showKeyboardAtStartup_) return;
  if (auto bar = searchBar()) bar->becomeFirstResponder();
  if (!fromMainTab_) return;
  auto item = searchItem();
  auto holder = item ? item->customView() : nullptr;
  if (!holder) return;
  holder->setHidden(false);
  // The resting top is saved before the bar is moved to kRevealDrop, and the animation then brings
  // it back to the saved value. The block holds the view weakly, so it does not keep the view
  // alive.
  const double top = UIViewTools::top(*holder);
  UIViewTools::setTop(*holder, kRevealDrop);
  std::weak_ptr<ui::View> weakHolder = holder;
  ui::View::animate(kRevealDuration, [weakHolder, top] {
    if (auto h = weakHolder.lock()) UIViewTools::setTop(*h, top);
  });
}

void QVSearchRootViewController::addViewAppearNotification() {
  QVRXRootViewController::addViewAppearNotification();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // Dropping the old observers first keeps one pair registered even if this runs twice without a
  // removal between.
  keyboardObservers_.clear();
  keyboardObservers_.push_back(
      nc.observe(ui::kKeyboardWillShowNotification, this, &QVSearchRootViewController::keyboardWillShow));
  keyboardObservers_.push_back(
      nc.observe(ui::kKeyboardWillHideNotification, this, &QVSearchRootViewController::keyboardWillHide));
}

void QVSearchRootViewController::removeViewAppearNotification() {
  keyboardObservers_.clear();
  QVRXRootViewController::removeViewAppearNotification();
}

void QVSearchRootViewController::keyboardWillShow(const fnd::Notification&) {
  // Keyboard notices reach every observer in the app, so a screen that is not in a window ignores
  // them.
  if (!isViewLoaded() || !view()->window()) return;
  if (auto item = searchItem()) UIBarButtonItemQVSearchBar::showBackButtonAndSearchButtonAnimated(*item, false);
}

void QVSearchRootViewController::childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child,
                                                                 size_t index) {
  QVRXRootViewController::childViewControllerViewWillLoad(child, index);
  child->setShouldNotOverrideParentNavigationItems(true);
  auto bar = searchBar();
  auto self = std::static_pointer_cast<QVSearchRootViewController>(shared_from_this());
  if (auto history = std::dynamic_pointer_cast<QVSearchHistoryViewController>(child)) {
    history->setSearchBar(bar);
    history->setDelegate(self);
    searchHistoryViewController_ = history;
  } else if (auto suggest = std::dynamic_pointer_cast<QVSearchSuggestViewController>(child)) {
    suggest->setSearchBar(bar);
    suggest->setDelegate(self);
    searchSuggestViewController_ = suggest;
  } else if (auto result = std::dynamic_pointer_cast<QVSearchResultRootViewController>(child)) {
    result->setSearchBar(bar);
    searchResultRootViewController_ = result;
  }
}

// ---- Editing ------------------------------------------------------------------------------------

bool QVSearchRootViewController::searchBarShouldChangeTextInRangeReplacementText(ui::SearchBar& bar,
                                                                                 ui::TextRange range,
                                                                                 const std::string& text) {
  // A newline is the return key and not an edit, so it must not clear the current keyword or
  // change the page.
  if (text == "\n") return true;
  const std::string& current = bar.text();
  const size_t currentLength = fnd::utf16Length(current);
  const size_t replaced = range.length;
  // The bar still holds the old text here, so the text after the edit is worked out by hand.
  // Typing "t" after "ca" gives "cat"; deleting from "cat" gives "ca"; putting "xy" over the last
  // 3 units of "hello" keeps 5 - 3 = 2 units and gives "hexy". Lengths are in UTF-16 units, as the
  // range is, and not in the bytes of the std::string.
  std::string expected;
  if (text.empty() && !current.empty()) {
    expected = fnd::utf16SubstringTo(current, currentLength - 1);
  } else if (fnd::utf16Length(text) >= replaced) {
    expected = current + text;
  } else if (currentLength >= replaced) {
    expected = fnd::utf16SubstringTo(current, currentLength - replaced) + text;
  } else {
    expected = current + text;
  }
  searchSuggestViewControllerSearchWithKeyword(NSStringTools::trimAllSpace(expected));
  return true;
}

void QVSearchRootViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  // This call gets the text as it stands after the change, so its search follows the one made from
  // the expected text.
  searchSuggestViewControllerSearchWithKeyword(NSStringTools::trim(text));
}

void QVSearchRootViewController::searchSuggestViewControllerSearchWithKeyword(const std::string& keyword) {
  // Without this reset, editing "cat" away and back and pressing search would stop at the
  // repeated-keyword test and leave the suggestions showing.
  currentSearchKeyword_.reset();
  if (!keyword.empty()) {
    // The suggestions get the keyword before their page is brought forward.
    if (searchSuggestViewController_)
      searchSuggestViewController_->uiSearchBarSearchTextDidChange(searchBar(), keyword);
    setCurrentViewControllerIndex(1);
  } else {
    setCurrentViewControllerIndex(0);
  }
}

void QVSearchRootViewController::searchResultViewControllerSearchWithKeyword(const std::string& keyword) {
  if (searchResultRootViewController_) searchResultRootViewController_->searchWithKeyword(keyword);
}

// ---- Searching ----------------------------------------------------------------------------------

void QVSearchRootViewController::searchBarSearchButtonClicked(ui::SearchBar&) { searchBarSearchButtonPressed(nullptr); }

void QVSearchRootViewController::searchBarSearchButtonPressed(const fnd::ObjectRef&) {
  auto bar = searchBar();
  if (!bar) return;
  // Trimmed before the test below, so "cat " counts as a repeat of "cat" and blanks alone count as
  // empty. The keyboard goes away in those cases too, though nothing is searched.
  const std::string keyword = NSStringTools::trim(bar->text());
  bar->resignFirstResponder();
  if (keyword.empty() || keyword == currentSearchKeyword_) return;
  currentSearchKeyword_ = keyword;
  if (searchHistoryViewController_) searchHistoryViewController_->insertRecentTagFromSearchBar(keyword);
  // The search comes before the page change: it makes the results page load its view and its
  // segments, so they exist when page 2 is shown.
  searchResultViewControllerSearchWithKeyword(keyword);
  setCurrentViewControllerIndex(2);
}

void QVSearchRootViewController::searchSuggestViewControllerRequestSearchWithKeyword(QVSearchSuggestViewController&,
                                                                                     const std::string& keyword) {
  // A chosen suggestion skips the repeated-keyword test and leaves currentSearchKeyword_ as it is.
  // It goes into the history like a typed keyword.
  if (auto bar = searchBar(); bar && bar->isFirstResponder()) bar->resignFirstResponder();
  searchResultViewControllerSearchWithKeyword(keyword);
  if (searchHistoryViewController_) searchHistoryViewController_->insertRecentTagFromSearchBar(keyword);
  setCurrentViewControllerIndex(2);
}

void QVSearchRootViewController::searchHistoryViewControllerRequestSearchWithKeyword(QVSearchHistoryViewController&,
                                                                                     const std::string& keyword) {
  // Unlike the other two ways to search, this one does not insert the keyword into the history,
  // since the history page supplied it.
  searchResultViewControllerSearchWithKeyword(keyword);
  setCurrentViewControllerIndex(2);
}

void QVSearchRootViewController::tableViewWillScrollViewController(ui::ScrollView&,
                                                                   const std::shared_ptr<ui::ViewController>&) {
  // Dragging a list puts the keyboard away, which uncovers the rows behind it; the text in the bar
  // stays.
  if (auto bar = searchBar()) bar->resignFirstResponder();
}

void QVSearchRootViewController::searchBarBackButtonPressed(const fnd::ObjectRef&) {
  // The delegate hears of it while the screen is still on the navigation stack. The delegate and
  // the navigation controller are each optional, and the pop is not animated.
  if (auto d = deleagte()) d->qvSearchRootViewControllerDeleagteBack();
  if (auto nav = navigationController()) nav->popViewController(false);
}

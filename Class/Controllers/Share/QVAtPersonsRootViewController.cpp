/*
 * Lets the user tick people in a list or in search results and hands the picked set to the
 * delegate. A search panel lies above two child lists that share ticks through tickedPersonsItem_
 * and each list's cachedPersonTickItems. The keyboard's appearing or typed text switches to the
 * search list, and the bar's cancel button returns to the list left before.
 * shouldNotProcessKeyboradNotification_ marks search mode from the keyboard's first appearance
 * until that cancel, so keyboard notifications in between change nothing.
 */
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"

#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

// Passes the search bar's events on to the screen. It holds the screen weakly because the screen
// holds this object, and a strong pointer back would keep both alive; once the screen is gone, an
// event does nothing.
class QVAtPersonsRootViewController::SearchBarAnswer : public ui::SearchBarDelegate {
 public:
  // Needs a screen already owned by a shared_ptr, as shared_from_this fails otherwise; hence it is
  // created in viewDidLoad and not in the screen's constructor.
  explicit SearchBarAnswer(QVAtPersonsRootViewController& screen)
      : screen_(std::static_pointer_cast<QVAtPersonsRootViewController>(screen.shared_from_this())) {}
  void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override {
    if (auto s = screen_.lock()) s->searchBarTextDidChange(text);
  }
  void searchBarSearchButtonClicked(ui::SearchBar&) override {
    if (auto s = screen_.lock()) s->searchBarSearchButtonClicked();
  }
  void searchBarCancelButtonClicked(ui::SearchBar&) override {
    if (auto s = screen_.lock()) s->searchBarCancelButtonClicked();
  }

 private:
  std::weak_ptr<QVAtPersonsRootViewController> screen_;
};

QVAtPersonsRootViewController::QVAtPersonsRootViewController() = default;
QVAtPersonsRootViewController::~QVAtPersonsRootViewController() = default;

double QVAtPersonsRootViewController::screenHeight() const { return ui::Screen::main().bounds().height(); }

void QVAtPersonsRootViewController::initWithTickedPersonsItemDelegate(
    std::shared_ptr<QVTickedPersonsItem> set, const std::shared_ptr<QVAtPersonsRootViewControllerDelegate>& delegate) {
  tickedPersonsItem_ = std::move(set);
  delegate_ = delegate;
  segmentedItemsArray_ = {"Ruxi"};
  // The screen's view runs under the navigation bar: the panel starts at its
  // bottom and the lists below the panel.
  const double top = kNavigationBarBottom + (tabHidden() ? kBarHeight : 89);
  // The order matters: tamselViewController and the initial tab expect the plain list at 0, and
  // searchViewControllerIndex finds the search list only in last place. There is one segment title
  // for the two lists, so the search list has none.
  std::vector<std::shared_ptr<QVRXBaseViewController>> lists = {std::make_shared<QVAtTamselPersonsViewController>(),
                                                                std::make_shared<QVAtPersonsSearchViewController>()};
  // The lists fill the rest of the screen below top. The offset uses the same panel heights as
  // viewDidLoad and animateExitSearchMode, so a change to one of them has to be made in all three.
  initWithViewControllers(lists, top, screenHeight() - top, kDefaultChildMask);
  setInitialTabIndex(0);
  setDefaultTableContentInset({});
}

// Null when the last child is not a search list, which is why callers test the result before using
// it.
std::shared_ptr<QVAtPersonsSearchViewController> QVAtPersonsRootViewController::searchViewController() const {
  size_t index = searchViewControllerIndex();
  if (index == kNotFound) return nullptr;
  return std::dynamic_pointer_cast<QVAtPersonsSearchViewController>(viewControllerForIndex(static_cast<long>(index)));
}

// An index counts as last when the one after it is invalid. With the two lists set up here, 0 is
// passed over because 1 is valid, and 1 is returned; a search list in any other place gives
// kNotFound.
size_t QVAtPersonsRootViewController::searchViewControllerIndex() const {
  for (long i = 0; isValidIndex(i); ++i) {
    if (!isValidIndex(i + 1) && std::dynamic_pointer_cast<QVAtPersonsSearchViewController>(viewControllerForIndex(i)))
      return static_cast<size_t>(i);
  }
  return kNotFound;
}

std::shared_ptr<QVAtTamselPersonsViewController> QVAtPersonsRootViewController::tamselViewController() const {
  return std::dynamic_pointer_cast<QVAtTamselPersonsViewController>(viewControllerForIndex(0));
}

// ---- The view ------------------------------------------------------------------------------------

void QVAtPersonsRootViewController::viewDidLoad() {
  // Has to come before the base class's viewDidLoad: childViewControllerViewWillLoad reads the set
  // without a null check. A screen opened without a set starts with an empty one.
  if (!tickedPersonsItem_) tickedPersonsItem_ = std::make_shared<QVTickedPersonsItem>();
  QVRXRootViewController::viewDidLoad();
  const double width = view()->bounds().width();
  searchPanel_ = std::make_shared<ui::View>(ui::Rect{0, kNavigationBarBottom, width, tabHidden() ? kBarHeight : 89});
  searchPanel_->setBackgroundColor(ui::Color::whiteColor());
  searchPanel_->setClipsToBounds(true);
  // The bar's frame is relative to the panel, so moving the panel moves the bar with it; the
  // search mode animations count on this.
  searchBar_ = std::make_shared<QVSearchBar>(ui::Rect{0, 0, ui::Screen::main().bounds().width(), kBarHeight});
  searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
  searchBar_->setPlaceholder("搜索人");
  searchBar_->setTextFieldBackgroundColor(UIColorRUXI::ruxiTextFieldBackgroundColor());
  searchBarAnswer_ = std::make_shared<SearchBarAnswer>(*this);
  searchBar_->setDelegate(searchBarAnswer_);
  searchPanel_->addSubview(searchBar_);
  view()->addSubview(searchPanel_);
  addAlwaysOnTopView(searchPanel_);
  updateAndShowConfirmButton();
}

void QVAtPersonsRootViewController::viewWillAppear(bool animated) {
  QVRXRootViewController::viewWillAppear(animated);
  // Only the first appearance selects the initial tab. Coming back from another screen keeps the
  // list the user was on.
  if (firstAppearance_) {
    firstAppearance_ = false;
    setCurrentViewControllerIndex(initialTabIndex());
  }
}

void QVAtPersonsRootViewController::addViewAppearNotification() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  keyboardShowToken_ =
      center.observe(ui::kKeyboardWillShowNotification, this, &QVAtPersonsRootViewController::keyboardWillShow);
  keyboardHideToken_ =
      center.observe(ui::kKeyboardWillHideNotification, this, &QVAtPersonsRootViewController::keyboardWillHide);
}

void QVAtPersonsRootViewController::removeViewAppearNotification() {
  // Replacing the tokens with empty ones ends the two observations begun in
  // addViewAppearNotification.
  keyboardShowToken_ = {};
  keyboardHideToken_ = {};
}

void QVAtPersonsRootViewController::setCurrentViewControllerIndex(long index) {
  QVRXRootViewController::setCurrentViewControllerIndex(index);
}

void QVAtPersonsRootViewController::viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                   const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersWillTransitFrom(from, to);
  // The people of the list being left are the ones every other list shows.
  if (auto left = std::dynamic_pointer_cast<QVPersonsTickListViewController>(from)) {
    // Entries are added or replaced by id and none is taken out. The pointers are copied, not the
    // people, so after this the lists refer to the same objects.
    for (long i = 0; isValidIndex(i); ++i) {
      auto other = std::dynamic_pointer_cast<QVPersonsTickListViewController>(viewControllerForIndex(i));
      if (!other || other == left) continue;
      for (const auto& [id, person] : left->cachedPersonTickItems()) other->cachedPersonTickItems()[id] = person;
    }
  }
  // Runs for any kind of list being left, so the count in the button is refreshed on each switch.
  updateAndShowConfirmButton();
}

void QVAtPersonsRootViewController::childViewControllerViewWillLoad(
    const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {
  QVRXRootViewController::childViewControllerViewWillLoad(child, index);
  auto self = std::static_pointer_cast<QVAtPersonsRootViewController>(shared_from_this());
  // The child may be of either kind, so each cast is tried on its own and a failed one is skipped.
  if (auto list = std::dynamic_pointer_cast<QVAtPersonsViewController>(child)) list->setDelegate(self);
  if (auto search = std::dynamic_pointer_cast<QVAtPersonsSearchViewController>(child)) search->setDelegate(self);
  // Keeps the navigation items with this screen, where updateAndShowConfirmButton sets the done
  // button.
  child->setShouldNotOverrideParentNavigationItems(true);
  if (auto list = std::dynamic_pointer_cast<QVPersonsTickListViewController>(child)) {
    // The picked people show ticked, with the very objects the set holds.
    for (const auto& [id, person] : tickedPersonsItem_->rawDictionary()) list->cachedPersonTickItems()[id] = person;
  }
}

// ---- Done and close ------------------------------------------------------------------------------

void QVAtPersonsRootViewController::updateAndShowConfirmButton() {
  const size_t count = tickedPersonsItem_ ? tickedPersonsItem_->count() : 0;
  // No one picked gives the bare word, three people give "完成(3)". The button is made anew on each
  // call, so this must run again whenever the count may have changed.
  const std::string title =
      count == 0 ? std::string("完成") : fnd::format("%@(%ld)", std::string("完成"), static_cast<long>(count));
  setRightBarButtonItem(
      std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain, nullptr, "doneButtonPressed:",
                                          fnd::guard(this, [](QVAtPersonsRootViewController& self,
                                                              const fnd::ObjectRef&) { self.doneButtonPressed(); })),
      false);
}

void QVAtPersonsRootViewController::doneButtonPressed() {
  fnd::assertMainThread();
  // Holds the screen until the method ends, as the delegate or the closing below may release the
  // last other reference to it.
  auto self = std::static_pointer_cast<QVAtPersonsRootViewController>(shared_from_this());
  // The delegate gets the picked people before the recent ones are saved and before the screen
  // closes.
  if (auto d = delegate()) d->atPersonsRootViewControllerDidSelectPersonItems(this, tickedPersonsItem_->orderedItems());
  for (long i = 0; isValidIndex(i); ++i) {
    if (auto list = std::dynamic_pointer_cast<QVAtPersonsViewController>(viewControllerForIndex(i)))
      list->saveRecentAtFriends();
  }
  // A pushed screen is popped from its navigation controller; otherwise it was presented and is
  // dismissed.
  if (isPush_) {
    if (auto navigation = navigationController()) navigation->popViewController(true);
  } else {
    dismissViewController(true);
  }
}

void QVAtPersonsRootViewController::cancelButtonPressed(const fnd::ObjectRef& sender) {
  // Keeps the screen alive through the base class's handling, so the delegate can still be told
  // afterwards.
  auto self = std::static_pointer_cast<QVAtPersonsRootViewController>(shared_from_this());
  QVRXRootViewController::cancelButtonPressed(sender);
  if (auto d = delegate()) d->atPersonsRootViewControllerDidCancel(this);
}

// ---- Search mode ---------------------------------------------------------------------------------

void QVAtPersonsRootViewController::enterSearchChild() {
  const size_t index = searchViewControllerIndex();
  // Leaving early when the search list already shows protects the remembered index. Coming from
  // list 0 stores 0; a second call, from typing after the keyboard came up, would otherwise store
  // the search list's own index, and cancel would lead back to the search.
  if (index == kNotFound || currentViewControllerIndex() == static_cast<long>(index)) return;
  previousChildViewControllerIndex_ = static_cast<size_t>(currentViewControllerIndex());
  setCurrentViewControllerIndex(static_cast<long>(index));
}

void QVAtPersonsRootViewController::keyboardWillShow(const fnd::Notification& n) {
  // Keyboard notifications reach every observer, so those arriving while this view is in no window
  // are ignored. The flag also drops a repeated showing in search mode, when the layout is already
  // in place.
  if (!view()->window() || shouldNotProcessKeyboradNotification_) return;
  enterSearchChild();
  shouldNotProcessKeyboradNotification_ = true;
  const double duration = n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  searchBar_->setShowsCancelButton(true, true);
  searchBar_->setButtonTitle("完成");
  auto bar = searchBar_;
  auto panel = searchPanel_;
  auto container = containerView();
  const double height = screenHeight();
  // The block captures the views themselves and a height read beforehand, so it does not need the
  // screen object.
  ui::View::animate(duration, 0, ui::AnimationOption::CurveLinear, [bar, panel, container, height] {
    // With the navigation bar gone the bar moves below the status bar, the
    // lists right under it.
    UIViewTools::setTop(*panel, 0);
    UIViewTools::setTop(*bar, 20);
    UIViewTools::setHeight(*panel, 66);
    if (container) {
      // With the panel's top at 0, the bar's bottom is also its position in the screen's view. For
      // a bar of height h the container starts at 20 + h and is height - 20 - h tall, ending
      // exactly at the screen's bottom.
      UIViewTools::setTop(*container, UIViewTools::bottom(*bar));
      UIViewTools::setHeight(*container, height - 20 - UIViewTools::height(*bar));
    }
  });
}

void QVAtPersonsRootViewController::keyboardWillHide(const fnd::Notification& n) {
  // While the flag is set, a hiding keyboard leaves search mode as it is, so results can be
  // scrolled without it. The cancel button clears the flag first, and only then does the hiding
  // restore the layout.
  if (!view()->window() || shouldNotProcessKeyboradNotification_) return;
  if (auto search = searchViewController()) search->cancelSearch();
  animateExitSearchMode(n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue());
}

void QVAtPersonsRootViewController::animateExitSearchMode(double duration) {
  auto panel = searchPanel_;
  auto bar = searchBar_;
  auto container = containerView();
  // Set at once and not animated, so the container's new top, taken from the panel's bottom inside
  // the animation, already counts the full panel height.
  UIViewTools::setHeight(*panel, tabHidden() ? kBarHeight : 89);
  ui::View::animate(
      duration, 0, ui::AnimationOption::CurveLinear,
      [panel, bar, container] {
        UIViewTools::setTop(*panel, kNavigationBarBottom);
        UIViewTools::setTop(*bar, 0);
        if (container) UIViewTools::setTop(*container, UIViewTools::bottom(*panel));
      },
      fnd::guard(this, [](QVAtPersonsRootViewController& self, bool) {
        // The container is shortened only after the slide. Doing it at the start would lift its
        // bottom edge off the screen's bottom while it is still moving down.
        if (auto container = self.containerView())
          UIViewTools::setHeight(*container, self.screenHeight() - UIViewTools::bottom(*self.searchPanel_));
      }));
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  searchBar_->setShowsCancelButton(false, true);
}

void QVAtPersonsRootViewController::searchBarCancelButtonClicked() {
  // Must precede resignFirstResponder, or keyboardWillHide would ignore the notification and the
  // search layout would stay.
  shouldNotProcessKeyboradNotification_ = false;
  searchBar_->setText("");
  if (searchBar_->isFirstResponder()) {
    // The keyboard's going leaves search mode.
    searchBar_->resignFirstResponder();
  } else {
    // With the keyboard already gone, for example after the results were dragged, no hide
    // notification will come, so the layout is restored from here with a duration of its own.
    animateExitSearchMode(0.25);
  }
  // Repeated here because keyboardWillHide cancels the search only when there was a keyboard to
  // hide.
  if (auto search = searchViewController()) search->cancelSearch();
  setCurrentViewControllerIndex(static_cast<long>(previousChildViewControllerIndex_));
  updateAndShowConfirmButton();
  // What was ticked in the results shows in the lists.
  if (auto current = std::dynamic_pointer_cast<QVPersonsTickListViewController>(currentChildViewController()))
    current->tableView()->reloadData();
}

void QVAtPersonsRootViewController::searchBarTextDidChange(const std::string& text) {
  auto search = searchViewController();
  if (!search) return;
  // An emptied field stops a pending search and drops the reply of a running one.
  search->searchTextChanged(text);
  // Text of blanks alone is passed on above but does not open the search list: "  " stays on the
  // current list, "an" switches.
  if (fnd::trimWhitespaceAndNewlines(text).empty()) return;
  enterSearchChild();
}

void QVAtPersonsRootViewController::searchBarSearchButtonClicked() {
  const std::string text = searchBar_->text();
  // Blanks alone bring the alert and clear the field. A truly empty text skips this branch and
  // reaches searchTextChanged as "".
  if (!text.empty() && fnd::trimWhitespaceAndNewlines(text).empty()) {
    UIAlertViewRUXI::postAlertWithMessage("请输入要搜索的关键字");
    searchBar_->setText("");
    return;
  }
  if (auto search = searchViewController()) search->searchTextChanged(text);
}

void QVAtPersonsRootViewController::atPersonsSearchViewControllerTableViewDragged() {
  // The flag is still set here, so the keyboard goes while the results and the search layout
  // remain.
  searchBar_->resignFirstResponder();
  // A search bar that loses focus normally disables its cancel button; enabling it again keeps the
  // way out of search mode open.
  searchBar_->setButtonEnabled(true);
}

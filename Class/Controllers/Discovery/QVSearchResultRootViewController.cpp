/*
 * Spreads one keyword over two result pages and gathers their titles back into the tab strip.
 * searchWithKeyword loads each page that has not been displayed yet and then passes it the
 * keyword; a tab change passes the same keyword again to the page that arrives. In the other
 * direction, a page reports its new title and the pager swaps in that one tab.
 * currentSearchKeyword_ is the shared state: it holds the last keyword that was not blank.
 */
#include "Class/Controllers/Discovery/QVSearchResultRootViewController.h"

#include "Class/Controllers/Discovery/QVSearchPersonsResultViewController.h"
#include "Class/Controllers/Discovery/QVSearchTagsResultViewController.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Platform/Foundation/Localization.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

namespace {
// The two segments, referenced so that a static link keeps them.
[[maybe_unused]] std::shared_ptr<QVRXBaseViewController> searchResultLinkedPage(int which) {
  if (which == 0) return std::make_shared<QVSearchPersonsResultViewController>();
  return std::make_shared<QVSearchTagsResultViewController>();
}
}  // namespace

QVSearchResultRootViewController::QVSearchResultRootViewController() = default;

QVSearchResultRootViewController::~QVSearchResultRootViewController() = default;

void QVSearchResultRootViewController::viewDidLoad() {
  // The pages are made only while there are none, so another viewDidLoad keeps the existing ones
  // and their results.
  if (viewControllerForIndex(0) == nullptr) {
    initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(
        {std::string(QVSearchPersonsResultViewController::staticClassName()),
         std::string(QVSearchTagsResultViewController::staticClassName())},
        64, 44, kViewPagerOption, {fnd::localizedString("用户"), fnd::localizedString("频道")});
    setHideNavigationBarHairLine(true);
    searchPersonsViewController_ = viewControllerForIndex(0);
  }
  QVRXPagerRootViewController::viewDidLoad();
  revertToPersonsViewController();
}

void QVSearchResultRootViewController::revertToPersonsViewController() {
  const size_t index = indexOfViewController(searchPersonsViewController_);
  // The initial index covers a pager whose container does not exist yet; once it does, the line
  // below also moves the pager itself. Neither happens when the people page is not among the
  // children.
  if (index != kNotFound) setInitialTabIndex(static_cast<long>(index));
  if (index != kNotFound && containerView()) setCurrentViewControllerIndex(static_cast<long>(index));
}

void QVSearchResultRootViewController::childViewControllerViewWillLoad(
    const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {
  QVRXPagerRootViewController::childViewControllerViewWillLoad(child, index);
  child->setShouldNotOverrideParentNavigationItems(true);
  if (std::dynamic_pointer_cast<QVSearchPersonsResultViewController>(child)) searchPersonsViewController_ = child;
  if (auto people = std::dynamic_pointer_cast<QVSearchPersonsResultViewController>(child))
    people->setSearchBar(searchBar());
  else if (auto tags = std::dynamic_pointer_cast<QVSearchTagsResultViewController>(child))
    tags->setSearchBar(searchBar());
}

void QVSearchResultRootViewController::searchWithKeyword(const std::optional<std::string>& keyword) {
  // A null or blank keyword leaves the last one in place, and the loop below still passes that on.
  // " cat " is stored as "cat".
  if (keyword && !NSStringTools::trim(*keyword).empty()) currentSearchKeyword_ = NSStringTools::trim(*keyword);
  // Make sure the view (and so the segments) exists before searching.
  view();
  for (long i = 0; isValidIndex(i); ++i) {
    auto segment = viewControllerForIndex(i);
    if (!segment) continue;
    // A page that was never displayed is loaded by hand, between the same two callbacks, because
    // both pages search at once and not only the visible one. The will-load step comes first, as
    // it hands over the search bar. Clearing the flag keeps the next search from repeating this.
    if (segment->isFirstDisplay()) {
      childViewControllerViewWillLoad(segment, static_cast<size_t>(i));
      segment->view();
      childViewControllerViewDidLoad(segment, static_cast<size_t>(i));
      segment->setFirstDisplay(false);
    }
    if (auto* searching = dynamic_cast<UISearchBarSearchingProtocol*>(segment.get()))
      searching->searchWithKeyword(currentSearchKeyword_);
  }
}

void QVSearchResultRootViewController::viewControllersDidTransitFrom(
    const std::shared_ptr<QVRXBaseViewController>& from, const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXPagerRootViewController::viewControllersDidTransitFrom(from, to);
  // The people page answers a keyword it already has with a title report and no request. If its
  // last search failed, it has forgotten the keyword, so coming back to it sends the request
  // again.
  if (auto* searching = dynamic_cast<UISearchBarSearchingProtocol*>(to.get()))
    searching->searchWithKeyword(currentSearchKeyword_);
}

void QVSearchResultRootViewController::updateSearchResultRootViewControllerSegmentedTitleCaller(
    const std::string& title, const std::shared_ptr<ui::ViewController>& caller) {
  auto pager = viewPager();
  if (!pager) return;
  const size_t index = indexOfViewController(caller);
  // Works on a copy of the titles and sets them all at once. With {"用户", "频道"} and "12用户" from
  // page 0, the result is {"12用户", "频道"}.
  std::vector<std::string> titles = pager->tabItems();
  std::vector<std::string> updated;
  for (size_t i = 0; i < titles.size(); ++i) {
    // A title stands at the position of the first title equal to it.
    size_t position = i;
    for (size_t j = 0; j < i; ++j) {
      if (titles[j] == titles[i]) {
        position = j;
        break;
      }
    }
    updated.push_back(position == index ? title : titles[i]);
  }
  pager->resetTabItems(updated);
}

void QVSearchResultRootViewController::tableViewWillScrollViewController(ui::ScrollView& scrollView,
                                                                         const std::shared_ptr<ui::ViewController>&) {
  // Passes the drag on with this pager as the page, not the segment that was dragged.
  QVRootTableViewScrolling::tellParentWillScroll(scrollView,
                                                 std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}

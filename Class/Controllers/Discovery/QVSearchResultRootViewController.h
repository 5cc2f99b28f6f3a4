// QVSearchResultRootViewController: the search screen's results, a pager of
// two segments that search for the same keyword at the same time: people
// ("用户", QVSearchPersonsResultViewController) and channels ("频道",
// QVSearchTagsResultViewController). Each segment's title is its count of hits
// before its label ("12用户", "99+频道"); the bare label before its first reply.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Discovery/QVRootTableViewScrolling.h"
#include "Class/Controllers/Discovery/QVSearchResultRootResetSegmentedTitleProtocol.h"
#include "Class/Controllers/Discovery/UISearchBarSearchingProtocol.h"
#include "Class/Controllers/RUXI-Common/QVRXPagerRootViewController.h"

class QVSearchBar;

class QVSearchResultRootViewController : public QVRXPagerRootViewController,
                                         public UISearchBarSearchingProtocol,
                                         public QVRootTableViewScrolling,
                                         public QVSearchResultRootResetSegmentedTitleProtocol {
 public:
  static constexpr unsigned kViewPagerOption = 0x300001;

  QVSearchResultRootViewController();
  ~QVSearchResultRootViewController() override;
  RUXI_CLASS(QVSearchResultRootViewController, QVRXPagerRootViewController)

  const std::optional<std::string>& currentSearchKeyword() const { return currentSearchKeyword_; }
  std::shared_ptr<QVRXBaseViewController> searchPersonsViewController() const { return searchPersonsViewController_; }
  std::shared_ptr<QVSearchBar> searchBar() const { return searchBar_.lock(); }
  void setSearchBar(const std::shared_ptr<QVSearchBar>& bar) { searchBar_ = bar; }

  void searchWithKeyword(const std::optional<std::string>& keyword) override;
  void updateSearchResultRootViewControllerSegmentedTitleCaller(
      const std::string& title, const std::shared_ptr<ui::ViewController>& caller) override;
  void revertToPersonsViewController();
  void tableViewWillScrollViewController(ui::ScrollView& scrollView,
                                         const std::shared_ptr<ui::ViewController>& viewController) override;
  void tableViewDidScrollViewController(ui::ScrollView&, const std::shared_ptr<ui::ViewController>&) override {}

  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;
  void viewDidLoad() override;

 private:
  std::optional<std::string> currentSearchKeyword_;
  std::shared_ptr<QVRXBaseViewController> searchPersonsViewController_;
  std::weak_ptr<QVSearchBar> searchBar_;
};

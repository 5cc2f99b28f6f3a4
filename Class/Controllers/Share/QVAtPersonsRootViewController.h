// QVAtPersonsRootViewController: the mention picker. Under a search bar it
// shows the people the signed-in user follows, headed by the people last
// mentioned; typing in the bar (or the keyboard coming up for it) switches to
// the server's search of people, the navigation bar giving way to the bar's
// "完成". Rows tick and untick in the caller's picked set in place, up to the
// server's limit; "完成" in the navigation bar hands the picked people back
// in picking order, remembers them as recent mentions and closes the picker
// (popped when pushed, else dismissed). Closing a presented picker with
// "关闭" tells the delegate it was cancelled.
//
// Made with std::make_shared, then initWithTickedPersonsItemDelegate. Main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewControllerDelegate.h"
#include "Class/Controllers/Share/QVAtPersonsViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVSearchBar;
class QVTickedPersonsItem;

class QVAtPersonsRootViewController : public QVRXRootViewController,
                                      public QVAtPersonsViewControllerDelegate,
                                      public QVAtPersonsSearchViewControllerDelegate {
 public:
  static constexpr double kBarHeight = 42;
  // Status bar and navigation bar.
  static constexpr double kNavigationBarBottom = 64;
  QVAtPersonsRootViewController();
  ~QVAtPersonsRootViewController() override;
  RUXI_CLASS(QVAtPersonsRootViewController, QVRXRootViewController)

  // The picker over the set (a new empty one at view load when nil).
  void initWithTickedPersonsItemDelegate(std::shared_ptr<QVTickedPersonsItem> set,
                                         const std::shared_ptr<QVAtPersonsRootViewControllerDelegate>& delegate);

  std::shared_ptr<QVAtPersonsRootViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVAtPersonsRootViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<QVTickedPersonsItem>& tickedPersonsItem() const { return tickedPersonsItem_; }
  bool isPush() const { return isPush_; }
  void setIsPush(bool push) { isPush_ = push; }
  const std::vector<std::string>& segmentedItemsArray() const { return segmentedItemsArray_; }
  bool tabHidden() const { return segmentedItemsArray_.size() == 1; }
  const std::shared_ptr<ui::View>& searchPanel() const { return searchPanel_; }
  const std::shared_ptr<QVSearchBar>& searchBar() const { return searchBar_; }
  std::shared_ptr<QVAtPersonsSearchViewController> searchViewController() const;
  size_t searchViewControllerIndex() const;
  std::shared_ptr<QVAtTamselPersonsViewController> tamselViewController() const;
  bool inSearchMode() const { return shouldNotProcessKeyboradNotification_; }

  void updateAndShowConfirmButton();
  void doneButtonPressed();

  // ---- Screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void addViewAppearNotification() override;
  void removeViewAppearNotification() override;
  void cancelButtonPressed(const fnd::ObjectRef& sender) override;
  bool isExtendedLayout() const override { return false; }
  void setCurrentViewControllerIndex(long index) override;
  void viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                      const std::shared_ptr<QVRXBaseViewController>& to) override;
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;

  // ---- The lists ----
  std::shared_ptr<QVTickedPersonsItem> tickedPersonsItemForAtPersonsViewController(
      QVAtPersonsViewController&) override {
    return tickedPersonsItem_;
  }
  void selectedPersonItemDidChangeWithAtPersonsViewController(QVAtPersonsViewController&) override {
    updateAndShowConfirmButton();
  }
  std::shared_ptr<QVTickedPersonsItem> tickedPersonsItemForAtPersonsSearchViewController(
      QVAtPersonsSearchViewController&) override {
    return tickedPersonsItem_;
  }
  void atPersonsSearchViewControllerTableViewDragged() override;

  // ---- The search bar ----
  void searchBarTextDidChange(const std::string& text);
  void searchBarSearchButtonClicked();
  void searchBarCancelButtonClicked();
  void keyboardWillShow(const fnd::Notification& n);
  void keyboardWillHide(const fnd::Notification& n);
  void animateExitSearchMode(double duration);

 private:
  class SearchBarAnswer;
  void enterSearchChild();
  double screenHeight() const;

  std::weak_ptr<QVAtPersonsRootViewControllerDelegate> delegate_;
  std::shared_ptr<QVTickedPersonsItem> tickedPersonsItem_;
  bool isPush_ = false;
  std::vector<std::string> segmentedItemsArray_;
  std::shared_ptr<ui::View> searchPanel_;
  std::shared_ptr<QVSearchBar> searchBar_;
  std::shared_ptr<SearchBarAnswer> searchBarAnswer_;
  size_t previousChildViewControllerIndex_ = 0;
  bool shouldNotProcessKeyboradNotification_ = false;
  bool firstAppearance_ = true;
  fnd::NotificationCenter::Token keyboardShowToken_;
  fnd::NotificationCenter::Token keyboardHideToken_;
};

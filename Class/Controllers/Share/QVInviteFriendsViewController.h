// QVInviteFriendsViewController: the base of the find-and-invite-friends lists
// of one network (phone contacts 256, microblog 2, QQ 4, WeChat 64). Under a
// floating search panel it shows the network's people who are members, split
// into "待关注好友" (not followed yet) and "已关注的好友" (followed), and the
// people who can be invited, as rows the user ticks. It searches locally among
// the loaded members (and, where a network has one, on the server), reports
// the number of picked people to its container and starts the invitation when
// the container asks. Without a binding to the network it shows a bind tip.
//
// A subclass fills the three request slots when first shown and says what a
// tick means and how an invitation goes out.
//
// Members come 5000 a page; a reply with more pages loads the remaining pages
// by cursor before the list is completed (internalPersonRequestDidProcessed),
// so the sections after the members are always built.
//
// Typing waits 1.0 s (a one-shot main-loop timer, cancelled by the next
// keystroke) and then searches the text as typed; the search button searches
// the trimmed text at once.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Class/Controllers/Profile/QVPersonsViewController.h"
#include "Class/Controllers/Share/QVShareViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace ui {
class View;
}
class FWTableEmptyCellItem;
class FWTablePlaceholderCellItem;
class QVExternalPersonCellItem;
class QVExternalPersonItem;
class QVGroupTableHeaderCellItem;
class QVHorizontalSeparator;
class QVInternalUnreadItem;
class QVInviteFriendsViewController;
class QVPersonTickCellItem;
class QVPersonTickItem;
class QVRelationItem;
class QVSearchBar;
class QVSearchingCellItem;
class QVTipCellItem;
class WSQVBaseRequestModel;
class WSQVExternalPersonsRequestModel;
class WSQVRecommendInternalUnreadRequestModel;
class WSQVSearchExternalPersonsRequestModel;

// The container of the invite lists; every operation is optional.
class QVInviteFriendsViewControllerDelegate {
 public:
  using UnreadItems = std::vector<std::shared_ptr<QVInternalUnreadItem>>;
  virtual ~QVInviteFriendsViewControllerDelegate() = default;
  virtual void selectedExternalPersonCountChangedFromViewController(size_t count, QVInviteFriendsViewController& list) {
  }
  virtual void animateExitSearchModeAnimationOptions(double duration, uint64_t options) {}
  virtual void animateIntoSearchModeAnimationOptions(double duration, uint64_t options) {}
  // Whether the container answers unreadInternalItemsForPlatform.
  virtual bool answersUnreadInternalItems() const { return false; }
  virtual std::optional<UnreadItems> unreadInternalItemsForPlatform(unsigned platform) { return std::nullopt; }
  virtual void oneMessageReadWithPlatform(unsigned platform) {}
};

class QVInviteFriendsViewController : public QVPersonsViewController, public QVShareViewControllerDelegate {
 public:
  static constexpr double kSearchPanelHeight = 50;
  static constexpr double kSearchBarHeight = 42;
  static constexpr double kSearchDelay = 1.0;
  // 64 for the navigation bar plus the search panel.
  static constexpr double kDefaultTopInset = 114;

  QVInviteFriendsViewController();
  ~QVInviteFriendsViewController() override;
  RUXI_CLASS(QVInviteFriendsViewController, QVPersonsViewController)

  // ---- Fields ------------------------------------------------------------------------------
  unsigned platform() const { return platform_; }
  void setPlatform(unsigned p) { platform_ = p; }
  std::shared_ptr<QVInviteFriendsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVInviteFriendsViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<fnd::Array>& personDataSource() const { return personDataSource_; }
  const std::shared_ptr<fnd::Array>& searchDataSource() const { return searchDataSource_; }
  bool showingSearchResults() const { return dataSource() == searchDataSource_; }
  const std::vector<std::shared_ptr<QVPersonCellItem>>& notYetFollowedPersons() const { return notYetFollowedPersons_; }
  const std::vector<std::shared_ptr<QVPersonCellItem>>& alreadyFollowedPersons() const {
    return alreadyFollowedPersons_;
  }
  // The people picked for a social-network invitation, by person id, in picking order.
  using PickedRows = std::vector<std::pair<std::string, std::shared_ptr<QVPersonTickCellItem>>>;
  const PickedRows& selectedInvitePersons() const { return selectedInvitePersons_; }
  const std::shared_ptr<WSQVRelationsRequestModel>& internalPersonRequestModel() const {
    return internalPersonRequestModel_;
  }
  void setInternalPersonRequestModel(std::shared_ptr<WSQVRelationsRequestModel> m);
  const std::shared_ptr<WSQVExternalPersonsRequestModel>& externalPersonRequestModel() const {
    return externalPersonRequestModel_;
  }
  void setExternalPersonRequestModel(std::shared_ptr<WSQVExternalPersonsRequestModel> m);
  const std::shared_ptr<WSQVSearchExternalPersonsRequestModel>& searchRequestModel() const {
    return searchRequestModel_;
  }
  void setSearchRequestModel(std::shared_ptr<WSQVSearchExternalPersonsRequestModel> m);
  const std::shared_ptr<WSQVRecommendInternalUnreadRequestModel>& internalUnreadRequestModel() const {
    return internalUnreadRequestModel_;
  }
  void setInternalUnreadRequestModel(std::shared_ptr<WSQVRecommendInternalUnreadRequestModel> m) {
    internalUnreadRequestModel_ = std::move(m);
  }
  bool internalRequestHasAlreayGetResult() const { return internalRequestHasAlreayGetResult_; }
  void setInternalRequestHasAlreayGetResult(bool v) { internalRequestHasAlreayGetResult_ = v; }
  // Every member of the members reply, all pages, in reply order.
  const std::vector<std::shared_ptr<QVRelationItem>>& memberRelations() const { return memberRelations_; }
  bool isSearching() const { return isSearching_; }
  const std::string& searchKeyword() const { return searchKeyword_; }
  bool autoSearchPending() const { return autoSearchTimer_ && autoSearchTimer_->isValid(); }
  bool shouldDoKeyboardAnimate() const { return shouldDoKeyboardAnimate_; }
  void setShouldDoKeyboardAnimate(bool v) { shouldDoKeyboardAnimate_ = v; }
  const std::shared_ptr<ui::View>& searchPanel() const { return searchPanel_; }
  const std::shared_ptr<QVSearchBar>& searchBar() const { return searchBar_; }

  // ---- Fixed rows (made once, the same object each time) -------------------------------------
  const std::shared_ptr<FWTablePlaceholderCellItem>& topSpacerCellItem();
  const std::shared_ptr<QVGroupTableHeaderCellItem>& newlyJoinedHeaderCellItem();
  const std::shared_ptr<QVGroupTableHeaderCellItem>& invitableHeaderCellItem();
  const std::shared_ptr<QVGroupTableHeaderCellItem>& notYetFollowedHeaderCellItem();
  const std::shared_ptr<QVGroupTableHeaderCellItem>& alreadyFollowedHeaderCellItem();
  const std::shared_ptr<QVSearchingCellItem>& searchingCellItem();
  const std::shared_ptr<QVTipCellItem>& bindCellItem();
  const std::shared_ptr<FWTableEmptyCellItem>& noFriendsCellItem();

  // ---- Operations subclasses override ---------------------------------------------------------
  virtual bool startLoadingRequestModel();
  virtual void internalPersonRequestDidProcessed(const std::shared_ptr<WSQVRelationsRequestModel>& model);
  virtual void processExternalPersonRequestDidGetResult(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                                        const fnd::Value& results) {}
  virtual bool shouldSkipThisPersonItemFromRelationItem(const std::shared_ptr<QVRelationItem>& relation) {
    return false;
  }
  // Local search among the loaded members (base version: members only).
  virtual void filterLocalFriendsDataWithKeywordCompletion(const std::string& keyword, std::function<void()> done);
  virtual void autoSearchTimerFired(const std::string& text) {}
  virtual void tableViewDidSelectCellItem(const std::shared_ptr<FWTableCellItem>& item) {}
  virtual void bindCallback() {}
  virtual void bindToCurrentPlatform();
  virtual void displayBindCellItem(bool show);
  virtual void shareToSelectedPerson();
  virtual void updateInvitePersonCount();
  void shareFinishedSuccess() override;
  void shareFinishedFailure() override {}

  // ---- Other operations ----------------------------------------------------------------------------
  std::shared_ptr<QVPersonCellItem> personCellItemWithRequestModelRelationItem(
      const std::shared_ptr<WSQVRelationsRequestModel>& model,
      const std::shared_ptr<QVRelationItem>& relation) override;
  // While the last row is a tip, loading, load-more, placeholder or empty row
  // (and not the top spacer), removes it.
  void removePlaceHolderAndEmptyCellFromDataSource(fnd::Array& rows);
  // Ticks the row exactly when the person is picked.
  void tickExternalPersonCellItemByExternalPersonItem(const std::shared_ptr<QVPersonTickCellItem>& row,
                                                      const std::shared_ptr<QVPersonTickItem>& person);
  void addUnreadItemsIntoDataSource(fnd::Array& rows);
  // Shows the full list or the search results, and reloads.
  void showPersonDataSource();
  void showSearchDataSource();
  // A person row of the members reply for the local search (UI type 0, table width).
  std::shared_ptr<QVPersonCellItem> searchRowForRelation(const std::shared_ptr<QVRelationItem>& relation);
  // Whether a display name holds the keyword, neither lower-cased beforehand.
  static bool nameMatchesKeyword(const std::string& name, const std::string& lowerKeyword);
  // Picks (social lists): one entry per person id.
  void pickRow(const std::string& id, const std::shared_ptr<QVPersonTickCellItem>& row);
  std::shared_ptr<QVPersonTickCellItem> unpickId(const std::string& id);
  void clearPicks() { selectedInvitePersons_.clear(); }
  // The count the container hears.
  void reportPickCount(size_t count);

  // ---- The search bar ------------------------------------------------------------------------------
  void searchBarTextDidChange(const std::string& text);
  virtual void searchBarSearchButtonClicked();
  void searchBarCancelButtonClicked();
  void keyboardWillShow(const fnd::Notification& n);
  void keyboardWillHide(const fnd::Notification& n);
  void animateExitSearchModeAnimationOptions(double duration, uint64_t options);

  // ---- The screen ------------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void cancelAppRequests() override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
                                  const std::shared_ptr<FWTableCellItem>& item, const fnd::ObjectRef& control,
                                  uint32_t controlEvent, const fnd::Value& userInfo) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 protected:
  // The members reply, one page (Algorithms step 1).
  void processMembersReply(const std::shared_ptr<WSQVRelationsRequestModel>& model);
  void processSearchReply(const std::shared_ptr<WSQVSearchExternalPersonsRequestModel>& model);
  // The model the list created for itself, or nil.
  bool isOwnModel(const std::shared_ptr<WSBaseRequestModel>& caller) const;
  double tableWidth();
  void setFullListScrollEnabled(bool enabled);
  void enterSearchMode(double duration, uint64_t options);
  // The members request, first page, when the network is bound and it is not
  // running already; answers whether it started.
  bool loadMembersIfBound();
  bool startLoadingRequestModelCheck() const;
  // What a social network's friends-to-invite page does with the full list.
  struct ExternalPageRules {
    bool topSpacerUnlessPlaceholderFirst = false;  // else: only when the list is empty
    bool followedSectionOnce = false;              // else: every time the end is reached
    bool closingPlaceholderAlways = false;         // else: only when the list holds two rows or more
  };
  void processExternalFriendsPage(const std::shared_ptr<WSQVExternalPersonsRequestModel>& model,
                                  const ExternalPageRules& rules);
  // A tap on a friend row of a social network: tick or untick, pick or unpick.
  void toggleExternalPersonRow(const std::shared_ptr<FWTableCellItem>& item);
  std::shared_ptr<QVInviteFriendsViewController> self() {
    return std::static_pointer_cast<QVInviteFriendsViewController>(shared_from_this());
  }

 private:
  class SearchBarAnswer;
  unsigned platform_ = 0;
  std::weak_ptr<QVInviteFriendsViewControllerDelegate> delegate_;
  std::shared_ptr<fnd::Array> personDataSource_;
  std::shared_ptr<fnd::Array> searchDataSource_;
  std::vector<std::shared_ptr<QVPersonCellItem>> notYetFollowedPersons_;
  std::set<std::string> notYetFollowedSet_;
  std::vector<std::shared_ptr<QVPersonCellItem>> alreadyFollowedPersons_;
  std::set<std::string> alreadySet_;
  PickedRows selectedInvitePersons_;
  std::shared_ptr<WSQVRelationsRequestModel> internalPersonRequestModel_;
  std::shared_ptr<WSQVExternalPersonsRequestModel> externalPersonRequestModel_;
  std::shared_ptr<WSQVSearchExternalPersonsRequestModel> searchRequestModel_;
  std::shared_ptr<WSQVRecommendInternalUnreadRequestModel> internalUnreadRequestModel_;
  std::vector<std::shared_ptr<QVRelationItem>> memberRelations_;
  bool internalRequestHasAlreayGetResult_ = false;
  bool isSearching_ = false;
  std::string searchKeyword_;
  std::shared_ptr<fnd::Timer> autoSearchTimer_;
  bool shouldDoKeyboardAnimate_ = false;
  bool inSearchMode_ = false;
  ui::Point scrollPostion_;
  std::shared_ptr<ui::View> searchPanel_;
  std::shared_ptr<QVSearchBar> searchBar_;
  std::shared_ptr<QVHorizontalSeparator> horiSeparator_;
  std::shared_ptr<SearchBarAnswer> searchBarAnswer_;
  fnd::NotificationCenter::Token keyboardShowToken_;
  fnd::NotificationCenter::Token keyboardHideToken_;
  std::shared_ptr<FWTablePlaceholderCellItem> topSpacer_;
  std::shared_ptr<QVGroupTableHeaderCellItem> newlyJoinedHeader_;
  std::shared_ptr<QVGroupTableHeaderCellItem> invitableHeader_;
  std::shared_ptr<QVGroupTableHeaderCellItem> notYetFollowedHeader_;
  std::shared_ptr<QVGroupTableHeaderCellItem> alreadyFollowedHeader_;
  std::shared_ptr<QVSearchingCellItem> searchingCellItem_;
  std::shared_ptr<QVTipCellItem> bindCellItem_;
  std::shared_ptr<FWTableEmptyCellItem> noFriendsCellItem_;
  // Where the rows of the last friends-to-invite first page begin in the full
  // list (nil once the members rebuilt the list).
  std::optional<size_t> externalFirstPageStart_;
};

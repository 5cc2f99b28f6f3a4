// QVPersonsViewController: the list screen of people, base of every people
// list (followers, followings, the blacklist, likers of a post, search and
// recommendation lists, the new-post notice settings). It pages one person-list
// request model, one person row per entry, with optional preloaded groups on
// top; a row's relation button follows, unfollows or unblocks at once, and a
// row tap opens the person's profile.
//
// First page: the response cache's copy when one is stored (rows without
// buttons, a load-more row that never loads), then the network page, whose
// buttons fade in. A list marked shouldNotUseCachedData asks the network first.
//
// Row actions: the person's followed flag flips at the tap, the row shows a
// spinner in the button's place, the flag flips back when the service refuses;
// the user's own following count changes by one (never below 0) only when the
// service confirms. An action request runs to its end even after the list is
// left, so the shared person and the spinner always end in the service's state.
//
// Subclasses specialise the handling of a reply through the hooks below.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVFeedActionRequest;
class QVPersonCellItem;
class QVPersonItem;
class QVPersonsGroupItem;
class QVRelationItem;
class WSQVRelationsRequestModel;

class QVPersonsViewController : public QVListTableViewController {
 public:
  static constexpr const char* kDefaultPersonCellItemClass = "QVPersonCellItem";
  static constexpr double kPlaceholderExtraHeight = 50;

  QVPersonsViewController();
  ~QVPersonsViewController() override;
  RUXI_CLASS(QVPersonsViewController, QVListTableViewController)

  // ---- Creation and settings ---------------------------------------------------------------
  // initWithTitle:personItem:preloadPersonsGroup:requestModel:personCellItemClass:
  // (the row class by name; empty: QVPersonCellItem). The screen becomes the
  // model's delegate and the model's person id is the person's (or nil).
  void initWithTitlePersonItemPreloadPersonsGroupRequestModelPersonCellItemClass(
      const std::optional<std::string>& title, std::shared_ptr<QVPersonItem> person,
      std::shared_ptr<QVPersonsGroupItem> groups, std::shared_ptr<WSQVRelationsRequestModel> model,
      std::string personCellItemClass);
  void initWithTitlePersonItemPreloadPersonsGroupRequestModel(const std::optional<std::string>& title,
                                                              std::shared_ptr<QVPersonItem> person,
                                                              std::shared_ptr<QVPersonsGroupItem> groups,
                                                              std::shared_ptr<WSQVRelationsRequestModel> model) {
    initWithTitlePersonItemPreloadPersonsGroupRequestModelPersonCellItemClass(
        title, std::move(person), std::move(groups), std::move(model), kDefaultPersonCellItemClass);
  }

  virtual const std::shared_ptr<WSQVRelationsRequestModel>& requestModel();
  void setRequestModel(std::shared_ptr<WSQVRelationsRequestModel> model);
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> person) { personItem_ = std::move(person); }
  const std::shared_ptr<QVPersonsGroupItem>& preloadPersonsGroupItem() const { return preloadPersonsGroupItem_; }
  void setPreloadPersonsGroupItem(std::shared_ptr<QVPersonsGroupItem> g) { preloadPersonsGroupItem_ = std::move(g); }
  const std::string& personCellItemClass() const { return personCellItemClass_; }
  void setPersonCellItemClass(std::string c) { personCellItemClass_ = std::move(c); }
  bool shouldNotUseCachedData() const { return shouldNotUseCachedData_; }
  void setShouldNotUseCachedData(bool v) { shouldNotUseCachedData_ = v; }
  // Each person's detail (the signature) on two lines under the name, as the
  // followers, followings and likers show it; off in the base.
  bool showsSignatureOnTwoLines() const { return showsSignatureOnTwoLines_; }
  void setShowsSignatureOnTwoLines(bool v) { showsSignatureOnTwoLines_ = v; }
  // The row actions still waiting for the service (started here, live or not).
  std::vector<std::shared_ptr<QVFeedActionRequest>> runningActionRequests() const;

  // ---- Hooks, in the order one reply calls them ----------------------------------------------
  virtual std::shared_ptr<fnd::Array> specificDataSourceForWebServiceCallBack() { return dataSource(); }
  virtual bool dataSourceShouldClearWithRequestModel(const std::shared_ptr<WSQVRelationsRequestModel>&) { return true; }
  virtual void personCellItemsWillHandleWithRequestModelWithDataSource(
      const std::shared_ptr<WSQVRelationsRequestModel>&, fnd::Array&) {}
  virtual std::shared_ptr<QVPersonCellItem> personCellItemWithRequestModelRelationItem(
      const std::shared_ptr<WSQVRelationsRequestModel>& model, const std::shared_ptr<QVRelationItem>& relation);
  virtual bool personCellItemShouldAddWithRequestModelPersonCellItemRelationItem(
      const std::shared_ptr<WSQVRelationsRequestModel>&, const std::shared_ptr<QVPersonCellItem>&,
      const std::shared_ptr<QVRelationItem>&) {
    return true;
  }
  virtual void personCellItemsDidAddIntoDataSourceWithRequestModelCellItems(
      fnd::Array&, const std::shared_ptr<WSQVRelationsRequestModel>&,
      const std::vector<std::shared_ptr<QVPersonCellItem>>&) {}
  virtual bool tableViewShouldReloadDataWithRequestModel(const std::shared_ptr<WSQVRelationsRequestModel>&) {
    return true;
  }
  virtual bool shouldOnlyUseLocalDataWithRequestModel(const std::shared_ptr<WSQVRelationsRequestModel>&) {
    return false;
  }
  // A row's follow (followed YES) or unfollow (NO) the service confirmed, heard
  // while the list lives and before the base's own handling (the following
  // count, the spinner, the reload).
  virtual void personFollowDidSucceedWithPersonItem(const std::shared_ptr<QVPersonItem>&, bool /*followed*/) {}

  // ---- Operations -------------------------------------------------------------------------------
  void followWithPersonCellItem(const std::shared_ptr<QVPersonItem>& person,
                                const std::shared_ptr<QVPersonCellItem>& item);
  void unfollowWithPersonCellItem(const std::shared_ptr<QVPersonItem>& person,
                                  const std::shared_ptr<QVPersonCellItem>& item);
  void deleteBlackListWithPersonCellItem(const std::shared_ptr<QVPersonItem>& person,
                                         const std::shared_ptr<QVPersonCellItem>& item);
  // Appends the preloaded groups (a header row, then a row per person) and reloads.
  void addPreloadPersonsIntoDataSource(fnd::Array& rows);

  // ---- The screen --------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  std::shared_ptr<WSQVBaseRequestModel> pagedRequestModel() override;
  void tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
                                  const std::shared_ptr<FWTableCellItem>& item, const fnd::ObjectRef& control,
                                  uint32_t controlEvent, const fnd::Value& userInfo) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 protected:
  // The row of one person of a preloaded group, or of a reply's fallback.
  std::shared_ptr<QVPersonCellItem> makePersonCellItem() const;

 private:
  enum class RowAction { kUnblock, kUnfollow, kFollow };
  void startRowAction(RowAction action, const std::shared_ptr<QVPersonItem>& person,
                      const std::shared_ptr<QVPersonCellItem>& item);
  void handleListReply(const std::shared_ptr<WSQVRelationsRequestModel>& model);
  std::shared_ptr<WSQVRelationsRequestModel> requestModel_;
  std::shared_ptr<QVPersonItem> personItem_;
  std::shared_ptr<QVPersonsGroupItem> preloadPersonsGroupItem_;
  std::string personCellItemClass_;
  bool shouldNotUseCachedData_ = false;
  bool showsSignatureOnTwoLines_ = false;
  bool preloadedGroupsAdded_ = false;
  std::vector<std::weak_ptr<QVFeedActionRequest>> actionRequests_;
};

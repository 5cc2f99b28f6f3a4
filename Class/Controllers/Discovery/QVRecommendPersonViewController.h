// QVRecommendPersonViewController: "你可能认识的好友", the onboarding's last step.
// It lists the people who invited the new user, then the members the service
// recommends (friends who already joined), each preselected: the rows show
// them followed and "完成" counts them. A row's follow button takes a person
// off or puts them back once the service confirms; "完成" follows everybody
// still chosen in one request and opens the main tabs. With nobody in either
// list the screen says so and goes on by itself; it is left only forward.
//
// A person in both lists is shown once, among the inviters; a phone-book
// relation whose number names no contact of the address book is not shown; a
// section with no row leaves no title.
//
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Class/Controllers/Profile/QVPersonsViewController.h"

class WSQVFollowPersonRequestModel;
class WSQVRecommendInternalRequestModel;
class WSQVRecommendInvitersRequestModel;

class QVRecommendPersonViewController : public QVPersonsViewController {
 public:
  static constexpr const char* kTitle = "你可能认识的好友";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr const char* kInvitersTitle = "邀请过你的好友";
  static constexpr const char* kInternalTitle = "已经加入Ruxi的好友";
  static constexpr const char* kEmptyTip = "暂时没有相关好友\n请多多关注您感兴趣的Ruxi用户";

  QVRecommendPersonViewController();
  ~QVRecommendPersonViewController() override;
  RUXI_CLASS(QVRecommendPersonViewController, QVPersonsViewController)

  const std::shared_ptr<WSQVRecommendInvitersRequestModel>& invitersRequestModel();
  const std::shared_ptr<WSQVRecommendInternalRequestModel>& internalRecommendRequestModel();
  const std::shared_ptr<WSQVFollowPersonRequestModel>& followAllRequestModel();
  const std::set<std::string>& inviterIds() const { return inviterIds_; }
  const std::set<std::shared_ptr<QVPersonItem>>& personItemsToFollow() const { return personItemsToFollow_; }
  bool viewAppeared() const { return viewAppeared_; }
  bool shouldProcessToNextStep() const { return shouldProcessToNextStep_; }

  // ---- Going on --------------------------------------------------------------------------------
  void nextButtonPressed();
  void readyToDisappearThisView();
  void pushRootViewController();
  // The onboarding's way out: closes a login flow the login gate presented,
  // then makes the main tabs, records them with the application delegate and
  // pushes them onto the screen's navigation stack.
  static void pushMainTabsOnto(const std::shared_ptr<ui::ViewController>& screen);
  bool processToNextStep();
  void adjustRightButtonButtonItem();

  // ---- The people-list base's hooks ---------------------------------------------------------------
  bool dataSourceShouldClearWithRequestModel(const std::shared_ptr<WSQVRelationsRequestModel>& model) override;
  void personCellItemsWillHandleWithRequestModelWithDataSource(const std::shared_ptr<WSQVRelationsRequestModel>& model,
                                                               fnd::Array& dataSource) override;
  std::shared_ptr<QVPersonCellItem> personCellItemWithRequestModelRelationItem(
      const std::shared_ptr<WSQVRelationsRequestModel>& model,
      const std::shared_ptr<QVRelationItem>& relation) override;
  bool personCellItemShouldAddWithRequestModelPersonCellItemRelationItem(
      const std::shared_ptr<WSQVRelationsRequestModel>& model, const std::shared_ptr<QVPersonCellItem>& row,
      const std::shared_ptr<QVRelationItem>& relation) override;
  void personCellItemsDidAddIntoDataSourceWithRequestModelCellItems(
      fnd::Array& dataSource, const std::shared_ptr<WSQVRelationsRequestModel>& model,
      const std::vector<std::shared_ptr<QVPersonCellItem>>& rows) override;
  bool shouldOnlyUseLocalDataWithRequestModel(const std::shared_ptr<WSQVRelationsRequestModel>& model) override;
  void personFollowDidSucceedWithPersonItem(const std::shared_ptr<QVPersonItem>& person, bool followed) override;

  // ---- The screen ----------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void cancelAppRequests() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  bool isInviters(const std::shared_ptr<WSQVRelationsRequestModel>& model) const;
  bool isInternal(const std::shared_ptr<WSQVRelationsRequestModel>& model) const;
  void switchToInternalRecommendations(bool fromNetwork);
  std::shared_ptr<WSQVRecommendInvitersRequestModel> invitersRequestModel_;
  std::shared_ptr<WSQVRecommendInternalRequestModel> internalRecommendRequestModel_;
  std::shared_ptr<WSQVFollowPersonRequestModel> followAllRequestModel_;
  std::set<std::string> inviterIds_;
  std::set<std::shared_ptr<QVPersonItem>> personItemsToFollow_;
  bool viewAppeared_ = false;
  bool shouldProcessToNextStep_ = false;
};

// QVRecommendCategoryListViewController: "推荐关注", the interest onboarding. A
// grid of music categories, two tiles a row, each standing for recommended
// people and channels; picking a tile's check button adds its people to follow
// and its channels to subscribe. Going on follows all the people and
// subscribes all the channels in one request each, then opens the
// recommended people (QVRecommendPersonViewController) when the service names
// somebody the user may know, else the main tabs.
//
// Registration mode (the default; after a registration and from the
// settings): "下一步", enabled from two picked categories. Later mode (from
// the followed timeline's intro): "完成", always enabled; with nobody to follow
// it leaves at once without a request.
//
// The people and channel lists are, after every pick or unpick, the ordered
// union of the picked categories (picking order, one entry per person id or
// channel name): a person shared by two categories is sent once and stays
// while either is picked.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVPersonItem;
class QVRecommendPersonsGroupItem;
class WSQVFollowPersonRequestModel;
class WSQVRecommendInternalRequestModel;
class WSQVRecommendInvitersRequestModel;
class WSQVRecommendUserReg51RequestModel;
class WSQVTagSubscribeEnhanceRequestModel;

class QVRecommendCategoryListViewController : public QVListTableViewController {
 public:
  static constexpr const char* kTitle = "推荐关注";
  static constexpr const char* kHeading = "请选择你感兴趣的音乐分类";
  static constexpr const char* kNextTitle = "下一步";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr double kBottomSpace = 60;
  static constexpr unsigned long kLeastPicked = 2;

  QVRecommendCategoryListViewController();
  ~QVRecommendCategoryListViewController() override;
  RUXI_CLASS(QVRecommendCategoryListViewController, QVListTableViewController)

  bool fromRegister() const { return fromRegister_; }
  void setFromRegister(bool v) { fromRegister_ = v; }
  unsigned long selectedCount() const { return selectedCount_; }
  const std::vector<std::shared_ptr<QVPersonItem>>& selectedArray() const { return selectedArray_; }
  const std::vector<std::string>& selectedTagArray() const { return selectedTagArray_; }
  bool shouldToRecommendPersonView() const { return shouldToRecommendPersonView_; }

  const std::shared_ptr<WSQVRecommendUserReg51RequestModel>& regRecommendRequestModel();
  const std::shared_ptr<WSQVRecommendInvitersRequestModel>& invitersRequestModel();
  const std::shared_ptr<WSQVRecommendInternalRequestModel>& internalRecommendRequestModel();
  const std::shared_ptr<WSQVFollowPersonRequestModel>& followAllRequestModel();
  const std::shared_ptr<WSQVTagSubscribeEnhanceRequestModel>& tagSubscribeRequestModel();

  // ---- Actions ----------------------------------------------------------------------------------
  void categoryButtonPressedWithInfo(const fnd::Value& info);
  void nextButtonPressed(const fnd::ObjectRef& sender);
  void pushRootViewController();

  // ---- The screen ---------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  void resetRightButton(bool enabled);
  void rebuildSelections();
  void followAllDidEnd(bool succeeded);
  void categoriesDidGetResults();
  bool fromRegister_ = true;
  unsigned long selectedCount_ = 0;
  std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>> pickedCategories_;
  std::vector<std::shared_ptr<QVPersonItem>> selectedArray_;
  std::vector<std::string> selectedTagArray_;
  bool shouldToRecommendPersonView_ = false;
  std::shared_ptr<WSQVRecommendUserReg51RequestModel> regRecommendRequestModel_;
  std::shared_ptr<WSQVRecommendInvitersRequestModel> invitersRequestModel_;
  std::shared_ptr<WSQVRecommendInternalRequestModel> internalRecommendRequestModel_;
  std::shared_ptr<WSQVFollowPersonRequestModel> followAllRequestModel_;
  std::shared_ptr<WSQVTagSubscribeEnhanceRequestModel> tagSubscribeRequestModel_;
};

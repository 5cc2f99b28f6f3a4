// The mention picker's lists (QVAtPersonsRootViewController holds them):
//
// QVAtPersonsViewController: the people of one network to mention: the
// people last mentioned on that network ("最近@的好友", from the signed-in
// user's recent file) over its friend list ("好友列表", paged). A person in
// both is one object in two rows. Done saves the picked people of the network
// at the front of the recent file (the latest pick first, at most 5).
// QVAtTamselPersonsViewController: the own network (the people the user
// follows, "darovodh"); QVAtSinaPersonsViewController and
// QVAtTencentPersonsViewController: the microblog and QQ microblog friends
// ("darovods", "darovodq").
//
// QVAtPersonsSearchViewController: the server's people for a keyword: each
// change of the keyword searches once 1 s after the last change; an emptied
// keyword stops the pending search and ignores the running one.
//
// Both refuse a new tick once the picked set holds the server's limit of
// mentions (20 unless the server says otherwise), with a toast.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Share/QVPersonsTickListViewController.h"

class QVAtPersonsViewController;
class QVAtPersonsSearchViewController;
class QVGroupTableHeaderCellItem;
class QVSearchingCellItem;
class WSQVSearchAtRequestModel;

class QVAtPersonsViewControllerDelegate {
 public:
  virtual ~QVAtPersonsViewControllerDelegate() = default;
  virtual std::shared_ptr<QVTickedPersonsItem> tickedPersonsItemForAtPersonsViewController(
      QVAtPersonsViewController& list) = 0;
  virtual void selectedPersonItemDidChangeWithAtPersonsViewController(QVAtPersonsViewController& list) = 0;
};

class QVAtPersonsSearchViewControllerDelegate {
 public:
  virtual ~QVAtPersonsSearchViewControllerDelegate() = default;
  virtual std::shared_ptr<QVTickedPersonsItem> tickedPersonsItemForAtPersonsSearchViewController(
      QVAtPersonsSearchViewController& list) {
    return nullptr;
  }
  virtual void atPersonsSearchViewControllerTableViewDragged() {}
};

// The largest number of people a post may mention (the server's, else 20).
size_t qvMaxMentionCount();
// Shows the limit toast and answers false when the set is full.
bool qvMentionSetHasRoom(const std::shared_ptr<QVTickedPersonsItem>& set);

class QVAtPersonsViewController : public QVPersonsTickListViewController {
 public:
  static constexpr size_t kRecentCount = 5;
  QVAtPersonsViewController();
  ~QVAtPersonsViewController() override;
  RUXI_CLASS(QVAtPersonsViewController, QVPersonsTickListViewController)

  std::shared_ptr<QVAtPersonsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVAtPersonsViewControllerDelegate>& d) { delegate_ = d; }
  const std::string& recentLogPath() const { return recentLogPath_; }
  uint64_t platform() const { return platform_; }
  const std::shared_ptr<QVGroupTableHeaderCellItem>& recentAtGroupHeader() const { return recentAtGroupHeader_; }
  const std::shared_ptr<QVGroupTableHeaderCellItem>& friendListGroupHeader() const { return friendListGroupHeader_; }

  // The network's recent file: the picked people of its network first.
  void saveRecentAtFriends();
  void loadRecentAtFriends();

  std::shared_ptr<QVTickedPersonsItem> tickedPersonsItem() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;

  bool addGroupHeaderToDataSource(fnd::Array& dataSource) override;
  bool shouldAddPersonTickItem(const PersonRef& person) override;
  void personTickItemDidToggle(const PersonRef& person) override;

 protected:
  void setRecentLogPath(std::string name) { recentLogPath_ = std::move(name); }
  void setPlatform(uint64_t platform) { platform_ = platform; }

 private:
  std::weak_ptr<QVAtPersonsViewControllerDelegate> delegate_;
  std::string recentLogPath_;
  uint64_t platform_ = 0;
  std::shared_ptr<QVGroupTableHeaderCellItem> recentAtGroupHeader_;
  std::shared_ptr<QVGroupTableHeaderCellItem> friendListGroupHeader_;
  bool firstAppearance_ = true;
};

class QVAtTamselPersonsViewController : public QVAtPersonsViewController {
 public:
  static constexpr const char* kRecentFileName = "darovodh";
  QVAtTamselPersonsViewController();
  RUXI_CLASS(QVAtTamselPersonsViewController, QVAtPersonsViewController)
  // The people the signed-in user follows.
  void viewDidLoad() override;
  PersonRef personTickItemWithItem(const fnd::Value& item) override;
  fnd::Array rawObjectCollectionWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) override;
  size_t requestDataCountWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) override;
};

class QVAtExternalPersonsViewController : public QVAtPersonsViewController {
 public:
  RUXI_CLASS(QVAtExternalPersonsViewController, QVAtPersonsViewController)
  PersonRef personTickItemWithItem(const fnd::Value& item) override;
  fnd::Array rawObjectCollectionWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) override;
  size_t requestDataCountWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) override;
};

class QVAtSinaPersonsViewController : public QVAtExternalPersonsViewController {
 public:
  static constexpr const char* kRecentFileName = "darovods";
  QVAtSinaPersonsViewController();
  RUXI_CLASS(QVAtSinaPersonsViewController, QVAtExternalPersonsViewController)
  void viewDidLoad() override;
};

class QVAtTencentPersonsViewController : public QVAtExternalPersonsViewController {
 public:
  static constexpr const char* kRecentFileName = "darovodq";
  QVAtTencentPersonsViewController();
  RUXI_CLASS(QVAtTencentPersonsViewController, QVAtExternalPersonsViewController)
  void viewDidLoad() override;
};

class QVAtPersonsSearchViewController : public QVPersonsTickListViewController {
 public:
  static constexpr double kSearchDelay = 1.0;
  static constexpr const char* kNoResult = "没有搜索到任何结果";
  QVAtPersonsSearchViewController();
  ~QVAtPersonsSearchViewController() override;
  RUXI_CLASS(QVAtPersonsSearchViewController, QVPersonsTickListViewController)

  std::shared_ptr<QVAtPersonsSearchViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVAtPersonsSearchViewControllerDelegate>& d) { delegate_ = d; }
  const std::optional<std::string>& searchKeyword() const { return searchKeyword_; }
  bool dropRequestModelResult() const { return dropRequestModelResult_; }
  bool searchPending() const { return searchPending_; }
  const std::shared_ptr<WSQVSearchAtRequestModel>& searchRequestModel();
  const std::shared_ptr<QVSearchingCellItem>& searchingCellItem();

  // A new text: searched 1 s after the last change; empty: nothing more.
  void searchTextChanged(const std::string& text);
  void searchWithKeyword(const std::string& keyword);
  void willEnterSearchModel();
  void cancelSearch();

  std::shared_ptr<QVTickedPersonsItem> tickedPersonsItem() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  PersonRef personTickItemWithItem(const fnd::Value& item) override;
  fnd::Array rawObjectCollectionWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) override;
  size_t requestDataCountWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) override;
  bool shouldProcessRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) override;
  bool shouldClearDataSource(const std::shared_ptr<WSQVBaseRequestModel>& model) override;
  bool fillUpEmptyDataSource() override;
  bool shouldAddPersonTickItem(const PersonRef& person) override;

 private:
  void showSearchingRow(const std::string& keyword);
  void stopTimer();

  std::weak_ptr<QVAtPersonsSearchViewControllerDelegate> delegate_;
  std::optional<std::string> searchKeyword_;
  std::shared_ptr<WSQVSearchAtRequestModel> searchRequestModel_;
  std::shared_ptr<QVSearchingCellItem> searchingCellItem_;
  bool dropRequestModelResult_ = false;
  bool searchPending_ = false;
};

// QVPostPushSettingsViewController ("新动态提醒"): the people whose new posts
// are announced to the user: the mutual friends ("互相关注的好友"), then the
// followed users the service lists for the setting ("已关注用户"), each row
// with a switch. A switch turns at once and asks the service to watch or stop
// watching the person; a refusal turns it back. A search over the listed names
// (the names and their capital pinyin form) runs on the phone: while the
// keyboard shows, the search panel is pinned under the status bar and the list
// shows the matches; "完成" goes back to the list.
//
// Opened by the push settings' "好友动态提醒"; a profile's own switch for the
// person ("QVNotificationFriendPostPushChanged") is followed.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Class/Controllers/Profile/QVPersonsViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/SearchBar.h"

class FWTablePlaceholderCellItem;
class QVFlatSwitch;
class QVHorizontalSeparator;
class QVSearchBar;
class QVSearchingCellItem;
class QVSectionHeaderCellItem;
class WSQVFriendsRequestModel;
class WSQVWatchedFollowingsRequestModel;

class QVPostPushSettingsViewController : public QVPersonsViewController {
 public:
  static constexpr const char* kTitle = "新动态提醒";
  static constexpr const char* kFriendsHeader = "互相关注的好友";
  static constexpr const char* kFollowingsHeader = "已关注用户";
  static constexpr const char* kEmptyTip = "还没有关注过任何人";
  static constexpr const char* kNoResult = "没有搜索到任何结果";
  static constexpr double kPanelHeight = 50;

  QVPostPushSettingsViewController();
  ~QVPostPushSettingsViewController() override;
  RUXI_CLASS(QVPostPushSettingsViewController, QVPersonsViewController)

  const std::shared_ptr<WSQVFriendsRequestModel>& friendsRequestModel();
  const std::shared_ptr<WSQVWatchedFollowingsRequestModel>& watchedFollowingsRequestModel();
  const std::shared_ptr<fnd::Array>& personDataSource() const { return personDataSource_; }
  const std::shared_ptr<fnd::Array>& searchDataSource() const { return searchDataSource_; }
  const std::shared_ptr<ui::View>& searchPanel() const { return searchPanel_; }
  const std::shared_ptr<QVSearchBar>& searchBar();
  bool isSearching() const { return isSearching_; }
  const std::optional<std::string>& searchKeyword() const { return searchKeyword_; }

  // ---- The people list's hooks --------------------------------------------------------------
  std::shared_ptr<fnd::Array> specificDataSourceForWebServiceCallBack() override { return personDataSource_; }
  bool dataSourceShouldClearWithRequestModel(const std::shared_ptr<WSQVRelationsRequestModel>& model) override;
  void personCellItemsWillHandleWithRequestModelWithDataSource(const std::shared_ptr<WSQVRelationsRequestModel>& model,
                                                               fnd::Array& rows) override;
  std::shared_ptr<QVPersonCellItem> personCellItemWithRequestModelRelationItem(
      const std::shared_ptr<WSQVRelationsRequestModel>& model,
      const std::shared_ptr<QVRelationItem>& relation) override;
  void personCellItemsDidAddIntoDataSourceWithRequestModelCellItems(
      fnd::Array& rows, const std::shared_ptr<WSQVRelationsRequestModel>& model,
      const std::vector<std::shared_ptr<QVPersonCellItem>>& added) override;

  // ---- The screen -----------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void cancelAppRequests() override;
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  void watchedSwitchChanged(QVFlatSwitch& control);
  void postPushChanged(const fnd::Notification& n);

  // ---- Search ---------------------------------------------------------------------------------
  void searchBarTextDidChange(const std::string& text);
  void searchBarSearchButtonClicked();
  void searchBarCancelButtonClicked();
  void keyboardWillShow(const fnd::Notification& n);
  void keyboardWillHide(const fnd::Notification& n);
  void animateExitSearchModeAnimationOptions(uint64_t options, double duration);
  void filterLocalFriendsDataWithKeyword(const std::string& keyword);

 private:
  class SearchBarAnswer;
  void showEmptyRow(fnd::Array& rows);
  std::shared_ptr<QVSectionHeaderCellItem> headerOf(const std::shared_ptr<WSQVRelationsRequestModel>& model) const;

  std::shared_ptr<WSQVFriendsRequestModel> friendsRequestModel_;
  std::shared_ptr<WSQVWatchedFollowingsRequestModel> watchedFollowingsRequestModel_;
  std::shared_ptr<fnd::Array> personDataSource_;
  std::shared_ptr<fnd::Array> searchDataSource_;
  std::shared_ptr<ui::View> searchPanel_;
  std::shared_ptr<QVSearchBar> searchBar_;
  std::shared_ptr<SearchBarAnswer> searchBarAnswer_;
  std::shared_ptr<QVHorizontalSeparator> horiSeparator_;
  std::shared_ptr<FWTablePlaceholderCellItem> topPlaceHolderCellItem_;
  std::shared_ptr<QVSearchingCellItem> searchingCellItem_;
  std::shared_ptr<QVSectionHeaderCellItem> friendsHeader_;
  std::shared_ptr<QVSectionHeaderCellItem> followingsHeader_;
  bool isSearching_ = false;
  std::optional<std::string> searchKeyword_;
  // Pinyin initials by name, kept across keystrokes (a renamed person gets a new entry).
  std::unordered_map<std::string, std::string> pinyinOfName_;
  bool shouldDoKeyboardAnimate_ = false;
  // The watch and unwatch requests still running, with the row each turned.
  std::map<const WSBaseRequestModel*, std::weak_ptr<QVPersonCellItem>> switchRequests_;
  fnd::NotificationCenter::Token pushObserver_;
  fnd::NotificationCenter::Token keyboardShowObserver_;
  fnd::NotificationCenter::Token keyboardHideObserver_;
};

// QVTagOnlineListViewController: "同时在线", who listens in a channel now and
// what each plays, 20 a page from "v2/channelol/list" (signed in), with the
// reply's online count as an inert label at the right of the navigation bar.
// A row with a post opens the post screen (that post alone), else the
// listener's profile; the avatar always opens the profile; the play-state text
// and the small picture open the post when there is one.
//
// Loads on its first appearance; afterwards only pull-down and the load-more
// row load. Its request is not in the screen's pool, so a reply that arrives
// after the screen was left is still applied.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVTagItem;
class QVTagOnlineListRequestModel;
class QVTagOnlineItem;

class QVTagOnlineListViewController : public QVListTableViewController {
 public:
  static constexpr const char* kTitle = "同时在线";
  static constexpr const char* kEmptyTip = "还没有内容哦！";

  QVTagOnlineListViewController();
  RUXI_CLASS(QVTagOnlineListViewController, QVListTableViewController)

  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  void setTagItem(const std::shared_ptr<QVTagItem>& tag);
  const std::string& emptyTipMessage() const { return emptyTipMessage_; }
  // Made on first use with the channel's name and this screen as delegate.
  const std::shared_ptr<QVTagOnlineListRequestModel>& tagOnlineListRequestModel();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  // One row per entry of a listeners reply; nothing for any other request.
  void createCellItemsWithRequestAddIntoDataSource(const std::shared_ptr<WSQVBaseRequestModel>& request,
                                                   FWTableRows& rows);
  // The count of the last reply at the right of the bar, without an action.
  void setRightBarButtonItemWithOnlineCount(unsigned long count);

  // Row actions.
  void qvTagOnlineListCellAvatarButtonPressed(const fnd::Value& info);
  void qvTagOnlineListCellTinyPostButtonPressed(const fnd::Value& info);
  void qvTagOnlineListCellPlayStateLbelPressed(const fnd::Value& info);
  void pushToFeedDetailViewControllerWithInfo(const fnd::Value& info);

 private:
  void pushPost(const std::shared_ptr<QVTagOnlineItem>& entry, bool shouldUpdatePlaylist);
  void pushProfile(const std::shared_ptr<QVTagOnlineItem>& entry);
  std::shared_ptr<QVTagItem> tagItem_;
  std::shared_ptr<QVTagOnlineListRequestModel> tagOnlineListRequestModel_;
  std::string emptyTipMessage_ = kEmptyTip;
};

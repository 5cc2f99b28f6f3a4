// QVPrivateMessageListViewController: the inbox's "聊天" tab: the signed-in
// user's conversations, one row per person with the latest message, its time
// and an unread dot. A tap opens the conversation, the avatar the person's
// profile; a swipe reveals "删除", which deletes the whole conversation at the
// service. The list reloads its first page whenever a conversation screen
// reports a change ("QVNotificationPM_Changed").
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Messages/QVMessageBaseListViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVPMSessionCellItem;

class QVPrivateMessageListViewController : public QVMessageBaseListViewController {
 public:
  static constexpr const char* kEmptyTip = "还没有任何聊天往来";

  QVPrivateMessageListViewController();
  RUXI_CLASS(QVPrivateMessageListViewController, QVMessageBaseListViewController)

  void viewDidLoad() override;
  void addGlobalNotification() override;
  // Loads the first page again from the network.
  void needUpdate(const fnd::Notification& n);
  void createCellItemsWithRequestAddIntoDataSource(const std::shared_ptr<WSQVBaseRequestModel>& request,
                                                   FWTableRows& rows) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void pmSessionCellDeleteButtonPressed(const fnd::Value& info);
  void pmSessionCellAvatarButtonPressed(const fnd::Value& info);
  void deleteMessageitemAtIndex(const ui::IndexPath& path);

 private:
  fnd::NotificationCenter::Token changedObserver_;
};

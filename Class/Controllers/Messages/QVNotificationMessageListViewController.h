// QVNotificationMessageListViewController: the inbox's "通知" tab: the
// signed-in user's notification messages (comments, voice comments, likes,
// mentions, channel decisions, album collections and likes, gifts, plain
// texts, joint photos). A tap marks an unread message read (the unread
// notification count drops by one) and opens what it is about, or a short sheet ("回复TA",
// "查看Ruxi", the gift choices); a message carrying its own navigation target
// opens that instead. A voice comment plays in its row; the avatar opens the
// sender, the thumbnail the post, album or gift centre; a swipe reveals
// "删除", which deletes the message at the service.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Messages/QVMessageBaseListViewController.h"

class QVMessageCellItem;
class QVMessageItem;
class QVPersonItem;
class QVPostItem;
class QVRawItem;

class QVNotificationMessageListViewController : public QVMessageBaseListViewController {
 public:
  static constexpr const char* kEmptyTip = "还没有收到任何消息";
  // The gift centre's tabs.
  static constexpr long kGiftTabSend = 0;
  static constexpr long kGiftTabReceived = 1;

  QVNotificationMessageListViewController();
  RUXI_CLASS(QVNotificationMessageListViewController, QVMessageBaseListViewController)

  void viewDidLoad() override;
  void createCellItemsWithRequestAddIntoDataSource(const std::shared_ptr<WSQVBaseRequestModel>& request,
                                                   FWTableRows& rows) override;
  void clearUnread() override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;

  // ---- Row actions (info: the list's cell-action dictionary) -------------------------------------
  void messageCellPlayButtonPressed(const fnd::Value& info);
  void messageCellDeleteButtonPressed(const fnd::Value& info);
  void messageCellAvatarButtonPressed(const fnd::Value& info);
  void messageCellTinyPostButtonPressed(const fnd::Value& info);
  void deleteMessageItemAtIndex(const ui::IndexPath& path);

  // ---- Sheet choices (info: the row's cell-action dictionary) -------------------------------------
  void replyMessage(const fnd::Value& info);
  void viewMessagePost(const fnd::Value& info);
  void sendGiftBack(const fnd::Value& info);
  void viewMyGifts(const fnd::Value& info);
  void viewPostGifts(const fnd::Value& info);

  // ---- Openers --------------------------------------------------------------------------------------
  void pushPostDetail(const std::shared_ptr<QVPostItem>& post);
  void pushProfile(const std::shared_ptr<QVPersonItem>& person);
  void pushAlbum(const QVMessageItem& message);
  void pushChannel(const std::string& name);
  // The gift centre of a post or person item on a tab; a person's received gifts.
  void pushGiftCentreWithItem(const std::shared_ptr<QVRawItem>& item, long tab);
  void viewReciveGiftWithPersonItem(const std::shared_ptr<QVPersonItem>& person);

 private:
  static std::shared_ptr<QVMessageItem> messageOfInfo(const fnd::Value& info);
  void showSheet(const fnd::Value& info, const std::vector<std::pair<std::string, std::string>>& choices);
  void pushScreen(const std::shared_ptr<ui::ViewController>& screen);
};

// QVDraftboxViewController ("草稿箱"): the signed-in user's drafts, newest first:
// the stored rows of publish jobs saved as drafts or whose upload failed, that
// name a sound choice. A tap reopens a draft in the compose flow, a row's delete
// button gives the draft up with its files, "清空" (after asking) gives up every
// listed draft: other users' rows and jobs still uploading stay, and the store
// is saved once. A draft that gets published leaves the list; a draft saved
// from a compose flow opened here re-reads the list, or closes the screen when
// the publish home opened it.
//
// A listed draft whose stored row has meanwhile vanished is never recreated:
// the list is read again instead.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/IndexPath.h"

class WaitingPost;

namespace ui {
class AlertView;
class AlertViewDelegate;
}  // namespace ui

class QVDraftboxViewController : public QVListTableViewController {
 public:
  RUXI_CLASS(QVDraftboxViewController, QVListTableViewController)
  static constexpr const char* kTitle = "草稿箱";
  static constexpr const char* kEmptyTip = "还没有草稿";
  static constexpr double kBlankRowHeight = 50;

  QVDraftboxViewController();
  explicit QVDraftboxViewController(bool fromPublishIndex);

  bool fromPublishIndex() const { return fromPublishIndex_; }
  void setFromPublishIndex(bool v) { fromPublishIndex_ = v; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void addDraftCellItems();
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void viewPostDetail(const std::shared_ptr<WaitingPost>& row);
  void draftFeedCellDelete(const fnd::Value& info);
  void deleteDraftitemAtIndex(const ui::IndexPath& path);
  void tableViewCellItemDidDeleteAtIndexPath(FWTableView& table, const std::shared_ptr<FWTableCellItem>& item,
                                             const ui::IndexPath& path) override;
  // Asks, then clears on "确定".
  void clearWaitingPost();
  // What "确定" does: every listed draft given up, the list read again.
  void clearListedDrafts();
  void finishDraft(const fnd::Notification& n);
  void sendPostSuccess(const fnd::Notification& n);

  const std::shared_ptr<ui::AlertView>& clearAlert() const { return clearAlert_; }
  // The session ids of the listed drafts, in row order.
  std::vector<std::string> listedDraftIds() const;

 private:
  // The stored row of a listed draft, or nil when it has vanished.
  static std::shared_ptr<WaitingPost> storedRowOf(const std::string& postId);
  std::optional<std::string> draftIdAt(uint64_t row) const;
  void showEmptyRow();

  bool fromPublishIndex_ = false;
  std::vector<fnd::NotificationCenter::Token> observers_;
  std::shared_ptr<ui::AlertView> clearAlert_;
  std::shared_ptr<ui::AlertViewDelegate> clearAlertDelegate_;
};

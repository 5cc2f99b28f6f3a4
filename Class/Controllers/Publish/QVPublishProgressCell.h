// QVPublishProgressCell: the row of a post being published: its photo, the
// progress bar, and the tip machine. The tip "正在发布..." (with a spinner)
// comes 1.0 s after the bar first becomes full; a failure shows "发布失败，已存至
// 草稿箱" with the arrow (fading out the first tip when it shows, else 1.0 s
// after the failure is seen; "发布失败，草稿未能保存" when the draft could not be
// stored). A failed row is touchable and ignores progress;
// an uploading row is neither touchable nor highlighted.
//
// Main thread only; the delayed tips are the run loop's delayed calls on the
// cell, cancelled on the next scheduling and when the cell goes away.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVProgressBar;
class QVPublishProgressItem;
class QVTImageView;
namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace ui

class QVPublishProgressCell : public QVDefaultCell {
 public:
  static constexpr const char* kFinishedTip = "正在发布...";
  static constexpr const char* kFailedTip = "发布失败，已存至草稿箱";
  // The failure of a job whose draft could not be stored (the disk was full).
  static constexpr const char* kFailedUnkeptTip = "发布失败，草稿未能保存";

  QVPublishProgressCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVPublishProgressCell() override;
  RUXI_CLASS(QVPublishProgressCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void progressChanged(const fnd::Notification& n);
  void showAvatarOnTable();

  // ---- The tip machine ----
  void showFinishedTipAnimatedFlag(bool animated, bool flag);
  void showPostFailedTipAnimated(bool animated);
  void setFinishedTip(bool animated);
  void setPostFailedTip(bool animated);
  void fadeOutCurrentTipAndFadeInNewTip();
  void showTipLableTitleIndicatorAccessoryAnimated(bool show, const std::string& title, bool indicator, bool accessory,
                                                   bool animated);
  void toggleSpinner(bool on);
  void toggleUserInteraction(bool on);

  const std::optional<std::string>& uniqueId() const { return uniqueId_; }
  bool shouldProcessNotification() const { return shouldProcessNotification_; }
  bool finishUpTipShowing() const { return finishUpTipShowing_; }
  bool sendFailedTipShowing() const { return sendFailedTipShowing_; }
  const std::shared_ptr<QVTImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<QVProgressBar>& progressBar() const { return progressBar_; }
  const std::shared_ptr<ui::Label>& tipLable() const { return tipLable_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
  const std::shared_ptr<ui::ImageView>& arrowView() const { return arrowView_; }

 private:
  std::shared_ptr<QVPublishProgressItem> shownItem() const;
  void placeTipOnPhoto();
  void follow();

  std::optional<std::string> uniqueId_;
  bool shouldProcessNotification_ = true;
  bool finishUpTipShowing_ = false;
  bool sendFailedTipShowing_ = false;
  double rowHeight_ = 70;
  std::shared_ptr<QVTImageView> avatarView_;
  std::shared_ptr<QVProgressBar> progressBar_;
  std::shared_ptr<ui::Label> tipLable_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<ui::ImageView> separatorView_;
  std::shared_ptr<ui::ImageView> arrowView_;
  fnd::NotificationCenter::Token progressToken_;
  bool following_ = false;
};

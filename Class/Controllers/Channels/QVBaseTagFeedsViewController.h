// QVBaseTagFeedsViewController: the base of the two grids of the two-page
// channel screen (hot, newest). It works as the channel grid base does
// (channel stamping, repeats dropped, the accepted posts kept in order for the
// random play) with these differences: no now-playing item, no heartbeat and
// no activation handling of its own (the container beats); a clear view whose
// table starts 64 points down; the container's header row and, for a hot
// channel, its tab row on top of every page instead of the 6-point spacer;
// pull-down also reloads the channel's information (the reply goes to the
// container); tab taps and scrolling are reported to the container.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Channels/QVNewBaseTagFeedsViewController.h"

class QVBaseTagFeedsViewController;
class QVSpecialTagTopCellItem;
class QVViewPagerCellItem;
class WSQVTagInfoRequestModel;

// Every operation is optional.
class QVBaseTagFeedsViewControllerDelegate {
 public:
  virtual ~QVBaseTagFeedsViewControllerDelegate() = default;
  virtual void tagFeedsViewReloadTagItem(QVBaseTagFeedsViewController&) {}
  virtual void tagFeedsViewDidScroll(QVBaseTagFeedsViewController&) {}
  virtual void tagFeedsViewWillBeginDragging(QVBaseTagFeedsViewController&) {}
  virtual void tagFeedsViewDidEndDecelerating(QVBaseTagFeedsViewController&) {}
  virtual void tagFeedsViewControllerSameTabTapped(QVBaseTagFeedsViewController&, long) {}
  virtual void tagFeedsViewControllerAnotherTabTapped(QVBaseTagFeedsViewController&, long) {}
};

class QVBaseTagFeedsViewController : public QVNewBaseTagFeedsViewController {
 public:
  static constexpr double kTopInset = 64;

  QVBaseTagFeedsViewController();
  RUXI_CLASS(QVBaseTagFeedsViewController, QVNewBaseTagFeedsViewController)

  std::shared_ptr<QVBaseTagFeedsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVBaseTagFeedsViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<QVSpecialTagTopCellItem>& specialTagTopCellItem() const { return specialTagTopCellItem_; }
  void setSpecialTagTopCellItem(std::shared_ptr<QVSpecialTagTopCellItem> item) {
    specialTagTopCellItem_ = std::move(item);
  }
  const std::shared_ptr<QVViewPagerCellItem>& viewPagerCellItem() const { return viewPagerCellItem_; }
  void setViewPagerCellItem(std::shared_ptr<QVViewPagerCellItem> item) { viewPagerCellItem_ = std::move(item); }
  // Made on first use for the channel's name.
  const std::shared_ptr<WSQVTagInfoRequestModel>& tagInfoRequestModel();
  // The offset the container hands over at a switch (the header stays in place).
  const ui::Point& rememberedContentOffset() const { return rememberedContentOffset_; }
  void setRememberedContentOffset(ui::Point p) { rememberedContentOffset_ = p; }
  // The main request of the grid (hot or newest) for the channel, set up at view load.
  virtual std::shared_ptr<WSQVFeedsRequestModel> makeRequestModel() = 0;
  // The header row and, for a hot channel, the tab row at the top when missing.
  void insertHeaderRowsIfNeeded();
  bool showsTabRow() const;

  // ---- Grid hooks ----------------------------------------------------------------------------------
  void addFirstCellItemWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) override {}
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override;

  // ---- The screen ----------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  void applicationWillResignActive(const fnd::Notification&) override {}
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void cancelAppRequests() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // The tab row's taps.
  void viewPagerCellSameTabTappedWithInfo(const fnd::Value& info);
  void viewPagerCellAnotherTabTappedWithInfo(const fnd::Value& info);

 private:
  std::weak_ptr<QVBaseTagFeedsViewControllerDelegate> delegate_;
  std::shared_ptr<QVSpecialTagTopCellItem> specialTagTopCellItem_;
  std::shared_ptr<QVViewPagerCellItem> viewPagerCellItem_;
  std::shared_ptr<WSQVTagInfoRequestModel> tagInfoRequestModel_;
  ui::Point rememberedContentOffset_{};
};

// The hot grid ("v2/timeline/tag/hot"); reloads page one on "RecommendSuccessed".
class QVTagHotFeedsViewController : public QVBaseTagFeedsViewController {
 public:
  RUXI_CLASS(QVTagHotFeedsViewController, QVBaseTagFeedsViewController)
  std::shared_ptr<WSQVFeedsRequestModel> makeRequestModel() override;
  unsigned long feedDetailFromType() override { return 2; }
  void addGlobalNotification() override;
  void removeGlobalNotification() override;

 private:
  fnd::NotificationCenter::Token recommendObserver_;
};

// The newest grid ("v2/timeline/tag/new_new").
class QVTagNewFeedsViewController : public QVBaseTagFeedsViewController {
 public:
  RUXI_CLASS(QVTagNewFeedsViewController, QVBaseTagFeedsViewController)
  std::shared_ptr<WSQVFeedsRequestModel> makeRequestModel() override;
  unsigned long feedDetailFromType() override { return 3; }
};

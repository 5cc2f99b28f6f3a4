// QVNewTagHotFeedsViewController: "热播榜", a channel's hot posts ranked in the
// service's order under the list's picture, with a header button that plays
// the whole list in rank order (the channel as playlist tag, source type 4),
// a play button on every row, row taps opening the post screen over the list,
// and a "more" sheet whose "全部缓存" (only with the server's ios_cache_offline
// on) caches every post of the list. The load-more row loads the next page by
// the reply's cursor and ranks go on from the rows already shown.
//
// Built on the channel base for the tag item and the heartbeat on becoming
// active; it keeps its own request and rows instead of the grid's.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Channels/QVNewBaseTagFeedsViewController.h"
#include "Class/Controllers/Share/RXShareActivityView.h"

class QVTagHotHeaderCellItem;
class WSQVTagHotListRequestModel;

class QVNewTagHotFeedsViewController : public QVNewBaseTagFeedsViewController, public RXShareActivityViewDelegate {
 public:
  static constexpr const char* kTitle = "热播榜";
  static constexpr const char* kNoNetworkToast = "当前网络不可用";
  static constexpr unsigned long kCacheAllOperation = 0x8000;

  QVNewTagHotFeedsViewController();
  RUXI_CLASS(QVNewTagHotFeedsViewController, QVNewBaseTagFeedsViewController)

  // Made on first use.
  const std::shared_ptr<WSQVTagHotListRequestModel>& tagHotListRequestModel();
  const std::shared_ptr<QVTagHotHeaderCellItem>& tagHotHeaderCellItem();
  const std::vector<std::shared_ptr<QVPostItem>>& playList() const { return playList_; }
  unsigned long playerState() const { return playerState_; }

  bool shouldLoadRequestModelWhenViewAppear(const std::shared_ptr<WSQVFeedsRequestModel>&) override { return false; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidPause(const fnd::Notification& n) override;
  void feedsPlayerDidResume(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;

  // Row and header actions.
  void qvTagHotListCellPlayButtonPressed(const fnd::Value& info);
  void qvTagHotHeaderCellPlayButtonPressed(const fnd::Value& info);
  void moreButtonPressed(const fnd::ObjectRef& sender);
  // The sheet.
  void rxShareActivityViewShareItemPressWithType(unsigned long, const fnd::ObjectRef&) override {}
  void rxShareActivityViewOperationItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) override;

 private:
  void setPlayerStateAndHeader(unsigned long state);
  void reloadAndLoadImages();
  std::shared_ptr<WSQVTagHotListRequestModel> tagHotListRequestModel_;
  std::shared_ptr<QVTagHotHeaderCellItem> tagHotHeaderCellItem_;
  std::vector<std::shared_ptr<QVPostItem>> playList_;
  unsigned long playerState_ = 0;
  bool loaded_ = false;
};

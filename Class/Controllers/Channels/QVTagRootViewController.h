// QVTagRootViewController: the two-page form of a channel screen ("频道"): a hot
// grid and a newest grid under one shared header row (QVSpecialTagTopCellItem)
// and one tab row ("最热"/"最新"; a channel that is not hot shows the newest grid
// without tabs once its information arrives). The header stays in place across
// a switch. From the header: subscribing ("关注成功！ \n可在【我的】看到该频道"
// for 1.5 s, count + 1), the sheet with "申请小编" (unless the user already edits
// the channel) and "取消关注", the description's links, the cover's target, an
// editor's profile, and the channel's random play (shuffled, "当前网络不可用"
// without a network). "发布" starts publishing into the channel after the sign-in
// gate. The page keeps its own playlist of the channel from its own feed
// requests (the random play's fallback).
//
// Heartbeat: a beat at every appearance, then every 180 s while the page is
// shown; covering or leaving the page, or resigning active, stops it; becoming
// active reloads the channel's information and, while the page is shown, beats
// at once.
//
// Nothing in the client opens this screen; the channel page is
// QVNewTagFeatureViewController.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVBaseTagFeedsViewController.h"
#include "Class/Controllers/Channels/QVTagChannelHeaderActions.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"

class QVPostItem;
class QVSpecialTagTopCellItem;
class QVTagItem;
class QVViewPagerCellItem;
class WSQVChannelBeatRequestModel;
class WSQVHotTagFeedsRequestModel;
class WSQVNewTagFeedsRequestModel;

// The header's requests, replies and taps are QVTagChannelHeaderActions'.
class QVTagRootViewController : public QVRXRootViewController,
                                public QVBaseTagFeedsViewControllerDelegate,
                                public WebServiceCallerDeletage,
                                public QVTagChannelHeaderActions {
 public:
  static constexpr const char* kTitle = "频道";
  static constexpr const char* kPublishTitle = "发布";
  static constexpr double kBeatInterval = 180;

  QVTagRootViewController();
  ~QVTagRootViewController() override;
  RUXI_CLASS(QVTagRootViewController, QVRXRootViewController)

  // A channel without a name becomes the empty channel.
  static std::shared_ptr<QVTagRootViewController> initWithTagItem(const std::shared_ptr<QVTagItem>& tag);
  static std::shared_ptr<QVTagRootViewController> initWithTagItemPostItem(const std::shared_ptr<QVTagItem>& tag,
                                                                          const std::shared_ptr<QVPostItem>& post);

  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  void setTagItem(std::shared_ptr<QVTagItem> tag) { tagItem_ = std::move(tag); }
  std::string tagName() const;
  const std::shared_ptr<QVSpecialTagTopCellItem>& specialTagTopCellItem();
  const std::shared_ptr<QVViewPagerCellItem>& viewPagerCellItem();
  const std::vector<std::shared_ptr<QVPostItem>>& playList() const { return playList_; }
  std::shared_ptr<QVBaseTagFeedsViewController> grid(long index) const;
  // Run after a description link was opened.
  void setAppDelegatePushNewControllerBlock(std::function<void()> block) { pushNewControllerBlock_ = std::move(block); }

  // Requests, made on first use for the channel's name.
  const std::shared_ptr<WSQVHotTagFeedsRequestModel>& hotTagFeedsRequestModel();
  const std::shared_ptr<WSQVNewTagFeedsRequestModel>& newTagFeedsRequestModel();
  const std::shared_ptr<WSQVChannelBeatRequestModel>& channelBeatRequestModel();

  void channelBeat();
  void reloadTableView() override;
  // Empties the list on a page-one reply, then appends every entry's post.
  void assemblyPlayListWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>& model);
  // Stamps each post with the channel's name and subscriber count.
  void dataSourceAddObjectFromFeedItems(const std::shared_ptr<WSQVFeedsRequestModel>& model);

  // ---- The header's actions and the sheet's --------------------------------------------------------
  void specialTagTopCellAtUserLinkPressedWithInfo(const fnd::Value& info);
  void specialTagTopCellTopTagImageViewPressed(const fnd::Value& info);
  void specialTagTopCellPersonItemViewPressed(const fnd::Value& info);
  void specialTagTopCellRandomPlayButtonPressed(const fnd::Value& info);
  void specialTagTopCellSettingsButtonPressed(const fnd::Value& info);
  void addRuXiButtonPressed(const fnd::ObjectRef& sender);

  // ---- The grids' reports ------------------------------------------------------------------------
  void tagFeedsViewReloadTagItem(QVBaseTagFeedsViewController& grid) override;
  void tagFeedsViewControllerAnotherTabTapped(QVBaseTagFeedsViewController& grid, long index) override;

  // ---- Container hooks ---------------------------------------------------------------------------
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                      const std::shared_ptr<QVRXBaseViewController>& to) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;

  // ---- The screen ---------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  void applicationWillResignActive(const fnd::Notification& n);
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidPause(const fnd::Notification& n) override;
  void feedsPlayerDidResume(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 protected:
  QVRXBaseViewController& channelScreen() override { return *this; }
  std::shared_ptr<QVTagItem> channelTagItem() const override { return tagItem_; }
  unsigned long channelPlayerState() override;
  void setChannelPlayerState(unsigned long state) override;
  // The hot grid (the newest when it has nothing) of a hot channel, else the
  // grid shown; the page's own list when that grid was never shown.
  std::vector<std::shared_ptr<QVPostItem>> channelRandomPlayPosts() override;

 private:
  std::shared_ptr<WebServiceCallerDeletage> selfDelegate();
  bool playlistIsThisChannel() const;
  std::shared_ptr<QVTagItem> tagItem_;
  std::shared_ptr<QVSpecialTagTopCellItem> specialTagTopCellItem_;
  std::shared_ptr<QVViewPagerCellItem> viewPagerCellItem_;
  std::vector<std::shared_ptr<QVPostItem>> playList_;
  std::shared_ptr<ui::View> bgImageView_;
  std::shared_ptr<WSQVHotTagFeedsRequestModel> hotTagFeedsRequestModel_;
  std::shared_ptr<WSQVNewTagFeedsRequestModel> newTagFeedsRequestModel_;
  std::shared_ptr<WSQVChannelBeatRequestModel> channelBeatRequestModel_;
  std::function<void()> pushNewControllerBlock_;
  bool appeared_ = false;
  bool shown_ = false;  // between appearing and disappearing
  fnd::NotificationCenter::Token resignActiveObserver_;
};

// QVNewTagFeatureViewController: the page of one channel: the header row
// (cover, description, editors, counts, random play, follow, check-in and,
// for a hot channel, the online, ranking, hot-list and newest buttons), then
// the channel's posts as a two-column grid, the hot grid for a hot channel and
// the newest one otherwise. Every appearance, pull-down and return to the
// foreground reads the channel information ("v2/tag/info") and then page one
// of the grid. The "发布" item starts publishing into the channel.
//
// Every screen opens a channel through initWithTagItem and pushes it.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Channels/QVNewBaseTagFeedsViewController.h"
#include "Class/Controllers/Channels/QVTagChannelHeaderActions.h"

class QVNewTagHeaderCellItem;
class QVPostItem;
class QVTrackPostRequestModel;
class WSQVFeatureTagFeedsRequestModel;
class WSQVNewTagFeedsRequestModel;

// The header's requests, replies and taps are QVTagChannelHeaderActions'.
class QVNewTagFeatureViewController : public QVNewBaseTagFeedsViewController, public QVTagChannelHeaderActions {
 public:
  static constexpr const char* kPublishTitle = "发布";

  QVNewTagFeatureViewController();
  RUXI_CLASS(QVNewTagFeatureViewController, QVNewBaseTagFeedsViewController)

  // The page of the tag (a nil tag or an empty name: the page of the empty
  // name, which loads nothing).
  static std::shared_ptr<QVNewTagFeatureViewController> initWithTagItem(const std::shared_ptr<QVTagItem>& tag);
  static std::shared_ptr<QVNewTagFeatureViewController> initWithTagItemPostItem(
      const std::shared_ptr<QVTagItem>& tag, const std::shared_ptr<QVPostItem>& post);

  // Made on first use.
  const std::shared_ptr<QVNewTagHeaderCellItem>& tagHeaderCellItem();
  const std::shared_ptr<WSQVFeatureTagFeedsRequestModel>& featureTagFeedsRequestModel();
  const std::shared_ptr<WSQVNewTagFeedsRequestModel>& tagNewFeedsRequestModel();
  const std::shared_ptr<QVTrackPostRequestModel>& trackPostRequestModel();

  // The header item takes the tag again; the table reloads and loads the visible images.
  void reloadTableView() override;

  // ---- Header actions ------------------------------------------------------------------------------
  void qvNewTagHeaderCellTopTagImageViewPressed(const fnd::Value& info);
  void qvNewTagHeaderCellPersonItemViewPressed(const fnd::Value& info);
  void qvNewTagHeaderCellAtUserLinkPressedWithInfo(const fnd::Value& info);
  void qvNewTagHeaderCellRandomPlayButtonPressed(const fnd::Value& info);
  void qvNewTagHeaderCellSettingsButtonPressed(const fnd::Value& info);
  void qvNewTagHeaderCellTrackButtonPressed(const fnd::Value& info);
  void qvNewTagHeaderCellOnlineButtonPressed(const fnd::Value& info);
  void qvNewTagHeaderCellRanklistButtonPressed(const fnd::Value& info);
  void qvNewTagHeaderCellHotButtonPressed(const fnd::Value& info);
  void qvNewTagHeaderCellNewButtonPressed(const fnd::Value& info);
  // The grid's play button: also ends the channel's random play.
  void halfFeedCellPlayButtonPressedWithInfoInChannel(const fnd::Value& info);
  void addRuXiButtonPressed(const fnd::ObjectRef& sender);

  // ---- Overrides -------------------------------------------------------------------------------------
  unsigned long feedDetailFromType() override { return 2; }
  bool shouldLoadRequestModelWhenViewAppear(const std::shared_ptr<WSQVFeedsRequestModel>&) override { return false; }
  void cancelAppRequests() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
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
  std::shared_ptr<QVTagItem> channelTagItem() const override { return tagItem(); }
  unsigned long channelPlayerState() override;
  void setChannelPlayerState(unsigned long state) override;
  // The grid's posts.
  std::vector<std::shared_ptr<QVPostItem>> channelRandomPlayPosts() override { return playListArray(); }

 private:
  std::shared_ptr<WebServiceCallerDeletage> selfDelegate();
  void insertHeaderIfMissing();
  void pushWithTag(const std::shared_ptr<QVNewBaseTagFeedsViewController>& screen);
  std::shared_ptr<QVNewTagHeaderCellItem> tagHeaderCellItem_;
  std::shared_ptr<WSQVFeatureTagFeedsRequestModel> featureTagFeedsRequestModel_;
  std::shared_ptr<WSQVNewTagFeedsRequestModel> tagNewFeedsRequestModel_;
  std::shared_ptr<QVTrackPostRequestModel> trackPostRequestModel_;
  bool firstAppearanceDone_ = false;
};

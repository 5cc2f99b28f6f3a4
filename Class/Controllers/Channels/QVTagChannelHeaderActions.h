// QVTagChannelHeaderActions: what both channel screens (the channel page and
// the two-page channel screen) do for their header row, written once: the
// channel's information, subscription, unsubscription and editor-application
// requests (made on first use for the channel's name, the screen their
// delegate), their replies (subscribed toast and count + 1, unsubscribed count
// - 1 and no longer on top, the editor application's HUD), the header's taps
// (cover target, an editor's profile, a description link, the settings button
// with its sheet, random play) and publishing into the channel.
//
// A screen derives from it beside its controller base and says, through the
// hooks below, which controller it is, which channel it shows, where its
// random play takes its posts and how its header shows the play state.
//
// Main thread only.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"

class QVPostItem;
class QVRXBaseViewController;
class QVTagItem;
class WSBaseRequestModel;
class WSQVEditorApplyRequestModel;
class WSQVTagInfoRequestModel;
class WSQVTagSubscribeRequestModel;
class WSQVTagUnsubscribeRequestModel;

class QVTagChannelHeaderActions {
 public:
  static constexpr const char* kSubscribedToast = "关注成功！ \n可在【我的】看到该频道";
  static constexpr const char* kApplyEditorTitle = "申请小编";
  static constexpr const char* kUnsubscribeTitle = "取消关注";
  static constexpr const char* kApplySucceeded = "申请成功，请等待审核";
  static constexpr const char* kApplyFailed = "网络故障，请重新申请";
  static constexpr const char* kNoNetworkToast = "当前网络不可用";

  virtual ~QVTagChannelHeaderActions();

  // Made on first use; each call sets the channel's current name.
  const std::shared_ptr<WSQVTagInfoRequestModel>& tagInfoRequestModel();
  const std::shared_ptr<WSQVTagSubscribeRequestModel>& tagSubscribeRequestModel();
  const std::shared_ptr<WSQVTagUnsubscribeRequestModel>& tagUnsubscribeRequestModel();
  const std::shared_ptr<WSQVEditorApplyRequestModel>& editorApplyRequestModel();
  // The engine that orders a random play (seeded once; tests may reseed it).
  std::mt19937& shuffleEngine() { return shuffleEngine_; }

  // The sheet's targets.
  void applyEditor(const fnd::Value& info);
  void unsubscribedTag(const fnd::Value& info);

  // The sheet's targets, "applyEditor" and "unsubscribedTag", on the screen's class.
  template <class Screen>
  static void routeSheetSelectors() {
    NSObjectTools::registerRoute<Screen>("applyEditor", &QVTagChannelHeaderActions::applyEditor);
    NSObjectTools::registerRoute<Screen>("unsubscribedTag", &QVTagChannelHeaderActions::unsubscribedTag);
  }

  // The header redrawn with the channel as it now is.
  virtual void reloadTableView() = 0;

 protected:
  // ---- Hooks ---------------------------------------------------------------------------------------
  virtual QVRXBaseViewController& channelScreen() = 0;
  virtual std::shared_ptr<QVTagItem> channelTagItem() const = 0;
  // The header's random-play state: 0 idle, 2 playing.
  virtual unsigned long channelPlayerState() = 0;
  virtual void setChannelPlayerState(unsigned long state) = 0;
  // The posts a random play starts from, in the screen's order (empty: nothing to play).
  virtual std::vector<std::shared_ptr<QVPostItem>> channelRandomPlayPosts() = 0;

  // ---- For the screen --------------------------------------------------------------------------------
  // A subscription or unsubscription reply: the channel's counts change and
  // the header is redrawn (true). The editor application's reply shows its
  // HUD (false, as for every other caller).
  bool channelHeaderDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller);
  // A failed subscription change redraws the header; a failed editor application shows its HUD.
  void channelHeaderDidFail(const std::shared_ptr<WSBaseRequestModel>& caller);
  bool isTagInfoReply(const std::shared_ptr<WSBaseRequestModel>& caller) const;
  // Cancels the information and subscription requests and clears their delegate.
  void cancelChannelHeaderRequests();
  // The header's play state from the feed player: playing this channel's random play, or idle.
  void syncChannelPlayerState();

  // The header's taps.
  void openChannelCoverTarget();
  void openChannelEditorProfile(const fnd::Value& info);
  // True when the program handled the link.
  bool openChannelDescriptionLink(const fnd::Value& info);
  void channelRandomPlayButtonPressed();
  void channelSettingsButtonPressed(const fnd::Value& info);
  // The "发布" item: after the sign-in gate, publishing with the channel's name.
  void publishIntoChannel();

 private:
  std::string channelName() const;
  std::shared_ptr<WSQVTagInfoRequestModel> tagInfoRequestModel_;
  std::shared_ptr<WSQVTagSubscribeRequestModel> tagSubscribeRequestModel_;
  std::shared_ptr<WSQVTagUnsubscribeRequestModel> tagUnsubscribeRequestModel_;
  std::shared_ptr<WSQVEditorApplyRequestModel> editorApplyRequestModel_;
  std::mt19937 shuffleEngine_{std::random_device{}()};
};

// JXPublishShareViewController: the send screen, the last step of composing.
// It shows the options view (photo with its play overlay, title, caption with
// mentions, channels, the microblog sync switch) and opens the full-screen
// preview. "发布" checks the title (trimmed, 1 to 20 characters), offers the
// channel prompt at most once per screen and twice per installation, checks
// the caption (at most 800 characters in its token form), then hands itself to
// the publish home, which fills the job from it and commits. The back menu
// re-edits, saves a draft or cancels through the publish home. The screen
// writes nothing into the job itself.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVChannelAddRootViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishChannelView.h"
#include "Class/Controllers/Publish/QVPublishFullScreenAudioPreviewButton.h"
#include "Class/Controllers/Publish/QVPublishShareView.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Image.h"

namespace ui {
class ActionSheet;
class ActionSheetDelegate;
class AlertView;
class ImageView;
}  // namespace ui

class JXPublishShareViewController : public JXBaseViewController,
                                     public QVShareViewDelegate,
                                     public QVPublishChannelViewControlActions,
                                     public QVPublishFullScreenAudioPreviewButtonDelegate,
                                     public QVPublishSocialSyncViewButtonActions,
                                     public QVChannelAddRootViewControllerDelegate {
 public:
  RUXI_CLASS(JXPublishShareViewController, JXBaseViewController)
  static constexpr size_t kMaxTitleLength = 20;
  static constexpr size_t kMaxCaptionLength = 800;
  static constexpr size_t kMaxChannels = 3;

  // A nil text falls back to the job's captionEx.
  static std::shared_ptr<JXPublishShareViewController> initWithMentionItemsTagsPreviewImageContentTextPostSession(
      fnd::Value mentionItems, std::vector<std::string> tags, ui::ImageRef previewImage,
      std::optional<std::string> contentText, std::shared_ptr<QVPostSession> session);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void updateNavigationBar(bool animated) override;

  void sendButtonPressed();
  void publishRUXI();
  void backButtonPressed();
  void prepareForCommit();
  // What the person typed (title, caption, mentions, channels) kept in the
  // job's folder, so a client that ends here keeps the words with the draft.
  void keepTypedWords();
  void shareViewWordsDidChange() override { keepTypedWords(); }

  const std::shared_ptr<QVPostSession>& postSession() const { return session_; }
  const std::shared_ptr<QVPublishShareView>& shareView();
  const ui::ImageRef& previewImage() const { return previewImage_; }
  std::shared_ptr<ui::ImageView> previewImageView() { return shareView()->previewImageView(); }
  const std::vector<std::string>& initialTags() const { return initialTags_; }
  const std::shared_ptr<QVPublishFullScreenAudioPreviewButton>& audioPreviewButton() const {
    return audioPreviewButton_;
  }
  bool scalingPreviewShowing() const { return scalingPreviewShowing_; }
  bool touchingSendButton() const { return touchingSendButton_; }
  bool canPublish() const { return canPublish_; }
  const std::shared_ptr<ui::AlertView>& channelPrompt() const { return channelPrompt_; }
  const std::shared_ptr<ui::ActionSheet>& actionSheet() const { return sheet_; }
  // The channel picker last opened from this screen (or made to record the
  // preset channels when sending); nil before.
  const std::shared_ptr<QVChannelAddRootViewController>& channelAddRootViewController() const {
    return channelAddRootViewController_;
  }

  // What the publish home reads when it fills the job.
  const std::optional<std::string>& titleText() const { return titleText_; }
  std::optional<std::string> contentText() { return shareView()->contentText(); }
  bool syncSina();
  bool syncWechat() { return false; }
  std::optional<std::string> syncText();
  std::optional<std::string> captionEx();
  std::optional<std::string> captionMemtionsString();
  fnd::Value captionMentionsDict();
  std::optional<std::vector<std::string>> publishSessionTags() { return shareView()->tags(); }

  // QVShareViewDelegate
  void playButtonTouched() override;
  void publishTextFieldMentionSymbolEnteredWithTickedPersonsItem(
      const std::shared_ptr<QVTickedPersonsItem>& tickedPersonsItem) override;
  // QVPublishChannelViewControlActions
  void publishChannelViewPressed(QVPublishChannelView& view) override;
  // QVChannelAddRootViewControllerDelegate
  void channelAddRootViewControllerDidAddTagTitles(const std::vector<std::string>& titles) override;
  // QVPublishFullScreenAudioPreviewButtonDelegate
  void publishFullScreenAudioPreviewButtonDismissed() override;
  // QVPublishSocialSyncViewButtonActions
  void publishSocialSyncButtonPressedWithPlatformButton(unsigned platform, ui::Button& button) override;

 private:
  void setBarItemsEnabled(bool enabled);
  void openChannelPicker(const std::vector<std::string>& titles);

  std::shared_ptr<QVPostSession> session_;
  std::shared_ptr<QVPublishShareView> shareView_;
  std::optional<std::string> titleText_;
  std::optional<std::string> initialContentText_;
  ui::ImageRef previewImage_;
  std::vector<QVCaptionHandler::PersonRef> initialMentionItems_;
  std::vector<std::string> initialTags_;
  std::shared_ptr<QVPublishFullScreenAudioPreviewButton> audioPreviewButton_;
  std::shared_ptr<QVChannelAddRootViewController> channelAddRootViewController_;
  bool scalingPreviewShowing_ = false;
  bool touchingSendButton_ = false;
  bool canPublish_ = false;
  std::shared_ptr<ui::AlertView> channelPrompt_;
  std::shared_ptr<ui::ActionSheetDelegate> sheetDelegate_;
  std::shared_ptr<ui::ActionSheet> sheet_;
};

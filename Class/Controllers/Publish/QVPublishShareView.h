// QVPublishShareView: the send screen's content: the photo with its play
// overlay, the title field, the caption field with its mentions, and under the
// caption the mention row, the channel row and the microblog sync row. The
// caption is edited through one caption handler shared by every options view
// of the process, so a caption typed on one send screen continues on the next
// while its text is not empty; a committed post ("Send Fake Post") resets it.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/QVCaptionHandler.h"
#include "Class/Controllers/Publish/QVPublishChannelView.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"

class QVPostSession;
class QVPublishShareView;
class QVPublishTitleTextView;
class QVTPublishTextView;
class QVTickedPersonsItem;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The send screen, as the options view's delegate.
class QVShareViewDelegate {
 public:
  virtual ~QVShareViewDelegate() = default;
  virtual void playButtonTouched() {}
  virtual void publishTextFieldMentionSymbolEnteredWithTickedPersonsItem(
      const std::shared_ptr<QVTickedPersonsItem>& tickedPersonsItem) {}
  // The title or the caption (with its mentions) changed as the person typed.
  virtual void shareViewWordsDidChange() {}
};

class QVPublishSocialSyncViewButtonActions {
 public:
  virtual ~QVPublishSocialSyncViewButtonActions() = default;
  virtual void publishSocialSyncButtonPressedWithPlatformButton(unsigned platform, ui::Button& button) = 0;
};

// The microblog sync row: "同步到" and the microblog button (tag 2).
class QVPublishSocialSyncView : public ui::View {
 public:
  RUXI_CLASS(QVPublishSocialSyncView, ui::View)
  static constexpr unsigned kSinaPlatform = 2;
  explicit QVPublishSocialSyncView(const ui::Rect& frame);
  // Selected from the stored switch, the account's binding and the job.
  void setButtonSelectedWithPostSession(const std::shared_ptr<QVPostSession>& session);
  void layoutSubviews() override;

  std::shared_ptr<QVPublishSocialSyncViewButtonActions> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVPublishSocialSyncViewButtonActions>& d) { delegate_ = d; }
  const std::shared_ptr<ui::Button>& syncSinaButton() const { return syncSinaButton_; }
  const std::shared_ptr<ui::Button>& syncWechatButton() const { return syncWechatButton_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  std::weak_ptr<QVPublishSocialSyncViewButtonActions> delegate_;
  std::shared_ptr<ui::Button> syncSinaButton_;
  std::shared_ptr<ui::Button> syncWechatButton_;  // never made: no such row
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> separator_;
};

// The mention row: the "@" button at its right.
class QVPublishMentionView : public ui::View {
 public:
  RUXI_CLASS(QVPublishMentionView, ui::View)
  explicit QVPublishMentionView(const ui::Rect& frame);
  void layoutSubviews() override;
  const std::shared_ptr<ui::Button>& mentionButton() const { return mentionButton_; }

 private:
  std::shared_ptr<ui::Button> mentionButton_;
};

class QVPublishShareView : public ui::View, public QVCaptionDelegate {
 public:
  RUXI_CLASS(QVPublishShareView, ui::View)
  static constexpr double kDefaultKeyboardHeight = 216;

  static std::shared_ptr<QVPublishShareView> initWithSession(const std::shared_ptr<QVPostSession>& session,
                                                             const ui::Rect& frame);
  ~QVPublishShareView() override;

  std::shared_ptr<QVShareViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVShareViewDelegate>& d);
  void setPreviewImage(ui::ImageRef image) {
    previewImage_ = std::move(image);
    setNeedsLayout();
  }
  const ui::ImageRef& previewImage() const { return previewImage_; }
  const std::optional<std::string>& contentText() const { return contentText_; }
  void setContentText(std::optional<std::string> text) {
    contentText_ = std::move(text);
    setNeedsLayout();
  }
  void insertMentionItemsTags(const std::vector<QVCaptionHandler::PersonRef>& persons,
                              const std::vector<std::string>& tags);
  void postCommitted(const fnd::Notification& n);
  void publishMentionButtonPressed();
  void layoutSubviews() override;

  // The shared handler (nil before the first options view made one).
  static std::shared_ptr<QVCaptionHandler> captionHandler();
  std::string caption() const;
  std::vector<QVCaptionHandler::PersonRef> mentionItems() const;
  std::vector<std::string> tags() const { return channelView_->tagTitles(); }

  const std::shared_ptr<ui::ImageView>& previewImageView() const { return previewImageView_; }
  const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
  const std::shared_ptr<ui::ImageView>& playImgView() const { return playImgView_; }
  const std::shared_ptr<QVPublishTitleTextView>& postTitleView() const { return postTitleView_; }
  std::shared_ptr<QVTPublishTextView> contentTextField() const { return contentTextField_.lock(); }
  const std::shared_ptr<ui::View>& belowKeyboardView() const { return belowKeyboardView_; }
  const std::shared_ptr<QVPublishMentionView>& mentionView() const { return mentionView_; }
  const std::shared_ptr<QVPublishChannelView>& channelView() const { return channelView_; }
  const std::shared_ptr<QVPublishSocialSyncView>& socialSyncView() const { return socialSyncView_; }
  double keyboardHeight() const { return keyboardHeight_; }

  // QVCaptionDelegate
  void captionDidChanged(QVCaptionHandler& handler) override;
  void captionHandlerMentionSymbolEnteredWithTickedPersonsItem(
      const std::shared_ptr<QVTickedPersonsItem>& tickedPersonsItem) override;

 private:
  explicit QVPublishShareView(const ui::Rect& frame);
  void setupViews();
  bool choiceHasSound() const;

  std::weak_ptr<QVShareViewDelegate> delegate_;
  std::weak_ptr<QVPostSession> session_;
  std::optional<std::string> contentText_;
  ui::ImageRef previewImage_;
  std::shared_ptr<ui::ImageView> previewImageView_;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::ImageView> playImgView_;
  std::shared_ptr<QVPublishTitleTextView> postTitleView_;
  std::weak_ptr<QVTPublishTextView> contentTextField_;
  std::shared_ptr<QVCaptionHandler> handler_;
  std::shared_ptr<ui::View> belowKeyboardView_;
  std::shared_ptr<QVPublishMentionView> mentionView_;
  std::shared_ptr<QVPublishChannelView> channelView_;
  std::shared_ptr<QVPublishSocialSyncView> socialSyncView_;
  std::shared_ptr<ui::ImageView> separator0_;
  std::shared_ptr<ui::ImageView> separator_;
  double keyboardHeight_ = kDefaultKeyboardHeight;
  std::vector<fnd::NotificationCenter::Token> tokens_;
};

// JXPublishShareViewController: the last compose step, made for a job with its
// channels, the cover shown on the cover screen and the caption. This screen
// shows what will be posted: the cover, the caption and the channel names.
// (Its caption editor, options and the send action belong to the send screen
// still to come.)
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Image.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class JXPublishShareViewController : public JXBaseViewController {
 public:
  RUXI_CLASS(JXPublishShareViewController, JXBaseViewController)

  // A nil text falls back to the job's captionEx.
  static std::shared_ptr<JXPublishShareViewController> initWithMentionItemsTagsPreviewImageContentTextPostSession(
      fnd::Value mentionItems, std::vector<std::string> tags, ui::ImageRef previewImage,
      std::optional<std::string> contentText, std::shared_ptr<QVPostSession> session);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void updateNavigationBar(bool animated) override;

  const std::shared_ptr<QVPostSession>& postSession() const { return session_; }
  const std::vector<std::string>& tags() const { return tags_; }
  const ui::ImageRef& previewImage() const { return previewImage_; }
  const std::optional<std::string>& contentText() const { return contentText_; }
  const fnd::Value& mentionItems() const { return mentionItems_; }
  const std::shared_ptr<ui::ImageView>& previewImageView() const { return previewImageView_; }

  // What the publish home reads when it fills the job.
  bool syncSina() const { return syncSina_; }
  bool syncWechat() const { return syncWechat_; }
  const std::optional<std::string>& syncText() const { return syncText_; }
  std::optional<std::string> captionEx() const { return contentText_; }
  std::optional<std::string> captionMemtionsString() const { return std::nullopt; }
  fnd::Value captionMentionsDict() const { return fnd::Value(); }
  std::optional<std::vector<std::string>> publishSessionTags() const { return tags_; }
  std::optional<std::string> titleText() const { return session_ ? session_->title() : std::nullopt; }

 private:
  std::shared_ptr<QVPostSession> session_;
  std::vector<std::string> tags_;
  ui::ImageRef previewImage_;
  std::optional<std::string> contentText_;
  fnd::Value mentionItems_;
  std::shared_ptr<ui::ImageView> previewImageView_;
  std::shared_ptr<ui::Label> captionLabel_;
  std::shared_ptr<ui::Label> channelsLabel_;
  bool syncSina_ = false;
  bool syncWechat_ = false;
  std::optional<std::string> syncText_;
};

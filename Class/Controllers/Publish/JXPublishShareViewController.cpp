#include "Class/Controllers/Publish/JXPublishShareViewController.h"

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"

std::shared_ptr<JXPublishShareViewController>
JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
    fnd::Value mentionItems, std::vector<std::string> tags, ui::ImageRef previewImage,
    std::optional<std::string> contentText, std::shared_ptr<QVPostSession> session) {
  auto share = std::make_shared<JXPublishShareViewController>();
  share->mentionItems_ = std::move(mentionItems);
  share->tags_ = std::move(tags);
  share->previewImage_ = std::move(previewImage);
  share->contentText_ = contentText ? std::move(contentText) : (session ? session->captionEx() : std::nullopt);
  share->session_ = std::move(session);
  return share;
}

void JXPublishShareViewController::updateNavigationBar(bool animated) {
  JXBaseViewController::updateNavigationBar(animated);
  setNaviTitle("发布");
}

void JXPublishShareViewController::viewDidLoad() {
  JXBaseViewController::viewDidLoad();
  const double width = view()->bounds().size.width;
  previewImageView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 12, 90, 90});
  previewImageView_->setImage(previewImage_);
  view()->addSubview(previewImageView_);
  captionLabel_ = std::make_shared<ui::Label>(ui::Rect{114, 12, width - 126, 90});
  captionLabel_->setFont(ui::Font::systemFont(15));
  captionLabel_->setNumberOfLines(4);
  captionLabel_->setText(contentText_.value_or(""));
  view()->addSubview(captionLabel_);
  channelsLabel_ = std::make_shared<ui::Label>(ui::Rect{12, 114, width - 24, 24});
  channelsLabel_->setFont(ui::Font::systemFont(14));
  channelsLabel_->setTextColor(ui::Color::rgb(218 / 255.0, 55 / 255.0, 42 / 255.0));
  std::string channels;
  for (const auto& tag : tags_) channels += (channels.empty() ? "#" : "  #") + tag;
  channelsLabel_->setText(channels);
  view()->addSubview(channelsLabel_);
}

void JXPublishShareViewController::viewWillAppear(bool animated) {
  JXBaseViewController::viewWillAppear(animated);
  // Compose screens are left through their own buttons.
  if (auto navigation = navigationController()) {
    if (auto pop = navigation->interactivePopGestureRecognizer()) pop->setEnabled(false);
  }
}

#include "Class/Controllers/Publish/JXBasePublishViewController.h"

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"

namespace {
// Swipe-back would leave a compose screen without its own buttons.
void disableSwipeBack(const ui::ViewController& screen) {
  if (auto navigation = screen.navigationController()) {
    if (auto pop = navigation->interactivePopGestureRecognizer()) pop->setEnabled(false);
  }
}
}  // namespace

JXBasePublishViewController::JXBasePublishViewController() { JXBasePublishViewController::initSettings(); }

JXBasePublishViewController::JXBasePublishViewController(std::shared_ptr<QVPostSession> session)
    : JXBasePublishViewController() {
  session_ = std::move(session);
}

void JXBasePublishViewController::initSettings() {
  JXBaseViewController::initSettings();
  setNavigationBarHidden(true);
}

const std::shared_ptr<ui::View>& JXBasePublishViewController::topContainerView() {
  if (!topContainerView_) {
    topContainerView_ =
        std::make_shared<ui::View>(RoundedRectMake(0, 0, view()->bounds().size.width, UIDeviceTools::screenWidth()));
  }
  return topContainerView_;
}

const std::shared_ptr<JXPublishToolbar>& JXBasePublishViewController::toolbar() {
  if (!toolbar_) {
    const double width = UIDeviceTools::screenWidth();
    toolbar_ =
        std::make_shared<JXPublishToolbar>(RoundedRectMake(0, width, width, UIDeviceTools::screenHeight() - width));
  }
  return toolbar_;
}

const std::shared_ptr<ui::ImageView>& JXBasePublishViewController::photoImageView() {
  if (!photoImageView_) photoImageView_ = std::make_shared<ui::ImageView>(topContainerView()->bounds());
  return photoImageView_;
}

const std::vector<ui::Point>& JXBasePublishViewController::initialToolbarViewCenters() {
  if (initialToolbarViewCenters_.empty()) {
    const double width = UIDeviceTools::screenWidth();
    const double y = toolbar()->bounds().size.height * 0.5 - 10;
    initialToolbarViewCenters_ = {RoundedPointMake(60, y), RoundedPointMake(width * 0.5, y),
                                  RoundedPointMake(width - 62, y)};
  }
  return initialToolbarViewCenters_;
}

void JXBasePublishViewController::viewDidLoad() {
  JXBaseViewController::viewDidLoad();
  topContainerView()->setBackgroundColor(ui::Color::rgb(35 / 255.0, 28 / 255.0, 28 / 255.0));
  view()->addSubview(topContainerView());
  view()->addSubview(toolbar());
  loadToolbar();
  photoImageView()->setImage(ui::Image::imageNamed("publish_background_nomal"));
  topContainerView()->addSubview(photoImageView());
  disableSwipeBack(*this);
}

void JXBasePublishViewController::viewWillAppear(bool animated) {
  JXBaseViewController::viewWillAppear(animated);
  disableSwipeBack(*this);
  setupSession();
}

void JXBasePublishViewController::loadToolbar() {
  toolbar()->reloadToolbarWithObject(shared_from_this(), initialToolbarViewCenters(), true);
}

void JXBasePublishViewController::setupSession() {
  if (session_ && session_->imageFilePath() && !session_->imageFilePath()->empty()) {
    sourceImage_ = ui::Image::fromFile(*session_->imageFilePath());
    if (sourceImage_) photoImageView()->setImage(sourceImage_);
  }
  if (!session_) {
    session_ = QVPostSession::initWithWaitingPost(nullptr);
    session_->setEditingDraft(false);
  }
}

void JXBasePublishViewController::stopPlayer() {
  if (player_) player_->stop();
}

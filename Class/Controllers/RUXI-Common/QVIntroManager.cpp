/*
 * Gates each hint on a flag in the shared user settings, builds its overlay or alert, and sets the
 * flag when showing it, not when the user confirms. The overlays on screen are held in members, so
 * that a later call can remove or dismiss them. A notification dismisses the text and arrow
 * overlays, while the two reset methods for settings and upgrades clear flags so that hints come
 * due again. The rating prompt works by date instead: it compares now with a stored reference date
 * that its buttons push far ahead.
 */
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"

#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Class/Controllers/RUXI-Common/QVArrowIntroductionView.h"
#include "Class/Controllers/RUXI-Common/QVIntroOverlays.h"
#include "Class/Controllers/RUXI-Common/QVIntroductionView.h"
#include "Class/Controllers/RUXI-Common/QVPartHitIntroductionView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "QVCore/VyCore/Core/Categories/NSString+Version.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

// Only the pointers are dropped: an overlay still in a view hierarchy is not removed from it here.
void QVIntroManager::resetForTesting() {
  introductionView_.reset();
  arrowIntroductionView_.reset();
  parHitIntroductionView_.reset();
  introModalView_.reset();
  introModelViewShowing_ = false;
}

bool QVIntroManager::showPlaylistNextIntroInViewFeedDetail(ui::View& view, bool feedDetail) {
  // The previous dimmed overlay goes first, so it is taken away even when the checks below then
  // answer false.
  if (parHitIntroductionView_) {
    parHitIntroductionView_->removeFromSuperview();
    parHitIntroductionView_.reset();
  }
  auto settings = WSQVUserSettings::getInstance();
  if (feedDetail ? settings->detailPlaylistIntroShown() : settings->playerPlaylistIntroShown()) return false;
  // The flag is still unset here, so a hint held back by a text overlay can show on a later call.
  if (introductionView_) return false;
  const ui::Rect screen = ui::Screen::main().bounds();
  auto overlay = QVPartHitIntroductionView::initWithFrame({0, 0, screen.width(), screen.height()});
  parHitIntroductionView_ = overlay;
  const double w = overlay->frame().width();
  const double h = overlay->frame().height();
  const auto& tip = overlay->tipImageView();
  tip->setImage(ui::Image::imageNamed("intro_feeddetail_swip"));
  tip->sizeToFit();
  UIViewTools::setMiddleX(*tip, w * 0.5);
  if (feedDetail) {
    UIViewTools::setMiddleY(*tip, 160);
  } else {
    // A screen 568 points high puts the tip's middle at 224, one of 480 at 164.
    UIViewTools::setMiddleY(*tip, screen.height() >= 568 ? 224 : 164);
    auto info = std::make_shared<ui::ImageView>(ui::Image::imageNamed("intro_feeddetail_Info"));
    info->sizeToFit();
    UIViewTools::setLeft(*info, 15);
    UIViewTools::setBottom(*info, h - 145);
    overlay->addSubview(info);
  }
  const auto& button = overlay->touchButton();
  button->setImage(ui::Image::imageNamed("introl_confrim"), ui::ControlState::Normal);
  // The size must be settled first, because the middle and bottom positions below depend on it.
  // The button is centred on the tip, so the tip has to be placed before it.
  button->sizeToFit();
  UIViewTools::setMiddleX(*button, UIViewTools::middleX(*tip));
  UIViewTools::setBottom(*button, h - 65);
  overlay->fadeInIntroInView(view, 0);
  // Each of the two screens has its own flag, so seeing the hint on one leaves it due on the
  // other.
  if (feedDetail) {
    settings->setDetailPlaylistIntroShown(true);
  } else {
    settings->setPlayerPlaylistIntroShown(true);
  }
  return true;
}

bool QVIntroManager::showLikeAutoSyncIntro() {
  auto settings = WSQVUserSettings::getInstance();
  // The hint needs both an unset flag and the configuration switch; returning here leaves the flag
  // alone, so turning the switch on later still lets the alert show.
  if (settings->autoSyncFavorIntroShown() || !settings->configAutoSyncFavor()) return false;
  // An upgrade record waiting: the alert comes on a later like.
  if (!settings->appUpdateInfo().isNil()) return false;
  auto alert = ui::AlertView::make(
      "", fnd::localizedString("喜欢成功并已同步到社交平台！\n分享可以让更多好友一起互动\n你也可以随时更改同步设置。"),
      fnd::localizedString("知道了，不用提醒我了:)"));
  alert->show();
  settings->setAutoSyncFavorIntroShown(true);
  return true;
}

bool QVIntroManager::showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(ui::View& view, const ui::Rect& frame,
                                                                                  long arrowDirect, double arrowOffSet,
                                                                                  long introViewType) {
  auto settings = WSQVUserSettings::getInstance();
  std::string text;
  // A type already seen returns from inside the switch, before the held bubble is touched, so an
  // earlier bubble stays up. Type 4, for example, matches no case: it sets no flag and goes on
  // with empty text.
  switch (introViewType) {
    case 0:
      if (settings->channelFollowArrowIntroShown()) return false;
      settings->setChannelFollowArrowIntroShown(true);
      text = fnd::localizedString("关注后，有新内容会在【我的】提醒你");
      break;
    case 1:
      if (settings->channelPublishArrowIntroShwon()) return false;
      settings->setChannelPublishArrowIntroShwon(true);
      text = fnd::localizedString("参与频道，认识更多小伙伴");
      break;
    case 2:
      if (settings->channelRecommendArrowIntroShwon()) return false;
      settings->setChannelRecommendArrowIntroShwon(true);
      text = fnd::localizedString("这是已关注的频道");
      break;
    case 3:
      if (settings->homeChannelArrowIntroShwon()) return false;
      settings->setHomeChannelArrowIntroShwon(true);
      text = fnd::localizedString("下拉可以搜索频道、用户");
      break;
    default: break;
  }
  // Only one arrow bubble is held at a time; the old one is removed without a fade and without its
  // dismiss method being called.
  if (arrowIntroductionView_) {
    arrowIntroductionView_->removeFromSuperview();
    arrowIntroductionView_.reset();
  }
  // The overlay dims the whole screen, whatever its width.
  auto overlay = QVArrowIntroductionView::initWithFrameDrectFrameArrowDirectArrowOffset(
      ui::Screen::main().bounds(), frame, arrowDirect, arrowOffSet);
  arrowIntroductionView_ = overlay;
  const auto& label = overlay->label();
  label->setFrame(overlay->bounds());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::boldSystemFont(15));
  label->setText(text);
  overlay->blackBgView()->layer().setCornerRadius(0);
  overlay->fadeInIntroInView(view, 0);
  return true;
}

// A hide asked for by notification passes false, so the overlays go without running their
// completion blocks.
QVIntroManager::QVIntroManager()
    : hideObserver_(fnd::NotificationCenter::defaultCenter().observe(
          kQVHideIntroOverlaysNotification,
          [this](const fnd::Notification&) { hideIntroduceViewWithBlockExecuted(false); })) {}

void QVIntroManager::hideIntroduceViewWithBlockExecuted(bool executeBlocks) {
  // (No flow fills the modal picture overlay's slot.)
  if (auto text = std::move(introductionView_)) {
    if (text->superviewPtr()) text->dismissIntroductionViewWithBlockExecuted(executeBlocks);
  }
  introductionView_.reset();
  if (auto arrow = std::move(arrowIntroductionView_)) {
    if (arrow->superviewPtr()) arrow->dismissIntroductionViewWithBlockExecuted(executeBlocks);
  }
  arrowIntroductionView_.reset();
}

void QVIntroManager::resetIntroState() {
  introductionView_.reset();
  arrowIntroductionView_.reset();
  introModelViewShowing_ = false;
  auto settings = WSQVUserSettings::getInstance();
  settings->setRecorderIntroShown(false);
  settings->setUserGuidlineShown(false);
  settings->setDiscoveryMenuGuideShown(false);
  settings->setNearbyIntroShown(false);
  settings->setTimelineStyleIntroShown(false);
  settings->setTimelineScrollIntroShown(false);
  settings->setDetailPlaylistIntroShown(false);
  settings->setPlayerPlaylistIntroShown(false);
  // This flag has the opposite sense to the "shown" ones: true is what makes the badge due.
  settings->setShouldShowTabUpdateBadge(true);
  settings->setChannelFollowArrowIntroShown(false);
  settings->setChannelPublishArrowIntroShwon(false);
  settings->setChannelRecommendArrowIntroShwon(false);
  settings->setChannelIntroShown(true);
  settings->setHomeChannelArrowIntroShwon(false);
  settings->setPublishAddMusicIntroShwon(false);
  settings->setPublishAddTextTemplateIntroShwon(false);
  settings->setPublishTextButtonNewShow(false);
  settings->setPublishAddTag(false);
  // Without a reference date the rating prompt skips its waiting time and is due at the next
  // check.
  settings->setFirstLaunchDate(std::nullopt);
}

void QVIntroManager::updateResetIntroStateFormVersionToVersion(const std::string& from, const std::string& to) {
  auto settings = WSQVUserSettings::getInstance();
  // This happens for any pair of versions; the constants may be null, in which case there is no
  // index to reset.
  if (auto constants = settings->constantItem()) constants->setTabIndex(0);
  // Versions are ordered by their numbers: 10.0.0 is above 5.0.0.
  if (NSStringVersion::compareVersions(from, "5.0.0") < 0) {
    settings->setUserGuidlineShown(false);
    // No reference date: the rating prompt is due at once.
    settings->setFirstLaunchDate(std::nullopt);
  }
  // Looks only at the version reached, 4.0.0 included. Going from 3.2.0 to 4.0.0 runs both blocks;
  // going from 3.2.0 to 5.1.0 runs only the one above.
  if (NSStringVersion::compareVersions(to, "4.0.0") <= 0) {
    settings->setDiscoveryMenuGuideShown(false);
    settings->setTimelineStyleIntroShown(false);
    settings->setTimelineScrollIntroShown(false);
    settings->setDetailPlaylistIntroShown(false);
    settings->setPlayerPlaylistIntroShown(false);
    settings->setNearbyIntroShown(false);
    settings->setShouldShowTabUpdateBadge(true);
  }
}

bool QVIntroManager::showAppraiseAlterWithFeedBackBlock(std::function<void()> feedBack) {
  auto settings = WSQVUserSettings::getInstance();
  const double now = fnd::now();
  // With no stored date the whole check is skipped and the prompt shows at once.
  if (auto reference = settings->firstLaunchDate()) {
    const double elapsed = now - *reference;
    // Signed in as the login manager counts it: a stored token and user id.
    auto account = WSQVAccountItem::getInstance();
    const bool signedIn = account->accessToken().has_value() && account->uid().has_value();
    // Both limits are strict. An elapsed time of 100000 s is due when signed in (over 86400) but
    // not when signed out (under 172800). A reference date in the future makes elapsed negative,
    // so it is never due before that date.
    const bool due = signedIn ? elapsed > kAppraiseSignedInDelay : elapsed > kAppraiseSignedOutDelay;
    if (!due) return false;
  }
  auto alert =
      ui::AlertView::make(fnd::localizedString("为了Ruxi变得更好，去赏个评价吧，您的支持是Ruxi成长的动力"), "",
                          fnd::localizedString("😟残忍拒绝，下次再说"),
                          {fnd::localizedString("👍感觉不错，鼓励鼓励"), fnd::localizedString("👎做的一般，提个意见")});
  alert->setCallback([feedBack = std::move(feedBack)](ui::AlertView& shown, int index) {
    // Runs before the buttons are told apart, so refusing also postpones the prompt. From here
    // elapsed stays negative for 315360000 s, and the one- or two-day delay comes on top of that.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now() + kAppraiseDateAhead);
    if (index == shown.cancelButtonIndex()) return;
    // The other buttons are numbered on from the cancel button: the first one opens the store
    // page, and any later one runs the feedback block if it is set.
    if (index == shown.cancelButtonIndex() + 1) {
      // The constants are read when the button is pressed, not when the alert is built; without
      // constants or a store URL nothing opens.
      auto constants = WSQVUserSettings::getInstance()->constantItem();
      auto url = constants ? constants->appStoreURL() : std::nullopt;
      if (url) ui::Application::shared().openURL(*url);
    } else if (feedBack) {
      feedBack();
    }
  });
  alert->show();
  return true;
}

// The manager may be null here, and then there are no overlays to forget.
RUXI_RESET_HOOK(QVIntroManager, 0) {
  if (auto manager = QVSingletonObject::madeInstance<QVIntroManager>()) manager->resetForTesting();
}

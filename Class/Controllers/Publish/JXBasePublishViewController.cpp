/*
 * Builds a compose screen on first use, refreshes it on each appearance and runs its sound
 * preview. viewDidLoad lays out the picture area and the tool bar through getters that make each
 * view once; viewWillAppear then puts the job's cover over the placeholder and makes a job if none
 * was given. placePreviewButton makes the preview button and its player as a pair, and
 * playOrPausePreview drives that player with lastSelectedFilter_, which has to be set before a
 * first play. Leaving the screen stops the player but keeps the object.
 */
#include "Class/Controllers/Publish/JXBasePublishViewController.h"

#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/Window.h"

namespace {
// Swipe-back would leave a compose screen without its own buttons.
void disableSwipeBack(const ui::ViewController& screen) {
  // The recogniser belongs to the navigation controller, not to the screen, so it is turned off on
  // load and again before each appearance: another screen may have turned it on in between, and on
  // load there may be no navigation controller yet.
  if (auto navigation = screen.navigationController()) {
    if (auto pop = navigation->interactivePopGestureRecognizer()) pop->setEnabled(false);
  }
}

// A sheet whose buttons each run a function, by index.
class SheetActions : public ui::ActionSheetDelegate {
 public:
  explicit SheetActions(std::vector<std::function<void()>> actions) : actions_(std::move(actions)) {}
  void actionSheetClickedButtonAtIndex(ui::ActionSheet&, long index) override {
    // An index outside the list or an empty function runs nothing; with two actions, 0 and 1 run
    // theirs and -1 or 2 is ignored.
    if (index >= 0 && static_cast<size_t>(index) < actions_.size() && actions_[index]) actions_[index]();
  }

 private:
  std::vector<std::function<void()>> actions_;
};
}  // namespace

// Virtual calls made in a constructor don't reach a subclass's override, so the call names this
// class's version outright; a subclass with its own settings has to apply them from its own
// constructor.
JXBasePublishViewController::JXBasePublishViewController() { JXBasePublishViewController::initSettings(); }

JXBasePublishViewController::JXBasePublishViewController(std::shared_ptr<QVPostSession> session)
    : JXBasePublishViewController() {
  // Set only after the delegated constructor has finished, so initSettings runs while there is no
  // job yet.
  session_ = std::move(session);
}

void JXBasePublishViewController::initSettings() {
  JXBaseViewController::initSettings();
  setNavigationBarHidden(true);
}

const std::shared_ptr<ui::View>& JXBasePublishViewController::topContainerView() {
  if (!topContainerView_) {
    // The height is the screen's width, which makes a square when the view spans the screen. The
    // frame is computed once, on first use, and not again if the view's size changes later.
    topContainerView_ =
        std::make_shared<ui::View>(RoundedRectMake(0, 0, view()->bounds().size.width, UIDeviceTools::screenWidth()));
  }
  return topContainerView_;
}

const std::shared_ptr<JXPublishToolbar>& JXBasePublishViewController::toolbar() {
  if (!toolbar_) {
    // Takes what the square leaves: on a 375 by 667 screen the bar starts at y 375 and is 292
    // high.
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
    // Centres are in the tool bar's own coordinates, 10 points above its middle. On a 375 by 667
    // screen the bar is 292 high, so y is 136 and the x values are 60, 187.5 and 313 before
    // rounding.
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
  // A placeholder: setupSession replaces it once the job has a cover that loads.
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
  // shared_from_this needs the screen to be held by a shared_ptr already, so this can't be called
  // from a constructor.
  toolbar()->reloadToolbarWithObject(shared_from_this(), initialToolbarViewCenters(), true);
}

void JXBasePublishViewController::setupSession() {
  // The file is read again on each appearance, so a cover changed on another screen shows up on
  // return. With no path the picture stays as it was; if the file doesn't load, the shown picture
  // also stays but sourceImage_ becomes null.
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

void JXBasePublishViewController::viewWillDisappear(bool animated) {
  JXBaseViewController::viewWillDisappear(animated);
  // Goes through the virtual stopPlayer, so a subclass can stop more than the preview player here.
  stopPlayer();
}

std::shared_ptr<ui::Button> JXBasePublishViewController::makeToolbarButton(const std::string& themeType, bool widened,
                                                                           ToolbarPress press,
                                                                           const std::string& actionName,
                                                                           ui::ActionFn pressed) {
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 44, 44}, ui::ButtonType::Custom);
  UIViewTheme::setThemeUIType(*button, themeType);
  // Negative insets enlarge the touch area from 44 to 74 points each way without changing the
  // button's frame.
  if (widened) UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, {-15, -15, -15, -15});
  if (press == ToolbarPress::Tap) {
    UIViewVyTouch::addTapActionTarget(*button, std::move(pressed), nullptr, actionName);
  } else {
    button->addTarget(nullptr, actionName, std::move(pressed), ui::ControlEvent::TouchUpInside);
  }
  return button;
}

void JXBasePublishViewController::dressCentreButton(ui::Button& button, const std::string& title, const char* image,
                                                    const char* highlighted, double spacing) {
  button.setTitle(title, ui::ControlState::Normal);
  button.setImage(ui::Image::imageNamed(image), ui::ControlState::Normal);
  // Null is set on purpose when no pressed picture is named, so a button dressed a second time
  // doesn't keep the one from its former face.
  button.setImage(highlighted ? ui::Image::imageNamed(highlighted) : nullptr, ui::ControlState::Highlighted);
  button.sizeToFit();
  // The insets are made from the parts as laid out: the title under the image.
  button.layoutIfNeeded();
  UIButtonTools::setImageEdgeInsetsTypeSpacing(button, 0, 0);
  button.layoutIfNeeded();
  UIButtonTools::setImageEdgeInsetsTypeSpacing(button, 2, spacing);
}

void JXBasePublishViewController::presentSheet(const std::vector<std::string>& items,
                                               std::vector<std::function<void()>> actions) {
  // Items and actions are matched by position, so both lists need the same order. The members keep
  // the sheet and its delegate alive until the next sheet replaces them.
  sheetDelegate_ = std::make_shared<SheetActions>(std::move(actions));
  // The list must hold at least one item: both begin() + 1 and front() are undefined on an empty
  // vector.
  std::vector<std::string> others(items.begin() + 1, items.end());
  sheet_ = std::make_shared<ui::ActionSheet>("", sheetDelegate_, "取消", items.front(), std::move(others));
  if (ui::Window* window = view()->window()) {
    sheet_->showInView(*window);
  } else {
    sheet_->showInView(*view());
  }
}

std::shared_ptr<QVPublishAudioPreviewButton> JXBasePublishViewController::placePreviewButton(
    long type, const fnd::Value& regions) {
  removePreviewButton();
  auto button = QVPublishAudioPreviewButton::initWithFrameType(topContainerView()->bounds(), type);
  button->setDelegate(std::dynamic_pointer_cast<QVPublishAudioPreviewButtonDelegate>(shared_from_this()));
  button->setShowType(type);
  topContainerView()->addSubview(button);
  audioPreviewButton_ = button;
  // Stopped before it is let go, because others may still hold the old player through player() and
  // it could play on beside the new one.
  if (player_) player_->stop();
  player_.reset();
  player_ = QVPublishPlayer::initWithAssociatedPublishPreviewButtonAudioRegionsMaxVolumeBackgroundMusicVolume(
      button, regions, 0, 0.5f);
  return button;
}

void JXBasePublishViewController::removePreviewButton() {
  // Only the button goes; player_ is left untouched, so a caller that wants silence must stop it
  // as well.
  if (audioPreviewButton_) audioPreviewButton_->removeFromSuperview();
  audioPreviewButton_.reset();
}

void JXBasePublishViewController::playOrPausePreview(bool playing, bool paused, bool chooseAgain) {
  if (!player_) return;
  player_->setMixFilterVolume(0.5f);
  // playing is tested first and wins if both flags are set. With neither flag and no chosen sound,
  // nothing starts.
  if (playing) {
    player_->pause();
  } else if (paused) {
    player_->resume();
  } else if (lastSelectedFilter_) {
    if (chooseAgain) player_->setFilterItem(lastSelectedFilter_);
    player_->playWithFilterItem(lastSelectedFilter_);
  }
}

void JXBasePublishViewController::saveDraftAtHome() {
  // Without a publish home the call does nothing, and the caller isn't told.
  if (auto home = JXPublishManager::getInstance()->publishIndexViewController())
    home->draftPublishWithShareController(nullptr);
}

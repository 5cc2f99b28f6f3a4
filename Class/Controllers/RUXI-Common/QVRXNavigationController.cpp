/*
 * Runs a navigation stack that refuses pushes during an animated transition, decides when the
 * swipe-back may begin, and carries a floating now-playing button over its screens. The stack
 * methods mark the transition before calling the base class, and the delegate callbacks then
 * restore or test the swipe recognizer. viewDidLoad creates the button and subscribes to the
 * player, whose notifications drive the button's picture, animation and visibility. A press on it
 * gathers the current post, playlist and tag and hands them to the preset handler.
 */
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Touch.h"
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {
// Whether the named class is the class or one of its declared superclasses.
bool qvNavIsKindOfClassNamed(std::string name, std::string_view wanted) {
  // Climbs the registered superclasses by name, so a subclass of the wanted class matches too. The
  // climb ends at a class without a registered superclass, and the limit of 64 steps stops it even
  // if the registrations formed a loop.
  for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
    if (name == wanted) return true;
    auto super = fnd::classes::superclassName(name);
    if (!super) return false;
    name = *super;
  }
  return false;
}
}  // namespace

QVRXNavigationController::QVRXNavigationController()
    : QVRXNavigationController(std::make_shared<ui::ViewController>()) {}

QVRXNavigationController::QVRXNavigationController(ui::ViewControllerRef root)
    : QVRXNavigationController(std::move(root), nullptr, nullptr) {}

QVRXNavigationController::QVRXNavigationController(ui::ViewControllerRef root, ui::ImageRef, ui::ImageRef)
    : ui::NavigationController(std::move(root)) {}

QVRXNavigationController::~QVRXNavigationController() {
  LOG::debug("Memory", "%@ dealloc", className());
  // The observers were added with this object as their key, so one call drops all of them before
  // their handlers could reach a destroyed controller.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<AppDelegate> QVRXNavigationController::appDelegate() const { return AppDelegate::sharedAppDelegate(); }

std::shared_ptr<QVRXBaseViewController> QVRXNavigationController::lastBaseViewController() const {
  // Null when the visible screen does not derive from the base controller; callers have to test
  // for it.
  return std::dynamic_pointer_cast<QVRXBaseViewController>(visibleViewController());
}

namespace {
std::shared_ptr<QVRXBaseViewController> qvNavReciprocal(const ui::ViewControllerRef& vc) {
  // The container is tested first so that the child it currently shows is returned, not the
  // container itself.
  if (auto root = std::dynamic_pointer_cast<QVRXRootViewController>(vc)) return root->visibleViewController();
  return std::dynamic_pointer_cast<QVRXBaseViewController>(vc);
}
}  // namespace

std::shared_ptr<QVRXBaseViewController> QVRXNavigationController::reciprocalOfRootViewController() const {
  const auto& stack = viewControllers();
  // Looks at the screen directly above the root, whatever the depth: with A, B, C, D on the stack
  // this is B. A stack holding only its root gives null.
  return stack.size() < 2 ? nullptr : qvNavReciprocal(stack[1]);
}

std::shared_ptr<QVRXBaseViewController> QVRXNavigationController::reciprocalOfSecondViewController() const {
  const auto& stack = viewControllers();
  // Looks at the screen just below the top: with A, B, C, D this is C, and with A, B it is A,
  // where reciprocalOfRootViewController gives B.
  return stack.size() < 2 ? nullptr : qvNavReciprocal(stack[stack.size() - 2]);
}

// ---- Stack ------------------------------------------------------------------------------------

void QVRXNavigationController::pushViewController(const ui::ViewControllerRef& vc, bool animated) {
  // A push that arrives during a marked transition is dropped, not queued, so a double tap on a
  // row opens one screen.
  if (pushingOrPoping()) return;
  // The swipe stays off while the new screen comes in; navigationControllerDidShowViewController
  // sets it again from that screen's own choice.
  if (auto pop = interactivePopGestureRecognizer()) pop->setEnabled(false);
  if (animated) UINavigationControllerTools::setPushingOrPoping(*this, true);
  ui::NavigationController::pushViewController(vc, animated);
}

ui::ViewControllerRef QVRXNavigationController::popViewController(bool animated) {
  // Pops are not refused while the mark is set; they set it themselves, so that no push can start
  // in the middle of an animated pop. The other two pop methods do the same.
  if (animated) UINavigationControllerTools::setPushingOrPoping(*this, true);
  return ui::NavigationController::popViewController(animated);
}

std::vector<ui::ViewControllerRef> QVRXNavigationController::popToViewController(const ui::ViewControllerRef& vc,
                                                                                 bool animated) {
  if (animated) UINavigationControllerTools::setPushingOrPoping(*this, true);
  return ui::NavigationController::popToViewController(vc, animated);
}

std::vector<ui::ViewControllerRef> QVRXNavigationController::popToRootViewController(bool animated) {
  if (animated) UINavigationControllerTools::setPushingOrPoping(*this, true);
  return ui::NavigationController::popToRootViewController(animated);
}

// ---- Delegates ------------------------------------------------------------------------------------

void QVRXNavigationController::navigationControllerDidShowViewController(ui::NavigationController&,
                                                                         ui::ViewController& vc, bool) {
  auto pop = interactivePopGestureRecognizer();
  if (!pop) return;
  // Only base screens carry supportGestruePop; for another kind of controller the recognizer keeps
  // the state it had.
  if (auto* base = dynamic_cast<QVRXBaseViewController*>(&vc)) pop->setEnabled(base->supportGestruePop());
}

bool QVRXNavigationController::gestureRecognizerShouldBegin(ui::GestureRecognizer& g) {
  auto pop = interactivePopGestureRecognizer();
  // The rules below concern the swipe-back alone; other recognizers using this delegate may begin
  // at once.
  if (&g != pop.get()) return true;
  bool allowed = true;
  if (auto base = std::dynamic_pointer_cast<QVRXBaseViewController>(visibleViewController()))
    allowed = base->supportGestruePop();
  // A recognizer switched off by a push still in progress refuses here even when the visible
  // screen supports the swipe.
  if (allowed && pop) allowed = pop->isEnabled();
  // The root has nothing beneath it, hence the minimum of two screens. The flag is tested last and
  // cleared only when the swipe is granted, so a refusal for another reason does not use it up,
  // and a second swipe has to wait until the flag is set again.
  if (viewControllers().size() >= 2 && allowed && shouldBeginRecognizerFlag()) {
    setShouldBeginRecognizerFlag(false);
    return true;
  }
  return false;
}

bool QVRXNavigationController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) {
  auto v = touch.view();
  // Touches on sliders and buttons are withheld from the recognizer, so dragging a slider near the
  // edge moves the slider and does not pop the screen.
  return !(std::dynamic_pointer_cast<ui::Slider>(v) || std::dynamic_pointer_cast<ui::Button>(v));
}

// ---- Look and views -------------------------------------------------------------------------------

void QVRXNavigationController::loadView() {
  ui::NavigationController::loadView();
  auto bar = navigationBar();
  // A clear image takes the place of the bar's own shadow line; base screens place their own top
  // shadow.
  bar->setShadowImage(UIImageDrawing::imageWithColor(ui::Color::clearColor()));
  bar->setBackgroundImage(UIImageDrawing::imageWithColor(UIColorRUXI::ruxiNavigationBackgroundColor()));
  bar->setTintColor(UIColorRUXI::ruxiRedColor());
  ui::TextAttributes attributes;
  attributes.foregroundColor = UIColorRUXI::ruxiBlackColor();
  attributes.shadow = ui::TextShadow{ui::Color::clearColor(), {0, 0}, 0};
  attributes.font = ui::Font::boldSystemFont(15);
  bar->setTitleTextAttributes(attributes);
}

void QVRXNavigationController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  auto self = std::static_pointer_cast<QVRXNavigationController>(shared_from_this());
  if (auto pop = interactivePopGestureRecognizer()) {
    // As delegate of the recognizer this object answers the two gesture questions above, and as
    // its own navigation delegate it hears when a screen has been shown.
    pop->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    setDelegate(std::static_pointer_cast<ui::NavigationControllerDelegate>(self));
  }
  // Image views one level inside the bar's own subviews go.
  auto bar = navigationBar();
  // Collected first and removed afterwards, because removing a view during the walk could change
  // the lists being iterated.
  std::vector<std::shared_ptr<ui::View>> doomed;
  for (const auto& sub : bar->subviews())
    for (const auto& inner : sub->subviews())
      if (std::dynamic_pointer_cast<ui::ImageView>(inner)) doomed.push_back(inner);
  for (const auto& d : doomed) d->removeFromSuperview();
  // The floating now-playing button, placed once from the view's size now.
  auto v = view();
  const ui::Rect b = v->bounds();
  // Leaves 10 points to the right of the 60-point square and 15 below it: a 320 by 568 view puts
  // its origin at 250, 493.
  auto wave = std::make_shared<QVMusicWaveView>(ui::Rect{b.width() - 70, b.height() - 75, 60, 60}, 1);
  // The button is kept through the music-wave helper, and every handler fetches it from there and
  // does nothing if it is null.
  UINavigationControllerMusicWave::setMusicWaveView(*this, wave);
  UIViewVyTouch::addTargetTapAction(*wave, self, &QVRXNavigationController::musicWaveViewPressed,
                                    "musicWaveViewPressed:");
  v->addSubview(wave);
  addNotification();
}

void QVRXNavigationController::addNotification() {
  auto& nc = fnd::NotificationCenter::defaultCenter();
  auto route = [this](void (QVRXNavigationController::*handler)(const fnd::Notification&)) {
    return fnd::guard(this, handler);
  };
  nc.addObserver(this, kQVTFeedPlayerObjectDidPlay, route(&QVRXNavigationController::feedsPlayerDidPlay));
  nc.addObserver(this, kQVTFeedPlayerObjectDidStop, route(&QVRXNavigationController::feedsPlayerDidStop));
  nc.addObserver(this, kQVTFeedPlayerObjectDidPause, route(&QVRXNavigationController::feedsPlayerDidPause));
  nc.addObserver(this, kQVTFeedPlayerObjectDidResume, route(&QVRXNavigationController::feedsPlayerDidResume));
  nc.addObserver(this, kQVTFeedPlayerObjectPlaylistNext, route(&QVRXNavigationController::feedsPlayerPlaylistNext));
  nc.addObserver(this, fnd::kApplicationDidBecomeActiveNotification,
                 route(&QVRXNavigationController::applicationDidBecomeActive));
}

// ---- The floating button ------------------------------------------------------------------------

void QVRXNavigationController::feedsPlayerDidPlay(const fnd::Notification& n) {
  auto wave = UINavigationControllerMusicWave::musicWaveView(*this);
  if (!wave) return;
  auto base = lastBaseViewController();
  // Playback shows the button only over a screen that supports it. The animation and picture are
  // updated even while it is hidden, so they are current when a later screen reveals it.
  wave->setHidden(!(base && base->supportMusicWave()));
  wave->startMusicAnimation();
  if (auto playing = std::dynamic_pointer_cast<QVFeedPlaying>(n.object))
    wave->loadImageWithPostItem(playing->playerPostItem());
}

void QVRXNavigationController::feedsPlayerDidPause(const fnd::Notification&) {
  // Pausing stops the movement but leaves the button in place, so the user can still return to the
  // post; only a stop hides it.
  if (auto wave = UINavigationControllerMusicWave::musicWaveView(*this)) wave->stopMusicAnimation();
}

void QVRXNavigationController::feedsPlayerDidResume(const fnd::Notification&) {
  if (auto wave = UINavigationControllerMusicWave::musicWaveView(*this)) wave->startMusicAnimation();
}

void QVRXNavigationController::feedsPlayerDidStop(const fnd::Notification&) {
  if (auto wave = UINavigationControllerMusicWave::musicWaveView(*this)) {
    wave->stopMusicAnimation();
    wave->setHidden(true);
  }
}

void QVRXNavigationController::feedsPlayerPlaylistNext(const fnd::Notification& n) {
  auto wave = UINavigationControllerMusicWave::musicWaveView(*this);
  if (!wave) return;
  // A change of track swaps the picture alone. Visibility and animation stay as the play, pause
  // and stop handlers left them.
  if (auto playing = std::dynamic_pointer_cast<QVFeedPlaying>(n.object))
    wave->loadImageWithPostItem(playing->playerPostItem());
}

void QVRXNavigationController::applicationDidBecomeActive(const fnd::Notification&) {
  auto wave = UINavigationControllerMusicWave::musicWaveView(*this);
  if (!wave) return;
  // Brings the button back in line with the player when the application becomes active. Without a
  // last post there is nothing to open, so it is hidden; otherwise visibility is left alone and
  // only picture and animation are refreshed.
  auto player = QVTFeedPlayer::getInstance();
  auto post = player->lastPlayingPostItem();
  if (!post) {
    wave->setHidden(true);
    return;
  }
  wave->loadImageWithPostItem(post);
  int state = player->playerPlayStateWithObject(QVFeedPlayingPlaceHolder(post));
  // Buffering counts as playing, so the animation does not halt while the player waits for data.
  if (state == QVTAudioPlayer::Buffering || state == QVTAudioPlayer::Playing)
    wave->startMusicAnimation();
  else
    wave->stopMusicAnimation();
}

long QVRXNavigationController::musicWaveSourceType() const {
  auto base = lastBaseViewController();
  if (!base) return 0;
  // Gives the preset handler a number for the screen the press came from: a profile showing its
  // post feed gives 4, a profile on another child gives 5, a tag feature screen gives 2, and the
  // rest, including no base screen, give 0. Subclasses of the named screens count as well.
  if (qvNavIsKindOfClassNamed(base->className(), "QVProfileRootViewController")) {
    auto root = std::dynamic_pointer_cast<QVRXRootViewController>(base);
    auto current = root ? root->currentChildViewController() : nullptr;
    if (current && qvNavIsKindOfClassNamed(current->className(), "QVProfilePostFeedsViewController")) return 4;
    return 5;
  }
  if (qvNavIsKindOfClassNamed(base->className(), "QVNewTagFeatureViewController")) return 2;
  return 0;
}

void QVRXNavigationController::musicWaveViewPressed(const fnd::ObjectRef&) {
  long type = musicWaveSourceType();
  auto player = QVTFeedPlayer::getInstance();
  auto post = player->lastPlayingPostItem();
  // The button can outlast the post it stood for; a press then only hides it.
  if (!post) {
    if (auto wave = UINavigationControllerMusicWave::musicWaveView(*this)) wave->setHidden(true);
    return;
  }
  auto playlist = player->playlist()->playlistPostItems();
  std::shared_ptr<QVTagItem> referTag = player->playlistTag();
  // The playlist's tag is the fallback: a playing item that answers playerReferTag has its own tag
  // used instead.
  if (auto playing = player->playingItemWrapperWithPlayerLevel(1)->playingItem())
    if (playing->respondsToPlayerReferTag()) referTag = playing->playerReferTag();
  bool onlyDismiss = false;
  auto handler = QVPresetHandler::getInstance();
  // The last child of the controller that last opened a post (for a navigation
  // controller, its top screen) tells whether a post screen is already open.
  if (auto opener = handler->controller(); opener && !opener->childViewControllers().empty())
    onlyDismiss =
        qvNavIsKindOfClassNamed(opener->childViewControllers().back()->className(), "QVFeedDetailViewController");
  auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  handler->presetDetailPlayerFromViewController(self, nullptr, type, 0, post, playlist, referTag, onlyDismiss);
}

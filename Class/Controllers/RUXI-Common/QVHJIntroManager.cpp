/*
 * Shows one intro view at a time over the application's window and keeps the first-use record in
 * step with the settings. A show request stores its three blocks, builds the view and fades it in;
 * a tap on a mask or the confirm button fades it out, removes it and then runs the matching block.
 * Going to the background saves the record and normally takes the view down as well.
 */
#include "Class/Controllers/RUXI-Common/QVHJIntroManager.h"

#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"
#include "Class/Controllers/RUXI-Common/QVHJIntroItem.h"
#include "Class/Controllers/RUXI-Common/QVHJIntroView.h"
#include "Class/RUXI-network/WebServicesCore/QVHJAppSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Window.h"

namespace {

// In seconds, for both the fade in and the fade out.
constexpr double kFadeDuration = 0.2;

}  // namespace

std::shared_ptr<QVHJIntroManager> QVHJIntroManager::getInstance() {
  auto manager = sharedInstance<QVHJIntroManager>();
  // Subscribed once made (a guard needs the finished object).
  if (manager->observers_.empty()) manager->subscribe();
  return manager;
}

QVHJIntroManager::QVHJIntroManager() { reloadIntroItem(); }

// Filling observers_ is also the sign that the manager has subscribed, so getInstance does this
// once.
void QVHJIntroManager::subscribe() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  observers_.push_back(center.observe(fnd::kApplicationDidEnterBackgroundNotification,
                                      fnd::guard(this, &QVHJIntroManager::applicationDidEnterBackgroundNotification)));
  observers_.push_back(center.observe(fnd::kApplicationWillEnterForegroundNotification,
                                      fnd::guard(this, &QVHJIntroManager::applicationWillEnterForeground)));
}

// Replaces the record with one read from the settings; changes not yet saved are dropped.
void QVHJIntroManager::reloadIntroItem() {
  introItem_ = QVHJBaseItem::createWithDict<QVHJIntroItem>(QVHJAppSettings::getInstance()->introItemInfo());
}

// With no record the stored one is left as it is.
void QVHJIntroManager::saveIntroItem() {
  if (introItem_) QVHJAppSettings::getInstance()->setIntroItemInfo(fnd::Value(introItem_->infoDict()));
}

void QVHJIntroManager::resetIntroItem() {
  // Starts from an empty record and saves it at once, overwriting the stored flags.
  introItem_ = QVHJBaseItem::create<QVHJIntroItem>();
  saveIntroItem();
}

void QVHJIntroManager::applicationDidEnterBackgroundNotification(const fnd::Notification&) {
  saveIntroItem();
  // Neither the cancel nor the confirm block runs when the view is taken down this way.
  if (!noDismissWhenAppDidEnterBackground_) dismissIntroView();
}

void QVHJIntroManager::showIntroWithPrepareBlockCancelBlockConfirmBlock(
    QVHJIntroBlock prepare, QVHJIntroBlock cancel, QVHJIntroBlock confirm,
    const std::shared_ptr<QVHJIntroDisplaying>& display) {
  fnd::assertMainThread();
  // A request made while an intro is on screen is dropped, blocks and all. The window is tested
  // because introView_ stays set after a dismissal.
  if (introView_ && introView_->window()) return;
  prepareBlock_ = std::move(prepare);
  cancelBlock_ = std::move(cancel);
  confirmBlock_ = std::move(confirm);
  // The application's window (the key window where the delegate holds none, as in tests).
  std::shared_ptr<ui::Window> window = QVAppShellServices::applicationWindow();
  if (!window) window = ui::Application::shared().keyWindow();
  introView_ = nullptr;
  customDisplay_ = display;
  auto self = std::static_pointer_cast<QVHJIntroManager>(shared_from_this());
  // The display gets its blocks and manager before it is asked for its content view below.
  if (display) {
    display->setPrepareBlock(prepareBlock_);
    display->setConfirmBlock(confirmBlock_);
    display->setCancelBlock(cancelBlock_);
    display->setIntroManager(self);
  }
  const ui::Rect frame = window ? window->frame() : ui::Rect();
  introView_ = display ? std::make_shared<QVHJIntroView>(frame, display->introContentView())
                       : std::make_shared<QVHJIntroView>(frame);
  // Transparent before it joins the window, so the fade at the end starts from nothing.
  introView_->setAlpha(0);
  for (const auto& mask : introView_->maskViews()) {
    mask->setUserInteractionEnabled(true);
    mask->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        self, "maskViewPressed:", fnd::guard(this, &QVHJIntroManager::maskViewPressed)));
  }
  // A view may have no confirm button; then only the masks are wired up here.
  if (auto button = introView_->confirmButton()) {
    button->addTarget(self, "tipPressed:", fnd::guard(this, &QVHJIntroManager::tipPressed),
                      ui::ControlEvent::TouchUpInside);
  }
  // Runs before the view is added, so the block can still adjust it or place it in a superview of
  // its own, which the next line respects.
  if (prepareBlock_) prepareBlock_(*this, *introView_);
  if (window && !introView_->superview()) window->addSubview(introView_);
  auto view = introView_;
  ui::View::animate(kFadeDuration, [view] { view->setAlpha(1); });
}

void QVHJIntroManager::maskViewPressed(const fnd::ObjectRef&) { introButtonPressedWithBlock(cancelBlock_); }

void QVHJIntroManager::tipPressed(const fnd::ObjectRef&) { introButtonPressedWithBlock(confirmBlock_); }

void QVHJIntroManager::introButtonPressedWithBlock(const QVHJIntroBlock& block) {
  auto view = introView_;
  if (!view) return;
  // Starts the fade out from full opacity even if the fade in has not finished.
  view->setAlpha(1);
  // The argument refers to a member that a later request may replace, so a copy is kept for the
  // end of the fade.
  QVHJIntroBlock run = block;
  ui::View::animate(
      kFadeDuration, [view] { view->setAlpha(0); }, fnd::guard(this, [view, run](QVHJIntroManager& self, bool) {
        // The view goes first, so the block can ask for the next intro without being turned away
        // by the window test. The captured pointer keeps the old view alive for the block.
        self.dismissIntroView();
        if (run) run(self, *view);
      }));
}

void QVHJIntroManager::dismissIntroView() {
  if (introView_) introView_->removeFromSuperview();
  // Lets go of the custom display but keeps introView_ and the blocks until the next request
  // replaces them.
  customDisplay_.reset();
}

// Drops the view without running a block and reads the record afresh. The subscriptions stay, so
// getInstance does not subscribe twice.
void QVHJIntroManager::resetForTesting() {
  if (introView_) introView_->removeFromSuperview();
  introView_ = nullptr;
  customDisplay_.reset();
  prepareBlock_ = cancelBlock_ = confirmBlock_ = nullptr;
  noDismissWhenAppDidEnterBackground_ = false;
  reloadIntroItem();
}

RUXI_RESET_HOOK(QVHJIntroManager, 0) {
  // Does nothing when no manager has been made yet.
  if (auto manager = QVSingletonObject::madeInstance<QVHJIntroManager>()) manager->resetForTesting();
}

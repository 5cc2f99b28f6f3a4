/*
 * Holds the application's state and turns its changes into delegate calls and notifications. State
 * changes enter through setApplicationState, which splits a long jump into single steps for
 * stepTo, while launching announces itself directly. Windows are held weakly, so their owners
 * decide how long they live. URLs and remote control events arriving from outside are handed to
 * the delegate. The reset hook at the end restores the starting values between tests.
 */
#include "Platform/UI/Application.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/RemoteNotifications.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"
#include "Platform/Foundation/ResetHooks.h"

namespace ui {

ApplicationDelegate::~ApplicationDelegate() = default;

Application& Application::shared() {
  static Application* app = new Application();  // lives for the process
  return *app;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  for (auto& w : windows_)
    if (auto s = w.lock()) out.push_back(s);
  return out;
}

void Application::registerWindow(const std::shared_ptr<Window>& w) {
  // Pruning here keeps the list from growing with windows that are gone; a window already listed
  // keeps its place.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](auto& x) { return x.expired(); }), windows_.end());
  for (auto& x : windows_)
    if (x.lock() == w) return;
  windows_.push_back(w);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& w) {
  // A key window is registered first so that it also appears in windows(); null just clears the
  // key window.
  if (w) registerWindow(w);
  keyWindow_ = w;
}

// Handles only the four moves between neighbouring states; a direct Active to Background matches
// no branch and changes nothing. In the two "will" callbacks the delegate still reads the old
// state, in the two "did" callbacks the new one. The notification is posted after the state is
// assigned in all four.
void Application::stepTo(ApplicationState s) {
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // This copy keeps the delegate alive through the step even if its callback replaces or clears
  // delegate_.
  auto d = delegate_;
  if (state_ == ApplicationState::Active && s == ApplicationState::Inactive) {
    if (d) d->applicationWillResignActive();
    state_ = s;
    nc.post(fnd::kApplicationWillResignActiveNotification);
  } else if (state_ == ApplicationState::Inactive && s == ApplicationState::Background) {
    state_ = s;
    if (d) d->applicationDidEnterBackground();
    nc.post(fnd::kApplicationDidEnterBackgroundNotification);
  } else if (state_ == ApplicationState::Background && s == ApplicationState::Inactive) {
    if (d) d->applicationWillEnterForeground();
    state_ = s;
    nc.post(fnd::kApplicationWillEnterForegroundNotification);
  } else if (state_ == ApplicationState::Inactive && s == ApplicationState::Active) {
    state_ = s;
    if (d) d->applicationDidBecomeActive();
    nc.post(fnd::kApplicationDidBecomeActiveNotification);
  }
}

void Application::setApplicationState(ApplicationState s) {
  if (s == state_) return;
  // Active to Background runs as Active, Inactive, Background. When either end is Inactive, the
  // single step below is enough.
  if (state_ != ApplicationState::Inactive && s != ApplicationState::Inactive) {
    stepTo(ApplicationState::Inactive);
  }
  stepTo(s);
}

void Application::finishLaunching() {
  if (launched_) return;
  // Set before the delegate runs, so a call made from one of its callbacks returns at once.
  launched_ = true;
  auto& nc = fnd::NotificationCenter::defaultCenter();
  auto d = delegate_;
  // state_ starts out as Active, so stepTo would find no step to announce; the did-become-active
  // pair is therefore sent by hand below.
  state_ = ApplicationState::Active;
  if (d) d->applicationDidFinishLaunching();
  nc.post(fnd::kApplicationDidFinishLaunchingNotification);
  if (d) d->applicationDidBecomeActive();
  nc.post(fnd::kApplicationDidBecomeActiveNotification);
}

void Application::sendMemoryWarning() {
  if (delegate_) delegate_->applicationDidReceiveMemoryWarning();
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationDidReceiveMemoryWarningNotification);
}

void Application::sendRemoteControlEvent(long subtype) {
  if (!delegate_) return;
  auto event = std::make_shared<Event>();
  event->setType(Event::Type::RemoteControl);
  event->setSubtype(subtype);
  event->setTimestamp(fnd::now());
  delegate_->remoteControlReceivedWithEvent(*event);
}

void Application::terminate() {
  if (delegate_) delegate_->applicationWillTerminate();
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationWillTerminateNotification);
}

static std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  return fnd::toLower(url.substr(0, colon));
}

bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  return !scheme.empty() && schemes_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
  // Recorded before the check, so URLs with an unregistered scheme are listed too.
  openedURLs_.push_back(url);
  return canOpenURL(url);
}

void Application::registerForRemoteNotifications() {
  remoteRegistered_ = true;
  RemoteNotifications::shared().registerApplication();
}

bool Application::systemNamesURLOpener() {
  // "major.minor[.patch]" compared as numbers: 4.2 and later.
  const std::string version = fnd::Device::current().systemVersion;
  // strtol stops at the first character that is not a digit, so "4.10.1" gives 4 here and 10 for
  // the minor part, which passes; compared as text, "4.10" would sort before "4.2".
  const long major = std::strtol(version.c_str(), nullptr, 10);
  const size_t dot = version.find('.');
  // Without a dot the minor part counts as 0, so "4" is below the limit and "5" above it.
  const long minor = dot == std::string::npos ? 0 : std::strtol(version.c_str() + dot + 1, nullptr, 10);
  return major > 4 || (major == 4 && minor >= 2);
}

bool Application::openURLFromOtherApplication(const std::string& url, const std::string& sourceApplication) {
  if (!delegate_) return false;
  if (systemNamesURLOpener()) return delegate_->applicationOpenURL(url, sourceApplication);
  return delegate_->applicationHandleOpenURL(url);
}

void Application::resetForTesting() {
  Keyboard::shared().resetForTesting();
  delegate_.reset();
  keyWindow_.reset();
  windows_.clear();
  state_ = ApplicationState::Active;
  launched_ = false;
  networkIndicator_ = false;
  badge_ = 0;
  idleTimerDisabled_ = false;
  ignoringEvents_ = 0;
  orientation_ = InterfaceOrientation::Portrait;
  statusBarStyle_ = StatusBarStyle::Default;
  statusBarHidden_ = false;
  statusBarFrameHeight_ = 20;
  schemes_.clear();
  openedURLs_.clear();
  remoteRegistered_ = false;
  userNotificationTypes_ = 0;
}

void Application::setStatusBarFrameHeight(double height) {
  if (height == statusBarFrameHeight_) return;
  fnd::Array frame;
  for (double v : {0.0, 0.0, Screen::main().bounds().width(), height}) frame.push_back(fnd::Value(v));
  fnd::Dictionary info;
  info.set(kApplicationStatusBarFrameUserInfoKey, fnd::Value(frame));
  // Posted while statusBarHeight() still answers from the old height, so observers can compare
  // both. Going from 20 to 40 sends [0, 0, width, 40].
  fnd::NotificationCenter::defaultCenter().post(kApplicationWillChangeStatusBarFrameNotification, nullptr, info);
  statusBarFrameHeight_ = height;
}

}  // namespace ui

// Back to the first state between tests.
RUXI_RESET_HOOK(SharedApplication, 0) { ui::Application::shared().resetForTesting(); }

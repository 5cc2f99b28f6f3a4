/*
 * Keeps one shared log panel together with the keyed entries and the set of switched-on classes.
 * The panel and its text view are made together on first need, so appending or clearing text can
 * create them while hidden; hideLogView and resetForTesting work only on what already exists.
 * setHidden keeps hidden_ in step with the panel, whereas calling showLogView or hideLogView
 * directly leaves the flag as it was.
 */
#include "QVCore/VyCore/Core/QVLogger.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/QVLoggerItem.h"

namespace {
constexpr double kPanelTop = 300;
constexpr double kPanelWidth = 320;
}  // namespace

std::shared_ptr<QVLogger> QVLogger::getInstance() {
  // Function-local statics are initialised once, thread-safe.
  static const std::shared_ptr<QVLogger> instance = std::make_shared<QVLogger>();
  return instance;
}

QVLogger::QVLogger() = default;

std::shared_ptr<ui::View> QVLogger::logView() {
  if (!logView_) {
    double height = UIDeviceTools::screenHeight() - kPanelTop;
    logView_ = std::make_shared<ui::View>(ui::Rect{0, kPanelTop, kPanelWidth, height});
    logView_->setBackgroundColor(ui::Color::blackColor()->withAlpha(0.8));
    logView_->setUserInteractionEnabled(false);
    textView_ = std::make_shared<ui::TextView>(ui::Rect{0, 0, kPanelWidth, height});
    textView_->setBackgroundColor(ui::Color::clearColor());
    textView_->setTextColor(ui::Color::greenColor());
    textView_->setEditable(false);
    logView_->addSubview(textView_);
  }
  return logView_;
}

std::shared_ptr<ui::TextView> QVLogger::textView() {
  // Called for its effect: it makes both views when they are missing.
  logView();
  return textView_;
}

void QVLogger::setHidden(bool hidden) {
  // hidden_ starts true, so setHidden(true) on a new logger returns without touching a view.
  if (hidden == hidden_) return;
  if (hidden)
    hideLogView();
  else
    showLogView();
  hidden_ = hidden;
}

void QVLogger::showLogView() {
  auto panel = logView();
  if (auto window = UIApplicationTools::delegateWindow()) window->addSubview(panel);
  // Every showing starts blank, so lines appended while the panel was hidden are lost. textView_
  // is set by now, because logView() above makes both views.
  textView_->setText("");
}

void QVLogger::hideLogView() {
  if (logView_) logView_->removeFromSuperview();
}

void QVLogger::appendLog(const std::optional<std::string>& text) {
  if (!text) return;
  auto tv = textView();
  // Appending "b" to "a" gives "b", a line break, "a". The first line on an empty panel is
  // followed by a line break too.
  tv->setText(fnd::format("%@\n%@", *text, tv->text()));
  tv->setNeedsDisplay();
}

void QVLogger::clearLogs() {
  textView()->setText("");
  loggerItemsDict_.clear();
}

void QVLogger::resetForTesting() {
  if (textView_) textView_->setText("");
  loggerItemsDict_.clear();
  loggerItemClasses_.clear();
}

void QVLogger::reset() {
  clearLogs();
  loggerItemClasses_.clear();
}

void QVLogger::setSwitchForLoggerItemClass(bool on, std::string_view className) {
  if (on)
    loggerItemClasses_.emplace(className);
  else if (auto it = loggerItemClasses_.find(className); it != loggerItemClasses_.end())
    loggerItemClasses_.erase(it);
}

bool QVLogger::switchForLoggerItemClass(std::string_view className) const {
  return loggerItemClasses_.find(className) != loggerItemClasses_.end();
}

// The key alone decides: an existing entry is returned whatever its class, and itemClass is not
// called. loggerItemWithKey<T> then gives null if that entry is not a T.
std::shared_ptr<QVLoggerItem> QVLogger::loggerItemWithKeyClass(const std::string& key, const ItemClass& itemClass) {
  if (auto it = loggerItemsDict_.find(key); it != loggerItemsDict_.end()) return it->second;
  if (!itemClass) return nullptr;
  auto item = itemClass(key);
  // A null result is not stored, so the next call with this key tries again.
  if (item) loggerItemsDict_[key] = item;
  return item;
}

// getInstance makes the logger if there is none yet, but the reset does not build the panel.
RUXI_RESET_HOOK(QVLogger, 0) { QVLogger::getInstance()->resetForTesting(); }

// QVLogger: the on-screen debug overlay, a green-on-dark text panel over the
// lower part of the application window, fed by keyed log entries
// (QVLoggerItem). It starts hidden; showing it puts the panel into the
// application delegate's window with an empty text, newest lines first.
//
// Entry classes are switched on or off by name (the overlay only keeps the set;
// entries ask it before they log).
//
// Threading: main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class View;
class TextView;
}  // namespace ui

class QVLoggerItem;

class QVLogger : public fnd::Object {
 public:
  // Makes an entry of one class for a key (initWithKey:).
  using ItemClass = std::function<std::shared_ptr<QVLoggerItem>(const std::string& key)>;

  static std::shared_ptr<QVLogger> getInstance();
  QVLogger();

  // The panel (made on first use): (0, 300, 320, screen height - 300), black at
  // opacity 0.8, not taking touches, with a clear text view of green text filling it.
  std::shared_ptr<ui::View> logView();
  std::shared_ptr<ui::TextView> textView();

  bool hidden() const { return hidden_; }
  // Nothing when the flag equals the current state; else shows or hides the panel.
  void setHidden(bool hidden);
  void showLogView();
  void hideLogView();

  // Puts the text in front of the panel's text, a line break between (newest
  // first); nil is ignored.
  void appendLog(const std::optional<std::string>& text);
  // Empties the text and drops every keyed entry.
  void clearLogs();
  // clearLogs, then switches every entry class off.
  void reset();
  // reset() without making the overlay (reset hooks).
  void resetForTesting();

  void setSwitchForLoggerItemClass(bool on, std::string_view className);
  bool switchForLoggerItemClass(std::string_view className) const;

  // The entry under the key; when there is none and a class is given, a new one
  // of that class, stored under the key.
  std::shared_ptr<QVLoggerItem> loggerItemWithKeyClass(const std::string& key, const ItemClass& itemClass = {});
  template <class T>
  std::shared_ptr<T> loggerItemWithKey(const std::string& key) {
    return std::dynamic_pointer_cast<T>(
        loggerItemWithKeyClass(key, [](const std::string& k) { return std::make_shared<T>(k); }));
  }

  const std::map<std::string, std::shared_ptr<QVLoggerItem>>& loggerItemsDict() const { return loggerItemsDict_; }
  const std::set<std::string, std::less<>>& loggerItemClasses() const { return loggerItemClasses_; }

  RUXI_CLASS(QVLogger, fnd::Object)

 private:
  std::shared_ptr<ui::View> logView_;
  std::shared_ptr<ui::TextView> textView_;
  bool hidden_ = true;
  std::map<std::string, std::shared_ptr<QVLoggerItem>> loggerItemsDict_;
  std::set<std::string, std::less<>> loggerItemClasses_;
};

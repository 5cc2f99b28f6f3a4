#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"

#include <unordered_map>

#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/ViewController.h"

namespace UIViewControllerTools {

namespace {

constexpr const char* kGatherLogEnableKey = "kVC_GatherLogEnable";
constexpr const char* kViewDidAppearKey = "kVC_ViewDidAppear";
constexpr const char* kViewAppearDateKey = "kVC_ViewAppearDate";

// The marks of one controller. The weak reference tells a live controller from
// a new one that happens to reuse a freed one's address.
struct Marks {
  std::weak_ptr<const fnd::Object> owner;
  bool owned = false;
  fnd::Dictionary values;
};

std::unordered_map<const ui::ViewController*, Marks>& table() {
  static std::unordered_map<const ui::ViewController*, Marks> marks;
  return marks;
}

bool isStale(const Marks& m) { return m.owned && m.owner.expired(); }

// Marks set while the controller was being made (before a shared pointer held
// it) are tied to their owner as soon as there is one.
void adopt(Marks& m, const ui::ViewController& vc) {
  if (m.owned) return;
  m.owner = vc.weak_from_this();
  m.owned = !m.owner.expired();
}

const fnd::Value& markOf(const ui::ViewController& vc, const char* key) {
  auto& t = table();
  auto it = t.find(&vc);
  if (it == t.end() || isStale(it->second)) return fnd::nilValue();
  adopt(it->second, vc);
  return it->second.values.get(key);
}

void setMark(ui::ViewController& vc, const char* key, fnd::Value value) {
  auto& t = table();
  // Marks of controllers that are gone are dropped as new ones arrive.
  for (auto it = t.begin(); it != t.end();) {
    it = isStale(it->second) ? t.erase(it) : std::next(it);
  }
  Marks& m = t[&vc];
  adopt(m, vc);
  m.values.set(key, std::move(value));
}

std::string classNamePart(const ui::ViewController& vc) {
  std::string name = vc.className();
  if (name.size() <= 16) return {};
  return name.substr(2, name.size() - 16);
}

}  // namespace

bool gatherLogEnable(const ui::ViewController& vc) { return markOf(vc, kGatherLogEnableKey).boolValue(); }

void setGatherLogEnable(ui::ViewController& vc, bool enable) { setMark(vc, kGatherLogEnableKey, fnd::Value(enable)); }

bool viewDidAppear(const ui::ViewController& vc) { return markOf(vc, kViewDidAppearKey).boolValue(); }

void setViewDidAppear(ui::ViewController& vc, bool appeared) { setMark(vc, kViewDidAppearKey, fnd::Value(appeared)); }

std::optional<double> viewAppearDate(const ui::ViewController& vc) {
  const fnd::Value& date = markOf(vc, kViewAppearDateKey);
  if (!date.isDate()) return std::nullopt;
  return date.dateValue();
}

void setViewAppearDate(ui::ViewController& vc, std::optional<double> date) {
  setMark(vc, kViewAppearDateKey, date ? fnd::Value::date(*date) : fnd::Value());
}

std::string vcName(const ui::ViewController& vc) {
  if (!dynamic_cast<const QVHJBaseViewController*>(&vc)) return "UIVC";
  // The navigation title is the controller's title.
  return classNamePart(vc) + "|" + vc.title();
}

std::string vcClassName(const ui::ViewController& vc) {
  if (!dynamic_cast<const QVHJBaseViewController*>(&vc)) return "UIVC";
  return classNamePart(vc);
}

size_t markedControllerCountForTesting() {
  size_t n = 0;
  for (const auto& [vc, m] : table()) n += isStale(m) ? 0 : 1;
  return n;
}

}  // namespace UIViewControllerTools

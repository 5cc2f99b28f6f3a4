#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"

#include <map>
#include <memory>
#include <unordered_map>

#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/ViewController.h"

namespace UIViewControllerTools {

namespace {

constexpr const char* kGatherLogEnableKey = "kVC_GatherLogEnable";
constexpr const char* kViewDidAppearKey = "kVC_ViewDidAppear";
constexpr const char* kViewAppearDateKey = "kVC_ViewAppearDate";

// Marks of controllers that a shared pointer owns are keyed by the ownership
// record itself: it stays allocated while the key refers to it, so no later
// controller can ever share the key, even at a reused address.
using OwnerKey = std::weak_ptr<const fnd::Object>;
std::map<OwnerKey, fnd::Dictionary, std::owner_less<OwnerKey>>& ownedTable() {
  static std::map<OwnerKey, fnd::Dictionary, std::owner_less<OwnerKey>> marks;
  return marks;
}

// Marks set while a controller is being made, before anything owns it: keyed
// by address until the controller's first use under an owner, and removed by
// forgetMarks when that controller goes.
std::unordered_map<const ui::ViewController*, fnd::Dictionary>& pendingTable() {
  static std::unordered_map<const ui::ViewController*, fnd::Dictionary> marks;
  return marks;
}

void dropMarksOfFreedControllers() {
  auto& t = ownedTable();
  for (auto it = t.begin(); it != t.end();) it = it->first.expired() ? t.erase(it) : std::next(it);
}

// The controller's marks; made when `create`, else nullptr when it has none.
fnd::Dictionary* marksOf(const ui::ViewController& vc, bool create) {
  OwnerKey owner = vc.weak_from_this();
  auto& pending = pendingTable();
  auto waiting = pending.find(&vc);
  if (owner.expired()) {
    if (waiting != pending.end()) return &waiting->second;
    return create ? &pending[&vc] : nullptr;
  }
  auto& owned = ownedTable();
  auto it = owned.find(owner);
  if (waiting != pending.end()) {
    if (it == owned.end()) it = owned.emplace(owner, std::move(waiting->second)).first;
    pending.erase(waiting);
  }
  if (it != owned.end()) return &it->second;
  if (!create) return nullptr;
  return &owned.emplace(owner, fnd::Dictionary()).first->second;
}

const fnd::Value& markOf(const ui::ViewController& vc, const char* key) {
  const fnd::Dictionary* marks = marksOf(vc, false);
  return marks ? marks->get(key) : fnd::nilValue();
}

void setMark(ui::ViewController& vc, const char* key, fnd::Value value) {
  // Marks of controllers that are gone are dropped as new ones arrive.
  dropMarksOfFreedControllers();
  marksOf(vc, true)->set(key, std::move(value));
}

}  // namespace

void forgetMarks(const ui::ViewController& vc) {
  pendingTable().erase(&vc);
  dropMarksOfFreedControllers();
}

namespace {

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
  size_t n = pendingTable().size();
  for (const auto& [owner, marks] : ownedTable()) n += owner.expired() ? 0 : 1;
  return n;
}

}  // namespace UIViewControllerTools

RUXI_RESET_HOOK(UIViewControllerMarks, 0) {
  UIViewControllerTools::ownedTable().clear();
  UIViewControllerTools::pendingTable().clear();
}

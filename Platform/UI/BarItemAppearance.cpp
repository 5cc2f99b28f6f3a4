/*
 * Holds title attributes in one process-wide table keyed by container class and control state,
 * which the setter overwrites, the getter copies from and the reset hook empties.
 */
#include "Platform/UI/BarItemAppearance.h"

#include <map>
#include <utility>
#include "Platform/Foundation/ResetHooks.h"

namespace ui {

namespace {
// Built on first call, so it is ready even for code that runs during static initialisation.
std::map<std::pair<std::string, unsigned>, TextAttributes>& barItemAppearanceTable() {
  static std::map<std::pair<std::string, unsigned>, TextAttributes> table;
  return table;
}
}  // namespace

void BarItemAppearance::setTitleTextAttributes(const std::string& containerClass, unsigned state,
                                               TextAttributes attributes) {
  barItemAppearanceTable()[{containerClass, state}] = std::move(attributes);
}

std::optional<TextAttributes> BarItemAppearance::titleTextAttributes(const std::string& containerClass,
                                                                     unsigned state) {
  auto& table = barItemAppearanceTable();
  auto it = table.find({containerClass, state});
  // The match is exact: a state without an entry gives nothing, even if the normal state has one,
  // so any fallback is up to the caller.
  if (it == table.end()) return std::nullopt;
  return it->second;
}

void BarItemAppearance::resetForTesting() { barItemAppearanceTable().clear(); }

}  // namespace ui

// Back to the first state between tests.
RUXI_RESET_HOOK(BarItemAppearance, 0) { ui::BarItemAppearance::resetForTesting(); }

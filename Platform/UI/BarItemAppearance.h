// BarItemAppearance: the process-wide look of bar-button items by the kind of
// container they sit in ("UISearchBar", "UINavigationBar", ...), per control
// state. The last writer wins; a container's own item reads it when it builds
// its title (a search bar's cancel button, for one).
//
// Threading: main thread only.
#pragma once

#include <optional>
#include <string>

#include "Platform/UI/AttributedString.h"

namespace ui {

class BarItemAppearance {
 public:
  static void setTitleTextAttributes(const std::string& containerClass, unsigned state, TextAttributes attributes);
  // The attributes set for the container kind and state (none when unset).
  static std::optional<TextAttributes> titleTextAttributes(const std::string& containerClass, unsigned state);
  static void resetForTesting();
};

}  // namespace ui

// The localized-table lookups of the display formats (internal to NSStringRUXI).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace NSStringRUXILocalized {

// The table's text for the key (the key itself when missing).
std::string text(std::string_view key);
// The table's text for a format of our own, used only when its conversions are
// exactly ours (same kinds, same order); otherwise our format. Outside text can
// then never decide how arguments are read.
std::string format(std::string_view literalFormat);
// The conversions of a format in order ("%ld", "%@", "%.2f"); "%%" is none.
std::vector<std::string> conversionsOf(std::string_view format);

}  // namespace NSStringRUXILocalized

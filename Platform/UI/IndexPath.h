// IndexPath: a (section, row) pair naming a row of a table or an item of a
// collection (item() is row()). Ordered by section, then row.
#pragma once

#include <compare>
#include <string>

namespace ui {

struct IndexPath {
  long section = 0;
  long row = 0;

  static IndexPath forRow(long row, long section) { return {section, row}; }
  static IndexPath forItem(long item, long section) { return {section, item}; }
  long item() const { return row; }

  auto operator<=>(const IndexPath&) const = default;
  bool operator==(const IndexPath&) const = default;
  // "{section, row}", for logs and test messages.
  std::string description() const { return "{" + std::to_string(section) + ", " + std::to_string(row) + "}"; }
};

}  // namespace ui

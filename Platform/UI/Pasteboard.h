// Pasteboard: the general pasteboard of the process, holding one text. What
// is copied stays until something else is copied.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

namespace ui {

class Pasteboard {
 public:
  static Pasteboard& generalPasteboard();
  const std::optional<std::string>& string() const { return string_; }
  void setString(std::optional<std::string> s) { string_ = std::move(s); }

 private:
  std::optional<std::string> string_;
};

}  // namespace ui

// QVTagButton: the button of one channel (tag) title, themed
// "|Root|Tag|TagButton": a rounded outline with the title in one line, cut at
// its end when the button is too narrow.
//
// Threading: main thread only.
#pragma once

#include <optional>
#include <string>

#include "Platform/UI/Button.h"

class QVTagButton : public ui::Button {
 public:
  RUXI_CLASS(QVTagButton, ui::Button)
  static constexpr double kHeight = 26;
  static constexpr double kPadding = 20;

  explicit QVTagButton(const std::optional<std::string>& title = std::nullopt);

  // The title's width in the tag font plus 20, at most the given width; 26 high.
  static ui::Size buttonSizeWithTitleConstrainedToWidth(const std::string& title, double width);
};

// QVTagButton: the button of one channel name in a tag flow ("|Root|Tag|TagButton"),
// its title cut at the tail when it does not fit; and the sizing rule the flow
// uses: the title's width on one 26-point line plus 20, at most the given width.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVTagButton : public ui::Button {
 public:
  static constexpr double kHeight = 26;
  static constexpr const char* kThemeType = "|Root|Tag|TagButton";

  explicit QVTagButton(const std::string& title = {});
  RUXI_CLASS(QVTagButton, ui::Button)

  static std::shared_ptr<QVTagButton> initWithTitle(const std::string& title);
  static ui::Size buttonSizeWithTitleConstrainedToWidth(const std::string& title, double maxWidth);
};

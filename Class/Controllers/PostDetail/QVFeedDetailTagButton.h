// QVFeedDetailTagButton: a channel's name on the post screen, in grey bold
// 12-point type on a stretched frame, cut at the tail when too long.
//
// Main thread only, except buttonSizeWithTitle.
#pragma once

#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVFeedDetailTagButton : public ui::Button {
 public:
  explicit QVFeedDetailTagButton(const std::string& title);
  RUXI_CLASS(QVFeedDetailTagButton, ui::Button)

  // The title's one-line width plus 16, at most the given width; 20 high.
  static ui::Size buttonSizeWithTitle(const std::string& title, double constrainedWidth);
};

// JXLikeButton: the like button; its look is its UI type, whose "LikeButton"
// part becomes "LikedButton" when faved (1) and back for any other value.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class JXLikeButton : public ui::Button {
 public:
  explicit JXLikeButton(const ui::Rect& frame = {}) : ui::Button(frame) {}
  void setFaved(long faved);
  RUXI_CLASS(JXLikeButton, ui::Button)
};

// JXFollowButton: the 75 x 25 follow button at its superview's origin (any
// frame given is ignored); its normal title says whether the person is followed.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class JXFollowButton : public ui::Button {
 public:
  explicit JXFollowButton(const ui::Rect& frame = {});
  void setFollowed(bool followed);
  RUXI_CLASS(JXFollowButton, ui::Button)
};

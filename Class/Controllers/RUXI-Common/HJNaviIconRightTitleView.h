// HJNaviIconRightTitleView: a title view with the title centred and an icon at
// its right edge: min(title width rounded up + 24, 180) points wide and 44
// high, styled "|HJNavigationBar|TitleButton"; it takes no touches.
#pragma once

#include <string>

#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJNaviIconRightTitleView : public ui::Button {
 public:
  HJNaviIconRightTitleView(const ui::ImageRef& image, const std::string& title);
  RUXI_CLASS(HJNaviIconRightTitleView, ui::Button)
  void layoutSubviews() override;
};

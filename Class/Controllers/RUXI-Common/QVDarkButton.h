// QVDarkButton: a small dark tag-like button styled by "|Root|CommonView|DarkButton";
// not interactive. Setting a title also sets its width: 40 when the title is
// over 28 points wide in the title font, else 30.
#pragma once

#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVDarkButton : public ui::Button {
 public:
  explicit QVDarkButton(const ui::Rect& frame = {});
  void setTitle(const std::string& title, unsigned state);
  // 40 or 30 for a title width.
  static double widthForTitleWidth(double titleWidth) { return titleWidth > 28 ? 40 : 30; }
  RUXI_CLASS(QVDarkButton, ui::Button)
};

// QVIconRightButton: a button that shows its image centred in an image view to
// the right of its title. Plain: image view (width - 23, 0, 20, height), title
// label (0, 0, width - 20, height). Compact: title and image moved together to
// the middle, 3 points apart. Its twin HJIconRightButton lays out the same way
// (layOutIconRight), with its own width rule and an offset.
#pragma once

#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVIconRightButton : public QVRXButton {
 public:
  QVIconRightButton() = default;
  explicit QVIconRightButton(const ui::Rect& frame);

  bool compact() const { return compact_; }
  void setCompact(bool c);

  void layoutSubviews() override;
  RUXI_CLASS(QVIconRightButton, QVRXButton)

  // The icon-right layout of a button: the plain frames; compact, the title
  // (textWidth(title, image view height) wide) and the image moved together
  // to the middle shifted by leftOffset, 3 points apart.
  static void layOutIconRight(ui::Button& button, bool compact, double leftOffset,
                              double (*textWidth)(const ui::Label& title, double imageHeight));

 private:
  bool compact_ = false;
};

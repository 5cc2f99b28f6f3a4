// QVIconRightButton: a button that shows its image centred in an image view to
// the right of its title. Plain: image view (width - 23, 0, 20, height), title
// label (0, 0, width - 20, height). Compact: title and image moved together to
// the middle, 3 points apart.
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

 private:
  bool compact_ = false;
};

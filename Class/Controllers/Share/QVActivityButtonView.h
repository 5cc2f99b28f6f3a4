// QVActivityButtonView: one activity's cell in an activity row: the icon
// button of the activity's button theme (no touch handling of its own: the
// cell takes the taps) over its title. Sized by its picture and the title's
// line height, or by a forced size (the icon and title centred in it). A cell
// of a kind other than 0 stays empty for a panel to fill. Its tag is the
// activity's index plus 100.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class QVActivity;

class QVActivityButtonView : public ui::View {
 public:
  static constexpr long kTagOffset = 100;
  // A zero forced size: the natural size.
  QVActivityButtonView(const std::shared_ptr<QVActivity>& activity, long index, ui::Size forcedSize);
  // The publish screen's form: a square icon of 0.75 the width over its title.
  static std::shared_ptr<QVActivityButtonView> initWithPublishShareActivityIndexSize(
      const std::shared_ptr<QVActivity>& activity, long index, ui::Size size);
  RUXI_CLASS(QVActivityButtonView, ui::View)

  const std::shared_ptr<ui::Button>& imageButton() const { return imageButton_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  QVActivityButtonView() = default;
  std::shared_ptr<ui::Button> imageButton_;
  std::shared_ptr<ui::Label> titleLabel_;
};

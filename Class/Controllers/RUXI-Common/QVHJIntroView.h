// QVHJIntroView: the second family's intro overlay over the window: four black
// masks at alpha 0.6 around a transparent hole (setTransparentFrame), a
// bubble with the tip text, a separator and "好的", and an arrow picture. In
// bubble style a touch inside the hole passes to the screen below; a touch on
// a mask is the overlay's own. Made with a content view instead, it is one
// mask over its bounds with that view laid over it.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVHJIntroView : public ui::View {
 public:
  RUXI_CLASS(QVHJIntroView, ui::View)
  // initWithFrame:
  explicit QVHJIntroView(const ui::Rect& frame);
  // initWithFrame:viewControllerView:
  QVHJIntroView(const ui::Rect& frame, const std::shared_ptr<ui::View>& contentView);

  void setTransparentFrame(const ui::Rect& hole);
  // YES: the bubble's label, separator and button at top 23; NO: at 16.
  void setBubbleTop(bool top);
  bool bubbleStyle() const { return bubbleStyle_; }

  ui::View* hitTest(ui::Point p, ui::Event* event) override;

  const std::shared_ptr<ui::View>& topMaskView() const { return topMaskView_; }
  const std::shared_ptr<ui::View>& bottomMaskView() const { return bottomMaskView_; }
  const std::shared_ptr<ui::View>& leftMaskView() const { return leftMaskView_; }
  const std::shared_ptr<ui::View>& rightMaskView() const { return rightMaskView_; }
  const std::shared_ptr<ui::View>& tipBgImageView() const { return tipBgImageView_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<ui::View>& seperatorLine() const { return seperatorLine_; }
  const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }
  const std::shared_ptr<ui::ImageView>& arrowView() const { return arrowView_; }
  // Every mask (four in bubble style, one with a content view).
  std::vector<std::shared_ptr<ui::View>> maskViews() const;

 private:
  static std::shared_ptr<ui::View> makeMask(const ui::Rect& frame);

  std::shared_ptr<ui::View> topMaskView_, bottomMaskView_, leftMaskView_, rightMaskView_;
  std::shared_ptr<ui::View> tipBgImageView_;
  std::shared_ptr<ui::Label> tipLabel_;
  std::shared_ptr<ui::View> seperatorLine_;
  std::shared_ptr<ui::Button> confirmButton_;
  std::shared_ptr<ui::ImageView> arrowView_;
  std::shared_ptr<ui::View> fullMask_;
  bool bubbleStyle_ = false;
};

/*
 * Builds a dimming overlay in one of two shapes fixed by the constructor: four masks framing a
 * hole with a tip bubble, or one mask under a supplied content view. The members of the other
 * shape stay null, so the later methods check bubbleStyle_ or tipLabel_ before touching them. The
 * frames of the four masks are the only record of the hole: setTransparentFrame writes them and
 * hitTest reads them back.
 */
#include "Class/Controllers/RUXI-Common/QVHJIntroView.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

std::shared_ptr<ui::View> QVHJIntroView::makeMask(const ui::Rect& frame) {
  auto mask = std::make_shared<ui::View>(frame);
  mask->setBackgroundColor(ui::Color::blackColor());
  mask->setAlpha(0.6);
  return mask;
}

QVHJIntroView::QVHJIntroView(const ui::Rect& frame) : ui::View(frame) {
  bubbleStyle_ = true;
  setBackgroundColor(ui::Color::clearColor());
  const double w = frame.size.width, h = frame.size.height;
  // All four masks start without area, so nothing is dimmed until setTransparentFrame runs. Until
  // then hitTest takes the whole interior for the hole and lets its touches through.
  topMaskView_ = makeMask(ui::Rect(0, 0, w, 0));
  bottomMaskView_ = makeMask(ui::Rect(0, h, w, 0));
  leftMaskView_ = makeMask(ui::Rect(0, 0, 0, 0));
  rightMaskView_ = makeMask(ui::Rect(w, 0, 0, 0));
  for (const auto& m : {topMaskView_, bottomMaskView_, leftMaskView_, rightMaskView_}) addSubview(m);

  tipBgImageView_ = std::make_shared<ui::View>(ui::Rect(10, 0, w - 20, 80));
  tipBgImageView_->setClipsToBounds(true);
  tipBgImageView_->layer().setCornerRadius(3);
  tipLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 23, 210, 40));
  UILabelTheme::setThemeUIType(*tipLabel_, "|HJIntro|TipLabel");
  tipLabel_->setNumberOfLines(0);
  tipBgImageView_->addSubview(tipLabel_);
  // The separator and button are placed from the label: the separator starts at 10 + 210 + 10 =
  // 230. The button sticks to the bubble's right edge, so with w = 320 the bubble is 300 wide and
  // the button starts at 240.
  const ui::Rect label = tipLabel_->frame();
  seperatorLine_ = std::make_shared<ui::View>(ui::Rect(label.maxX() + 10, label.y(), 1, label.height()));
  seperatorLine_->setBackgroundColor(ui::Color::rgb(229 / 255.0, 229 / 255.0, 229 / 255.0));
  tipBgImageView_->addSubview(seperatorLine_);
  confirmButton_ =
      std::make_shared<ui::Button>(ui::Rect(tipBgImageView_->frame().width() - 60, label.y(), 60, label.height()));
  UIButtonTheme::setThemeUIType(*confirmButton_, "|Basic|Label_MiddleGray14");
  confirmButton_->setTitle("好的", ui::ControlState::Normal);
  tipBgImageView_->addSubview(confirmButton_);
  addSubview(tipBgImageView_);
  // The arrow is a sibling of the bubble, placed at its lower edge (y 80) once; moving the bubble
  // later does not move the arrow.
  arrowView_ = std::make_shared<ui::ImageView>(ui::Rect(100, tipBgImageView_->frame().maxY(), 48, 28));
  arrowView_->setImage(ui::Image::imageNamed("intro_icon_clip"));
  addSubview(arrowView_);
}

QVHJIntroView::QVHJIntroView(const ui::Rect& frame, const std::shared_ptr<ui::View>& contentView) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  fullMask_ = makeMask(bounds());
  addSubview(fullMask_);
  // The content view's own frame is overwritten to fill the overlay; with null the bare mask
  // remains.
  if (contentView) {
    contentView->setFrame(bounds());
    addSubview(contentView);
  }
}

std::vector<std::shared_ptr<ui::View>> QVHJIntroView::maskViews() const {
  if (!bubbleStyle_) return {fullMask_};
  return {topMaskView_, bottomMaskView_, leftMaskView_, rightMaskView_};
}

// The side masks cover only the hole's rows, so no two masks overlap and darken twice. With bounds
// 320 x 480 and hole (100, 50, 80, 40): top is 50 high, bottom starts at 90 and is 390 high, left
// is 100 wide, right starts at 180 and is 140 wide. The hole is not clamped, so it must lie within
// the bounds or a mask gets a negative size.
void QVHJIntroView::setTransparentFrame(const ui::Rect& hole) {
  if (!bubbleStyle_) return;
  const double x = hole.x(), y = hole.y(), w = hole.width(), h = hole.height();
  const double width = bounds().width(), height = bounds().height();
  topMaskView_->setFrame(ui::Rect(0, 0, width, y));
  const double bottomTop = topMaskView_->frame().maxY() + h;
  bottomMaskView_->setFrame(ui::Rect(0, bottomTop, width, height - bottomTop));
  leftMaskView_->setFrame(ui::Rect(0, y, x, h));
  rightMaskView_->setFrame(ui::Rect(x + w, y, width - x - w, h));
}

void QVHJIntroView::setBubbleTop(bool top) {
  if (!tipLabel_) return;
  // Only y changes: in the bubble of height 80 the row of height 40 leaves 17 points below it at
  // 23, and 24 at 16.
  const double y = top ? 23 : 16;
  for (const auto& v : {std::static_pointer_cast<ui::View>(tipLabel_), seperatorLine_,
                        std::static_pointer_cast<ui::View>(confirmButton_)}) {
    ui::Rect f = v->frame();
    f.origin.y = y;
    v->setFrame(f);
  }
}

ui::View* QVHJIntroView::hitTest(ui::Point p, ui::Event* event) {
  // The hole is tested before any subview, so a part of the bubble lying over it gets no touch.
  // The comparisons are strict: a point exactly on the hole's edge is handled as outside it.
  if (bubbleStyle_ && p.x > leftMaskView_->frame().maxX() && p.x < rightMaskView_->frame().x() &&
      p.y > topMaskView_->frame().maxY() && p.y < bottomMaskView_->frame().y()) {
    return nullptr;
  }
  return ui::View::hitTest(p, event);
}

/*
 * Runs a single shared busy view that static calls show, change and take down. Showing and
 * dismissing both raise generation_; delayed work, such as the end of a fade or the timed
 * dismissal of a mark, remembers the number it started with and does nothing once that number is
 * stale. A mark is an ordinary show whose spinner is then swapped for a label. Layout sizes the
 * box from the status text and centres it in the bounds, or at boxCenter_ when that is set.
 */
#include "Platform/UI/ProgressHUD.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
// Lets the reset find out whether the HUD exists without calling shared(), which would build it.
std::atomic<bool> gProgressHUDMade{false};
}  // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::shared() {
  static std::shared_ptr<ProgressHUD> hud = [] {
    gProgressHUDMade = true;
    return std::make_shared<ProgressHUD>();
  }();
  return hud;
}

void ProgressHUD::resetForTesting() {
  if (!gProgressHUDMade) return;
  auto hud = shared();
  hud->visible_ = false;
  ++hud->generation_;  // a fade under way leaves it where it is
  hud->spinner_->stopAnimating();
  hud->errorMark_->setHidden(true);
  hud->successMark_->setHidden(true);
  hud->removeFromSuperview();
}

ProgressHUD::ProgressHUD() : View(Rect{0, 0, 320, 480}) {
  setOpaque(false);
  box_ = std::make_shared<View>(Rect{0, 0, kBoxSize, kBoxSize});
  box_->setBackgroundColor(Color::gray(0, 0.8));
  box_->layer().setCornerRadius(10);
  addSubview(box_);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
  box_->addSubview(spinner_);
  label_ = std::make_shared<Label>(Rect{0, 0, 0, 0});
  label_->setTextColor(Color::whiteColor());
  label_->setFont(Font::systemFont(15));
  label_->setTextAlignment(TextAlignment::Center);
  box_->addSubview(label_);
  errorMark_ = std::make_shared<Label>(Rect{0, 0, 37, 37});
  errorMark_->setTextColor(Color::whiteColor());
  errorMark_->setFont(Font::boldSystemFont(34));
  errorMark_->setTextAlignment(TextAlignment::Center);
  errorMark_->setText("\u2715");
  errorMark_->setHidden(true);
  box_->addSubview(errorMark_);
  successMark_ = std::make_shared<Label>(Rect{0, 0, 37, 37});
  successMark_->setTextColor(Color::whiteColor());
  successMark_->setFont(Font::boldSystemFont(34));
  successMark_->setTextAlignment(TextAlignment::Center);
  successMark_->setText("\u2713");
  successMark_->setHidden(true);
  box_->addSubview(successMark_);
}

// Without a status the box is 100 by 100, at (110, 190) in bounds of 320 by 480. A status 130 wide
// gives 130 + 24 = 154 by 108. The label is sized first because its width decides the box, and the
// 24 returns as a margin of 12 on each side.
void ProgressHUD::layoutSubviews() {
  Rect b = bounds();
  label_->sizeToFit();
  double textW = label_->text().empty() ? 0 : label_->bounds().width();
  double w = std::max(kBoxSize, std::ceil(textW) + 24);
  double h = label_->text().empty() ? kBoxSize : kBoxSize + 8;
  Rect boxFrame{std::floor((b.width() - w) / 2), std::floor((b.height() - h) / 2), w, h};
  if (boxCenter_) boxFrame = Rect{std::floor(boxCenter_->x - w / 2), std::floor(boxCenter_->y - h / 2), w, h};
  if (!(box_->frame() == boxFrame)) box_->setFrame(boxFrame);
  Rect spin = spinner_->frame();
  double sy = label_->text().empty() ? (h - spin.height()) / 2 : 20;
  spinner_->setFrame({(w - spin.width()) / 2, sy, spin.width(), spin.height()});
  errorMark_->setFrame(spinner_->frame());
  successMark_->setFrame(spinner_->frame());
  if (!label_->text().empty()) label_->setFrame({12, sy + spin.height() + 10, w - 24, label_->bounds().height()});
}

// The point has to be set after show(), which clears it; the second layout pass then moves the
// box.
void ProgressHUD::showAtPoint(Point center) {
  show();
  auto hud = shared();
  hud->boxCenter_ = center;
  hud->setNeedsLayout();
  hud->layoutIfNeeded();
}

// Raising the generation disarms a pending fade or timed dismissal, and alpha 1 undoes a fade that
// had begun. Without a key window the state still changes and isVisible() returns true, but the
// view is not added anywhere.
void ProgressHUD::show(const std::string& status) {
  auto hud = shared();
  hud->boxCenter_.reset();
  auto window = Application::shared().keyWindow();
  ++hud->generation_;
  hud->visible_ = true;
  hud->setAlpha(1);
  if (hud->label_->text() != status) hud->label_->setText(status);
  hud->spinner_->startAnimating();
  hud->spinner_->setHidden(false);
  hud->errorMark_->setHidden(true);
  hud->successMark_->setHidden(true);
  if (window) {
    hud->setFrame(window->bounds());
    if (hud->superviewPtr() != window.get()) window->addSubview(hud);
    window->bringSubviewToFront(hud);
  }
  hud->setNeedsLayout();
  hud->layoutIfNeeded();
}

void ProgressHUD::dismiss() {
  auto hud = shared();
  if (!hud->visible_) return;
  // Cleared before the fade, so isVisible() is false at once and a second dismiss returns early.
  hud->visible_ = false;
  unsigned generation = ++hud->generation_;
  std::weak_ptr<ProgressHUD> weak = hud;
  View::animate(
      kFadeDuration, [&] { hud->setAlpha(0); },
      [weak, generation](bool) {
        auto h = weak.lock();
        // Shown again meanwhile: it stays.
        if (!h || h->generation_ != generation) return;
        h->spinner_->stopAnimating();
        h->removeFromSuperview();
      });
}

void ProgressHUD::showError(const std::string& status, double duration) { showMark(status, duration, false); }

void ProgressHUD::showSuccess(const std::string& status, double duration) { showMark(status, duration, true); }

void ProgressHUD::showMark(const std::string& status, double duration, bool success) {
  // Has to come first: it brings back the spinner, hides both marks and raises the generation
  // captured below. If an error is shown at generation 4 and another show makes it 5, the error's
  // timer finds 5 and leaves the HUD up.
  show(status);
  auto hud = shared();
  hud->spinner_->stopAnimating();
  hud->spinner_->setHidden(true);
  (success ? hud->successMark_ : hud->errorMark_)->setHidden(false);
  const unsigned generation = hud->generation_;
  std::weak_ptr<ProgressHUD> weak = hud;
  fnd::RunLoop::main().performAfterDelay(hud.get(), duration, [weak, generation] {
    auto h = weak.lock();
    // Shown again meanwhile: it stays.
    if (h && h->generation_ == generation) dismiss();
  });
}

// Dismissing leaves the mark unhidden, so visible_ has to be tested as well.
bool ProgressHUD::isShowingError() { return shared()->visible_ && !shared()->errorMark_->isHidden(); }

bool ProgressHUD::isShowingSuccess() { return shared()->visible_ && !shared()->successMark_->isHidden(); }

bool ProgressHUD::isVisible() { return shared()->visible_; }

std::string ProgressHUD::status() { return shared()->label_->text(); }

}  // namespace ui

RUXI_RESET_HOOK(ProgressHUD, 0) { ui::ProgressHUD::resetForTesting(); }

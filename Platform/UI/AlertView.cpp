/*
 * Puts a modal alert into the key window and reports which button ended it. show() announces the
 * alert to the delegate and calls draw(), which builds a dimming overlay, a box and its controls
 * and moves the keyboard focus there; the overlay's layout pass calls back into layoutBox(). Taps,
 * the return key and the escape key meet in pressButton(), which notifies and then goes through
 * dismissWithClickedButtonIndex() to undraw(). Two static lists are shared by the alerts: a
 * history, and the alerts now on screen, whose order decides which one is top-most.
 */
#include "Platform/UI/AlertView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

namespace ui {

namespace {
constexpr double kBoxWidth = 270;
constexpr double kSideMargin = 16;
constexpr double kTopMargin = 19;
constexpr double kContentBottomMargin = 19;
constexpr double kTitleMessageGap = 4;
constexpr double kFieldGap = 12;
constexpr double kFieldHeight = 26;
constexpr double kButtonHeight = 44;
constexpr double kHairline = 0.5;
constexpr double kCornerRadius = 7;
// Negative, so it cannot equal a label tag (1 and 2) or a button tag (0 and up) in the same box;
// layoutBox() removes subviews by this tag.
constexpr long kHairlineTag = -7301;

ColorRef buttonBlue() { return Color::rgb(0, 122 / 255.0, 1); }
}  // namespace

// The drawn alert: the dimmed layer over the window. It takes every touch
// that reaches it (none goes to the screen under it) and, while it has the
// keyboard focus, the return key.
class AlertOverlay : public View {
 public:
  // The alert owns the overlay through overlay_, so the way back is weak; a strong pointer would
  // make a cycle and neither would be freed.
  AlertOverlay(const Rect& frame, const std::shared_ptr<AlertView>& alert) : View(frame), alert_(alert) {}
  bool canBecomeFirstResponder() const override { return true; }
  // Only a lone newline counts, other text is dropped. With no buttons the default index is -1,
  // which pressButton() ignores.
  void insertText(const std::string& text) override {
    if (text != "\n") return;
    if (auto a = alert_.lock()) a->pressButton(a->defaultButtonIndex());
  }
  void touchesBegan(const std::vector<std::shared_ptr<Touch>>&, Event*) override {}
  void touchesMoved(const std::vector<std::shared_ptr<Touch>>&, Event*) override {}
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>&, Event*) override {}
  void touchesCancelled(const std::vector<std::shared_ptr<Touch>>&, Event*) override {}
  void layoutSubviews() override {
    if (auto a = alert_.lock()) a->layoutBox();
  }
  std::string className() const override { return "_UIAlertOverlayView"; }

 private:
  std::weak_ptr<AlertView> alert_;
};

namespace {
std::vector<std::shared_ptr<AlertView>>& shown() {
  static std::vector<std::shared_ptr<AlertView>> v;
  return v;
}
// Alerts on screen in the order they were shown, so the last is the top-most. These shared
// pointers keep an alert alive when its creator has dropped it.
std::vector<std::shared_ptr<AlertView>>& visible() {
  static std::vector<std::shared_ptr<AlertView>> v;
  return v;
}
}  // namespace

AlertViewDelegate::~AlertViewDelegate() = default;

// An empty cancel title means no cancel button. "Cancel" with {"A", "B"} gives indices 0, 1, 2 and
// cancelIndex_ 0; an empty title with the same list puts A at 0 and leaves cancelIndex_ at -1.
AlertView::AlertView(std::string title, std::string message, std::string cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)) {
  if (!cancelButtonTitle.empty()) {
    buttons_.push_back(std::move(cancelButtonTitle));
    cancelIndex_ = 0;
  }
  for (auto& t : otherButtonTitles) buttons_.push_back(std::move(t));
}

// Alerts must be owned by a shared_ptr, because show(), pressButton() and dismissal call
// shared_from_this().
std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message, std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles) {
  return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(cancelButtonTitle),
                                     std::move(otherButtonTitles));
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<size_t>(index)];
}

// Appending leaves the earlier indices and cancelIndex_ as they were; with two buttons present the
// new one gets index 2.
int AlertView::addButtonWithTitle(std::string title) {
  buttons_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  if (style == AlertViewStyle::Default) return;
  // One field serves both text styles, so switching between them changes only the secure entry.
  // The size here is provisional: layoutBox() sets the frame when the field is drawn.
  if (!textField_) textField_ = std::make_shared<TextField>(Rect{0, 0, 260, 30});
  textField_->setSecureTextEntry(style == AlertViewStyle::SecureTextInput);
}

// The style decides, not the pointer: after a return to Default the field still exists but is not
// handed out.
std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
  if (style_ == AlertViewStyle::Default || index != 0) return nullptr;
  return textField_;
}

// With Cancel at 0 and OK at 1 this gives 1; with Cancel alone it gives 0.
int AlertView::defaultButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelIndex_) return i;
  return numberOfButtons() > 0 ? cancelIndex_ : -1;
}

// Only the top-most alert is asked. If it is undrawn, in another window or without a cancel
// button, the answer is false even when an alert beneath it could respond.
bool AlertView::answerEscapeKey(const Window& window) {
  auto top = topMostAlert();
  if (!top || !top->overlay_ || top->overlay_->window() != &window || top->cancelIndex_ < 0) return false;
  top->pressButton(top->cancelIndex_);
  return true;
}

// Without a key window overlay_ stays null, which layoutBox() and undraw() take as nothing to do.
void AlertView::draw() {
  auto window = Application::shared().keyWindow();
  if (!window) return;
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  overlay_ = std::make_shared<AlertOverlay>(window->bounds(), self);
  overlay_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  overlay_->setBackgroundColor(Color::gray(0, 0.4));
  box_ = std::make_shared<View>(Rect{0, 0, kBoxWidth, 0});
  box_->setBackgroundColor(Color::whiteColor());
  box_->layer().setCornerRadius(kCornerRadius);
  box_->setClipsToBounds(true);
  overlay_->addSubview(box_);
  auto addLabel = [&](const std::string& text, FontRef font, long tag) {
    auto l = std::make_shared<Label>(Rect{kSideMargin, 0, kBoxWidth - 2 * kSideMargin, 0});
    l->setText(text);
    l->setFont(std::move(font));
    l->setTextColor(Color::blackColor());
    l->setTextAlignment(TextAlignment::Center);
    l->setNumberOfLines(0);
    l->setTag(tag);
    box_->addSubview(l);
  };
  if (!title_.empty()) addLabel(title_, Font::boldSystemFont(17), 1);
  if (!message_.empty()) addLabel(message_, Font::systemFont(13), 2);
  if (auto field = textFieldAtIndex(0)) {
    field->layer().setBorderWidth(kHairline);
    field->layer().setBorderColor(Color::gray(0.75));
    field->setBackgroundColor(Color::whiteColor());
    box_->addSubview(field);
  }
  // The button and field handlers capture the alert weakly, since the alert itself owns those
  // controls.
  std::weak_ptr<AlertView> weak = self;
  buttonViews_.clear();
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setTitle(buttons_[static_cast<size_t>(i)], ControlState::Normal);
    b->setTitleColor(buttonBlue(), ControlState::Normal);
    b->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
    b->setTag(i);
    b->addTarget(
        nullptr, "alertButton",
        [weak, i](const fnd::ObjectRef&) {
          if (auto a = weak.lock()) a->pressButton(i);
        },
        ControlEvent::TouchUpInside);
    buttonViews_.push_back(b);
    box_->addSubview(b);
  }
  // Must be read before the field or overlay takes the focus below, or the alert would record its
  // own view as the one to return to.
  Responder* had = Responder::currentFirstResponder();
  previousResponder_ = had ? had->weak_from_this() : std::weak_ptr<fnd::Object>();
  window->addSubview(overlay_);
  if (auto field = textFieldAtIndex(0)) {
    field->addTarget(
        nullptr, "alertReturn",
        [weak](const fnd::ObjectRef&) {
          if (auto a = weak.lock()) a->pressButton(a->defaultButtonIndex());
        },
        ControlEvent::EditingDidEndOnExit);
    field->becomeFirstResponder();
  } else {
    overlay_->becomeFirstResponder();
  }
  // Laid out after the focus change, so layoutBox() sees the keyboard state that results from it.
  overlay_->setNeedsLayout();
  overlay_->layoutIfNeeded();
}

// Stacks the content from the top with y as the running height, then centres the box. With a title
// 21 high, a message 16 high and two buttons, y is 19 + 21 + 4 + 16 + 19 + 44 = 123; in a 320 by
// 480 window without keyboard the box lands at x 25, y 179 (178.5 rounded).
void AlertView::layoutBox() {
  if (!overlay_ || !box_) return;
  const double inner = kBoxWidth - 2 * kSideMargin;
  double y = kTopMargin;
  bool content = false;
  for (long tag : {1L, 2L}) {
    // Buttons carry their index as tag, so tag 1 or 2 can also find a button when a label is
    // absent; the cast to Label turns it away.
    auto v = std::dynamic_pointer_cast<Label>(box_->viewWithTag(tag));
    if (!v || v.get() == box_.get()) continue;
    if (content) y += kTitleMessageGap;
    // The height limit is large enough to let long text wrap freely, and rounding up keeps a
    // fractional height from clipping the last line.
    double h = std::ceil(v->sizeThatFits({inner, 10000}).height);
    v->setFrame({kSideMargin, y, inner, h});
    y += h;
    content = true;
  }
  if (auto field = textFieldAtIndex(0); field && field->superviewPtr() == box_.get()) {
    if (content) y += kFieldGap;
    // One unit wider than the labels on each side: x 15, width 240.
    field->setFrame({kSideMargin - 1, y, inner + 2, kFieldHeight});
    y += kFieldHeight;
  }
  y += kContentBottomMargin;
  // Hairlines are made again with each layout.
  for (auto& s : std::vector<std::shared_ptr<View>>(box_->subviews()))
    if (s->tag() == kHairlineTag) s->removeFromSuperview();
  // Lines are added after the buttons and so lie over them; with interaction off they do not take
  // a touch meant for a button.
  auto hairline = [&](const Rect& r) {
    auto line = std::make_shared<View>(r);
    line->setBackgroundColor(Color::gray(0.8));
    line->setTag(kHairlineTag);
    line->setUserInteractionEnabled(false);
    box_->addSubview(line);
  };
  const int n = numberOfButtons();
  if (n == 1 || n == 2) {
    hairline({0, y, kBoxWidth, kHairline});
    // 270 for a single button, 135 each for two.
    double w = kBoxWidth / n;
    for (int i = 0; i < n; ++i) buttonViews_[static_cast<size_t>(i)]->setFrame({w * i, y, w, kButtonHeight});
    if (n == 2) hairline({w, y, kHairline, kButtonHeight});
    y += kButtonHeight;
  } else if (n > 2) {
    // Cancel goes to the bottom whatever its index: with cancel at 0 and three buttons the order
    // is 1, 2, 0, while each view is still looked up by its own index.
    std::vector<int> order;
    for (int i = 0; i < n; ++i)
      if (i != cancelIndex_) order.push_back(i);
    if (cancelIndex_ >= 0) order.push_back(cancelIndex_);
    for (int i : order) {
      hairline({0, y, kBoxWidth, kHairline});
      buttonViews_[static_cast<size_t>(i)]->setFrame({0, y, kBoxWidth, kButtonHeight});
      y += kButtonHeight;
    }
  }
  const Rect b = overlay_->bounds();
  double room = b.height();
  // Room is never less than the box height here, so a box too tall for the space above the
  // keyboard starts at 0 rather than above the window's top edge.
  if (Keyboard::shared().isVisible()) room = std::max(y, room - Keyboard::kHeight);
  box_->setFrame({std::round((b.width() - kBoxWidth) / 2), std::round((room - y) / 2), kBoxWidth, y});
}

void AlertView::undraw() {
  if (!overlay_) return;
  auto overlay = overlay_;
  auto field = textFieldAtIndex(0);
  Responder* now = Responder::currentFirstResponder();
  // Taken before the teardown, because resigning and removing the views can change the first
  // responder.
  bool hadFocus = now == overlay.get() || (field && now == field.get());
  if (field) {
    // The field outlives this drawing, so its handler and its place in the box are undone for the
    // next show().
    field->removeTarget(nullptr, "alertReturn", ControlEvent::EditingDidEndOnExit);
    field->removeFromSuperview();
  }
  if (now == overlay.get()) overlay->resignFirstResponder();
  overlay->removeFromSuperview();
  overlay_.reset();
  box_.reset();
  buttonViews_.clear();
  // The focus goes back where it was, unless something took it meanwhile.
  auto previous = std::dynamic_pointer_cast<View>(previousResponder_.lock());
  previousResponder_.reset();
  if (hadFocus && previous && previous->window() && !Responder::currentFirstResponder())
    previous->becomeFirstResponder();
}

// A second call while showing does nothing. The delegate hears willPresent before anything is
// drawn and didPresent once the alert is in the visible list; the local d keeps the delegate alive
// across both.
void AlertView::show() {
  if (visible_) return;
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  auto d = delegate();
  if (d) d->willPresentAlertView(*this);
  visible_ = true;
  draw();
  // The record is for tests; a long-running program keeps only the latest.
  if (shown().size() >= 100) shown().erase(shown().begin());
  shown().push_back(self);
  visible().push_back(self);
  if (d) d->didPresentAlertView(*this);
}

// The callback or delegate may dismiss the alert itself; visible_ is then false and the closing
// dismissal returns at once, so the dismiss callbacks run once.
void AlertView::pressButton(int index) {
  if (!visible_ || index < 0 || index >= numberOfButtons()) return;
  // Keeps the alert alive to the end of the call, even if a handler releases the last outside
  // reference.
  auto self = shared_from_this();
  if (callback_) callback_(*this, index);
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

// willDismiss runs while the alert is still drawn; didDismiss runs after it has left both the
// window and the visible list, so topMostAlert() no longer returns it.
void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
  if (!visible_) return;
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  auto d = delegate();
  if (d) d->alertViewWillDismissWithButtonIndex(*this, index);
  visible_ = false;
  undraw();
  auto& v = visible();
  // Removes by identity instead of popping the last entry, since an alert below the top one can be
  // dismissed first.
  v.erase(std::remove(v.begin(), v.end(), self), v.end());
  if (d) d->alertViewDidDismissWithButtonIndex(*this, index);
}

// Returned by value, so a caller can loop over the result while alerts come and go.
std::vector<std::shared_ptr<AlertView>> AlertView::shownAlerts() { return shown(); }
std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return visible(); }
std::shared_ptr<AlertView> AlertView::topMostAlert() { return visible().empty() ? nullptr : visible().back(); }
// Takes alerts down without the delegate's dismiss callbacks, and forgets the previous responder
// first so that undraw() hands the focus to nobody.
void AlertView::resetForTesting() {
  // An alert left on screen leaves its window with it.
  for (auto& a : std::vector<std::shared_ptr<AlertView>>(visible())) {
    a->visible_ = false;
    a->previousResponder_.reset();
    a->undraw();
  }
  shown().clear();
  visible().clear();
}

}  // namespace ui

// Back to the first state between tests.
RUXI_RESET_HOOK(AlertViews, 0) { ui::AlertView::resetForTesting(); }

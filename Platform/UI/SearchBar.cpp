/*
 * Builds a search bar from a content view that holds the band, the text field and, while it is
 * shown, a cancel button, and relays what the user does there. Questions and editing events reach
 * SearchBarFieldDelegate, which passes them to the bar's delegate; edits to the text arrive as a
 * control event and end in SearchBar::textChanged. An attached display controller hears of begun
 * editing, changed text and cancel after the delegate. Bar and controller point at each other with
 * raw pointers, which each destructor clears on the other side.
 */
#include "Platform/UI/SearchBar.h"

#include <algorithm>

#include "Platform/UI/BarItemAppearance.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchDisplayController.h"
#include "Platform/UI/TextMeasurer.h"

namespace ui {

SearchBarDelegate::~SearchBarDelegate() = default;

namespace {

// The magnifier at the left of the search field.
class SearchBarGlassView : public View {
 public:
  SearchBarGlassView() : View(Rect{0, 0, 24, 20}) { setOpaque(false); }
  void drawRect(GraphicsContext& context, const Rect&) override {
    auto grey = Color::gray(0.56);
    context.strokeRoundedRect({7, 4, 9, 9}, 4.5, 1.5, *grey);
    context.strokeLine({14.5, 11.5}, {18, 15}, 1.5, *grey);
  }
  std::string className() const override { return "UISearchBarGlassView"; }
};

}  // namespace

// An image set on the view replaces the painted band, so the tint shows only without one. The
// half-point line is drawn after the fill and sits on the bottom edge: at height 44 it starts at y
// 43.5.
void SearchBarBackground::drawRect(GraphicsContext& context, const Rect& rect) {
  ImageView::drawRect(context, rect);
  if (!drawsBand || image()) return;
  Rect b = bounds();
  context.fillRect(b, barTintColor ? *barTintColor : *Color::rgb(0.79, 0.79, 0.81));
  context.fillRect({0, b.height() - 0.5, b.width(), 0.5}, *Color::gray(0.7));
}

// The search field's delegate: forwards to the bar's delegate and display
// controller. Owned by the bar.
class SearchBarFieldDelegate : public TextFieldDelegate {
 public:
  explicit SearchBarFieldDelegate(SearchBar* bar) : bar_(bar) {}
  bool textFieldShouldBeginEditing(TextField&) override {
    auto d = bar_->delegate();
    // With no delegate the answer is yes; the other questions below default the same way.
    return !d || d->searchBarShouldBeginEditing(*bar_);
  }
  void textFieldDidBeginEditing(TextField&) override {
    // The delegate may drop the last outside reference to the bar during its callback. This strong
    // reference keeps bar_ readable for the display controller check that follows.
    auto keep = bar_->weak_from_this().lock();
    if (auto d = bar_->delegate()) d->searchBarTextDidBeginEditing(*bar_);
    if (bar_->displayController_) bar_->displayController_->searchBarDidBeginEditing();
  }
  bool textFieldShouldEndEditing(TextField&) override {
    auto d = bar_->delegate();
    return !d || d->searchBarShouldEndEditing(*bar_);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (auto d = bar_->delegate()) d->searchBarTextDidEndEditing(*bar_);
  }
  bool textFieldShouldChangeCharactersInRange(TextField&, TextRange range, const std::string& s) override {
    auto d = bar_->delegate();
    return !d || d->searchBarShouldChangeTextInRangeReplacementText(*bar_, range, s);
  }
  // The Return key is offered to the bar's delegate as a change of "\n" first, as the phone's search bar
  // does (the text stays as it is); a delegate that refuses it takes the key for itself.
  bool textFieldShouldReturn(TextField& field) override {
    auto keep = bar_->weak_from_this().lock();
    if (auto d = bar_->delegate();
        d && !d->searchBarShouldChangeTextInRangeReplacementText(*bar_, field.selectedRange(), "\n"))
      return false;
    // The delegate is fetched again because the question above may have replaced or released it.
    if (auto d = bar_->delegate()) d->searchBarSearchButtonClicked(*bar_);
    return true;
  }
  void textChanged() { bar_->textChanged(); }

 private:
  SearchBar* bar_;
};

SearchBar::SearchBar(const Rect& frame) : View(frame) {
  contentView_ = std::make_shared<View>(bounds());
  contentView_->setOpaque(false);
  addSubview(contentView_);
  background_ = std::make_shared<SearchBarBackground>(bounds());
  // The band goes in before the field so that it lies behind it.
  contentView_->addSubview(background_);
  field_ = std::make_shared<SearchBarTextField>(Rect{});
  field_->setBorderStyle(TextBorderStyle::RoundedRect);
  field_->setBackgroundColor(Color::whiteColor());
  field_->setFont(Font::systemFont(14));
  field_->setReturnKeyType(ReturnKeyType::Search);
  field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  field_->setLeftView(std::make_shared<SearchBarGlassView>());
  field_->setLeftViewMode(TextFieldViewMode::Always);
  field_->setAutocorrectionType(TextAutocorrectionType::No);
  field_->setAutocapitalizationType(TextAutocapitalizationType::None);
  fieldDelegate_ = std::make_shared<SearchBarFieldDelegate>(this);
  field_->setDelegate(fieldDelegate_);
  // Through the field delegate, which dies with the bar: a field kept by
  // someone else after the bar has gone tells nobody.
  std::weak_ptr<SearchBarFieldDelegate> weakDelegate = fieldDelegate_;
  // No shared_ptr owns the bar while its constructor runs, so weak_from_this() would still be
  // empty here. The closure therefore holds the field delegate weakly instead of the bar.
  field_->addTarget(
      nullptr, "textChanged",
      [weakDelegate](const fnd::ObjectRef&) {
        if (auto d = weakDelegate.lock()) d->textChanged();
      },
      ControlEvent::EditingChanged);
  contentView_->addSubview(field_);
}

// Leaves an attached controller with a null bar, so its own destructor does not write into freed
// memory.
SearchBar::~SearchBar() {
  if (displayController_) displayController_->searchBar_ = nullptr;
}

const std::string& SearchBar::text() const { return field_->text(); }
void SearchBar::setText(const std::string& text) { field_->setText(text); }
const std::string& SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(const std::string& p) { field_->setPlaceholder(p); }

void SearchBar::setSearchBarStyle(SearchBarStyle s) {
  style_ = s;
  background_->drawsBand = s != SearchBarStyle::Minimal;
  background_->setNeedsDisplay();
}

void SearchBar::setBarTintColor(ColorRef c) {
  barTint_ = std::move(c);
  background_->barTintColor = barTint_;
  background_->setNeedsDisplay();
}

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
  // cancel_ doubles as the "shown" flag: asking for the current state returns before any layout or
  // animation, and each showing makes a fresh button.
  if (shows == (cancel_ != nullptr)) return;
  if (shows) {
    cancel_ = std::make_shared<Button>(Rect{});
    cancel_->setTitle("Cancel", ControlState::Normal);
    // The tint is read once, when the button is made. A foreground colour from the appearance
    // below overrides it for its state.
    cancel_->setTitleColor(tintColor() ? tintColor() : Color::rgb(0, 0.48, 1), ControlState::Normal);
    // The process-wide look of bar items in search bars, where set.
    for (unsigned state : {ControlState::Normal, ControlState::Disabled}) {
      auto attrs = BarItemAppearance::titleTextAttributes("UISearchBar", state);
      if (!attrs) continue;
      if (attrs->foregroundColor) cancel_->setTitleColor(attrs->foregroundColor, state);
      if (state == ControlState::Normal && attrs->font) cancel_->titleLabel()->setFont(attrs->font);
      // A shadow without a colour of its own gets a clear one. Font and shadow are taken from the
      // normal state only.
      if (state == ControlState::Normal && attrs->shadow)
        cancel_->setTitleShadowColor(attrs->shadow->color ? attrs->shadow->color : Color::clearColor(), state);
    }
    // The bar owns the button, so a strong capture here would form a cycle and neither would be
    // freed.
    std::weak_ptr<fnd::Object> weak = weak_from_this();
    cancel_->addTarget(
        nullptr, "cancel",
        [weak](const fnd::ObjectRef&) {
          if (auto bar = std::static_pointer_cast<SearchBar>(weak.lock())) bar->cancelClicked();
        },
        ControlEvent::TouchUpInside);
    contentView_->addSubview(cancel_);
  } else {
    cancel_->removeFromSuperview();
    cancel_.reset();
  }
  setNeedsLayout();
  // Running the pending layout inside the animation block makes the field's change of width part
  // of the animation; otherwise it waits for the next layout pass.
  if (animated) View::animate(0.25, [this] { layoutIfNeeded(); });
}

void SearchBar::cancelClicked() {
  // Keeps the bar alive through both calls. The controller pointer is read only after the delegate
  // returns, since the delegate may have detached it, and ending the search removes the button
  // whose click is being handled.
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
  if (displayController_) displayController_->setActive(false, true);
}

void SearchBar::textChanged() {
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->searchBarTextDidChange(*this, field_->text());
  if (displayController_) displayController_->searchBarTextDidChange();
}

// Focus is the field's alone. Taking it starts editing, which in turn activates an attached
// display controller.
bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }
bool SearchBar::isFirstResponder() const { return field_->isFirstResponder(); }

// Places the cancel button first, because its left edge decides how far the field may reach. In a
// 320 by 44 bar without the button, right is 312 and the field is at (8, 8), 304 wide. With a
// button 62 wide, the button starts at x 250, right becomes 242 and the field shrinks to 234. In a
// bar too narrow for both, the field's width stops at 0 and does not go negative.
void SearchBar::layoutSubviews() {
  Rect b = bounds();
  contentView_->setFrame(b);
  background_->setFrame(b);
  double right = b.width() - kMargin;
  if (cancel_) {
    Size s = cancel_->sizeThatFits({b.width(), b.height()});
    // The wider of the button's own fit and the measured title is used, plus 12 points of room.
    double w = std::max(s.width, TextMeasurer::current().lineWidth("Cancel", *cancel_->titleLabel()->font())) + 12;
    cancel_->setFrame({b.width() - kMargin - w, (b.height() - 30) / 2, w, 30});
    right = cancel_->frame().minX() - kMargin;
  }
  field_->setFrame({kMargin, (b.height() - kFieldHeight) / 2, std::max(0.0, right - kMargin), kFieldHeight});
}

}  // namespace ui

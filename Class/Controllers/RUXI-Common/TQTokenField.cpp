/*
 * Keeps a list of token views inside a text field and wraps them in rows, with the typed text
 * following the last one. Typed text becomes tokens in tokenizeText, which goes through addToken;
 * adding and removing ask the delegate first and then lay everything out again.
 * layoutTokensInternal leaves the next free spot in tokenCaret_, from which the text, the
 * placeholder and the scroll offset take their places. The text is also a state: one marker stands
 * for an empty field, another for a selected token. Layout with events needs a field owned by a
 * shared_ptr.
 */
#include "Class/Controllers/RUXI-Common/TQTokenField.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/RUXI-Common/TQToken.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldDelegate.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldInternalDelegate.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Touch.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"

namespace {
// The field holds this marker in place of an empty string, so a comparison with it is the test for
// "nothing typed".
const std::string& emptyMarker() {
  static const std::string s = NSStringRuXiOriginTools::emptyCharacter();
  return s;
}
// Held as the text while a token is selected; textRectForBounds moves the text out of sight when
// it finds it.
const std::string& hiddenMarker() {
  static const std::string s = NSStringRuXiOriginTools::hiddenCharacter();
  return s;
}
}  // namespace

TQTokenField::TQTokenField(const ui::Rect& frame) : ui::TextField(frame) {
  internalDelegate_ = std::make_shared<TQTokenFieldInternalDelegate>(this);
  // The base class is named because this class's own setDelegate sets the delegate kept inside
  // internalDelegate_, not the text field's.
  ui::TextField::setDelegate(internalDelegate_);
  // The field owns these actions, so they may hold it plainly.
  addTarget(
      nullptr, "didBeginEditing", [this](const fnd::ObjectRef&) { didBeginEditing(); },
      ui::ControlEvent::EditingDidBegin);
  addTarget(
      nullptr, "didEndEditing", [this](const fnd::ObjectRef&) { didEndEditing(); }, ui::ControlEvent::EditingDidEnd);
  addTarget(
      nullptr, "didChangeText", [this](const fnd::ObjectRef&) { didChangeText(); }, ui::ControlEvent::EditingChanged);
  ui::TextField::setFont(ui::Font::systemFont(14));
  setBackgroundColor(ui::Color::whiteColor());
  setReturnKeyType(ui::ReturnKeyType::Next);
  setBorderStyle(ui::TextBorderStyle::None);
  setAutocorrectionType(ui::TextAutocorrectionType::No);
  setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
  // The shadow follows the field's bounds, which the layer's own shape gives.
  layer().setShadowColor(ui::Color::blackColor());
  layer().setShadowOpacity(0.6);
  layer().setShadowRadius(12);
  tokenCaret_ = {leftViewWidth() + 12, topInset() - 1};
  // No shared_ptr owns the field during construction, so setPromptText skips its layout pass,
  // where shared_from_this() would throw.
  setPromptText(std::string("To:"));
  setText(emptyMarker());
  // The first layout takes the field to the height of its one line (nobody
  // listens to its events yet).
  double height = layoutTokensInternal();
  ui::TextField::setFrame({frame.x(), frame.y(), frame.width(), height});
}

TQTokenField::~TQTokenField() {
  // The internal delegate was given a plain pointer to this field and is itself shared, so it is
  // detached before that pointer goes stale.
  internalDelegate_->setDelegate(nullptr);
  internalDelegate_->detach();
}

std::shared_ptr<TQTokenFieldDelegate> TQTokenField::delegate() const { return internalDelegate_->delegate(); }

void TQTokenField::setDelegate(const std::shared_ptr<TQTokenFieldDelegate>& d) { internalDelegate_->setDelegate(d); }

std::vector<std::string> TQTokenField::tokenTitles() const {
  std::vector<std::string> titles;
  for (const auto& t : tokens_)
    if (!t->title().empty()) titles.push_back(t->title());
  return titles;
}

// A represented object wins over the title; a token with neither is left out, so the result can be
// shorter than tokens_.
std::vector<fnd::Value> TQTokenField::tokenObjects() const {
  std::vector<fnd::Value> objects;
  for (const auto& t : tokens_) {
    if (!t->representedObject().isNil())
      objects.push_back(t->representedObject());
    else if (!t->title().empty())
      objects.emplace_back(t->title());
  }
  return objects;
}

std::shared_ptr<TQToken> TQTokenField::addTokenWithTitle(const std::string& title, fnd::Value representedObject) {
  if (title.empty()) return nullptr;
  auto token = std::make_shared<TQToken>(title, std::move(representedObject), font());
  addToken(token);
  // The token is returned even when the delegate turned it down, so a non-null result does not
  // prove that it is in the field.
  return token;
}

void TQTokenField::addTokensWithTitleList(const std::string& titles) {
  if (titles.empty()) return;
  // Replaces whatever was typed. While forcePickSearchResult_ is set, tokenizeText returns early
  // and the titles stay as plain text.
  setText(titles);
  tokenizeText();
}

void TQTokenField::addTokensWithTitleArray(const std::vector<std::string>& titles) {
  for (const auto& t : titles) addTokenWithTitle(t);
}

std::shared_ptr<TQToken> TQTokenField::tokenFor(const TQToken& token) const {
  for (const auto& t : tokens_)
    if (t.get() == &token) return t;
  return nullptr;
}

void TQTokenField::addToken(const std::shared_ptr<TQToken>& token) {
  if (!token) return;
  // Holds the field through the delegate calls, which may drop the last outside reference. The
  // field must already be owned by a shared_ptr.
  auto self = shared_from_this();
  // A token already in the list is only put back as a subview, without asking or telling the
  // delegate; didBeginEditing relies on this.
  bool known = std::find(tokens_.begin(), tokens_.end(), token) != tokens_.end();
  auto d = delegate();
  if (d && !known && !d->tokenFieldWillAddToken(*this, *token)) return;
  // The field is the token's target (once, as the platform keeps one pair).
  token->removeTarget(self.get(), "tokenTouchDown:", ui::ControlEvent::TouchDown);
  token->removeTarget(self.get(), "tokenTouchUpInside:", ui::ControlEvent::TouchUpInside);
  // The field owns its tokens and a token holds these actions, so a strong pointer to the field in
  // them would keep both alive for good.
  std::weak_ptr<TQTokenField> weak = std::static_pointer_cast<TQTokenField>(self);
  TQToken* raw = token.get();
  token->addTarget(
      self, "tokenTouchDown:",
      [weak, raw](const fnd::ObjectRef&) {
        if (auto f = weak.lock()) f->tokenTouchDown(*raw);
      },
      ui::ControlEvent::TouchDown);
  token->addTarget(
      self, "tokenTouchUpInside:",
      [weak, raw](const fnd::ObjectRef&) {
        if (auto f = weak.lock()) f->tokenTouchUpInside(*raw);
      },
      ui::ControlEvent::TouchUpInside);
  addSubview(token);
  if (!known) {
    tokens_.push_back(token);
    if (d) d->tokenFieldDidAddToken(*this, *token);
    showOrHidePlaceHolderLabel();
  }
  // Runs the layout that gives the new token its place. The deselection after it also clears the
  // typed text, as long as the token limit leaves room for more.
  setResultsModeEnabled(false);
  deselectSelectedToken();
}

void TQTokenField::removeToken(const std::shared_ptr<TQToken>& token) {
  if (!token) return;
  auto self = shared_from_this();
  // This comes before the delegate is asked, so a token whose removal is refused stays in the
  // field but is no longer selected.
  if (token == selectedToken()) deselectSelectedToken();
  auto d = delegate();
  if (d && !d->tokenFieldWillRemoveToken(*this, *token)) return;
  token->removeFromSuperview();
  tokens_.erase(std::remove(tokens_.begin(), tokens_.end(), token), tokens_.end());
  if (d) d->tokenFieldDidRemoveToken(*this, *token);
  showOrHidePlaceHolderLabel();
  setResultsModeEnabled(forcePickSearchResult_);
}

void TQTokenField::removeAllTokens() {
  // removeToken erases from tokens_, so the loop walks a copy, last token first. Tokens the
  // delegate refuses to remove stay.
  auto copy = tokens_;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) removeToken(*it);
  setText("");
}

void TQTokenField::selectToken(const std::shared_ptr<TQToken>& token) {
  // Must come first: it may write the empty marker, which the hidden marker at the end has to
  // replace.
  deselectSelectedToken();
  selectedToken_ = token;
  if (token) token->setSelected(true);
  becomeFirstResponder();
  setText(hiddenMarker());
}

void TQTokenField::deselectSelectedToken() {
  if (auto t = selectedToken()) t->setSelected(false);
  selectedToken_.reset();
  // The limit read as unsigned: -1 never stops the reset.
  if (tokenTitles().size() < static_cast<uint32_t>(tokenLimit_)) setText(emptyMarker());
}

void TQTokenField::tokenizeText() {
  // A copy, because adding the first token resets the field's text.
  const std::string current = text();
  if (current == emptyMarker() || current == hiddenMarker() || forcePickSearchResult_) return;
  auto self = shared_from_this();
  // If the comma is a tokenizing character, "a, b," splits into "a", " b" and an empty piece;
  // trimming gives "a" and "b", and addTokenWithTitle drops the empty one.
  std::vector<std::string> pieces(1);
  for (char32_t cp : fnd::codePoints(current)) {
    if (tokenizingCharacters_.count(cp)) {
      pieces.emplace_back();
      continue;
    }
    // The markers never reach a title.
    if (cp == U'\u200B' || cp == U'\u200D') continue;
    fnd::appendCodePoint(pieces.back(), cp);
  }
  for (const auto& piece : pieces) addTokenWithTitle(fnd::trimWhitespaceAndNewlines(piece));
  // Sent even when all pieces were blank; didChangeText then brings the placeholder up to date.
  if (!pieces.empty()) sendActionsForControlEvents(ui::ControlEvent::EditingChanged);
}

// ---- Layout ------------------------------------------------------------------------

double TQTokenField::topInset() const { return std::floor(font()->lineHeight() * 4 / 7); }

// With a line height of 17 the top inset is floor(68 / 7) = 9 and a row is ceil(9 + 17) + 5 = 31
// points.
double TQTokenField::rowHeight() const { return std::ceil(topInset() + font()->lineHeight()) + 5; }

namespace {
// Gives a side view's width only while its mode lets it show, so a hidden one takes no room from
// the tokens.
double sideWidth(const std::shared_ptr<ui::View>& view, ui::TextFieldViewMode mode, bool editing) {
  if (!view) return 0;
  if (mode == ui::TextFieldViewMode::Never) return 0;
  if (mode == ui::TextFieldViewMode::UnlessEditing && editing) return 0;
  if (mode == ui::TextFieldViewMode::WhileEditing && !editing) return 0;
  return view->frame().width();
}
}  // namespace

double TQTokenField::leftViewWidth() const { return sideWidth(leftView(), leftViewMode(), isEditing()); }
double TQTokenField::rightViewWidth() const { return sideWidth(rightView(), rightViewMode(), isEditing()); }

void TQTokenField::newLine(double row) {
  ++numberOfLines_;
  // Later rows start at 8, not at the left margin, since the prompt stands in the first row only.
  tokenCaret_.x = 8;
  tokenCaret_.y += row;
}

// Places the tokens from left to right and returns the height the field needs, without changing
// its frame or sending events. A token without a superview gets its font and width limit but no
// place in a row.
double TQTokenField::layoutTokensInternal() {
  double width = bounds().width();
  double leftMargin = leftViewWidth() + 12, rightMargin = rightViewWidth() + 8;
  double row = rowHeight();
  numberOfLines_ = 1;
  tokenCaret_ = {leftMargin, topInset() - 1};
  for (const auto& token : tokens_) {
    token->setFont(font());
    // In a field 320 wide with a left view of 30 and no right view, a token may take 320 - 8 - 42
    // = 270 points in the first row and 304 in later ones. Font and limit are set before the frame
    // is read, as both can resize the token.
    token->setMaxWidth(width - rightMargin - (numberOfLines_ > 1 ? 8 : leftMargin));
    if (!token->superviewPtr()) continue;
    double tw = token->frame().width();
    if (tokenCaret_.x + tw + rightMargin > width) newLine(row);
    ui::Rect f = token->frame();
    token->setFrame({tokenCaret_.x, tokenCaret_.y, f.width(), f.height()});
    tokenCaret_.x += tw + 4;
    // Keeps at least 50 points for typing: at x = 265 in a 320-point field with a right margin of
    // 8, 47 are left, so the caret moves on. The last row may therefore hold no token.
    if (width - tokenCaret_.x - rightMargin < 50) newLine(row);
  }
  return std::ceil(row + tokenCaret_.y);
}

void TQTokenField::layoutTokensAnimated(bool animated) {
  double height = layoutTokensInternal();
  // The placeholder follows the caret even if the height stays the same, so this has to precede
  // the early return below.
  if (placeHolderLabel_) {
    ui::Rect p = placeHolderLabel_->frame();
    placeHolderLabel_->setFrame({tokenCaret_.x + 3, tokenCaret_.y + 2, p.width(), p.height()});
  }
  if (height == frame().height()) return;
  auto self = std::static_pointer_cast<TQTokenField>(shared_from_this());
  std::weak_ptr<TQTokenField> weak = self;
  ui::View::animate(
      animated ? kAnimationDuration : 0,
      [self, height] {
        ui::Rect f = self->frame();
        // setFrame starts another layout pass, which ends at the height check because the frame
        // already has the new height.
        self->setFrame({f.x(), f.y(), f.width(), height});
        self->sendActionsForControlEvents(kFrameWillChange);
      },
      [weak](bool) {
        // The completion may run after the field is gone, so it holds the field weakly.
        if (auto f = weak.lock()) f->sendActionsForControlEvents(kFrameDidChange);
      });
}

void TQTokenField::setResultsModeEnabled(bool enabled, bool animated) {
  // Layout goes first because the scroll offset is worked out from the caret it leaves. It runs
  // for either value of the flag.
  layoutTokensAnimated(animated);
  if (auto* scroll = scrollView()) {
    // With the caret at 132, a scroll view 100 high and a line height of 17, the offset is 132 -
    // 100 + 17 + 20 = 69, plus the field's own y. A negative result counts as 0.
    double offset = std::max(0.0, tokenCaret_.y - scroll->frame().height() + font()->lineHeight() + 20);
    scroll->setContentOffset({0, offset + frame().y()}, animated);
  }
  resultsModeEnabled_ = enabled;
}

ui::ScrollView* TQTokenField::scrollView() const { return dynamic_cast<ui::ScrollView*>(superviewPtr()); }

ui::Rect TQTokenField::textRectForBounds(const ui::Rect& b) const {
  // An empty rectangle above the field hides the marker and the cursor while a token is selected.
  if (text() == hiddenMarker()) return {0, -20, 0, 0};
  return {b.x() + tokenCaret_.x + 2, b.y() + tokenCaret_.y + 3, b.width() - (tokenCaret_.x + rightViewWidth() + 10),
          b.height()};
}

ui::Rect TQTokenField::leftViewRectForBounds(const ui::Rect&) const {
  ui::Size s = leftView() ? leftView()->frame().size : ui::Size{};
  return {8, std::ceil(font()->lineHeight() * 4 / 7), s.width, s.height};
}

ui::Rect TQTokenField::rightViewRectForBounds(const ui::Rect& b) const {
  ui::Size s = rightView() ? rightView()->frame().size : ui::Size{};
  return {b.width() - s.width - 6, b.height() - s.height - 6, s.width, s.height};
}

void TQTokenField::setFrame(const ui::Rect& frame) {
  ui::TextField::setFrame(frame);
  // A new width can wrap the tokens differently, so they are laid out again. The checks skip this
  // until a shared_ptr owns the field, as the layout needs one.
  if (internalDelegate_ && !weak_from_this().expired()) layoutTokensAnimated(false);
}

// ---- Texts ------------------------------------------------------------------------------

void TQTokenField::setText(const std::string& text) { ui::TextField::setText(text.empty() ? emptyMarker() : text); }

void TQTokenField::setFont(ui::FontRef font) {
  ui::TextField::setFont(std::move(font));
  // The prompt's font is one point larger than the field's, so the label is given its own text
  // again to take the new size and be measured.
  if (auto* label = dynamic_cast<ui::Label*>(leftView().get())) setPromptText(label->text());
}

void TQTokenField::setPromptText(const std::optional<std::string>& text) {
  if (!text) {
    setLeftView(nullptr);
  } else {
    auto label = std::dynamic_pointer_cast<ui::Label>(leftView());
    // A left view that is not a label is replaced by one.
    if (!label) {
      label = std::make_shared<ui::Label>();
      label->setTextColor(ui::Color::gray(0.5));
      setLeftView(label);
      setLeftViewMode(ui::TextFieldViewMode::Always);
    }
    label->setText(*text);
    label->setFont(ui::Font::systemFont(font()->pointSize() + 1));
    // Must precede the layout below, where the first row's left margin comes from this label's
    // width.
    label->sizeToFit();
  }
  if (internalDelegate_ && !weak_from_this().expired()) layoutTokensAnimated(true);
}

void TQTokenField::setPlaceholder(const std::optional<std::string>& text) {
  if (!text) {
    if (placeHolderLabel_) placeHolderLabel_->removeFromSuperview();
    placeHolderLabel_.reset();
  } else {
    if (!placeHolderLabel_) {
      // A starting size only; sizeToFit below sets the real one.
      ui::Size s = rightView() ? rightView()->frame().size : ui::Size{};
      placeHolderLabel_ =
          std::make_shared<ui::Label>(ui::Rect{tokenCaret_.x + 3, tokenCaret_.y + 2, s.width, s.height});
      placeHolderLabel_->setTextColor(ui::Color::gray(0.75));
      addSubview(placeHolderLabel_);
    }
    placeHolderLabel_->setText(*text);
    placeHolderLabel_->setFont(ui::Font::systemFont(font()->pointSize() + 1));
    placeHolderLabel_->sizeToFit();
    showOrHidePlaceHolderLabel();
  }
  if (!weak_from_this().expired()) layoutTokensAnimated(true);
}

void TQTokenField::showOrHidePlaceHolderLabel() {
  // Shown only with nothing typed and no tokens; a selected token's hidden marker counts as text
  // here.
  if (placeHolderLabel_) placeHolderLabel_->setHidden(!(text() == emptyMarker() && tokens_.empty()));
}

void TQTokenField::didChangeText() {
  // Deleting can leave the text truly empty; setText turns that back into the marker the other
  // methods compare with.
  if (text().empty()) setText("");
  showOrHidePlaceHolderLabel();
}

// ---- Focus and touches --------------------------------------------------------------------

bool TQTokenField::becomeFirstResponder() {
  if (!editable_) return false;
  return ui::TextField::becomeFirstResponder();
}

bool TQTokenField::canPerformAction(const std::string& action) const {
  // With just the marker in the field there is nothing of the user's to cut, copy or select.
  if (action == ui::EditAction::Cut || action == ui::EditAction::Copy || action == ui::EditAction::Select ||
      action == ui::EditAction::SelectAll)
    return text() != emptyMarker();
  return ui::TextField::canPerformAction(action);
}

bool TQTokenField::beginTrackingWithTouch(ui::Touch& touch, ui::Event* event) {
  // A touch on the field itself ends the selection; one that landed on another view, such as a
  // token, does not.
  if (selectedToken() && touch.view().get() == this) deselectSelectedToken();
  return ui::TextField::beginTrackingWithTouch(touch, event);
}

void TQTokenField::tokenTouchDown(TQToken& token) {
  auto selected = selectedToken();
  if (selected && selected.get() != &token) {
    // Clears another token's selection but leaves the text alone; selectToken resets it if the
    // touch ends inside.
    selected->setSelected(false);
    selectedToken_.reset();
  }
}

void TQTokenField::tokenTouchUpInside(TQToken& token) {
  if (!editable_) return;
  if (auto t = tokenFor(token)) selectToken(t);
}

void TQTokenField::didBeginEditing() {
  if (!removesTokensOnEndEditing_) return;
  // Puts back the token views that didEndEditing took out. They are still in tokens_, so the
  // delegate is not asked, and the deselection in addToken replaces the summary text with the
  // empty marker while the limit allows.
  auto copy = tokens_;
  for (const auto& t : copy) addToken(t);
}

void TQTokenField::didEndEditing() {
  auto self = shared_from_this();
  // The selection is cleared by hand because deselectSelectedToken could overwrite the typed text
  // before tokenizeText has turned it into tokens.
  if (auto t = selectedToken()) t->setSelected(false);
  selectedToken_.reset();
  tokenizeText();
  if (removesTokensOnEndEditing_) {
    // Only the views go; tokens_ keeps its entries. The layout below then skips them, so the
    // summary text starts in the first row.
    for (const auto& t : tokens_) t->removeFromSuperview();
    std::vector<std::string> titles = tokenTitles();
    if (tokens_.empty()) {
      setText(emptyMarker());
    } else {
      // Three tokens read as "Ann, Bob, Cy" when that fits and as "3 recipients" when it does not.
      // A single token keeps its title at any width.
      std::string joined = fnd::join(titles, ", ");
      setText(joined);
      double room = bounds().width() - leftViewWidth() - rightViewWidth();
      if (tokens_.size() >= 2 && ui::TextMeasurer::current().lineWidth(joined, *ui::Font::systemFont(14)) > room)
        setText(fnd::format("%d recipients", static_cast<int>(tokens_.size())));
    }
  }
  setResultsModeEnabled(false);
  // While a search result must be picked, a field left without tokens takes the focus back, if it
  // is editable.
  if (tokens_.empty() && forcePickSearchResult_) becomeFirstResponder();
}

// TQTokenField: a text field in which typed words turn into tokens laid out in
// lines before the text. Return or a tokenizing character (",") makes tokens;
// backspace in an empty field selects the last token and a second backspace
// removes it; tapping a token selects it. When editing ends the tokens collapse
// into their titles joined by ", " (or "N recipients" when that does not fit).
//
// Two invisible markers drive the text: the empty marker (U+200B) stands in the
// field whenever nothing is typed, so a backspace still reaches it, and the
// hidden marker (U+200D) stands in while a token is selected, moving the text
// area out of sight. Token titles never carry either marker.
//
// Growing: the field's height follows its lines (a 0.3 s animation); it sends
// kFrameWillChange inside the animation and kFrameDidChange after it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/TextField.h"

class TQToken;
class TQTokenFieldDelegate;
class TQTokenFieldInternalDelegate;
namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class TQTokenField : public ui::TextField {
 public:
  static constexpr uint32_t kFrameWillChange = 1u << 24;
  static constexpr uint32_t kFrameDidChange = 1u << 25;
  static constexpr double kAnimationDuration = 0.3;
  // Characters a title may hold before return refuses it.
  static constexpr size_t kMaxReturnLength = 20;

  explicit TQTokenField(const ui::Rect& frame = {});
  ~TQTokenField() override;

  std::shared_ptr<TQTokenFieldDelegate> delegate() const;
  void setDelegate(const std::shared_ptr<TQTokenFieldDelegate>& d);
  const std::shared_ptr<TQTokenFieldInternalDelegate>& internalDelegate() const { return internalDelegate_; }

  std::vector<std::shared_ptr<TQToken>> tokens() const { return tokens_; }
  std::vector<std::string> tokenTitles() const;
  // Each token's represented object, or its title as a string value.
  std::vector<fnd::Value> tokenObjects() const;
  std::shared_ptr<TQToken> addTokenWithTitle(const std::string& title, fnd::Value representedObject = {});
  void addTokensWithTitleList(const std::string& titles);
  void addTokensWithTitleArray(const std::vector<std::string>& titles);
  void addToken(const std::shared_ptr<TQToken>& token);
  void removeToken(const std::shared_ptr<TQToken>& token);
  void removeAllTokens();
  void selectToken(const std::shared_ptr<TQToken>& token);
  void deselectSelectedToken();
  void tokenizeText();
  void layoutTokensAnimated(bool animated);
  void setResultsModeEnabled(bool enabled, bool animated = true);
  bool resultsModeEnabled() const { return resultsModeEnabled_; }

  void setPromptText(const std::optional<std::string>& text);
  void setPlaceholder(const std::optional<std::string>& text);
  ui::Label* placeHolderLabel() const { return placeHolderLabel_.get(); }
  // An empty text becomes the empty marker.
  void setText(const std::string& text);
  void setFont(ui::FontRef font);
  void setFrame(const ui::Rect& frame) override;

  std::shared_ptr<TQToken> selectedToken() const { return selectedToken_.lock(); }
  ui::Point tokenCaret() const { return tokenCaret_; }
  int32_t numberOfLines() const { return numberOfLines_; }
  bool editable() const { return editable_; }
  void setEditable(bool e) { editable_ = e; }
  bool removesTokensOnEndEditing() const { return removesTokensOnEndEditing_; }
  void setRemovesTokensOnEndEditing(bool r) { removesTokensOnEndEditing_ = r; }
  bool forcePickSearchResult() const { return forcePickSearchResult_; }
  void setForcePickSearchResult(bool f) { forcePickSearchResult_ = f; }
  int32_t tokenLimit() const { return tokenLimit_; }
  void setTokenLimit(int32_t l) { tokenLimit_ = l; }
  const std::set<char32_t>& tokenizingCharacters() const { return tokenizingCharacters_; }
  void setTokenizingCharacters(std::set<char32_t> c) { tokenizingCharacters_ = std::move(c); }

  // The hosting scroll view (the superview when it is one).
  ui::ScrollView* scrollView() const;
  // Layout values from the font's line height L: top inset floor(4L/7) and row
  // height (that inset + L) rounded up + 5.
  double topInset() const;
  double rowHeight() const;
  double leftViewWidth() const;
  double rightViewWidth() const;
  ui::Rect textRectForBounds(const ui::Rect& bounds) const override;
  ui::Rect editingRectForBounds(const ui::Rect& bounds) const override { return textRectForBounds(bounds); }
  ui::Rect placeholderRectForBounds(const ui::Rect& bounds) const override { return textRectForBounds(bounds); }
  ui::Rect leftViewRectForBounds(const ui::Rect& bounds) const override;
  ui::Rect rightViewRectForBounds(const ui::Rect& bounds) const override;

  bool becomeFirstResponder() override;
  bool canPerformAction(const std::string& action) const override;
  bool beginTrackingWithTouch(ui::Touch& touch, ui::Event* event) override;

  // Event targets.
  void didBeginEditing();
  void didEndEditing();
  void didChangeText();
  void showOrHidePlaceHolderLabel();
  void tokenTouchDown(TQToken& token);
  void tokenTouchUpInside(TQToken& token);

  RUXI_CLASS(TQTokenField, ui::TextField)

 private:
  double layoutTokensInternal();
  void newLine(double rowHeight);
  std::shared_ptr<TQToken> tokenFor(const TQToken& token) const;
  std::shared_ptr<TQTokenFieldInternalDelegate> internalDelegate_;
  std::vector<std::shared_ptr<TQToken>> tokens_;
  std::weak_ptr<TQToken> selectedToken_;
  ui::Point tokenCaret_;
  int32_t numberOfLines_ = 1;
  std::shared_ptr<ui::Label> placeHolderLabel_;
  bool editable_ = true;
  bool removesTokensOnEndEditing_ = true;
  bool forcePickSearchResult_ = false;
  bool resultsModeEnabled_ = false;
  int32_t tokenLimit_ = -1;
  std::set<char32_t> tokenizingCharacters_{U','};
};

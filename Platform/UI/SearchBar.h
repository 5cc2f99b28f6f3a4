// SearchBar: a search field in a bar, as the platform's search bar, with the
// platform's known subview structure that callers reach into:
//
//   SearchBar
//     contentView (the first subview)
//       SearchBarBackground ("UISearchBarBackground", an image view: the band)
//       SearchBarTextField (a text field: the search field)
//       cancel button (a Button, a subview only while showsCancelButton)
//
// The delegate (weak) is asked before editing begins and ends and before each
// change, and told of begun and ended editing, text changes (typing, paste,
// clear), the search key (return) and the cancel button. The cancel button
// takes its title look from BarItemAppearance for "UISearchBar" (normal and
// disabled states) when it is made.
//
// A search display controller attached to the bar hears the same events after
// the delegate (SearchDisplayController.h).
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TextField.h"

namespace ui {

class SearchBar;
class Button;
class SearchDisplayController;

enum class SearchBarStyle { Default = 0, Prominent = 1, Minimal = 2 };

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate();
  virtual bool searchBarShouldBeginEditing(SearchBar& bar) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar& bar) {}
  virtual bool searchBarShouldEndEditing(SearchBar& bar) { return true; }
  virtual void searchBarTextDidEndEditing(SearchBar& bar) {}
  // Also asked with "\n" when Return is pressed, before searchBarSearchButtonClicked (which a refusal skips).
  virtual bool searchBarShouldChangeTextInRangeReplacementText(SearchBar& bar, TextRange range,
                                                               const std::string& text) {
    return true;
  }
  virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) {}
  virtual void searchBarSearchButtonClicked(SearchBar& bar) {}
  virtual void searchBarCancelButtonClicked(SearchBar& bar) {}
};

// The band behind the field; its own class so callers can find it by name.
class SearchBarBackground : public ImageView {
 public:
  using ImageView::ImageView;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UISearchBarBackground"; }
  // Set by the bar: the minimal style draws no band.
  bool drawsBand = true;
  ColorRef barTintColor;
};

class SearchBarTextField : public TextField {
 public:
  using TextField::TextField;
  std::string className() const override { return "UISearchBarTextField"; }
};

class SearchBar : public View {
 public:
  static constexpr double kDefaultHeight = 44;
  static constexpr double kFieldHeight = 28;
  static constexpr double kMargin = 8;

  explicit SearchBar(const Rect& frame = {0, 0, 320, kDefaultHeight});
  ~SearchBar() override;

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<SearchBarBackground>& backgroundView() const { return background_; }
  const std::shared_ptr<SearchBarTextField>& searchField() const { return field_; }
  // The cancel button while it shows (nullptr otherwise).
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

  const std::string& text() const;
  // By code: the delegate hears nothing, as on the platform.
  void setText(const std::string& text);
  const std::string& placeholder() const;
  void setPlaceholder(const std::string& p);
  SearchBarStyle searchBarStyle() const { return style_; }
  void setSearchBarStyle(SearchBarStyle s);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t) { translucent_ = t; }
  const ColorRef& barTintColor() const { return barTint_; }
  void setBarTintColor(ColorRef c);
  bool showsCancelButton() const { return cancel_ != nullptr; }
  void setShowsCancelButton(bool shows, bool animated = false);

  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SearchBarDelegate>& d) { delegate_ = d; }

  // The field takes the focus.
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const;

  void layoutSubviews() override;
  std::string className() const override { return "UISearchBar"; }

 private:
  friend class SearchDisplayController;
  friend class SearchBarFieldDelegate;
  void cancelClicked();
  void textChanged();
  std::shared_ptr<View> contentView_;
  std::shared_ptr<SearchBarBackground> background_;
  std::shared_ptr<SearchBarTextField> field_;
  std::shared_ptr<Button> cancel_;
  std::shared_ptr<class SearchBarFieldDelegate> fieldDelegate_;
  std::weak_ptr<SearchBarDelegate> delegate_;
  SearchDisplayController* displayController_ = nullptr;
  ColorRef barTint_;
  SearchBarStyle style_ = SearchBarStyle::Default;
  bool translucent_ = true;
};

}  // namespace ui

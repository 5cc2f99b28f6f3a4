// QVPublishTitleTextView: the title field of the send screen: a placeholder
// text view ("取个标题吧") with a "%ld/20" counter at its right. A title holds
// at most 20 UTF-16 units: typing beyond is refused with the toast
// "标题最多20字", a paste is cut to what still fits (whole characters), Return
// ends editing, and the counter turns red once a longer title set from
// outside is edited. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/View.h"

namespace ui {
class Label;
}
class QVTPublishTextView;

class QVPublishTitleTextView : public ui::View {
 public:
  static constexpr size_t kMaxTitleLength = 20;
  static constexpr double kCounterWidth = 40;
  static constexpr double kCounterHeight = 15;

  explicit QVPublishTitleTextView(const ui::Rect& frame);
  ~QVPublishTitleTextView() override;
  RUXI_CLASS(QVPublishTitleTextView, ui::View)

  const std::shared_ptr<QVTPublishTextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }
  double tmpHeight() const { return tmpHeight_; }

  std::string text() const;
  // Sets the title and the counter; the counter's colour stays.
  void setText(const std::string& text);

  // The field's delegate (through an inner forwarder held by this view).
  bool textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& replacement);
  void textViewDidChange(ui::TextView& view);
  // Told after every change of the title as the person types it.
  void setTextDidChangeBlock(std::function<void()> block) { textDidChangeBlock_ = std::move(block); }

  void layoutSubviews() override;

 private:
  class Filter;
  void placeTextView();
  std::shared_ptr<QVTPublishTextView> textView_;
  std::shared_ptr<ui::Label> numberLabel_;
  std::shared_ptr<Filter> filter_;
  double tmpHeight_ = 32;
  std::function<void()> textDidChangeBlock_;
};

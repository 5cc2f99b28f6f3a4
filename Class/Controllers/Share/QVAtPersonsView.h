// QVAtPersonsView: the small bar above the comment bar naming whom a comment
// will answer: a white bar in a grey border with the reply icon, the names and
// a close button. Hidden until its owner shows it.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVAtPersonsView : public ui::View {
 public:
  explicit QVAtPersonsView(const ui::Rect& frame);
  RUXI_CLASS(QVAtPersonsView, ui::View)

  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::Button>& replyButton() const { return replyButton_; }
  // Fades in (out) over 0.2 s; the bar stays in its superview.
  void appearWithAnimated(bool animated);
  void dismissWithAnimated(bool animated);

 private:
  std::shared_ptr<ui::ImageView> borderView_;
  std::shared_ptr<ui::Button> replyButton_;
  std::shared_ptr<ui::Label> textLabel_;
  std::shared_ptr<ui::Button> closeButton_;
};

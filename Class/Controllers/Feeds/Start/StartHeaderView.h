// StartHeaderView: the head of the start screen's list, a column of the
// title, a subtitle, a sample channel tag, a sample play count and the
// brand-red start button. Every view's look and place come from its UI type
// under "|Root|Start|Header" (tools/theme/make_theme.py): "Height" and
// "Width" (0 spans the header less the side margins; any other width is
// centred), "Margins" (the top one after the view above; the last view's
// bottom margin ends the header). Its height is the column's.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class StartHeaderView : public ui::View {
 public:
  // A header as wide as the table it heads.
  explicit StartHeaderView(double width);
  RUXI_CLASS(StartHeaderView, ui::View)

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<ui::Button>& tagButton() const { return tagButton_; }
  const std::shared_ptr<ui::Label>& playCountLabel() const { return playCountLabel_; }
  const std::shared_ptr<ui::Button>& startButton() const { return startButton_; }

  void layoutSubviews() override;

 private:
  // Places the column in the current width; answers its height.
  double layoutColumn();

  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> subtitleLabel_;
  std::shared_ptr<ui::Button> tagButton_;
  std::shared_ptr<ui::Label> playCountLabel_;
  std::shared_ptr<ui::Button> startButton_;
};

// QVSearchView: a search bar inside a rounded frame picture: light (white with
// a grey line) or dark (style 1: black at 35 % over what is beneath). The
// frame is the field's look: the bar draws no band and its field no box of
// its own; the text is dark on the light frame and white on the dark one.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVSearchBar;
namespace ui {
class ImageView;
}

class QVSearchView : public ui::View {
 public:
  static constexpr long kStyleLight = 0;
  static constexpr long kStyleDark = 1;

  // initWithFrame:style:
  QVSearchView(const ui::Rect& frame, long style);
  RUXI_CLASS(QVSearchView, ui::View)

  long style() const { return style_; }
  const std::shared_ptr<QVSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::ImageView>& frameImageView() const { return frameImageView_; }

 private:
  long style_ = kStyleLight;
  std::shared_ptr<ui::ImageView> frameImageView_;
  std::shared_ptr<QVSearchBar> searchBar_;
};

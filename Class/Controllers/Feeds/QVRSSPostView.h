// QVRSSPostView: the thumbnail of a subscription entry's latest post: the
// picture (no placeholder colour change) under a play button showing the
// post's length, which takes no touches (the thumbnail's own tap does).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Images/QVTImageView.h"

class QVVerticalTextButton;

class QVRSSPostView : public QVTImageView {
 public:
  explicit QVRSSPostView(const ui::Rect& frame);
  RUXI_CLASS(QVRSSPostView, QVTImageView)
  const std::shared_ptr<QVVerticalTextButton>& playButton() const { return playButton_; }

 private:
  std::shared_ptr<QVVerticalTextButton> playButton_;
};

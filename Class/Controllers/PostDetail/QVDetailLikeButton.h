// QVDetailLikeButton: a heart with a count beside a likers strip: grey until
// liked, red once liked; the title is the count ("喜欢" for none) and the button
// is as wide as its title plus 40 points. The touch area reaches 10 points
// further on every side.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVDetailLikeButton : public ui::Button {
 public:
  explicit QVDetailLikeButton(const ui::Rect& frame);
  RUXI_CLASS(QVDetailLikeButton, ui::Button)

  void setLiked(bool liked);
  bool liked() const { return liked_; }
  void setLikeCount(int64_t count);

 private:
  bool liked_ = false;
};

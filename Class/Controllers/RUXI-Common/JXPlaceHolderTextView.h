// JXPlaceHolderTextView: the platform's placeholder text view under the
// program's name, with nothing added.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/PlaceholderTextView.h"

class JXPlaceHolderTextView : public ui::PlaceholderTextView {
 public:
  explicit JXPlaceHolderTextView(const ui::Rect& frame = {}) : ui::PlaceholderTextView(frame) {}
  RUXI_CLASS(JXPlaceHolderTextView, ui::PlaceholderTextView)
};

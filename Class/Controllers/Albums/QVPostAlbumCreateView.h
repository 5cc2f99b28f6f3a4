// QVPostAlbumCreateView: the create tile of the album lists: the grey square
// with the plus sign and "创建个人专辑" under the album frame.
//
// Main thread only.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVPostAlbumCreateView : public ui::View {
 public:
  explicit QVPostAlbumCreateView(const ui::Rect& frame);
  RUXI_CLASS(QVPostAlbumCreateView, ui::View)
};

// TypedPageControl: the image page control whose dot images come from a type:
// type 0 dark dots with a black current dot, type 1 dark dots with a red one,
// type 2 light dots with a light one, any other type no images. Not
// interactive; the owner sets the pages. QVPageControl, HJPageControl and
// JXPageControl are this control under their families' names.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImagePageControl.h"

class TypedPageControl : public ui::ImagePageControl {
 public:
  RUXI_CLASS(TypedPageControl, ui::ImagePageControl)

  long type() const { return type_; }
  // Made from the type on first read unless set.
  const ui::ImageRef& imagePageStateNormal();
  void setImagePageStateNormal(ui::ImageRef i) { normal_ = std::move(i); }
  const ui::ImageRef& imagePageStateHighlighted();
  void setImagePageStateHighlighted(ui::ImageRef i) { highlighted_ = std::move(i); }

 protected:
  TypedPageControl(const ui::Rect& frame, long type);

 private:
  long type_ = 0;
  ui::ImageRef normal_, highlighted_;
};

// HJPageControl: the image page control chosen by type (see TypedPageControl).
#pragma once

#include "Class/Controllers/RUXI-Common/TypedPageControl.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJPageControl : public TypedPageControl {
 public:
  HJPageControl(const ui::Rect& frame, long type) : TypedPageControl(frame, static_cast<long>(type)) {}
  RUXI_CLASS(HJPageControl, TypedPageControl)
};

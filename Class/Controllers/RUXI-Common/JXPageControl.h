// JXPageControl: the image page control chosen by type (see TypedPageControl).
#pragma once

#include "Class/Controllers/RUXI-Common/TypedPageControl.h"
#include "Platform/Foundation/ClassRegistry.h"

class JXPageControl : public TypedPageControl {
 public:
  JXPageControl(const ui::Rect& frame, unsigned type) : TypedPageControl(frame, static_cast<long>(type)) {}
  RUXI_CLASS(JXPageControl, TypedPageControl)
};

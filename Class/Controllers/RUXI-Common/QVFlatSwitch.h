// QVFlatSwitch: the main family's flat switch (50 x 30 unless a frame is
// given); its knob shadow takes the palette's dark grey.
#pragma once

#include "Class/Controllers/RUXI-Common/FlatSwitchControl.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVFlatSwitch : public FlatSwitchControl {
 public:
  explicit QVFlatSwitch(const ui::Rect& frame = {});
  RUXI_CLASS(QVFlatSwitch, FlatSwitchControl)
};

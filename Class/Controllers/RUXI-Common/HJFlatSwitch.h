// HJFlatSwitch: the second family's flat switch, the same control as
// QVFlatSwitch with its knob shadow colour written out (161, 153, 146).
#pragma once

#include "Class/Controllers/RUXI-Common/FlatSwitchControl.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJFlatSwitch : public FlatSwitchControl {
 public:
  explicit HJFlatSwitch(const ui::Rect& frame = {});
  RUXI_CLASS(HJFlatSwitch, FlatSwitchControl)
};

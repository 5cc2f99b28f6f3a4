/*
 * Only chooses the colour; the behaviour comes from FlatSwitchControl.
 */
#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"

#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVFlatSwitch::QVFlatSwitch(const ui::Rect& frame) : FlatSwitchControl(frame, UIColorRUXI::ruxiDarkGrayColor()) {}

/*
 * Supplies only the opaque default knob shadow; an empty frame still becomes the base's default
 * size.
 */
#include "Class/Controllers/RUXI-Common/HJFlatSwitch.h"

HJFlatSwitch::HJFlatSwitch(const ui::Rect& frame)
    : FlatSwitchControl(frame, ui::Color::rgb(ui::divideSingle(161, 255), ui::divideSingle(153, 255),
                                              ui::divideSingle(146, 255), 1)) {}

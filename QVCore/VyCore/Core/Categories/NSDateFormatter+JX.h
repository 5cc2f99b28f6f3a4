// The date formatters of the private-message screens: a new one on every call,
// in the local time zone and the device's locale.
#pragma once

#include "Platform/Foundation/DateFormatter.h"

namespace NSDateFormatterJX {

fnd::DateFormatter pmSessionFormater();       // "yy-MM-dd"
fnd::DateFormatter pmSessionShortFormater();  // "HH:mm"
fnd::DateFormatter pmFormater();              // "yy-MM-dd HH:mm"

}  // namespace NSDateFormatterJX

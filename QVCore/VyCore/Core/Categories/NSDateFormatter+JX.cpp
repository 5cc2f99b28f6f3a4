/*
 * Builds a fresh formatter from a fixed pattern and returns it by value, so callers own what they
 * get.
 */
#include "QVCore/VyCore/Core/Categories/NSDateFormatter+JX.h"

namespace NSDateFormatterJX {

fnd::DateFormatter pmSessionFormater() { return fnd::DateFormatter("yy-MM-dd"); }
fnd::DateFormatter pmSessionShortFormater() { return fnd::DateFormatter("HH:mm"); }
fnd::DateFormatter pmFormater() { return fnd::DateFormatter("yy-MM-dd HH:mm"); }

}  // namespace NSDateFormatterJX

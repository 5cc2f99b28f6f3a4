/*
 * Drops nil objects before the insert; an equal value already present stays.
 */
#include "QVCore/VyCore/Core/Categories/NSMutableSet+Tools.h"

namespace NSMutableSetTools {

void addSafeObject(ValueSet& set, const fnd::Value& object) {
  if (!object.isNil()) set.insert(object);
}

}  // namespace NSMutableSetTools

/*
 * Ties one session's fields to the keys of its stored dictionary, on top of the base item's table,
 * and works out the session's length when it closes.
 */
#include "Class/RUXI-Common/Statistics/ZMSessionItem.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Platform/Foundation/Clock.h"

void ZMSessionItem::customSettingsBeforeAutoParse() {
  QVHJBaseItem::customSettingsBeforeAutoParse();
  userPathes_ = fnd::Value(fnd::Array{});
}

const items::PropertyTable& ZMSessionItem::propertyTable() const {
  static const items::PropertyTable table =
      items::PropertyTableBuilder<ZMSessionItem>(&QVHJBaseItem::basePropertyTable())
          .add("lastCrashedVCName", &ZMSessionItem::lastCrashedVCName_)
          .add("startTimeStamp", &ZMSessionItem::startTimeStamp_)
          .add("length", &ZMSessionItem::length_)
          .addArray("userPathes", &ZMSessionItem::userPathes_)
          .build();
  return table;
}

// The start is in milliseconds, the clock in seconds: a start of 5000 with the clock at 65 gives
// 60.
void ZMSessionItem::sessionWillEnd() { length_ = startTimeStamp_ > 0 ? fnd::now() - startTimeStamp_ / 1000.0 : 0; }

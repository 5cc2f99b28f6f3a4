/*
 * Holds one session's data and ties each dictionary key to its field, on top of the base class's
 * entries. QVHJStat fills the containers while the session is current. The length is derived from
 * the stored start, so sessionWillEnd has to run before the session is written out.
 */
#include "Class/RUXI-Common/Statistics/QVHJSessionItem.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Platform/Foundation/Clock.h"

void QVHJSessionItem::customSettingsBeforeAutoParse() {
  QVHJBaseItem::customSettingsBeforeAutoParse();
  // Fresh containers give QVHJStat something to append to even when the parsed dictionary lacks
  // these keys.
  userPathes_ = fnd::Value(fnd::Array{});
  serverFailRequestInfo_ = fnd::Value(fnd::Dictionary{});
  events_ = fnd::Value(fnd::Array{});
  eventCounter_ = fnd::Value(fnd::Dictionary{});
}

const items::PropertyTable& QVHJSessionItem::propertyTable() const {
  static const items::PropertyTable table =
      items::PropertyTableBuilder<QVHJSessionItem>(&QVHJBaseItem::basePropertyTable())
          .add("lastCrashedVCName", &QVHJSessionItem::lastCrashedVCName_)
          .add("lastCrashedVCNameFromCA", &QVHJSessionItem::lastCrashedVCNameFromCA_)
          .add("startTimeStamp", &QVHJSessionItem::startTimeStamp_)
          .add("length", &QVHJSessionItem::length_)
          .addArray("userPathes", &QVHJSessionItem::userPathes_)
          .addDictionary("serverFailRequestInfo", &QVHJSessionItem::serverFailRequestInfo_)
          .addArray("events", &QVHJSessionItem::events_)
          .addDictionary("eventCounter", &QVHJSessionItem::eventCounter_)
          .build();
  return table;
}

// The start is brought down to seconds first: 1700000000000 with now at 1700000090 gives a length
// of 90.
void QVHJSessionItem::sessionWillEnd() {
  // A start that was never given (0, or the preset -1) has no length.
  length_ = startTimeStamp_ > 0 ? fnd::now() - startTimeStamp_ / 1000.0 : 0;
}

/*
 * Ties reply keys to the item's fields through a property table that extends the parent's. The id
 * needs its own entry because key and field differ in name, and it is cleared before parsing so
 * that a refilled item does not keep its former id.
 */
#include "Class/RUXI-network/WebServicesCore/JXBaseAPIItem.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"

namespace {

// "id" of a reply is the item's zmId; the dictionary form writes it back as "id"
// and never as "zmId".
items::Property idProperty() {
  items::Property p;
  p.name = "id";
  p.kind = items::PropertyKind::Int64;
  p.get = [](const fnd::Object& o) {
    return fnd::Value(static_cast<long>(static_cast<const JXBaseAPIItem&>(o).zmId()));
  };
  p.set = [](fnd::Object& o, const fnd::Value& v) {
    int64_t id = 0;
    // An unconvertible value returns before the setter, so zmId keeps what it had.
    if (!items::detail::toInt64(v, id)) return false;
    static_cast<JXBaseAPIItem&>(o).setZmId(id);
    return true;
  };
  return p;
}

}  // namespace

const items::PropertyTable& JXBaseAPIItem::propertyTable() const {
  // Built on the first call and shared by all items of the class, so it must hold nothing that
  // belongs to one object.
  static const items::PropertyTable table =
      items::PropertyTableBuilder<JXBaseAPIItem>(&QVHJBaseItem::basePropertyTable())
          .add("qvId", &JXBaseAPIItem::qvId_)
          .addCustom(idProperty())
          .add("fake", &JXBaseAPIItem::fake_)
          .add("deleted", &JXBaseAPIItem::deleted_)
          .add("insertTimestamp", &JXBaseAPIItem::insertTimestamp_)
          .add("updateTimestamp", &JXBaseAPIItem::updateTimestamp_)
          .build();
  return table;
}

void JXBaseAPIItem::customSettingsBeforeAutoParse() {
  QVHJBaseItem::customSettingsBeforeAutoParse();
  zmId_ = 0;
}

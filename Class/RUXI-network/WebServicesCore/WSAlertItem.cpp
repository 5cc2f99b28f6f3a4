/*
 * Binds the item's two optional text fields to their dictionary keys in one static table, built on
 * first use on top of the base item's table.
 */
#include "Class/RUXI-network/WebServicesCore/WSAlertItem.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"

const items::PropertyTable& WSAlertItem::propertyTable() const {
  static const items::PropertyTable table = items::PropertyTableBuilder<WSAlertItem>(&QVHJBaseItem::basePropertyTable())
                                                .add("title", &WSAlertItem::title_)
                                                .add("detail", &WSAlertItem::detail_)
                                                .build();
  return table;
}

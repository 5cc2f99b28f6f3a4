/*
 * A push item whose property table ties four short keys to its members.
 */
#include "Class/App/QVHJPushItem.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"

const items::PropertyTable& QVHJPushItem::propertyTable() const {
  using I = QVHJPushItem;
  // Built on the first call and shared by all items; it extends the base item's table.
  static const items::PropertyTable table = items::PropertyTableBuilder<I>(&QVHJBaseItem::basePropertyTable())
                                                .add("t", &I::t_)
                                                .add("i", &I::i_)
                                                .add("p", &I::p_)
                                                .add("s", &I::s_)
                                                .build();
  return table;
}

void QVHJPushItem::propertyDidReadWithPropertyDict(const std::string& name, const fnd::Dictionary& dict) {
  // The check needs t_ already filled: 2 stays, 3 becomes 0.
  QVHJBaseItem::propertyDidReadWithPropertyDict(name, dict);
  // Types past the known three read as the plain one.
  if (name == "t" && t_ > 2) t_ = 0;
}

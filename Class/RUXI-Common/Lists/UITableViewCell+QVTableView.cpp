/*
 * Climbs the parent views and returns the first QVTableView as a shared reference.
 */
#include "Class/RUXI-Common/Lists/UITableViewCell+QVTableView.h"

#include "Class/RUXI-Common/Lists/QVTableView.h"

namespace UITableViewCellQVTableView {

std::shared_ptr<QVTableView> qvTableView(const ui::View& cell) {
  // Starts at the parent; with nested tables the innermost one wins.
  for (ui::View* v = cell.superviewPtr(); v; v = v->superviewPtr()) {
    if (auto* table = dynamic_cast<QVTableView*>(v))
      return std::static_pointer_cast<QVTableView>(table->shared_from_this());
  }
  return nullptr;
}

}  // namespace UITableViewCellQVTableView

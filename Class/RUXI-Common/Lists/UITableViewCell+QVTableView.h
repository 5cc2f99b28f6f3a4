// The table a cell sits in: the nearest QVTableView up its superview chain.
#pragma once

#include <memory>

namespace ui {
class View;
}
class QVTableView;

namespace UITableViewCellQVTableView {
// nil when the cell is in no QVTableView.
std::shared_ptr<QVTableView> qvTableView(const ui::View& cell);
}  // namespace UITableViewCellQVTableView

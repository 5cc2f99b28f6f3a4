// QVMoreCellActions: a load-more cell has appeared; the list screen answers it
// by asking for the next page.
#pragma once

namespace ui {
class TableViewCell;
}

class QVMoreCellActions {
 public:
  virtual ~QVMoreCellActions() = default;
  virtual void moreCellDidAppear(ui::TableViewCell& cell) = 0;
};

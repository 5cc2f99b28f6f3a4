// QVDefaultLargeWithOperationCell: the large row with a narrower content area
// and an empty operation area right of it, ending 10 points before the row's
// right edge while the row is closed; subclasses put their buttons in it.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultLargeCell.h"

class QVDefaultLargeWithOperationCell : public QVDefaultLargeCell {
 public:
  QVDefaultLargeWithOperationCell(long style, const std::string& reuseIdentifier,
                                  const std::shared_ptr<FWTableCellItem>& item);
  ~QVDefaultLargeWithOperationCell() override;
  RUXI_CLASS(QVDefaultLargeWithOperationCell, QVDefaultLargeCell)

  const std::shared_ptr<ui::View>& defaultOperationView() const { return defaultOperationView_; }

 private:
  std::shared_ptr<ui::View> defaultOperationView_;
};

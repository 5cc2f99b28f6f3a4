// QVTImageCell: the network-image row: one image view filling the row,
// aspect-fit, loading the item's URL (hidden, still loading, when asked).
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;

class QVTImageCell : public QVDefaultCell {
 public:
  QVTImageCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVTImageCell() override;
  RUXI_CLASS(QVTImageCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<QVTImageView>& myImageView() const { return myImageView_; }

 private:
  std::shared_ptr<QVTImageView> myImageView_;
};

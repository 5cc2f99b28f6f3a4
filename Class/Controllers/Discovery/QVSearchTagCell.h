// QVSearchTagCell: draws a QVSearchTagCellItem: the text or the channel's
// name at the left and, for a channel with posts, "<count>条Ruxi" ending 15
// points before the row's right edge.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVSearchTagCell : public QVDefaultCell {
 public:
  QVSearchTagCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSearchTagCell() override;
  RUXI_CLASS(QVSearchTagCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // Made on first use, hidden.
  const std::shared_ptr<ui::Label>& postsCountLabel();
  // The count text of a channel ("%d条Ruxi"), as the row shows it.
  static std::string postsCountText(int64_t count);

 private:
  std::shared_ptr<ui::Label> postsCountLabel_;
};

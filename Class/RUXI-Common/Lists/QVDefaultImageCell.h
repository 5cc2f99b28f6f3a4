// QVDefaultImageCell: the album row: the small cover at the left, the title,
// and "%d人收藏" when the album has likes.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;

class QVDefaultImageCell : public QVDefaultCell {
 public:
  QVDefaultImageCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVDefaultImageCell() override;
  RUXI_CLASS(QVDefaultImageCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<QVTImageView>& coverImageView();
  const std::shared_ptr<ui::Label>& likesCountLabel();

 private:
  std::shared_ptr<QVTImageView> coverImageView_;
  std::shared_ptr<ui::Label> likesCountLabel_;
};

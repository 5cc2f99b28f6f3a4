// QVOperationCell: a characters view filling the row, one word button per
// operation of the item. The cell is the view's delegate; presses do nothing
// here: subclasses fill the words and answer them.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVOperationCell : public QVDefaultCell, public QVCharactersViewDelegate {
 public:
  QVOperationCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVOperationCell() override;
  RUXI_CLASS(QVOperationCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void charactersViewButtonDidPressedWithIndex(QVCharactersView& view, long index) override {}

  const std::shared_ptr<QVCharactersView>& charactersView() const { return charactersView_; }

 private:
  std::shared_ptr<QVCharactersView> charactersView_;
  bool charactersDelegateSet_ = false;
};

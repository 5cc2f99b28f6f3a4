// QVProfileEndCell: the closing row as drawn: the joining day (year.month.day)
// and the closing text under it, 30 points down under a thin top line when the
// item asks for one (the line is made only then), else 10.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class QVProfileEndCell : public FWTableViewCell {
 public:
  static constexpr const char* kLabelType = "|Root|TableView|Subtitle|SubtitleLabel2";

  QVProfileEndCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVProfileEndCell() override;
  RUXI_CLASS(QVProfileEndCell, FWTableViewCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::Label>& endLabel() const { return endLabel_; }
  // Nil unless the item asked for the line when the cell was built.
  const std::shared_ptr<ui::View>& topLine() const { return topLine_; }

 private:
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::Label> endLabel_;
  std::shared_ptr<ui::View> topLine_;
};

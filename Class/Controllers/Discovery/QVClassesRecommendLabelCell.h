// QVClassesRecommendLabelCell: draws a QVClassesRecommendLabelCellItem: a
// 235 x 35 pill ("recomment_label_bg", 19-point caps) centred in the row and
// the title centred over the whole row width.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVClassesRecommendLabelCell : public QVDefaultCell {
 public:
  static constexpr const char* kBackgroundImage = "recomment_label_bg";
  static constexpr const char* kLabelType = "|Root|Person|ClassesRecommendLabel";
  static constexpr double kBackgroundWidth = 235;
  static constexpr double kBackgroundHeight = 35;
  static constexpr int kCap = 19;

  QVClassesRecommendLabelCell(long style, const std::string& reuseIdentifier,
                              const std::shared_ptr<FWTableCellItem>& item);
  ~QVClassesRecommendLabelCell() override;
  RUXI_CLASS(QVClassesRecommendLabelCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }

 private:
  std::shared_ptr<ui::ImageView> backgroundImageView_;
};

// QVProfileEndCellItem: the closing row of a person's lists once no more pages
// exist: the day the person joined and "<name> 加入了Ruxi". The lists ask for a
// top line when they hold fewer than 3 rows.
//
// Main thread only.
#pragma once

#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVProfileEndCellItem : public QVDefaultCellItem {
 public:
  QVProfileEndCellItem();
  RUXI_CLASS(QVProfileEndCellItem, QVDefaultCellItem)

  // A person gives the closing text and its height.
  void setRawObject(const fnd::Value& object) override;

  bool showViewTopLine() const { return showViewTopLine_; }
  void setShowViewTopLine(bool show) { showViewTopLine_ = show; }
  const std::string& extendName() const { return extendName_; }
  double endLableHeight() const { return endLableHeight_; }

 private:
  bool showViewTopLine_ = true;
  std::string extendName_;
  double endLableHeight_ = 0;
};

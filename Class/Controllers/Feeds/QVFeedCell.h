// QVFeedCell: the base cell of the feed rows (post card, like activities,
// half-width tiles); it adds nothing to the themed row.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVFeedCell : public QVDefaultCell {
 public:
  using QVDefaultCell::QVDefaultCell;
  RUXI_CLASS(QVFeedCell, QVDefaultCell)
};

// QVBaseCollectionViewFlowLayout: the default layout of the second family's
// collections: square items as wide as the screen, header 20 x 30, footer
// 40 x 30, scrolling sideways.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/CollectionViewFlowLayout.h"

class QVBaseCollectionViewFlowLayout : public ui::CollectionViewFlowLayout {
 public:
  QVBaseCollectionViewFlowLayout();
  RUXI_CLASS(QVBaseCollectionViewFlowLayout, ui::CollectionViewFlowLayout)
};

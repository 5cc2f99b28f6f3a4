/*
 * Sets its sizes once, at construction; the screen width is read then, so the item size does not
 * follow later width changes.
 */
#include "Class/RUXI-Common/Lists/QVBaseCollectionViewFlowLayout.h"

#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVBaseCollectionViewFlowLayout::QVBaseCollectionViewFlowLayout() {
  double side = UIDeviceTools::screenWidth();
  setItemSize({side, side});
  setHeaderReferenceSize({20, 30});
  setFooterReferenceSize({40, 30});
  setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
}

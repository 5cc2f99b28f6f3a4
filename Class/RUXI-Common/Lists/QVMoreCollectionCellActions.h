// QVMoreCollectionCellActions: what a collection screen answers for its
// load-more items: a load-more cell appeared, and the next page is wanted.
#pragma once

namespace ui {
class CollectionViewCell;
}

class QVMoreCollectionCellActions {
 public:
  virtual ~QVMoreCollectionCellActions() = default;
  virtual void moreCollectionCellDidAppear(ui::CollectionViewCell& cell) = 0;
  virtual void collectionViewWillLoadingMore() = 0;
};

/*
 * Climbs the parent views and returns the first QVCollectionView as a shared reference.
 */
#include "Class/RUXI-Common/Lists/UICollectionViewCell+QVCollectionView.h"

#include "Class/RUXI-Common/Lists/QVCollectionView.h"

namespace UICollectionViewCellQVCollectionView {

std::shared_ptr<QVCollectionView> qvCollectionView(const ui::View& cell) {
  // Starts at the parent, so the view passed in is never itself the answer.
  for (ui::View* v = cell.superviewPtr(); v; v = v->superviewPtr()) {
    if (auto* view = dynamic_cast<QVCollectionView*>(v)) {
      return std::static_pointer_cast<QVCollectionView>(view->shared_from_this());
    }
  }
  return nullptr;
}

}  // namespace UICollectionViewCellQVCollectionView

// The collection view a cell sits in: the nearest QVCollectionView up its
// superview chain.
#pragma once

#include <memory>

namespace ui {
class View;
}
class QVCollectionView;

namespace UICollectionViewCellQVCollectionView {
// nil when the cell is in no QVCollectionView.
std::shared_ptr<QVCollectionView> qvCollectionView(const ui::View& cell);
}  // namespace UICollectionViewCellQVCollectionView

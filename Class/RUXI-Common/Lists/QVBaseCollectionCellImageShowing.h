// QVBaseCollectionCellImageShowing: a collection cell that shows network
// images loads them when its owner asks.
#pragma once

#include <memory>

class QVBaseCollectionCellItem;

class QVBaseCollectionCellImageShowing {
 public:
  virtual ~QVBaseCollectionCellImageShowing() = default;
  virtual void showImagesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) = 0;
};

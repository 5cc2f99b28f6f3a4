// QVHJCellImageShowing: a cell of the second list family that shows network
// images starts loading them only when its screen asks, once scrolling has
// settled.
#pragma once

#include <memory>

class QVHJBaseCellItem;

class QVHJCellImageShowing {
 public:
  virtual ~QVHJCellImageShowing() = default;
  virtual void showImagesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) = 0;
};

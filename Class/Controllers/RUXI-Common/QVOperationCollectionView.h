// QVOperationCollectionView: a one-row strip of equal-width entries (counts or
// icons over captions, thin lines between them) in a horizontal collection
// view; a tap reports the entry's type code. The entry width is
// floor(strip width / count), computed at creation and on every reload; the
// last entry never shows a line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVOperationCollectionCellItem;
namespace ui {
class CollectionView;
class CollectionViewFlowLayout;
}  // namespace ui

class QVOperationCollectionViewDelegate {
 public:
  virtual ~QVOperationCollectionViewDelegate() = default;
  virtual void qvOperationCollectionViewPressWithType(uint64_t type) = 0;
};

class QVOperationCollectionView : public ui::View {
 public:
  QVOperationCollectionView(const ui::Rect& frame, long itemCount);
  ~QVOperationCollectionView() override;

  void reloadWithItems(std::vector<std::shared_ptr<QVOperationCollectionCellItem>> items);
  const std::vector<std::shared_ptr<QVOperationCollectionCellItem>>& items() const { return items_; }
  bool changeColor() const { return changeColor_; }
  void setChangeColor(bool c) { changeColor_ = c; }
  std::shared_ptr<QVOperationCollectionViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVOperationCollectionViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  RUXI_CLASS(QVOperationCollectionView, ui::View)

 private:
  class Source;
  std::shared_ptr<ui::CollectionViewFlowLayout> makeLayout(long count) const;
  std::shared_ptr<Source> source_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::vector<std::shared_ptr<QVOperationCollectionCellItem>> items_;
  std::weak_ptr<QVOperationCollectionViewDelegate> delegate_;
  bool changeColor_ = false;
};

// RXShareActivityView: the bottom share sheet. Over a dimmed backdrop a white
// panel slides up with one row: the share targets under "分享到:" (activity
// type 0) or the item's operations (type 1, centred when four or fewer), and
// "完成" below. A choice closes the sheet (except the cache entry, which stays
// and shows the post's download state) and goes to the delegate with the item
// the sheet was opened for. The sheet holds nothing after it closes.
//
// The row is a collection view (tag 100 share targets, 101 operations) whose
// data source and delegate is the sheet: each entry is a collection item whose
// class names its cell (RXShareCollectionViewCell, RXOperationCollectionViewCell).
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class CollectionViewFlowLayout;
class ImageView;
class Label;
}  // namespace ui
class QVPostDownloadAnimationView;

class RXShareActivityViewDelegate {
 public:
  virtual ~RXShareActivityViewDelegate() = default;
  // A share target (0 microblog, 1 WeChat chat, 2 WeChat moments, 3 QQ chat, 4 copy link).
  virtual void rxShareActivityViewShareItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) = 0;
  // An operation bit (optional).
  virtual void rxShareActivityViewOperationItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) {}
};

class RXShareActivityView : public ui::View {
 public:
  static constexpr double kPanelHeight = 190;
  static constexpr double kShowDuration = 0.25;
  static constexpr double kEntryWidth = 60;
  static constexpr double kEntryHeight = 85;
  static constexpr long kShareRowTag = 100;
  static constexpr long kOperationRowTag = 101;

  RXShareActivityView(std::shared_ptr<RXShareActivityViewItem> item,
                      const std::shared_ptr<RXShareActivityViewDelegate>& delegate);
  ~RXShareActivityView() override;
  RUXI_CLASS(RXShareActivityView, ui::View)

  void showInView(ui::View& view);
  void dismissViewControllerAnimated(bool animated);

  const std::shared_ptr<RXShareActivityViewItem>& shareItem() const { return shareItem_; }
  std::shared_ptr<RXShareActivityViewDelegate> delegate() const { return delegate_.lock(); }
  const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<ui::ImageView>& contentView() const { return contentView_; }
  // Nil on an operations sheet.
  const std::shared_ptr<ui::Label>& shareTitleLabel() const { return shareTitleLabel_; }
  // The rows: each made only on the sheet that shows it (nil on the other).
  const std::shared_ptr<ui::CollectionViewFlowLayout>& shareFlowLayout() const { return shareFlowLayout_; }
  const std::shared_ptr<ui::CollectionView>& shareCollectionView() const { return shareCollectionView_; }
  const std::shared_ptr<ui::CollectionViewFlowLayout>& operationFlowLayout() const { return operationFlowLayout_; }
  const std::shared_ptr<ui::CollectionView>& operationCollectionView() const { return operationCollectionView_; }
  // The row shown (tag 100 share targets, 101 operations).
  const std::shared_ptr<ui::CollectionView>& rowView() const;
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  // The entries' cells in order (RXShareCollectionViewCell or
  // RXOperationCollectionViewCell), and the cache entry's download control
  // (nil without one).
  std::vector<std::shared_ptr<QVBaseCollectionCell>> entryCells() const;
  std::shared_ptr<QVPostDownloadAnimationView> downloadView() const;
  // Picks the entry at the index as a tap on it does.
  void pickEntryAtIndex(size_t index);

 private:
  class Source;
  void buildRow();
  std::shared_ptr<ui::CollectionView> makeRow(const std::shared_ptr<ui::CollectionViewFlowLayout>& layout, long tag);
  // The entries of a row (by its tag: the share row's, else the operations').
  size_t entryCount(const ui::CollectionView& row) const;
  std::shared_ptr<QVBaseCollectionCellItem> entryAt(const ui::CollectionView& row, size_t index) const;

  std::shared_ptr<RXShareActivityViewItem> shareItem_;
  std::weak_ptr<RXShareActivityViewDelegate> delegate_;
  std::shared_ptr<Source> source_;
  std::shared_ptr<ui::View> backgroundView_;
  std::shared_ptr<ui::ImageView> contentView_;
  std::shared_ptr<ui::Label> shareTitleLabel_;
  std::shared_ptr<ui::CollectionViewFlowLayout> shareFlowLayout_;
  std::shared_ptr<ui::CollectionView> shareCollectionView_;
  std::shared_ptr<ui::CollectionViewFlowLayout> operationFlowLayout_;
  std::shared_ptr<ui::CollectionView> operationCollectionView_;
  std::shared_ptr<ui::Button> cancelButton_;
};

// RXShareActivityView: the bottom share sheet. Over a dimmed backdrop a white
// panel slides up with one row: the share targets under "分享到:" (activity
// type 0) or the item's operations (type 1, centred when four or fewer), and
// "完成" below. A choice closes the sheet (except the cache entry, which stays
// and shows the post's download state) and goes to the delegate with the item
// the sheet was opened for. The sheet holds nothing after it closes.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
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
  // The row shown (tag 100 share targets, 101 operations).
  const std::shared_ptr<ui::ScrollView>& rowView() const { return rowView_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  // The entries' cells in order, and the cache entry's download control (nil without one).
  const std::vector<std::shared_ptr<ui::Button>>& entryCells() const { return cells_; }
  const std::shared_ptr<QVPostDownloadAnimationView>& downloadView() const { return downloadView_; }
  // Picks the entry at the index as a tap on it does.
  void pickEntryAtIndex(size_t index);

 private:
  void buildRow();
  std::shared_ptr<ui::Button> makeCell(const RXShareActivityViewItem::Entry& entry, bool share, double x);
  void reloadOperations();
  void cachedFileNotification(const fnd::Notification& n, unsigned long state);

  std::shared_ptr<RXShareActivityViewItem> shareItem_;
  std::weak_ptr<RXShareActivityViewDelegate> delegate_;
  std::shared_ptr<ui::View> backgroundView_;
  std::shared_ptr<ui::ImageView> contentView_;
  std::shared_ptr<ui::Label> shareTitleLabel_;
  std::shared_ptr<ui::ScrollView> rowView_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::vector<std::shared_ptr<ui::Button>> cells_;
  std::shared_ptr<QVPostDownloadAnimationView> downloadView_;
  std::vector<fnd::NotificationCenter::Token> tokens_;
};

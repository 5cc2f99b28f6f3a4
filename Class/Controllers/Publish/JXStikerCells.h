// The pieces of the emoji keyboard's pages:
//
// Layouts: JXCustomKeyboardLayout (the outer, sideways-paged collection: one
// item per page, screen width x 176) and JXStikerPageFlowLayout (one page's
// grid, floor(screen width / 7) x 50, each cell sized by its item).
// Items: JXBaseStikerCCellItem (an itemSize, 50 x 50 by default),
// JXEmojiCCellItem (one emoji) and JXDeleteCCellItem, both floor((screen width
// - 20) / 7) x 46 (7 columns, 3 rows on a page); JXStikerPageCCellItem (a
// page: its items as raw object, its margins in the page cell);
// JXEmojiPageInfoItem (which outer pages a keyboard module covers).
// Cells: JXEmojiCCell (the emoji in a label), JXDeleteCCell (the delete key),
// JXStikerPageCCell (hosts one page controller and passes its taps and long
// presses to the keyboard as cell actions).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionViewFlowLayout.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseAPIItem.h"
#include "Platform/UI/Geometry.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class JXStikerPageCViewController;

class JXCustomKeyboardLayout : public QVBaseCollectionViewFlowLayout {
 public:
  static constexpr double kPageHeight = 176;
  JXCustomKeyboardLayout();
  RUXI_CLASS(JXCustomKeyboardLayout, QVBaseCollectionViewFlowLayout)
};

class JXStikerPageFlowLayout : public QVBaseCollectionViewFlowLayout {
 public:
  JXStikerPageFlowLayout();
  RUXI_CLASS(JXStikerPageFlowLayout, QVBaseCollectionViewFlowLayout)
};

class JXBaseStikerCCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(JXBaseStikerCCellItem, QVBaseCollectionCellItem)
  void initSettings() override;
  ui::Size itemSize() const { return itemSize_; }
  void setItemSize(ui::Size s) { itemSize_ = s; }
  // floor((screen width - 20) / 7) x 46: the emoji and delete keys.
  static ui::Size keySize();

 private:
  ui::Size itemSize_{50, 50};
};

class JXEmojiCCellItem : public JXBaseStikerCCellItem {
 public:
  RUXI_CLASS(JXEmojiCCellItem, JXBaseStikerCCellItem)
  void initSettings() override;
  // The emoji (the raw object).
  std::string emoji() const;
};

class JXDeleteCCellItem : public JXBaseStikerCCellItem {
 public:
  RUXI_CLASS(JXDeleteCCellItem, JXBaseStikerCCellItem)
  void initSettings() override;
};

class JXStikerPageCCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(JXStikerPageCCellItem, QVBaseCollectionCellItem)
  const ui::EdgeInsets& edgeInsets() const { return edgeInsets_; }
  void setEdgeInsets(const ui::EdgeInsets& e) { edgeInsets_ = e; }
  bool emojiOnly() const { return emojiOnly_; }
  void setEmojiOnly(bool v) { emojiOnly_ = v; }

 private:
  ui::EdgeInsets edgeInsets_;
  bool emojiOnly_ = false;
};

class JXEmojiPageInfoItem : public JXBaseAPIItem {
 public:
  RUXI_CLASS(JXEmojiPageInfoItem, JXBaseAPIItem)
  int64_t startPage() const { return startPage_; }
  void setStartPage(int64_t p) { startPage_ = p; }
  int64_t endPage() const { return endPage_; }
  void setEndPage(int64_t p) { endPage_ = p; }
  int64_t numOfPages() const { return endPage_ - startPage_ + 1; }

 private:
  int64_t startPage_ = 0;
  int64_t endPage_ = 0;
};

class JXBaseStikerCCell : public QVBaseCollectionCell {
 public:
  explicit JXBaseStikerCCell(const ui::Rect& frame = {});
  RUXI_CLASS(JXBaseStikerCCell, QVBaseCollectionCell)
};

class JXEmojiCCell : public JXBaseStikerCCell {
 public:
  explicit JXEmojiCCell(const ui::Rect& frame = {});
  RUXI_CLASS(JXEmojiCCell, JXBaseStikerCCell)
  void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }

 private:
  std::shared_ptr<ui::Label> contentLabel_;
};

class JXDeleteCCell : public JXBaseStikerCCell {
 public:
  explicit JXDeleteCCell(const ui::Rect& frame = {});
  RUXI_CLASS(JXDeleteCCell, JXBaseStikerCCell)
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
};

class JXStikerPageCCell : public QVBaseCollectionCell {
 public:
  explicit JXStikerPageCCell(const ui::Rect& frame = {});
  RUXI_CLASS(JXStikerPageCCell, QVBaseCollectionCell)
  void firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;
  void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override;
  const std::shared_ptr<JXStikerPageCViewController>& collectionViewController() const { return controller_; }

 private:
  void raise(const fnd::Value& info, std::string_view selector);
  std::shared_ptr<JXStikerPageCViewController> controller_;
};

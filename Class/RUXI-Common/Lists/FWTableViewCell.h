// FWTableViewCell: the base of every cell of the first list family. The table
// makes it with the item's style, identifier and the item itself (subclasses
// build their subviews for it), links it to each item it shows (setItem), and
// is its action delegate: a control inside the cell reports through
// reportAction, never to the screen directly.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/FWTableViewCellActionDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/IndexPath.h"
#include "Platform/UI/TableViewCell.h"

class FWTableCellItem;

class FWTableViewCell : public ui::TableViewCell, public FWTableViewCellActionDelegate {
 public:
  FWTableViewCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~FWTableViewCell() override;
  RUXI_CLASS(FWTableViewCell, ui::TableViewCell)

  // Selection style none for an item that is not selectable; then the two links.
  virtual void setItem(const std::shared_ptr<FWTableCellItem>& item);
  // Layout that depends on the filled views; the table calls it after setItem.
  virtual void itemDidSet(const std::shared_ptr<FWTableCellItem>& item) {}
  // Accessibility texts; the table calls it last.
  virtual void voiceOverSettings(const std::shared_ptr<FWTableCellItem>& item) {}
  // The images the cell shows (none in the base).
  virtual fnd::Array displayedImages() { return {}; }

  std::shared_ptr<FWTableViewCellActionDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<FWTableViewCellActionDelegate>& d) { delegate_ = d; }
  const std::optional<ui::IndexPath>& indexPath() const { return indexPath_; }
  void setIndexPath(std::optional<ui::IndexPath> p) { indexPath_ = p; }
  std::shared_ptr<FWTableCellItem> cellItem() const { return cellItem_.lock(); }

  std::shared_ptr<FWTableViewCell> selfRef() { return std::static_pointer_cast<FWTableViewCell>(shared_from_this()); }

 protected:
  // The convention of every cell: the selector form when the delegate answers
  // it and a selector is given, else the plain form when answered.
  void reportAction(const fnd::ObjectRef& control, uint32_t controlEvent, const fnd::Value& userInfo,
                    const std::string& selector);
  // The plain form only, when the delegate answers it.
  void reportPlainAction(const fnd::ObjectRef& control, uint32_t controlEvent, const fnd::Value& userInfo);
  // The selector form only, when the delegate answers it.
  void reportSelectorAction(const fnd::ObjectRef& control, uint32_t controlEvent, const fnd::Value& userInfo,
                            const std::string& selector);

 private:
  std::weak_ptr<FWTableViewCellActionDelegate> delegate_;
  std::optional<ui::IndexPath> indexPath_;
  std::weak_ptr<FWTableCellItem> cellItem_;
};

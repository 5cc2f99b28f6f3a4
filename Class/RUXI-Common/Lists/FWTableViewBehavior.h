// FWTableViewBehavior: a pluggable row behaviour a list table may hold and
// consult before its own list delegate (configuring a cell, a tap, a cell
// action), with a pool of request models it runs for its owner screen. Every
// operation does nothing in this base.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/IndexPath.h"

class FWTableCellItem;
class FWTableView;
class FWTableViewCell;
class FWTableViewDelegate;

class FWTableViewBehavior : public fnd::Object, public WebServiceCallerDeletage {
 public:
  FWTableViewBehavior();
  ~FWTableViewBehavior() override;
  RUXI_CLASS(FWTableViewBehavior, fnd::Object)

  std::shared_ptr<FWTableViewDelegate> owner() const { return owner_.lock(); }
  void setOwner(const std::shared_ptr<FWTableViewDelegate>& o) { owner_ = o; }
  // Created empty on the first read; the same one afterwards.
  std::vector<std::shared_ptr<fnd::Object>>& requestModelPool();

  virtual void tableViewSetItemforCellAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                              const ui::IndexPath& path,
                                                              const std::shared_ptr<FWTableCellItem>& item) {}
  virtual void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                            const std::shared_ptr<FWTableCellItem>& item) {}
  virtual void tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
                                          const std::shared_ptr<FWTableCellItem>& item, const fnd::ObjectRef& control,
                                          uint32_t controlEvent, const fnd::Value& userInfo) {}
  virtual void webServiceCallerDidNotFindResults(const std::shared_ptr<WSBaseRequestModel>& caller) {}

 private:
  std::weak_ptr<FWTableViewDelegate> owner_;
  std::unique_ptr<std::vector<std::shared_ptr<fnd::Object>>> requestModelPool_;
};

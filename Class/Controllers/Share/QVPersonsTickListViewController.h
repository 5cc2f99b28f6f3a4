// QVPersonsTickListViewController: the base of the lists on which people are
// picked. Replies of its request become person rows (QVPersonTickCellItem),
// each person passed through the list's cache so that one object stands for
// one id in every row (ticking it ticks them all, and the picked set, which
// compares by object, finds it). A tap toggles the person in the picked set:
// a ticked person is unticked, an unticked one ticked unless the subclass's
// limit refuses it; the table reloads 0.2 s later.
//
// Subclasses answer the hooks (the person of one raw object of a reply, the
// raw objects, the reply's count, whether to process it, clear the rows, add a
// header, fill an empty reply, accept a new tick).
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonTickItem;
class QVTickedPersonsItem;
class WSQVBaseRequestModel;

class QVPersonsTickListViewController : public QVListTableViewController {
 public:
  using PersonRef = std::shared_ptr<QVPersonTickItem>;
  QVPersonsTickListViewController();
  ~QVPersonsTickListViewController() override;
  RUXI_CLASS(QVPersonsTickListViewController, QVListTableViewController)

  void initWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model);
  const std::shared_ptr<WSQVBaseRequestModel>& requestModel() const { return requestModel_; }
  void setRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model);

  // The set taps change (subclasses may ask someone else for it).
  virtual std::shared_ptr<QVTickedPersonsItem> tickedPersonsItem();
  void setTickedPersonsItem(std::shared_ptr<QVTickedPersonsItem> set) { tickedPersonsItem_ = std::move(set); }

  // The one person object per id of this list.
  std::map<std::string, PersonRef>& cachedPersonTickItems() { return cachedPersonTickItems_; }
  // The cached person of the id, refreshed from the given one; or the given
  // one, now cached.
  PersonRef cachedPersonTickItemWithPersonTickItem(const PersonRef& person);

  // ---- Hooks ----
  virtual PersonRef personTickItemWithItem(const fnd::Value& item) { return nullptr; }
  virtual fnd::Array rawObjectCollectionWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) {
    return {};
  }
  virtual size_t requestDataCountWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) { return 0; }
  virtual bool shouldProcessRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) { return true; }
  virtual bool shouldClearDataSource(const std::shared_ptr<WSQVBaseRequestModel>& model) { return false; }
  virtual bool addGroupHeaderToDataSource(fnd::Array& dataSource) { return false; }
  virtual bool fillUpEmptyDataSource() { return false; }
  virtual bool shouldAddPersonTickItem(const PersonRef& person) { return true; }

  // ---- Table and requests ----
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  // The person of a tapped row was toggled (subclasses tell their delegates).
  virtual void personTickItemDidToggle(const PersonRef& person) {}

 private:
  std::shared_ptr<WSQVBaseRequestModel> requestModel_;
  std::shared_ptr<QVTickedPersonsItem> tickedPersonsItem_;
  std::map<std::string, PersonRef> cachedPersonTickItems_;
};

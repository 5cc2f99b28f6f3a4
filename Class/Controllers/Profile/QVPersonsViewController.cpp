/*
 * Runs a paged list of people from one request model and sends the follow, unfollow and unblock
 * requests of its row buttons. A reply passes from webServiceCallerDidGetResults() to
 * handleListReply(), which turns relations into rows through the subclass hooks. A button tap goes
 * the other way: tableViewActionOnTableCell() changes row and person at once, and the completion
 * in startRowAction() settles them.
 */
#include "Class/Controllers/Profile/QVPersonsViewController.h"

#include <algorithm>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Profile/QVRelationOperationButton.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"

namespace {

bool personsListUsedCache(const WSQVBaseRequestModel& model) {
  const auto& request = model.httpRequest();
  return request && request->didUseCachedResponse();
}

}  // namespace

QVPersonsViewController::QVPersonsViewController() : personCellItemClass_(kDefaultPersonCellItemClass) {}

QVPersonsViewController::~QVPersonsViewController() = default;

// The person is stored before setRequestModel() runs, because that call passes the person's id to
// the model. A missing title leaves the current one alone.
void QVPersonsViewController::initWithTitlePersonItemPreloadPersonsGroupRequestModelPersonCellItemClass(
    const std::optional<std::string>& title, std::shared_ptr<QVPersonItem> person,
    std::shared_ptr<QVPersonsGroupItem> groups, std::shared_ptr<WSQVRelationsRequestModel> model,
    std::string personCellItemClass) {
  if (title) setTitle(*title);
  personItem_ = std::move(person);
  preloadPersonsGroupItem_ = std::move(groups);
  personCellItemClass_ = personCellItemClass.empty() ? kDefaultPersonCellItemClass : std::move(personCellItemClass);
  setRequestModel(std::move(model));
}

const std::shared_ptr<WSQVRelationsRequestModel>& QVPersonsViewController::requestModel() { return requestModel_; }

// weak_from_this() needs the controller to be owned by a shared_ptr already; before that, for
// example in a constructor, the model gets a nil delegate. The person id is read once here, so
// after a later setPersonItem() the model must be set again to receive the new id.
void QVPersonsViewController::setRequestModel(std::shared_ptr<WSQVRelationsRequestModel> model) {
  requestModel_ = std::move(model);
  if (!requestModel_) return;
  requestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  requestModel_->setPersonId(personItem_ ? personItem_->qvId() : std::nullopt);
}

std::vector<std::shared_ptr<QVFeedActionRequest>> QVPersonsViewController::runningActionRequests() const {
  std::vector<std::shared_ptr<QVFeedActionRequest>> running;
  for (const auto& weak : actionRequests_)
    if (auto request = weak.lock(); request && !request->finished()) running.push_back(request);
  return running;
}

std::shared_ptr<QVPersonCellItem> QVPersonsViewController::makePersonCellItem() const {
  return QVPersonCellItem::makeOfClass(personCellItemClass_);
}

// ---- The screen ----------------------------------------------------------------------------------

void QVPersonsViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  tableView()->setDragDownRefresh(false);
  if (personCellItemClass_.empty()) personCellItemClass_ = kDefaultPersonCellItemClass;
}

void QVPersonsViewController::viewWillAppear(bool animated) {
  const bool firstDisplay = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  const auto& model = requestModel();
  if (model) {
    joinRequestModel(model);
    // A list that must not use cached data calls load() on its first display, and otherwise an
    // empty list calls loadLocalData(). A list that has rows, such as one returned to from a
    // pushed profile, is left as it is.
    if (shouldNotUseCachedData_ && firstDisplay) {
      model->load();
    } else if (dataSource()->empty()) {
      model->loadLocalData();
    }
    return;
  }
  // A list fed only by its groups shows them once.
  if (preloadedGroupsAdded_) return;
  // This method runs at each appearance, so without the flag the groups would be appended again.
  preloadedGroupsAdded_ = true;
  addPreloadPersonsIntoDataSource(*dataSource());
}

void QVPersonsViewController::cancelAppRequests() {
  // Row actions are not pooled: they run to their end (see startRowAction).
  if (requestModel_) requestModel_->clearDelegateAndCancel();
  QVListTableViewController::cancelAppRequests();
}

// The outer item's elements are the sections; elements of another type are skipped, and a section
// without people still gets its header. Rows are appended, so the groups come on top only if the
// array is empty at the call.
void QVPersonsViewController::addPreloadPersonsIntoDataSource(fnd::Array& rows) {
  if (!preloadPersonsGroupItem_) return;
  const double width = tableView()->bounds().width();
  for (const auto& object : preloadPersonsGroupItem_->groupItems()) {
    auto group = std::dynamic_pointer_cast<QVPersonsGroupItem>(object);
    if (!group) continue;
    rows.push_back(fnd::Value(
        std::static_pointer_cast<fnd::Object>(QVGroupTableHeaderCellItem::itemWithTitle(group->groupSectionHeader()))));
    for (const auto& personObject : group->personItems()) {
      auto person = std::dynamic_pointer_cast<QVPersonItem>(personObject);
      if (!person) continue;
      auto row = makePersonCellItem();
      row->initWithItem(person);
      row->setCellWidth(width);
      rows.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(row)));
    }
  }
  tableView()->reloadData();
}

// ---- Paging ----------------------------------------------------------------------------------------

std::shared_ptr<WSQVBaseRequestModel> QVPersonsViewController::pagedRequestModel() { return requestModel(); }

std::shared_ptr<QVPersonCellItem> QVPersonsViewController::personCellItemWithRequestModelRelationItem(
    const std::shared_ptr<WSQVRelationsRequestModel>& model, const std::shared_ptr<QVRelationItem>& relation) {
  if (!relation || !relation->personItem()) return nullptr;
  auto row = makePersonCellItem();
  row->initWithItemUiTypeVerifiedMarkerType(relation->personItem(), 0, 1);
  row->setCellWidth(tableView()->bounds().width());
  row->setUnread(relation->unread());
  if (model && personsListUsedCache(*model)) {
    row->setOperationButtonHidden(true);
  } else {
    row->setShouldFadeInOperationButton(true);
  }
  // The user's own row never shows the button.
  if (relation->personItem()->isMyself()) row->setOperationButtonHidden(true);
  if (showsSignatureOnTwoLines_) {
    row->setShowSignature(true);
    row->setCustomSingatureThemeUIType(std::string(QVPersonCellItem::kDoubleLineSignatureType));
  }
  return row;
}

void QVPersonsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                            const fnd::Value& results) {
  auto model = std::dynamic_pointer_cast<WSQVRelationsRequestModel>(caller);
  // Replies of other requests, or of a model that setRequestModel() has since replaced, get only
  // the base's handling.
  if (!model || model != requestModel_) {
    QVListTableViewController::webServiceCallerDidGetResults(caller, results);
    return;
  }
  model->setMainRequestForCurrentVC(true);
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (model->customHandle()) return;
  handleListReply(model);
}

void QVPersonsViewController::handleListReply(const std::shared_ptr<WSQVRelationsRequestModel>& model) {
  auto array = specificDataSourceForWebServiceCallBack();
  if (!array) return;
  FWTableRows rows(array);
  tableView()->trimDataSource(*array);
  // Decides whether new rows hide their button, which load-more row is used and whether the
  // network is asked afterwards. With a stored page and the default hooks this method runs twice:
  // the cached reply fills the list without buttons, then the network reply clears those rows and
  // builds them again with buttons.
  const bool cached = personsListUsedCache(*model);
  const double width = tableView()->bounds().width();

  if (model->isLoadingMore()) {
    // A network page shows the buttons of rows that came from a stored page.
    bool changed = false;
    for (const auto& row : rows) {
      auto personRow = std::dynamic_pointer_cast<QVPersonCellItem>(row);
      auto person = personRow ? personRow->personItem() : nullptr;
      // Rows already showing a button are skipped so that they do not fade in again, and the
      // user's own row keeps its button hidden.
      if (!personRow || !personRow->operationButtonHidden() || !person || person->isMyself()) continue;
      personRow->setOperationButtonHidden(false);
      personRow->setShouldFadeInOperationButton(true);
      changed = true;
    }
    if (changed) tableView()->reloadData();
  } else if (dataSourceShouldClearWithRequestModel(model)) {
    // Clearing also removes the preloaded groups, so they are added back before the reply's
    // people. When the hook answers false, new rows are appended to the existing ones.
    rows.clear();
    addPreloadPersonsIntoDataSource(*array);
  }

  personCellItemsWillHandleWithRequestModelWithDataSource(model, *array);

  std::vector<std::shared_ptr<QVPersonCellItem>> added;
  for (const auto& relation : model->relationItems()) {
    if (!relation) continue;
    // The hook may answer nil to get a plain row, as the base does for an entry without a person.
    auto row = personCellItemWithRequestModelRelationItem(model, relation);
    if (!row) {
      row = makePersonCellItem();
      row->initWithItemUiType(relation->personItem(), 0);
      row->setCellWidth(width);
      row->setUnread(relation->unread());
      auto person = relation->personItem();
      if (cached) {
        row->setOperationButtonHidden(true);
      } else if (!person || !person->isMyself()) {
        row->setShouldFadeInOperationButton(true);
      }
    }
    // A refused row stays out of both the list and added, so the later hook hears only of rows
    // that went in.
    if (!personCellItemShouldAddWithRequestModelPersonCellItemRelationItem(model, row, relation)) continue;
    rows.addCellItem(row);
    added.push_back(row);
    if (std::dynamic_pointer_cast<WSQVSearchTamselRequestModel>(model)) row->setShowSignature(true);
  }

  // More data adds a load-more row, the end of the data adds a placeholder, and a list that is
  // empty at its end gets neither. This row goes in after all the people so that it stays last.
  if (model->hasMoreData()) {
    auto more = cached ? FWTableMoreCellItem::fakeLoadMoreCellItem() : FWTableMoreCellItem::cellItem();
    more->setCellWidth(width);
    rows.addCellItem(more);
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*array, tableView()->bounds().height(),
                                                                    kPlaceholderExtraHeight));
  }

  // The trailing row is already in the array, so anything a subclass appends here lands below it.
  personCellItemsDidAddIntoDataSourceWithRequestModelCellItems(*array, model, added);
  if (tableViewShouldReloadDataWithRequestModel(model)) tableView()->reloadData();
  delayLoadImagesForOnscreenRows();

  // A stored page is followed by the network's.
  if (cached && !shouldOnlyUseLocalDataWithRequestModel(model)) loadRequestModel(model, false);
}

// ---- Row actions -----------------------------------------------------------------------------------

void QVPersonsViewController::tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell,
                                                         const ui::IndexPath& path,
                                                         const std::shared_ptr<FWTableCellItem>& item,
                                                         const fnd::ObjectRef& control, uint32_t controlEvent,
                                                         const fnd::Value& userInfo) {
  QVListTableViewController::tableViewActionOnTableCell(table, cell, path, item, control, controlEvent, userInfo);
  auto row = std::dynamic_pointer_cast<QVPersonCellItem>(item);
  auto button = std::dynamic_pointer_cast<ui::Button>(control);
  auto person = row ? row->personItem() : nullptr;
  if (!row || !button || !person) return;
  std::shared_ptr<ui::ViewController> presenter = navigationController();
  if (!presenter) presenter = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  // Must come before any change: when login is needed, the row, the button and the followed flag
  // stay as they were.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(presenter)) return;
  row->setShowSpinner(true);
  button->setHidden(true);
  // The button's tag picks the action, not the person's flags, so the request matches the button
  // that was tapped.
  switch (button->tag()) {
    case QVPersonCell::kUnblockTag: deleteBlackListWithPersonCellItem(person, row); break;
    case QVPersonCell::kUnfollowTag: unfollowWithPersonCellItem(person, row); break;
    case QVPersonCell::kFollowTag: followWithPersonCellItem(person, row); break;
    default: break;
  }
  // For example, followed is false, the tap sends a follow and this sets it to true; if the
  // service refuses, the completion in startRowAction() turns it back to false.
  person->setFollowed(!person->followed());
  tableView()->reloadData();
}

// Only sends the request. The tap handler sets the spinner and flips the followed flag, but a
// refusal flips the flag back here, so a direct caller must flip it as well. The unfollow and
// unblock methods work the same way.
void QVPersonsViewController::followWithPersonCellItem(const std::shared_ptr<QVPersonItem>& person,
                                                       const std::shared_ptr<QVPersonCellItem>& item) {
  startRowAction(RowAction::kFollow, person, item);
}

void QVPersonsViewController::unfollowWithPersonCellItem(const std::shared_ptr<QVPersonItem>& person,
                                                         const std::shared_ptr<QVPersonCellItem>& item) {
  startRowAction(RowAction::kUnfollow, person, item);
}

void QVPersonsViewController::deleteBlackListWithPersonCellItem(const std::shared_ptr<QVPersonItem>& person,
                                                                const std::shared_ptr<QVPersonCellItem>& item) {
  startRowAction(RowAction::kUnblock, person, item);
}

// Follow and unfollow carry the person object as well as its id, while unblock carries only the
// id. A nil person sends nothing.
void QVPersonsViewController::startRowAction(RowAction action, const std::shared_ptr<QVPersonItem>& person,
                                             const std::shared_ptr<QVPersonCellItem>& item) {
  if (!person) return;
  std::shared_ptr<WSQVBaseRequestModel> model;
  if (action == RowAction::kFollow) {
    auto follow = std::make_shared<WSQVFollowPersonRequestModel>();
    follow->setPersonId(person->qvId());
    follow->setPersonItem(person);
    model = follow;
  } else if (action == RowAction::kUnfollow) {
    auto unfollow = std::make_shared<WSQVUnFollowPersonRequestModel>();
    unfollow->setPersonId(person->qvId());
    unfollow->setPersonItem(person);
    model = unfollow;
  } else {
    auto unblock = std::make_shared<WSQVDeleteBlacklistRequestModel>();
    unblock->setPersonId(person->qvId());
    model = unblock;
  }
  model->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(item)));
  // The reply reaches the shared person and the row even when the list is gone.
  std::function<void()> followed = fnd::guard(this, [person, action](QVPersonsViewController& list) {
    list.personFollowDidSucceedWithPersonItem(person, action == RowAction::kFollow);
  });
  std::function<void()> reload = fnd::guard(this, [](QVPersonsViewController& list) {
    if (list.isViewLoaded()) list.tableView()->reloadData();
  });
  // The completion holds person and item by shared pointer, which keeps both alive for the reply;
  // followed and reload do nothing once the list is gone.
  auto request = QVFeedActionRequest::send(model, [action, person, item, followed, reload](bool succeeded) {
    if (succeeded && action != RowAction::kUnblock) followed();
    if (item) item->setShowSpinner(false);
    if (!succeeded) {
      // Inverting suits all three actions, because the tap inverted the flag once whichever button
      // it was.
      person->setFollowed(!person->followed());
    } else if (action == RowAction::kUnblock) {
      // An unblocked person ends unfollowed, whatever value the tap's flip left in the flag.
      person->setBlocking(false);
      person->setFollowed(false);
    } else if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem()) {
      // From a count of 10 a follow gives 11 and an unfollow 9; from 0 an unfollow computes -1 and
      // max() holds it at 0.
      me->setFollowingCount(action == RowAction::kFollow ? me->followingCount() + 1
                                                         : std::max<int64_t>(0, me->followingCount() - 1));
    }
    reload();
  });
  // Dropping released requests at each send keeps the vector from growing with every tap. The
  // entries are weak, so the list does not keep a request alive.
  std::erase_if(actionRequests_, [](const auto& weak) { return weak.expired(); });
  actionRequests_.push_back(request);
}

// ---- Row taps -----------------------------------------------------------------------------------------

void QVPersonsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVPersonCellItem>(item);
  if (!row || row->customHandle()) return;
  if (auto cell = std::dynamic_pointer_cast<QVPersonCell>(row->cell())) cell->operationButton()->setHighlighted(false);
  // Cleared before the checks below, so the row loses its unread mark even when no profile can be
  // opened.
  row->setUnread(false);
  auto person = row->personItem();
  if (!person || !navigationController()) return;
  navigationController()->pushViewController(QVProfileRootViewController::initWithPersonItem(person), true);
}
